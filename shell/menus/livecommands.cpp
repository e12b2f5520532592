// The Live menu's commands. A start makes sure the client is started, sets the intraday store
// up, asks the password for this run when no credential store keeps one, and logs on.
#include "shell/menus/livecommands.h"

#include "shell/settings/alertsystems.h"
#include "shell/settings/feedsettings.h"

#include <cstring>

#include "database/intraday.h"
#include "database/listwindow.h"
#include "feed/histories.h"
#include "feed/news.h"
#include "feed/pulse.h"
#include "feed/sequencer.h"
#include "feed/session.h"
#include "feed/transport.h"
#include "foundation/resfile.h"
#include "platform/alerts.h"
#include "platform/credentials.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/pstring.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "shell/menus/filecommands.h"
#include "records/securityrec.h"
#include "shell/settings/trademanage.h"
#include "trading/alerts.h"
#include "trading/portfolio.h"
#include "trading/quotedialog.h"
#include "ui/dialogkit.h"
#include "ui/dialogwindows.h"
#include "ui/errors.h"
#include "ui/textwindows.h"
#include "ui/windows.h"

namespace {
KWPasswordAsker gAsker = nullptr;

bool AskPassword(ConstStr255Param account, Str255 password) {
    password[0] = 0;
    if (gAsker) return gAsker(account, password);
    KWPortKeeper port;
    DialogRef d = GetNewDialog(kPasswordDialogID, nullptr, reinterpret_cast<WindowRef>(-1));
    if (!d) return false;
    ParamText(account, nullptr, nullptr, nullptr);
    KWSetDialogItemPassword(d, 4, true);
    (void)SetDialogDefaultItem(d, 1);
    (void)SetDialogCancelItem(d, 2);
    SelectDialogItemText(d, 4, 0, 32767);
    pMinField = pMaxField = pCurrentField = 4;
    // The dialog is stored hidden, as the program's dialogs are: it is shown before it is run.
    ShowWindow(d);
    SetPortWindowPort(d);
    DialogItemIndex hit = KWModalUntil(-1, KWEndOnItems(2));
    if (hit == 1) GetDialogItemText(d, 4, password);
    // The field's text is cleared before the dialog's memory goes.
    SetDialogItemText(d, 4, reinterpret_cast<const uint8_t*>(""));
    DisposeDialog(d);
    return hit == 1 && password[0] > 0;
}

// No password kept for the account: it is asked for, and kept in the store (in memory only,
// for this run, where no keyring service runs).
void EnsurePassword() {
    Str255 account{}, password{};
    if (g.prefsResFile == kNoResFile || g.prefsResFile == 0) return;
    int16_t previous = CurResFile();
    UseResFile(g.prefsResFile);
    if (Handle h = Get1Resource(FOUR_CC("STR "), 1000)) {
        size_t n = h->data.empty() ? 0 : std::min<size_t>(h->data[0], h->data.size() - 1);
        account[0] = uint8_t(n);
        std::memcpy(account + 1, h->data.data() + 1, n);
        ReleaseResource(h);
    }
    if (previous != kNoResFile) UseResFile(previous);
    if (account[0] < 2 || KWGetPassword(account, password) == noErr) {
        std::memset(password, 0, sizeof password);
        return;
    }
    // a password the store refuses is not kept: the next logon asks for it again
    if (AskPassword(account, password)) (void)KWSetPassword(account, password);
    std::memset(password, 0, sizeof password);
}
}  // namespace

void KWSetPasswordAsker(KWPasswordAsker asker) { gAsker = asker; }

int16_t AskReplaceIntraday(ConstStr255Param text1, ConstStr255Param text2) {
    ParamText(text1, text2, nullptr, nullptr);
    return CautionAlert(kIntradayQuestionAlert, KWAppModalFilter());
}

void LoadLiveIcons() {
    const int16_t ids[4] = {128, 129, 132, int16_t(g.tickerPrefs[7] ? 134 : 132)};
    for (int i = 0; i < 4; ++i) g.icons[i] = GetResource(FOUR_CC("ICON"), ids[i]);
}

namespace {
bool TodayStoredInPart() {
    const ListBlock* block = MainListBlock();
    for (int16_t row = 1; block && row <= block->entryCount && row < kListEntryCount; ++row)
        if (block->entries[row].lastIntradayDate == g.today) return true;
    return false;
}
}  // namespace

OSErr StartLiveQuotes() {
    if (g.quoteMonitorOn && g.feedConnected) return noErr;
    ForgetHeadlines();
    if (!g.feedStarted) {
        g.feedResult = fdStartup();
        if (g.feedResult != kFeedOK) return errNoMemory;
    }
    WindowRef progress = CreateProgressWindow(0);
    Rect text{20, 20, 40, 340};
    OSErr status = SetUpIntraDayFile(progress, &text);
    const bool historiesOnly = status == noErr;  // the store is current: only the daily check
    if (status == errFullUpdateDue) {
        g.updateIndex = 0;
    } else if (status == errNotAvailable) {
        g.updateIndex = 0;
        // The day's store was interrupted: the user says whether to resume or rebuild it. A store
        // whose newest minutes are an earlier day's (the demo's week, the last session's) holds
        // nothing of today to resume: its update goes on after them without a question.
        if (TodayStoredInPart() && !AskUserB4Update()) {
            g.updateIndex = int16_t(g.quoteSlotCount);  // no update runs
            CloseProgressWindow(progress);
            return noErr;
        }
    } else if (status != noErr) {
        CloseProgressWindow(progress);
        return status;
    }
    EnsurePassword();
    status = InitializeAmbrel(progress, &text);
    if (status != noErr) {
        // A start that goes no further leaves no update pending: an intraday chart asked for
        // later is told why it cannot open, not that an update runs.
        if (!g.feedConnected && status != errFullUpdateDue) g.updateIndex = int16_t(g.quoteSlotCount);
        return status;
    }
    SetTickerWindow();
    fdTellMarketClosed();
    if (historiesOnly) (void)RequestHistories();  // its own answer reaches the ticker when it lands
    return noErr;
}

void StopLiveQuotes() {
    StopAmbrel(1);
    fdShutdown();
    CloseTickerTape();
}

void EndLiveSessionForQuit() {
    if (!g.feedStarted && !g.quoteMonitorOn) return;
    uint8_t was = g.quitRequested;
    g.quitRequested = 1;
    StopLiveQuotes();
    g.quitRequested = was;
}

namespace {
[[nodiscard]] OSErr HeadlineNews() {
    if (g.newsWindow) {
        KWSelectWindow(g.newsWindow);
        return noErr;
    }
    const OSErr status = HeadlineViewer();
    if (g.newsWindow) ShowKeptHeadlines(g.newsWindow);
    return status;
}

[[nodiscard]] OSErr SecurityNews() {
    FSSpec spec{};
    if (!FilePicker(&spec, kDataFileType, 0, 0, 0)) return noErr;
    KWWindowRec* main = GetKWWindowPtr(g.mainWindow);
    ListBlock* block = main ? main->listBlock : nullptr;
    if (!block || block->currentRow < 1 || block->currentRow > block->entryCount) return noErr;
    return StartNewsHistory(&block->entries[block->currentRow]);
}

void FlipAutoPilot() {
    g.autoPilotOn = g.autoPilotOn ? 0 : 1;
    if (!g.autoPilotOn) g.autoPilotDue = 0;
    if (g.menuAutoPilot) {
        Str255 text;
        SetPString(text, g.autoPilotOn ? "Disable AutoPilot" : "Enable AutoPilot");
        SetMenuItemText(g.menuAutoPilot, kLiveAutoPilotItem, text);
    }
}
}  // namespace

OSErr HandleLiveMenu(int16_t item) {
    switch (item) {
        case kLiveStartItem: return StartLiveQuotes();
        case kLiveStopItem: StopLiveQuotes(); return noErr;
        case kLiveRebuildItem: RecoverIntraday(); return noErr;
        case kLiveHeadlinesItem: return HeadlineNews();
        case kLiveSecurityNewsItem: return SecurityNews();
        case kLivePulsePagesItem: SetMP(); return noErr;
        case kLiveAutoPilotItem: FlipAutoPilot(); return noErr;
        case kLiveQuickQuoteItem: QuickQuote(); return noErr;
        case kLivePortfolioItem: OpenPM(); return noErr;
        case kLiveTradeItem: return SetETMPrefs();
        // The feed settings and the alert systems (with Option: the sell system).
        case kLiveServerItem: SetServer(); return noErr;
        case kLiveServerNameItem: ChangeDNS(); return noErr;
        case kLiveTickerItem: SetTicker(); return noErr;
        case kLiveIntradayDaysItem: return ChangeID12();
        case kLiveAlertSystemItem:
            return KWEditCurrentAlertSystem(g.modifierMode == modeOption ? kSellSystem : kBuySystem);
        case kLiveTestSystemsItem: return KWTestCurrentAlertSystem();
        case kLiveAlertSoundsItem: SetAlertSounds(); return noErr;
        default: return errNotAvailable;
    }
}

OSErr HandleMarketPulseMenu(int16_t item) {
    if (item < 1 || item > 6) return errNotAvailable;
    StartMP(item);
    return noErr;
}
