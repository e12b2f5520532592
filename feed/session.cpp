// The feed session. A windowed start runs its steps in a loop that polls ProgressEvent; the
// windowless reconnect keeps its state between calls so that the main loop never waits on it.
//
// The session start is a state machine, kept in gStart (phase, pending, retryAt) beside the
// transport's link (fdIsConnected) and the stop's wait (gLoggingOff):
//
//   state          phase        pending  link  what the next step does
//   Idle           kIdle        0        any   nothing; live when the link is up and accepted
//   RetryWait      kIdle        0 / 1    down  after a failure, or a link lost before it held as
//                                              long as the longest wait: waits for retryAt, then
//                                              looks the host up again (pending from the first
//                                              step on)
//   Connecting     kConnecting  1        down  polls the connect; a refusal tries the next address
//   AwaitLogon     kAwaitLogon  1        up    reads the logon's answer
//   LoggingOff     kIdle        0        up    StopAmbrel waits for the log-off's echo
//
//   from                     move                                            to
//   Idle, RetryWait          WindowlessStep: address found, connect begun    Connecting
//   Connecting               WindowlessStep: connect made, logon sent        AwaitLogon
//   AwaitLogon               WindowlessStep: accepted (Accepted)             Idle, live
//   RetryWait..AwaitLogon    WindowlessStep fails (FailAttempt)              Idle, retry due later
//   Idle (link down)         WindowedStart: the same steps in one call       Idle, live or not
//   any but LoggingOff       StopAmbrel(0), a restart                        Idle
//   any but LoggingOff       StopAmbrel(1), the user's stop                  LoggingOff, then Idle
//
// A windowed start runs its steps inside one call with pending 0, and leaves phase kIdle.
#include "feed/session.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "database/datafile.h"
#include "database/intraday.h"
#include "database/listblock.h"
#include "database/listfile.h"
#include "database/listwindow.h"
#include "feed/decoders.h"
#include "feed/gmchains.h"
#include "feed/histories.h"
#include "feed/idstore.h"
#include "feed/messages.h"
#include "feed/requests.h"
#include "feed/sequencer.h"
#include "feed/ticker.h"
#include "feed/transport.h"
#include "database/listrows.h"
#include "foundation/dates.h"
#include "foundation/prices.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/alerts.h"
#include "platform/bigendian.h"
#include "platform/credentials.h"
#include "platform/cursors.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/kwassert.h"
#include "platform/menus.h"
#include "platform/pstring.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "platform/tcp.h"
#include "platform/ticks.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/menuitems.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "ui/dialogwindows.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace {
constexpr ResType kStrType = FOUR_CC("STR ");
constexpr int16_t kAccountID = 1000;
constexpr int16_t kLiveRectsID = 2024, kNormalRectsID = 2023;
constexpr uint32_t kFirstRetryTicks = 120, kLastRetryTicks = 18000;
constexpr uint32_t kFirstRepeatTicks = 60, kLastRepeatTicks = 3600;
constexpr uint32_t kEchoWaitTicks = 240, kQuitEchoWaitTicks = 60;

enum Phase { kIdle, kConnecting, kAwaitLogon };
struct StartState {
    Phase phase = kIdle;
    HostAddressList addresses{};
    int count = 0, next = 0;
    uint32_t logonSent = 0;
    uint32_t retryAt = 0, retryDelay = 0;  // retryDelay: the longest wait since a link held
    uint32_t upSince = 0;                  // the tick of the last accepted logon; 0 none since
    bool pending = false;
};
StartState gStart;
uint16_t gPort = 0;  // 0: ORRAVEL_FEED_PORT's, else the server's own
uint32_t gRepeatAt = 0, gRepeatDelay = 0;
bool gLiveCellsShown = false;  // the list's cells are the live set a windowed start made
bool gLinkLost = false;        // the session wants the link and the sequencer lost it
bool gRefusalShown = false;    // a refused logon's alert is up

void ReadAccount(Str255 account) {
    account[0] = 0;
    if (g.prefsResFile == kNoResFile || g.prefsResFile == 0) return;
    int16_t previous = CurResFile();
    UseResFile(g.prefsResFile);
    if (Handle h = Get1Resource(kStrType, kAccountID)) {
        size_t n = std::min<size_t>(h->data.size() ? h->data[0] : 0, std::min<size_t>(h->data.size(), 256) - 1);
        std::memcpy(account, h->data.data(), n + 1);
        account[0] = uint8_t(n);
        ReleaseResource(h);
    }
    if (previous != kNoResFile) UseResFile(previous);
}

[[nodiscard]] OSErr ReadCredentials(Str255 account, Str255 password) {
    ReadAccount(account);
    password[0] = 0;
    if (account[0] < 2) return errNoAccount;
    OSErr err = KWGetPassword(account, password);
    if (err || password[0] < 2) {
        fdWipe(password, sizeof(Str255));
        return errNoAccount;
    }
    return noErr;
}

void StatusLine(WindowRef window, Rect* rect, int16_t item) {
    if (!window || !rect) return;
    Str255 text;
    GetIndString(text, kSessionLinesID, item);
    KWTextBox(window, text, *rect, teFlushLeft);
    OffsetRect(rect, 0, 20);
}

// The next wait: the first, then each twice the one before, up to the last.
void PostponeRetry() {
    gStart.retryDelay = gStart.retryDelay ? std::min(gStart.retryDelay * 2, kLastRetryTicks) : kFirstRetryTicks;
    gStart.retryAt = TickCount() + gStart.retryDelay;
}

Boolean FailAttempt() {
    KW_ASSERT(gStart.pending);  // a windowless step under way
    fdDisconnect();             // a half-made session is not left behind
    gStart.phase = kIdle;
    gStart.pending = false;
    PostponeRetry();
    return false;
}

// A link lost after an accepted logon. Only one that held at least as long as the longest wait
// so far (and the first wait at least) shows the server well again: the next attempt goes at
// once and the waits start over. One lost sooner is a failed attempt, since a server that
// fails right after each logon would otherwise be dialled again without a pause.
void LinkEnded() {
    KW_ASSERT(gStart.upSince != 0 && !fdIsConnected());
    const uint32_t held = TickCount() - gStart.upSince;
    gStart.upSince = 0;
    if (held >= std::max(gStart.retryDelay, kFirstRetryTicks)) {
        gStart.retryDelay = 0;
        gStart.retryAt = 0;
    } else {
        PostponeRetry();
    }
}

// The next address's connect; false when none is left.
bool ConnectNext() {
    KW_ASSERT(gStart.next >= 0 && gStart.next <= gStart.count);  // an address list looked up
    while (gStart.next < gStart.count) {
        g.feedResult = fdBeginConnect(gStart.addresses[gStart.next++], fdSessionPort());
        if (g.feedResult == kFeedOK) return true;
    }
    return false;
}

[[nodiscard]] OSErr SendLogon() {
    KW_ASSERT(gStart.phase != kAwaitLogon);  // the connect made, no logon out yet
    Str255 account, password, word;
    OSErr err = ReadCredentials(account, password);
    if (err) return err;
    SetPString(word, "kwave");
    g.feedResult = fdRequestLogon(kLogonId, account, password, word, 4, 1);
    const bool longPassword = password[0] > kLogonFieldWidth;
    fdWipe(password, sizeof password);
    // A field the message has no room for is the settings' fault, not the network's.
    if (g.feedResult == kFeedBadField)
        return account[0] > kLogonFieldWidth ? errAccountTooLong : longPassword ? errPasswordTooLong : errLogonNotSent;
    if (g.feedResult != kFeedOK) return errLogonNotSent;
    gStart.logonSent = TickCount();
    gStart.phase = kAwaitLogon;
    return noErr;
}

// The logon's answer: 0 accepted, 1062 refused, 1047 unreadable; 1 while none is queued.
[[nodiscard]] OSErr ReadLogonAnswer(WindowRef window) {
    KW_ASSERT(gStart.phase == kAwaitLogon);
    fdTickle();
    if (fdResponsesWaiting() == 0) {
        if (TickCount() - gStart.logonSent > kLogonWaitTicks || !g.feedConnected) return errNoReply;
        return 1;
    }
    uint8_t reply[kFeedMaxMessage];
    int16_t length = 0;
    g.feedResult = fdGetResponse(reply, &length);
    if (g.feedResult != kFeedOK) return errNoReply;
    uint16_t type;
    std::memcpy(&type, reply + kFeedTypeAt, sizeof type);
    if (type == kFeedErrorReport) {
        LogonErrorHandler(reply, window);
        return errFullUpdateDue;
    }
    return noErr;
}

// The trading day a live session on `today` quotes: a weekend's is the Friday before it.
int16_t LiveTradingDay(int16_t today) {
    int r = ((today % 7) + 7) % 7;  // 5 Saturday, 6 Sunday
    return int16_t(r == 5 ? today - 1 : r == 6 ? today - 2 : today);
}

// The day the session last set its trading day on: when it is the trading day too, the
// session stores live minutes.
int16_t gSessionToday = 0;

// A new day's row begins without a range, an open, a volume or a trade.
void ClearDayFields(SecurityRec& e) {
    e.high = e.low = e.open = 0;
    e.volume = 0;
    e.lastTradeMinute = 0;
    e.lastDate = g.today;
}

void Subscribe(bool reset) {
    KWWindowRec* main = MainListRecord();
    ListBlock* block = main ? main->listBlock : nullptr;
    g.tradingDay = LiveTradingDay(g.today);
    gSessionToday = g.today;
    if (!block) return;
    bool saturday = !fdSubscribesToday();
    int16_t rows = std::min<int16_t>(block->entryCount, kListMaxWhileConnected);
    for (int16_t row = 1; row <= rows; ++row) {
        SecurityRec& e = block->entries[row];
        if (!saturday) {
            FeedSymbolField f;
            if (e.kind >= kKindStock && e.kind <= kKindOption && e.slot >= 1 && e.slot <= 900) {
                bool ok = BuildEntrySymbol(&e, f);
                if (ok && !(e.symbol[0] > 0 && e.symbol[1] == '!')) g.feedResult = fdAskForQuote(uint32_t(e.slot), f);
            } else if (e.kind == kKindGeneralMarket && e.symbol[0] > 0) {
                int k = 4 * (e.symbol[1] - 64);
                if (k >= 1 && k <= 96) {
                    for (int i = 0; i < 4; ++i) g.slotToRow[900 + k + i] = row;
                    if (BuildGMSymbol(e.symbol, f, uint32_t(900 + k))) AskChainStart(uint32_t(900 + k), f);
                }
            }
        }
        if (e.slot >= 1 && e.slot < kQuoteSlotCount) g.slotToRow[e.slot] = row;
        if (reset && !saturday) {  // no quote comes to fill a cleared day: the stored one stays
            ClearDayFields(e);
            e.prevClose = 0;
            e.ticksRequested = 0;
        }
    }
    if (!saturday) block->latestDate = g.today;
}

// 'wind' id from the list file's resource part, else the preferences (else the application).
bool LoadListRects(KWWindowRec* main, int16_t id, bool orApplication) {
    bool found = false;
    int16_t previous = CurResFile();
    if (main->hasFile) {
        int16_t res = KWOpenResFile(main->fileSpec);
        if (res != kNoResFile) {
            found = LoadColumnLayout(res, id, main->columnRects);
            CloseResFile(res);
        }
    }
    if (!found) found = LoadColumnLayout(g.prefsResFile, id, main->columnRects);
    if (!found && orApplication) found = LoadColumnLayout(g.appResFile, id, main->columnRects);
    if (previous != kNoResFile) UseResFile(previous);
    return found;
}

void LiveCells(ListBlock* block) {
    static const uint8_t kZero[2] = {1, '0'}, kNone[1] = {0};
    // A session that quotes nothing shows the stored day's volume and leaves the figures no
    // quote will bring (time, trade size, bid, ask and their sizes) empty, not 0.
    const bool quiet = !fdSubscribesToday();
    for (int16_t row = 1; row <= block->entryCount && row < kListEntryCount; ++row) {
        SecurityRec& e = block->entries[row];
        e.bid = e.ask = 0;
        e.bidSize = e.askSize = 0;
        for (int c = kLiveVolume; c <= kLiveAskSize; ++c) {
            bool noBars = e.kind == kKindNoBars || e.kind == kKindSpread;
            const uint8_t* t = (noBars && c <= kLiveBidSize) || (quiet && c == kLiveVolume) ? e.cells[kCellVolume]
                               : quiet                                                      ? kNone
                                                                                            : kZero;
            std::memmove(e.cells[c], t, size_t(t[0]) + 1);
        }
        // The offline cells from the symbol to the volume move one on, to the live ones.
        for (int c = kLiveOpen; c >= kLiveSymbol; --c) CopyPStrings(e.cells[c - 1], e.cells[c]);
        // No trade yet, on any clock: not midnight in Eastern time shown as local time.
        SetPString(e.cells[kLiveTime], quiet ? "" : "00:00");
    }
}

void NormalCells(ListBlock* block) {
    for (int16_t row = 1; row <= block->entryCount && row < kListEntryCount; ++row) {
        SecurityRec& e = block->entries[row];
        for (int c = kCellLast; c <= kCellVolume; ++c) CopyPStrings(e.cells[c + 1], e.cells[c]);
        NumToString(e.openInterest, e.cells[kCellOpenInterest]);
        FloatToString(e.yearHigh, e.priceFormat, e.cells[kCellYearHigh]);
        FloatToString(e.yearLow, e.priceFormat, e.cells[kCellYearLow]);
        CopyPStrings(e.cells[kLiveAlert], e.cells[kCellRank]);
        SetNameCell(e, e.cells[kCellName]);  // as the list set it before the session, not flushed right
        CopyPStrings(e.symbol, e.cells[kCellSymbol]);
    }
    g.listShowsNames = 0;
}

void Redraw(KWWindowRec* main) {
    if (g.mainWindow) gListServices.forceRedraw(g.mainWindow);
    (void)main;
}


// The list's name and its newest day (today once a session has quoted it); while the session
// stores no live minutes or has lost its link the title says so, since the ticker's line scrolls
// away and a session may run unattended.
void Retitle(KWWindowRec* main) {
    if (!g.mainWindow) return;
    Str255 title;
    const uint8_t* name = main && main->hasFile ? main->fileSpec.name : g.listFileName;
    CopyPStrings(name, title);
    CatDateOrNone(title, main && main->listBlock ? main->listBlock->latestDate : g.today, ' ');
    if (gLinkLost) AppendCString(title, " - link to the server lost, reconnecting");
    else if (g.quoteMonitorOn && g.today != g.tradingDay)
        AppendCString(title, " - market closed: past days' minutes only, no live ones");
    gListServices.setWindowTitle(g.mainWindow, title);
}

// The list back to its normal cells, columns and labels. A reconnect the server refused has
// already cleared quoteMonitorOn, but the cells it left are still the live set.
void EndLiveDisplay(KWWindowRec* main) {
    ListBlock* block = main->listBlock;
    if (g.quoteMonitorOn || gLiveCellsShown) {
        NormalCells(block);
        Rect* r = main->columnRects;
        if (r[1].left < 16) {
            int16_t d = int16_t(16 - r[1].left);
            for (int k = 1; k <= 14; ++k) OffsetRect(&r[k], d, 0);
        }
        (void)SaveColumnLayout(g.prefsResFile, kLiveRectsID, r);
        LoadListRects(main, kNormalRectsID, true);
    }
    gLiveCellsShown = false;
    gLinkLost = false;
    g.quoteMonitorOn = 0;
    // Rows without bars showed no figure before the session; the live set's shift does not
    // give them back their dashes. The name is set apart: the link may still be up while the
    // log-off is awaited, and the row set leaves the name cell alone while it is.
    for (int16_t row = 1; row <= block->entryCount && row < kListEntryCount; ++row)
        if (SecurityRec& e = block->entries[row]; e.kind == kKindNoBars || e.kind == kKindSpread) {
            NewSetList(&e, block->columnWidths, e.cells);
            SetNameCell(e, e.cells[kCellName]);
        }
    if (!g.quitRequested) Retitle(main);         // no session's word is left in the title
    NewSetMainLables(block, main->columnRects);  // the normal labels; 13 columns
    if (!g.quitRequested) Redraw(main);
}

// Goes on after the logon: subscriptions, and with a window the live display.
[[nodiscard]] OSErr Accepted(WindowRef window) {
    KW_ASSERT(gStart.phase == kAwaitLogon);  // the logon's answer read
    g.oddResponses = 0;
    gStart.upSince = std::max<uint32_t>(TickCount(), 1);  // the waits start over only once the link held
    gStart.retryAt = 0;
    gStart.phase = kIdle;
    gStart.pending = false;
    ForgetCorrections();
    ForgetStoreFailure();
    Subscribe(window != nullptr);
    if (!window) return noErr;
    KWWindowRec* main = MainListRecord();
    if (!main || !main->listBlock) return noErr;
    LiveCells(main->listBlock);
    gLiveCellsShown = true;
    if (g.modifierMode == modeOption || !LoadListRects(main, kLiveRectsID, false)) ResetDefaultRects(main);
    g.quoteMonitorOn = 1;
    gLinkLost = false;
    Retitle(main);
    NewSetMainLables(main->listBlock, main->columnRects);  // the live labels; 15 columns
    Redraw(main);
    g.updateReady = 1;
    return noErr;
}

bool Cancelled() { return gListServices.progressEvent && gListServices.progressEvent(kSessionEventMask) == errStopped; }

[[nodiscard]] OSErr WindowedStart(WindowRef window, Rect* rect) {
    KW_ASSERT(window && !fdIsConnected());  // no live link to start over
    Str255 account, password;
    OSErr err = ReadCredentials(account, password);
    fdWipe(password, sizeof password);
    if (err) return err;
    if (window) {
        Str255 title;
        SetPString(title, "Starting Intraday Monitor");
        SetWTitle(window, title);
    }
    StatusLine(window, rect, 1);
    gStart = StartState{};
    gStart.count = fdDNSLookup(gStart.addresses);
    if (gStart.count == 0) return errHostNotFound;
    StatusLine(window, rect, 2);
    bool cancelled = false;
    while (!g.feedConnected && !cancelled && ConnectNext()) {
        int32_t r;
        while ((r = fdPollConnect()) == kFeedNothingQueued) {
            if (Cancelled()) {
                cancelled = true;
                fdDisconnect();
                break;
            }
        }
    }
    if (!g.feedConnected) return errNoConnection;
    if (Cancelled()) return errStopped;
    StatusLine(window, rect, 3);
    if ((err = SendLogon())) return err;
    while ((err = ReadLogonAnswer(window)) == 1)
        if (Cancelled()) return errStopped;
    if (err) return err;
    StatusLine(window, rect, 4);
    return Accepted(window);
}

[[nodiscard]] OSErr WindowlessStep() {
    KW_ASSERT(!gRefusalShown && (gStart.pending || !fdIsConnected()));  // a start under way, or none live
    gStart.pending = true;
    if (gStart.phase == kIdle) {
        if (gStart.upSince) LinkEnded();
        if (gStart.retryAt && int32_t(TickCount() - gStart.retryAt) < 0) return noErr;  // still waiting
        Str255 account, password;
        OSErr err = ReadCredentials(account, password);
        fdWipe(password, sizeof password);
        if (err) return FailAttempt(), err;
        gStart.count = fdDNSLookup(gStart.addresses);
        gStart.next = 0;
        if (gStart.count == 0) return FailAttempt(), errHostNotFound;
        if (!ConnectNext()) return FailAttempt(), errNoConnection;
        gStart.phase = kConnecting;
    }
    if (gStart.phase == kConnecting) {
        int32_t r = fdPollConnect();
        if (r == kFeedNothingQueued) return noErr;
        if (r != kFeedOK) {
            if (ConnectNext()) return noErr;
            return FailAttempt(), errNoConnection;
        }
        if (OSErr err = SendLogon()) return FailAttempt(), err;
    }
    OSErr err = ReadLogonAnswer(nullptr);
    if (err == 1) return noErr;
    if (err) return FailAttempt(), err;
    return Accepted(nullptr);
}
}  // namespace

void fdSetSessionPort(uint16_t port) { gPort = port; }
uint16_t fdSessionPort() { return gPort ? gPort : TCPFeedPortSetting(kFeedServerPort); }

int16_t fdDNSLookup(HostAddressList addresses) {
    uint32_t found[kHostAddressMax];
    int n = TCPResolve(g.serverHostName, found, kHostAddressMax);
    int16_t count = 0;
    for (int i = 0; i < n && i < kHostAddressMax; ++i) {
        if (found[i] == 0) break;
        std::snprintf(addresses[count], 16, "%u.%u.%u.%u", found[i] >> 24, (found[i] >> 16) & 255,
                      (found[i] >> 8) & 255, found[i] & 255);
        ++count;
    }
    return count;
}

Boolean SessionStartPending() { return gStart.pending; }

bool fdSubscribesToday() { return !IsSaturday(g.today); }

void fdNoteLink(bool up) {
    if (up == !gLinkLost) return;
    gLinkLost = !up;
    if (up) MessageTickerC(" Link to the server restored ", nullptr, false);
    else MessageTickerC(" Link to the server lost - reconnecting... ", nullptr, true);
    if (KWWindowRec* main = MainListRecord()) Retitle(main);
}

void fdFollowTradingDay() {
    if (!g.quoteMonitorOn || LiveTradingDay(g.today) == g.tradingDay) return;
    KWWindowRec* main = MainListRecord();
    ListBlock* block = main ? main->listBlock : nullptr;
    const bool storing = gSessionToday == g.tradingDay && g.intradayFileRef != -1;
    if (block) {
        const int16_t rows = std::min<int16_t>(block->entryCount, kListEntryCount - 1);
        for (int16_t row = 1; row <= rows; ++row) {
            SecurityRec& e = block->entries[row];
            if (e.slot < 1 || e.slot >= kQuoteSlotCount || g.slotToRow[e.slot] != row) continue;
            // The old day's bar in progress is stored as that day's, as a stop stores it; the
            // next trade starts the new day's first bar.
            if (storing && e.minuteBar.date == g.tradingDay) (void)UpdateIDOnStop(e.slot, &e);  // the day goes on
            e.minuteBar = BarRecord{};
            if (e.last != 0) e.prevClose = e.last;
            ClearDayFields(e);
        }
    }
    if (storing) (void)SaveSlotTables();  // a checkpoint: the stop saves the tables again
    g.savedUpTo = 0;
    g.tradingDay = LiveTradingDay(g.today);
    gSessionToday = g.today;
    if (block && fdSubscribesToday()) block->latestDate = g.today;
    if (main) Retitle(main);
    // The day that ended joins the data files now, unless the start's update is still under
    // way: its end checks the histories.
    if (g.feedConnected && !SessionStartPending() && g.updateIndex >= g.quoteSlotCount) (void)RequestHistories();
}

void fdTellMarketClosed() {
    if (!g.quoteMonitorOn || g.today == g.tradingDay) return;
    MessageTickerC(" Market closed today: the past days' minutes are brought up to date, no live ones stored ", nullptr,
                   true);
}
void ForgetSessionStart() { gStart = StartState{}; }

OSErr InitializeAmbrel(WindowRef window, Rect* rect) {
    KW_ASSERT(!fdLoggingOff());  // any state but LoggingOff
    if (!window) {
        if (!gStart.pending && fdIsConnected()) return noErr;
        // The feed read under a refusal's alert must not log on again (and be refused again,
        // alert over alert) while the user has not answered: the start under way waits.
        if (gRefusalShown) return noErr;
        g.feedResult = 0;  // an old failure does not stop a new start
        OSErr err = WindowlessStep();
        // A refused reconnect ends the session: the list goes back to its normal set now, not
        // left showing live columns that nothing updates (nor shifted again by the next start).
        if (err == errFullUpdateDue && gLiveCellsShown)
            if (KWWindowRec* main = MainListRecord(); main && main->listBlock) EndLiveDisplay(main);
        return err;
    }
    if (fdIsConnected()) {
        if (window) CloseProgressWindow(window);
        return noErr;
    }
    g.feedResult = 0;
    OSErr err = WindowedStart(window, rect);
    if (err && err != errFullUpdateDue) ForgetSessionStart();
    gStart.phase = kIdle;
    gStart.pending = false;
    if (err && g.feedConnected) fdDisconnect();
    CloseProgressWindow(window);
    g.feedResult = 0;
    return err;
}

namespace {
bool gLoggingOff = false;  // the stop waits for the log-off's answer

// The log-off's answer, waited for at most `limit` ticks while the program's windows are
// served: repaints and clicks go on, a menu choice waits (as under any long task) and keys stay
// queued for afterwards. Replies still arriving are dropped.
void AwaitLogoff(uint32_t limit) {
    KW_ASSERT(!gLoggingOff && gStart.phase == kIdle);  // the stop has ended the start, once
    const uint8_t busy = g.progressWindowOpen;
    g.progressWindowOpen = 1;
    gLoggingOff = true;
    const uint32_t start = TickCount();
    bool echoed = false;
    while (!echoed && g.feedConnected && TickCount() - start <= limit) {
        fdTickle();
        uint8_t reply[kFeedMaxMessage];
        while (fdGetResponse(reply) == kFeedOK) {
            uint16_t type;
            std::memcpy(&type, reply + kFeedTypeAt, sizeof type);
            echoed = echoed || type == kFeedLogoff;
        }
        if (echoed || !g.feedConnected) break;
        if (gListServices.progressEvent) (void)gListServices.progressEvent(kLogoffEventMask);
        KWPumpEvents(10);  // a short sleep that data or an event ends
    }
    gLoggingOff = false;
    g.progressWindowOpen = busy;
}
}  // namespace

Boolean fdLoggingOff() { return gLoggingOff; }

void StopAmbrel(int16_t full) {
    KW_ASSERT(!fdLoggingOff());  // any state but LoggingOff
    KWWindowRec* main = MainListRecord();
    ForgetChainAsks();  // nothing the ended session held goes out on this link or the next
    // A restart keeps the wait before the next attempt; the user's stop forgets it.
    if (full) ForgetSessionStart();
    gStart.phase = kIdle;
    gStart.pending = false;
    bool awaitAnswer = false;
    if (g.feedConnected) {
        if (main && g.quoteMonitorOn) (void)SaveColumnLayout(g.prefsResFile, kLiveRectsID, main->columnRects);
        g.feedResult = fdRequestLogoff(kLogoffId);
        awaitAnswer = g.feedResult == kFeedOK && full;
        if (!awaitAnswer) fdDisconnect();
    }
    if (!full) return;
    // The session ends before the log-off's answer is waited for: what the user sees and what
    // is stored do not wait on the server.
    uint8_t reply[kFeedMaxMessage];
    while (fdGetResponse(reply) == kFeedOK) {}
    g.pendingRequestType = 0;
    EndRebuild();  // a rebuild cut short: the next session's slots may be other securities'
    ListBlock* block = main ? main->listBlock : nullptr;
    // The history replies that were still due cannot come any more.
    if (block) DisposeHistoryBuffers(block);
    g.historiesPending = 0;
    // The bar in progress is a live one: a day the market is closed has none to write (the
    // quotes' bars are the newest trading day's, which the store holds from its rebuild).
    if (block && g.intradayFileRef != -1 && g.today == g.tradingDay && g.nowMinute <= g.sessionTimes[1] + 5) {
        for (int32_t s = 1; s <= g.quoteSlotCount && s < kQuoteSlotCount; ++s) {
            int16_t row = g.slotToRow[s];
            if (row >= 1 && row <= block->entryCount)
                (void)UpdateIDOnStop(s, &block->entries[row]);  // the stop goes on: the session ends whatever
        }
    }
    if (g.intradayFileRef != -1 && g.intradayFileRef != 0) (void)FSClose(g.intradayFileRef);
    g.intradayFileRef = -1;
    g.savedUpTo = 0;
    if (g.intradayFileSpec.name[0] != 0) {
        (void)SaveSlotTables();  // the stop goes on: the session ends whatever
        int16_t previous = CurResFile();
        int16_t res = KWOpenResFile(g.intradayFileSpec);
        if (res != kNoResFile && block) {
            for (int16_t row = 1; row <= block->entryCount && row < kListEntryCount; ++row) {
                const SecurityRec& e = block->entries[row];
                if (e.slot < 1 || e.slot >= kQuoteSlotCount) continue;
                uint8_t raw[kTickRingStoredSize];
                PackTickRing(e.tickRing, raw);
                (void)SaveArray(res, FOUR_CC("tdat"), int16_t(kTickRingBaseID + e.slot), raw, kTickRingStoredSize);
            }
            CloseResFile(res);
        }
        if (previous != kNoResFile && previous != res) UseResFile(previous);
    }
    if (!main || !block) {
        g.quoteMonitorOn = 0;
        gLiveCellsShown = false;
    } else {
        EndLiveDisplay(main);
    }
    if (!awaitAnswer) return;
    AwaitLogoff(g.quitRequested ? kQuitEchoWaitTicks : kEchoWaitTicks);
    fdDisconnect();
    while (fdGetResponse(reply) == kFeedOK) {}
}

void LogonErrorHandler(const uint8_t* reply, WindowRef window) {
    int code = reply ? reply[8] : 0;
    if (code == kServerNoError) return;
    if (code == kServerNotEnabled && !window) return;  // a reconnect refused for the account ends quietly
    Str255 text;
    fdErrorLogonText(code, text);
    SysBeep(30);
    InitCursor();
    DialogItemIndex hit = 0;
    const bool nested = gRefusalShown;
    gRefusalShown = true;
    (void)StandardAlert(kAlertStopAlert, text, nullptr, nullptr, &hit);
    gRefusalShown = nested;
}

void HandleFDError(int16_t code) {
    if (code <= kServerNoError) return;
    Str255 text;
    fdErrorTickerText(code, text);
    bool beep = false;
    switch (code) {
        case kServerInvalidSymbol:
        case kServerNoPeriod: break;
        case kServerBadAccount:
            beep = true;
            g.updateReady = 0;
            g.updateIndex = int16_t(g.quoteSlotCount);
            g.autoPilotOn = g.autoPilotDue = 0;
            if (g.menuAutoPilot) {
                Str255 item;
                SetPString(item, "Enable AutoPilot");
                SetMenuItemText(g.menuAutoPilot, kLiveAutoPilotItem, item);
            }
            break;
        case kServerTooManyRequests:
        case kServerDatabaseBusy:
        case kServerNoData:
        case kServerTooManyConcurrent:
        case kServerDatabaseDown:
        case kServerNoOptions:
        case kServerNotEnabled: beep = true; break;
        case kServerOutOfSync:
            MessageTicker(text, nullptr, true);
            StopAmbrel(0);
            fdShutdown();
            g.oddResponses = 0;
            g.feedResult = fdStartup();
            (void)InitializeAmbrel(nullptr, nullptr);  // the reconnect goes on step by step from the sequencer
            return;
        default:
            if (g.updateIndex < g.quoteSlotCount) {
                g.updateIndex = int16_t(g.updateIndex - 1);
                gRepeatDelay = gRepeatDelay ? std::min(gRepeatDelay * 2, kLastRepeatTicks) : kFirstRepeatTicks;
                gRepeatAt = TickCount() + gRepeatDelay;
            }
            break;
    }
    MessageTicker(text, nullptr, beep);
}

// No caller yet: kept for the callers the program's design gives it.
void FatalDisconnect(OSErr code) {
    ErrorHandler(code);
    g.autoPilotOn = g.autoPilotDue = 0;
    if (g.menuAutoPilot) {
        Str255 item;
        SetPString(item, "Enable AutoPilot");
        SetMenuItemText(g.menuAutoPilot, kLiveAutoPilotItem, item);
    }
    g.quoteMonitorOn = 0;
    CloseTickerTape();
    g.feedResult = 0;
    if (g.intradayFileRef != -1 && g.intradayFileRef != 0) (void)FSClose(g.intradayFileRef);
    g.intradayFileRef = -1;
}

void ResetDefaultRects(KWWindowRec* main) {
    if (!main) return;
    static const int16_t kWidths[15] = {42, 66, 54, 48, 42, 54, 54, 54, 48, 42, 54, 54, 42, 42, 72};
    int16_t bottom = int16_t(g.listMetrics[kListBaseline] + 1);
    int16_t left = 17;
    for (int k = 1; k <= 15; ++k) {
        main->columnRects[k] = Rect{1, left, bottom, int16_t(left + kWidths[k - 1])};
        left = int16_t(left + kWidths[k - 1] + 1);
    }
}

Boolean UpdateStepDue() { return gRepeatAt == 0 || int32_t(TickCount() - gRepeatAt) >= 0; }
void UpdateStepSucceeded() {
    gRepeatAt = 0;
    gRepeatDelay = 0;
}

int32_t fdAskForEntryQuote(int32_t slot, const SecurityRec* e) {
    FeedSymbolField f;
    if (!e || slot < 1 || slot > 900) return kFeedBadField;
    bool ok = BuildEntrySymbol(e, f);
    return ok ? fdAskForQuote(uint32_t(slot), f) : kFeedBadField;
}

int32_t fdStopEntryTicks(int32_t slot, const SecurityRec* e) {
    FeedSymbolField f;
    if (!e || slot < 1 || slot > 1000) return kFeedBadField;
    bool ok = BuildEntrySymbol(e, f);
    return ok ? fdIntraDay(uint32_t(slot), f, 2) : kFeedBadField;
}
