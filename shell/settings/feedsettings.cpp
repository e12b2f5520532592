// The feed's settings dialogs over the preferences file and `g`: server and account, host
// name, intraday days, ticker, and the two questions an AutoPilot run asks.
#include "shell/settings/feedsettings.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "feed/requests.h"
#include "feed/ticker.h"
#include "foundation/dates.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/alerts.h"
#include "platform/aliases.h"
#include "platform/credentials.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/macroman.h"
#include "platform/menus.h"
#include "platform/pstring.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "platform/ticks.h"
#include "records/globals.h"
#include "records/menuitems.h"
#include "shell/settings/clock.h"
#include "shell/settings/pickers.h"
#include "shell/settings/prefs.h"
#include "shell/settings/settingsdialogs.h"
#include "shell/settings/stored.h"
#include "ui/dialogkit.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace {
enum : int16_t { kOK = 1, kCancel = 2 };
// Items of the server dialog. The four times begin at 6 and the three holidays at 10, so items 6
// to 12 form one unbroken run that SaveServerFields copies to consecutive 'STR ' ids; renumbering
// an item breaks that mapping.
enum : int16_t {
    kAccountItem = 4,
    kPasswordItem = 5,
    kFirstTimeItem = 6,
    kFirstHolidayItem = 10,
    kListPathItem = 13,
    kChooseListItem = 19
};
constexpr int16_t kHostItem = 4, kDaysItem = 4;
// In the ticker dialog, items 7 to 12 double as indexes into g.tickerPrefs, so SetTicker copies
// the boxes without a table. Entries 1 and 2 hold the two sizes.
constexpr int16_t kIconItem = 7, kAlertsOnlyItem = 12, kStockSizeItem = 14, kOtherSizeItem = 15, kPlacementItem = 16;

// A Pascal string: the first byte is the length, here 0x20 for 32 characters, and has to be
// corrected whenever the wording changes.
const uint8_t kTimesText[] =
    "\x20"
    "Times need to be in hh:mm format";
const uint8_t kAccountText[] =
    "\x23"
    "Account ID must be in Knnnnn format";
// The logon carries 2 to 16 characters of password (none: it is asked for at each start).
const char kPasswordText[] =
    "A password has 2 to 16 characters, the most the server's logon takes. Type a password of that length, or "
    "leave it empty to be asked for it when live quotes start.";

// The length byte needs a literal of its own: a hex escape swallows every hex digit after it, so
// joined to the text it would run on into the "D" of "Disable".
const uint8_t kDisableAutoPilot[] =
    "\x11"
    "Disable AutoPilot";
const uint8_t kEnableAutoPilot[] =
    "\x10"
    "Enable AutoPilot";

// Opens in front of the other windows. A missing dialog is reported here, so callers only have to
// leave when they get null.
DialogRef OpenDialog(int16_t id) {
    DialogRef d = GetNewDialog(id, nullptr, reinterpret_cast<WindowRef>(-1));
    if (!d) ErrorHandler(resNotFound);
    return d;
}

// Runs one ModalDialog call. The hit starts at 0, and the loops in SetServer, ChangeDNS and
// SetTicker leave on a value below 1 just as on Cancel.
DialogItemIndex Run() {
    DialogItemIndex hit = 0;
    ModalDialog(MyModalFilter, &hit);
    return hit;
}

// A null spec, or one whose path can't be found, blanks the field.
void SetPathText(DialogRef d, const FSSpec* spec) {
    std::string path;
    Str255 text{};
    if (spec && KWPathFromFSSpec(spec, &path) == noErr) {
        // Converted before it is cut, so the 255-byte limit of a Pascal string counts Mac Roman
        // bytes and the cut can't split a UTF-8 sequence. A path of 300 bytes loses its first 45.
        std::string roman = Utf8ToMacRoman(path);
        if (roman.size() > 255) roman = roman.substr(roman.size() - 255);  // the end names the list
        text[0] = uint8_t(roman.size());
        std::memcpy(text + 1, roman.data(), roman.size());
    }
    SetDialogItemText(d, kListPathItem, text);
}

void TimeText(int16_t minute, Str255 text) {
    std::memcpy(text,
                "\x05"
                "00:00",
                6);
    ConvertTradeTime(minute, text);
}

// Reports a bad field and returns to the still open dialog with the user's text intact. The
// alert's parameter text is cleared afterwards so that it can't show up in a later dialog, and
// pCurrentField is moved along with the selection so the two agree.
void Refuse(DialogRef d, ConstStr255Param message, int16_t item) {
    SysBeep(10);
    ParamText(message, nullptr, nullptr, nullptr);
    StopAlert(kTimesAlertID, KWAppModalFilter());
    ParamText(nullptr, nullptr, nullptr, nullptr);
    DrawDialog(d);
    SelectDialogItemText(d, item, 0, 32767);
    pCurrentField = item;
}

// Why a typed server name cannot be dialled, or nullptr: any host name or dotted address of
// 1 to 31 characters can.
const char* HostNameProblem(ConstStr255Param host) {
    if (host[0] < 1 || host[0] > 31) return "A server name has 1 to 31 characters, such as localhost or 127.0.0.1.";
    for (int i = 1; i <= host[0]; ++i) {
        const uint8_t c = host[i];
        // Plain ASCII ranges instead of isalnum keep the answer independent of the locale and turn
        // down accented letters.
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!(letterOrDigit || c == '.' || c == '-' || c == '_'))
            return "A server name holds only letters, digits, \".\", \"-\" and \"_\".";
    }
    return nullptr;
}

// An empty account passes, and so does the application's exempt name, compared without regard to
// case. Otherwise it takes a K in either case and five digits: "k12345" passes, while "K1234"
// fails on its length.
bool AccountAllowed(ConstStr255Param account) {
    if (account[0] == 0) return true;
    Str255 exempt{};
    LoadAnyString(g.appResFile, kExemptAccountID, exempt);
    if (exempt[0] && EqualString(account, exempt, false, true)) return true;
    if (account[0] != 6 || (account[1] != 'K' && account[1] != 'k')) return false;
    // The length test above guarantees that positions 2 to 6 exist.
    for (int i = 2; i <= 6; ++i)
        if (!std::isdigit(account[i])) return false;
    return true;
}

// UpdateResFile returns nothing, so its result has to be fetched from ResError before another
// resource call replaces it.
void FlushPrefs() {
    UpdateResFile(g.prefsResFile);
    ErrorHandler(ResError());
}

void SaveTickerPrefs() {
    // Thirteen big-endian 32-bit values fill the first 52 bytes; the last two stay zero.
    uint8_t block[54] = {};
    for (int i = 0; i < 13; ++i) PutU32BE(block + 4 * i, uint32_t(g.tickerPrefs[i]));
    ErrorHandler(SaveArray(g.prefsResFile, kGNRLType, 4610, block, sizeof block));
}

void SetAutoPilotItem(const uint8_t* text) {
    if (g.menuAutoPilot) SetMenuItemText(g.menuAutoPilot, kLiveAutoPilotItem, text);
}

// The chosen list, kept as 'alis' 128; none removes it.
void StoreAutoPilotList(const FSSpec* list) {
    if (!list) {
        (void)RemoveAResource(g.prefsResFile, kAlisType, kPrefsAutoListAlias);
        return;
    }
    g.startListSpec = *list;
    Handle alias = nullptr;
    if (NewAlias(nullptr, list, &alias) == noErr) {
        Str255 name;
        CopyPStrings(list->name, name);
        ErrorHandler(RandRResource(g.prefsResFile, kAlisType, kPrefsAutoListAlias, alias, name));
        DisposeHandle(alias);
    }
    // Choosing a list also switches AutoPilot on, and the menu item then offers the opposite
    // action. A Cancel in TimeToShutdown reverses both.
    g.autoPilotOn = 1;
    SetAutoPilotItem(kDisableAutoPilot);
}

// The times read back and kept in order: collect start at least 1, collect end at most
// 23:59, the chart window inside the collect window.
void SaveSessionTimes(DialogRef d) {
    for (int16_t k = 0; k < 4; ++k) {
        Str255 t;
        GetDialogItemText(d, int16_t(kFirstTimeItem + k), t);
        // The field is read as local time and kept as Eastern minutes: "08:30" with
        // hoursFromEastern at -1 gives (8 + 1) * 60 + 30 = 570.
        g.sessionTimes[k] = ConvertTextToTime(t);
    }
    int16_t* s = g.sessionTimes;
    // The collect window is corrected first because the chart window is then fitted to the
    // corrected ends. For example, 0, 1479, 570, 1479 becomes 1, 1439, 570, 1439.
    s[0] = std::max<int16_t>(s[0], 1);
    s[1] = std::min<int16_t>(s[1], 1439);
    s[2] = std::max(s[2], s[0]);
    s[3] = std::min(s[3], s[1]);
    ErrorHandler(SaveMarketHours(g.sessionTimes));
}

// Expects fields that SetServer has already checked. The texts are stored as typed; the times and
// dates derived from them go into g afterwards, followed by the general preferences and a second
// flush.
void SaveServerFields(DialogRef d, const FSSpec* list) {
    Str255 account, password, text;
    GetDialogItemText(d, kAccountItem, account);
    // a prefs file that takes no writes is reported once, by SaveGeneralPrefs below
    (void)SaveAnyString(g.prefsResFile, kAccountNameID, account);
    // Item 6 goes to 'STR ' 1002 and item 12 to 1008, so items 10 to 12 land on the holiday ids
    // that SetupScheduleDates reads at 1006 to 1008.
    for (int16_t item = kFirstTimeItem; item <= 12; ++item) {
        GetDialogItemText(d, item, text);
        (void)SaveAnyString(g.prefsResFile, int16_t(1002 + item - kFirstTimeItem), text);  // as above
    }
    GetDialogItemText(d, kPasswordItem, password);
    if (account[0]) {
        // The account name is the key for the password, so nothing is stored without one. An
        // emptied password field deletes the saved entry, and an fnfErr from either call raises no
        // alert.
        OSErr err = password[0] ? KWSetPassword(account, password) : KWDeletePassword(account);
        if (err != noErr && err != fnfErr) ErrorHandler(err);
    }
    std::memset(password, 0, sizeof password);
    StoreAutoPilotList(list);
    FlushPrefs();
    SaveSessionTimes(d);
    for (int16_t k = 0; k < 3; ++k) {
        GetDialogItemText(d, int16_t(kFirstHolidayItem + k), text);
        // Text that can't be read as a date gives 0, no holiday, although the preferences file
        // keeps the text itself.
        g.scheduleDates[k] = ScheduleDate(text);
    }
    ErrorHandler(SaveGeneralPrefs());
    FlushPrefs();
}

void FillServer(DialogRef d, FSSpec* list, bool* hasList) {
    uint8_t block[kMarketHoursSize] = {};
    // A short or missing block leaves its times at 0: shown as they stand, corrected on OK.
    (void)LoadArray(g.prefsResFile, kOtimType, kMarketHoursSize, kMarketHoursID, block);
    Str255 text{};
    LoadAnyString(g.prefsResFile, kAccountNameID, text);
    SetDialogItemText(d, kAccountItem, text);
    Str255 password{};
    // The text buffer still holds the account name at this point, and it serves as the key for the
    // lookup.
    if (text[0] && KWGetPassword(text, password) == noErr) SetDialogItemText(d, kPasswordItem, password);
    std::memset(password, 0, sizeof password);
    KWSetDialogItemPassword(d, kPasswordItem, true);
    for (int16_t k = 0; k < 4; ++k) {
        TimeText(StoredI16(block, 2 + 2 * k), text);
        SetDialogItemText(d, int16_t(kFirstTimeItem + k), text);
    }
    for (int16_t k = 0; k < 3; ++k) {
        LoadAnyString(g.prefsResFile, int16_t(1006 + k), text);
        SetDialogItemText(d, int16_t(kFirstHolidayItem + k), text);
    }
    for (int16_t item : {14, 25, 27}) HideDialogItem(d, item);
    *hasList = false;
    // Get1Resource searches only the current resource file, so the preferences file has to be made
    // current first.
    UseResFile(g.prefsResFile);
    if (Handle alias = Get1Resource(kAlisType, kPrefsAutoListAlias)) {
        Boolean changed = false;
        if (ResolveAlias(nullptr, alias, list, &changed) == noErr) {
            *hasList = true;
            // ResolveAlias may have updated the alias in memory to follow a moved or renamed file.
            // It must be marked as changed before WriteResource will write it.
            if (changed) {
                ChangedResource(alias);
                WriteResource(alias);
            }
        }
        ReleaseResource(alias);
    }
    SetPathText(d, *hasList ? list : nullptr);
}
}  // namespace

// Nothing is stored until OK passes the checks in turn: times, account, password. The first
// failure selects its field and the loop goes on. Cancel, or OK with nothing touched, returns
// false.
Boolean SetServer() {
    KWPortKeeper port;
    DialogRef d = OpenDialog(kServerDialogID);
    if (!d) return false;
    FSSpec list{};
    bool hasList = false;
    FillServer(d, &list, &hasList);
    (void)SetDialogDefaultItem(d, kOK);
    pMinField = kAccountItem;
    pMaxField = 12;
    pCurrentField = kAccountItem;
    SelectDialogItemText(d, kAccountItem, 0, 32767);
    ShowWindow(d);
    SetPortWindowPort(d);
    bool changed = false, saved = false;
    for (;;) {
        DialogItemIndex hit = Run();
        if (hit == kCancel || hit < 1) break;
        if (hit > 2) changed = true;
        if (hit == kChooseListItem) {
            g.navTypeList.types[0] = kListFileType;
            Str255 name{};
            // When the picker returns false there is no list: the path goes blank, and a later OK
            // that is accepted removes the stored alias.
            hasList = FilePicker2(&list, name, 1);
            SetPathText(d, hasList ? &list : nullptr);
            continue;
        }
        if (hit != kOK) continue;
        if (!changed) break;
        int16_t bad = 0;
        for (int16_t item = kFirstTimeItem; item < kFirstHolidayItem && !bad; ++item) {
            Str255 t;
            GetDialogItemText(d, item, t);
            // ConvertTextToTime reads fixed positions, hours at 1 and 2 and minutes at 4 and 5.
            // "9:30" has only four characters and would be read as 9:00, so shorter texts are
            // refused.
            if (t[0] < 5) bad = item;
        }
        if (bad) {
            Refuse(d, kTimesText, bad);
            continue;
        }
        Str255 account;
        GetDialogItemText(d, kAccountItem, account);
        if (!AccountAllowed(account)) {
            Refuse(d, kAccountText, kAccountItem);
            continue;
        }
        Str255 password;
        GetDialogItemText(d, kPasswordItem, password);
        const bool passwordFits = password[0] == 0 || (password[0] >= 2 && password[0] <= kLogonFieldWidth);
        // Only the length is needed here, so the copy is wiped at once; SaveServerFields reads the
        // field again.
        std::memset(password, 0, sizeof password);
        if (!passwordFits) {
            Str255 why;
            SetPString(why, kPasswordText);
            Refuse(d, why, kPasswordItem);
            continue;
        }
        SaveServerFields(d, hasList ? &list : nullptr);
        saved = true;
        break;
    }
    // The password field's text is cleared before the dialog's memory goes.
    SetDialogItemText(d, kPasswordItem, reinterpret_cast<const uint8_t*>(""));
    DisposeDialog(d);
    return saved;
}

Boolean ChangeDNS() {
    KWPortKeeper port;
    // The file stays open while the dialog runs, because OK compares with it and writes to it.
    // Each way out from here has to close it.
    int16_t file = KWOpenResFile(g.feedSettingsSpec);
    if (file == kNoResFile) return ErrorHandler(errResFileNotOpen), false;
    DialogRef d = OpenDialog(kHostDialogID);
    if (!d) {
        CloseResFile(file);
        return false;
    }
    Str255 host{};
    LoadAnyString(file, kServerHostID, host);
    SetDialogItemText(d, kHostItem, host);
    (void)SetDialogDefaultItem(d, kOK);
    SelectDialogItemText(d, kHostItem, 0, 32767);
    pMinField = pMaxField = pCurrentField = kHostItem;
    ShowWindow(d);
    SetPortWindowPort(d);
    bool edited = false, saved = false;
    for (;;) {
        DialogItemIndex hit = Run();
        if (hit == kCancel || hit < 1) break;
        if (hit == kHostItem) edited = true;  // typing; a pasted or set text is compared below
        if (hit != kOK) continue;
        GetDialogItemText(d, kHostItem, host);
        Str255 stored{};
        LoadAnyString(file, kServerHostID, stored);
        // OK on an untouched name closes without saving and returns false. The comparison respects
        // case.
        if (!edited && EqualString(host, stored, true, true)) break;
        if (const char* problem = HostNameProblem(host)) {
            Str255 why;
            SetPString(why, problem);
            Refuse(d, why, kHostItem);
            continue;
        }
        ErrorHandler(SaveAnyString(file, kServerHostID, host));
        UpdateResFile(file);
        // HostNameProblem has limited the name to 31 characters, so at most 32 bytes are written,
        // counting the closing zero.
        std::memcpy(g.serverHostName, host + 1, host[0]);
        g.serverHostName[host[0]] = 0;
        saved = true;
        break;
    }
    DisposeDialog(d);
    CloseResFile(file);
    return saved;
}

int16_t KWFitIntradayDays(int32_t days, const int16_t times[4]) {
    // A window that ends before it starts counts as 0 bars, which leaves the loop nothing to
    // reduce. With times 1 and 1439 there are 287 bars a day: 50 days drop to 41 (11767 bars), and
    // the final clamp makes that 20.
    int32_t barsPerDay = std::max<int32_t>((times[1] - times[0]) / 5, 0);
    while (days > 1 && barsPerDay * days > kIntradayBarLimit) --days;
    return int16_t(std::clamp<int32_t>(days, 1, 20));
}

// Cancel also returns noErr; resNotFound means only that the dialog didn't open. The preferences
// are written only when the fitted number differs from the current one.
OSErr ChangeID12() {
    KWPortKeeper port;
    DialogRef d = OpenDialog(kIntradayDaysDialogID);
    if (!d) return resNotFound;
    Str255 text;
    SetFieldWhole(d, kDaysItem, g.generalPrefs.intradayDays);
    (void)SetDialogDefaultItem(d, kOK);
    SelectDialogItemText(d, kDaysItem, 0, 32767);
    pMinField = pMaxField = pCurrentField = kDaysItem;
    ShowWindow(d);
    SetPortWindowPort(d);
    DialogItemIndex hit;
    do hit = Run();
    while (hit != kOK && hit != kCancel && hit >= 1);
    if (hit == kOK) {
        GetDialogItemText(d, kDaysItem, text);
        int32_t days = 0;
        StringToNum(text, &days);
        int16_t fitted = KWFitIntradayDays(days, g.sessionTimes);
        if (fitted != g.generalPrefs.intradayDays) {
            g.generalPrefs.intradayDays = fitted;
            ErrorHandler(SaveGeneralPrefs());
            FlushPrefs();
        }
    }
    DisposeDialog(d);
    return noErr;
}

Boolean SetTicker() {
    KWPortKeeper port;
    DialogRef d = OpenDialog(kTickerDialogID);
    if (!d) return false;
    // Kept because a choice in the pop-up moves the live ticker at once, and leaving without OK
    // has to put it back.
    const int16_t oldPlacement = g.generalPrefs.tickerPlacement;
    ControlRef placement = nullptr;
    (void)GetDialogItemAsControl(d, kPlacementItem, &placement);
    if (placement) SetControlValue(placement, std::clamp<int16_t>(oldPlacement, 1, 3));
    // Indexed by item number, hence 13 entries for items up to 12. Entries 8 to 11 remember the
    // user's ticks while the alerts-only box blanks them on screen.
    int16_t boxes[13] = {};
    for (int16_t item = kIconItem; item <= kAlertsOnlyItem; ++item) {
        boxes[item] = g.tickerPrefs[item] ? 1 : 0;
        SetItemState(d, item, boxes[item], nullptr);
    }
    KWShowNumber(d, kStockSizeItem, g.tickerPrefs[1]);
    KWShowNumber(d, kOtherSizeItem, g.tickerPrefs[2]);
    (void)SetDialogDefaultItem(d, kOK);
    pMinField = kStockSizeItem;
    pMaxField = kOtherSizeItem;
    pCurrentField = kStockSizeItem;
    ShowWindow(d);
    SetPortWindowPort(d);
    bool changed = false, ok = false;
    int16_t stock = 0, other = 0;
    for (;;) {
        DialogItemIndex hit = Run();
        if (hit == kCancel || hit < 1) break;
        if (hit > 2) changed = true;
        if (hit >= kIconItem && hit <= kAlertsOnlyItem) {
            int16_t on = TestAndSetButton(d, hit);
            // With 8 and 10 ticked, turning on item 12 clears both on screen, and turning it off
            // brings them back from the remembered states. A click on one of 8 to 11 unticks item
            // 12.
            if (hit == kAlertsOnlyItem)
                for (int16_t item = 8; item <= 11; ++item) SetItemState(d, item, on ? 0 : boxes[item], nullptr);
            else if (hit >= 8) SetItemState(d, kAlertsOnlyItem, 0, nullptr);
            if (hit >= 8 && hit <= 11) boxes[hit] = int16_t(on);
        }
        if (hit == kPlacementItem && placement && g.quoteMonitorOn && g.tickerWindow)
            ResetTickerPlacement(GetControlValue(placement));
        if (hit != kOK) continue;
        if (!changed) break;
        // A size that can't be read as a number keeps the dialog open, and nothing has been stored
        // yet.
        if (!KWReadNumber(d, kStockSizeItem, &stock) || !KWReadNumber(d, kOtherSizeItem, &other)) continue;
        ok = true;
        break;
    }
    // Read while the dialog still exists, since DisposeDialog takes the control with it.
    int16_t chosen = placement ? GetControlValue(placement) : oldPlacement;
    if (ok) {
        if (chosen != oldPlacement) {
            g.generalPrefs.tickerPlacement = chosen;
            ErrorHandler(SaveGeneralPrefs());
        }
        for (int16_t item = kIconItem; item <= kAlertsOnlyItem; ++item) g.tickerPrefs[item] = GetItemState(d, item);
        g.tickerPrefs[1] = stock;
        g.tickerPrefs[2] = other;
        SaveTickerPrefs();
        g.icons[3] = GetResource(FOUR_CC("ICON"), int16_t(g.tickerPrefs[7] ? 134 : 132));
        FlushPrefs();
        if (g.mainWindow) (void)InvalWindowRect(g.mainWindow, nullptr);
    }
    // The kept placement, or the old one in place of a preview the user did not keep.
    if (g.quoteMonitorOn && g.tickerWindow) ResetTickerPlacement(g.generalPrefs.tickerPlacement);
    DisposeDialog(d);
    return ok;
}

Boolean TimeToShutdown(int16_t kind) {
    KWPortKeeper port;
    DialogRef d = OpenDialog(kind ? kShutdownDialogID : kQuitDialogID);
    // A dialog that can't be opened counts as consent, so it doesn't hold up the shutdown.
    if (!d) return true;
    (void)SetDialogDefaultItem(d, kOK);
    pDialogID = kind ? kShutdownDialogID : kQuitDialogID;
    // Nobody may be there to answer: the filter presses OK after a minute.
    const uint8_t wasAuto = g.alertAutoDismiss;
    // The minute is counted from alertShownTicks, so it is set afresh here. The earlier
    // auto-dismiss setting comes back once the dialog is answered.
    g.alertAutoDismiss = 1;
    g.alertShownTicks = TickCount();
    ShowWindow(d);
    SetPortWindowPort(d);
    DialogItemIndex hit;
    do hit = Run();
    while (hit != kOK && hit != kCancel && hit >= 1);
    g.alertAutoDismiss = wasAuto;
    pDialogID = 0;
    DisposeDialog(d);
    // Only an explicit Cancel stops the shutdown. It also turns AutoPilot off and drops a run that
    // is due.
    if (hit != kCancel) return true;
    g.autoPilotOn = 0;
    g.autoPilotDue = 0;
    SetAutoPilotItem(kEnableAutoPilot);
    return false;
}

Boolean AskUserB4Update() {
    KWPortKeeper port;
    DialogRef d = OpenDialog(kUpdateQuestionDialogID);
    if (!d) return false;
    (void)SetDialogDefaultItem(d, 1);
    ShowWindow(d);
    SetPortWindowPort(d);
    DialogItemIndex hit;
    // Waits for one of items 1 to 3 or for -1; unlike in the other dialogs, a hit of 0 doesn't end
    // the loop.
    do hit = Run();
    while ((hit < 1 || hit > 3) && hit != -1);
    DisposeDialog(d);
    // Item 1 goes ahead with resumeRebuild set and item 2 goes ahead with it cleared. Item 3 and
    // -1 clear it too, but return false.
    g.resumeRebuild = hit == 1 ? 1 : 0;
    return hit == 1 || hit == 2;
}
