// Market pulse and server messages. Each page reply asks for the next switched-on page of the
// group the window holds in its record; a page that would pass the text limit ends the fetch.
#include "feed/pulse.h"

#include <cstring>

#include "feed/messages.h"
#include "feed/news.h"
#include "feed/requests.h"
#include "feed/transport.h"
#include "foundation/apptexts.h"
#include "foundation/resfile.h"
#include "foundation/status.h"
#include "platform/alerts.h"
#include "platform/bigendian.h"
#include "platform/controls.h"
#include "platform/cursors.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/pstring.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "platform/textedit.h"
#include "platform/ticks.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "records/windowrec.h"
#include "ui/dialogkit.h"
#include "ui/errors.h"
#include "ui/textwindows.h"
#include "ui/windows.h"

namespace {
// Runs the market pulse fetch as a chain of replies, lets a dialog switch its pages on and off,
// and raises server messages as alerts. StartMP copies the page table into the window's record and
// asks for the first page; MarketPulseIn appends what arrives and asks for the next, so the record
// is all that carries a fetch from one reply to the next. The sign of a table entry is its switch,
// and 0 means no page. The dialog edits a table of its own and stores it only on OK, so a fetch
// under way keeps the list it began with.
constexpr char kPulseTitle[] = "Market Pulse";
constexpr int kPageChars = kPulseLines * (kPulseLineWidth + 1);  // each line ends with a return
constexpr int16_t kFirstBoxItem = 6;

// Entries edited by the dialog (first..last) and fetched by the window (first..end, exclusive).
struct PulseGroup {
    int16_t ditl, first, last, fetchEnd;
};
// Row 0 is a placeholder so that group numbers 1..6 index directly; every function here that takes
// a group refuses others before reading a row.
constexpr PulseGroup kGroups[7] = {
    {0, 0, 0, 0},      {603, 1, 20, 20},  {603, 21, 40, 40}, {603, 41, 60, 60},
    {604, 61, 71, 71}, {605, 71, 83, 83}, {606, 91, 95, 95},
};

void Title(Str255 t) {
    t[0] = 0;
    AppendCString(t, kPulseTitle);
}

// On failure the caller's table is left untouched, which lets LoadPulseTable try one file after
// the other into the same array.
bool ReadTable(int16_t ref, int16_t table[kPulseEntries]) {
    if (ref == kNoResFile || ref == 0) return false;
    uint8_t raw[2 * kPulseEntries] = {};
    // The current resource file belongs to the whole program, so it is put back after the read,
    // whether or not the read worked.
    const int16_t saved = CurResFile();
    OSErr err = LoadArray(ref, kGNRLType, int32_t(sizeof raw), kPulseTableID, raw);
    if (saved != kNoResFile) UseResFile(saved);
    if (err != noErr) return false;
    for (int i = 0; i < kPulseEntries; ++i) table[i] = GetI16BE(raw + 2 * i);
    // Entry 0 belongs to no group, and NextEntry uses index 0 to say that nothing is left.
    table[0] = 0;
    return true;
}

void SaveTable(const int16_t table[kPulseEntries]) {
    if (g.prefsResFile == kNoResFile || g.prefsResFile == 0) return;
    uint8_t raw[2 * kPulseEntries];
    // The cast keeps the sign as two's complement: -102 is stored as FF 9A and GetI16BE reads it
    // back as -102.
    for (int i = 0; i < kPulseEntries; ++i) PutU16BE(raw + 2 * i, uint16_t(table[i]));
    const int16_t saved = CurResFile();
    if (SaveArray(g.prefsResFile, kGNRLType, kPulseTableID, raw, int32_t(sizeof raw)) == noErr)
        UpdateResFile(g.prefsResFile);
    if (saved != kNoResFile) UseResFile(saved);
}

// The next switched-on entry from `from` below the group's end; 0 when none.
int16_t NextEntry(const int16_t* table, int from, int end) {
    // The result is an index into the table, not a page number. With the built-in defaults group 1
    // starts at entry 3 (page 104), since entries 1 and 2 are negative, goes on to entries 4 and
    // 12, and then gets 0.
    for (int k = from; k < end && k < kPulseEntries; ++k)
        if (table[k] > 0) return int16_t(k);
    return 0;
}

// What a fraction of k sixteenths is written as after the whole number.
void FractionText(int k, char out[3]) {
    // ConvertTokens passes 1..15 only, and the empty entry 0 keeps the index equal to k. Exactly
    // three characters are copied without a terminator, which is why .5 carries a blank: 2 gives
    // .13, 8 gives .5 and a blank.
    static const char* const kText[16] = {"",    "`01", ".13", "`03", ".25", "`05", ".38", "`07",
                                          ".5 ", "`09", ".63", "`11", ".75", "`13", ".88", "`15"};
    std::memcpy(out, kText[k], 3);
}

ControlRef Box(DialogRef d, int16_t item) {
    ControlRef c = nullptr;
    return GetDialogItemAsControl(d, item, &c) == noErr ? c : nullptr;
}
}  // namespace

void DefaultPulseTable(int16_t t[kPulseEntries]) {
    static const int16_t kFirst[20] = {-102, -103, 104,  105,  -110, -111, -119, -120, -107, -108,
                                       -101, 106,  -112, -113, -114, -115, -116, -117, -118, 0};
    static const int16_t kLater[22] = {401, 402, 403,  404,  405,  501, 502,  503,  504,  505,  601,
                                       602, 603, -604, -610, -611, 650, -710, -720, -730, -740, -750};
    static const int16_t kLast[4] = {801, 802, 901, 903};
    std::memset(t, 0, sizeof(int16_t) * kPulseEntries);
    for (int i = 0; i < 20; ++i) {
        const int16_t e = kFirst[i];
        t[1 + i] = e;
        // The hundreds move away from zero so that the switch survives: -102 gives -202 and -302,
        // still off, while 104 gives 204 and 304, still on.
        t[21 + i] = int16_t(e >= 0 ? e + 100 : e - 100);
        t[41 + i] = int16_t(e >= 0 ? e + 200 : e - 200);
    }
    for (int i = 0; i < 22; ++i) t[61 + i] = kLater[i];
    for (int i = 0; i < 4; ++i) t[91 + i] = kLast[i];
}

void LoadPulseTable(int16_t table[kPulseEntries]) {
    // The order matters: the user's saved table wins over the application's copy, and the built-in
    // list is used only when neither can be read.
    if (!ReadTable(g.prefsResFile, table) && !ReadTable(g.appResFile, table)) DefaultPulseTable(table);
}

void StartMP(int16_t group) {
    if (group < 1 || group > 6) return;
    Str255 title;
    Title(title);
    // The title alone must decide, because intradaySlot holds the page being fetched and changes
    // with each page.
    WindowRef w = FindNewsWindow(title, kAnyWindowId);
    KWWindowRec* r = GetKWWindowPtr(w);
    if (r && r->textEdit) {
        SetPortWindowPort(w);
        TESetText("", 0, r->textEdit);
        AdjustTextDocument(w);
    } else {
        OSErr status;
        w = KWMakeNewsWindow(title, kFontIDMonaco, 10, &status);
        r = GetKWWindowPtr(w);
        if (!w || !r || !r->textEdit) {
            if (w) CloseAnyWindow(w);
            ErrorHandler(errNoTextWindow);
            return;
        }
    }
    r->hasFile = 0;
    r->modified = 0;
    // The record gets its own copy of the table, so a later change in the dialog does not alter
    // which pages this fetch asks for.
    LoadPulseTable(r->studyParams);
    const PulseGroup& gr = kGroups[group];
    // These record fields are borrowed for the fetch: lastFileDate is the exclusive end index,
    // firstFileDate the index of the page asked for, and intradaySlot that page's number.
    r->lastFileDate = gr.fetchEnd;
    int16_t k = NextEntry(r->studyParams, gr.first, gr.fetchEnd);
    // With every page of the group switched off there is nothing to show, so the window is closed,
    // even one that was already open.
    if (k == 0) {
        CloseAnyWindow(w);
        return;
    }
    r->firstFileDate = k;
    r->intradaySlot = r->studyParams[k];
    g.feedResult = fdAskForMPulse(r->studyParams[k]);
    // The window comes to the front only once the request has gone out; a failed request closes it
    // instead of leaving it empty.
    if (g.feedResult == kFeedOK) {
        ShowWindow(w);
        SelectWindow(w);
    } else {
        CloseAnyWindow(w);
    }
}

void MarketPulseIn() {
    FeedTakenReply t;
    if (!fdTakeResponse(&t)) return;
    MarketPulseReply p;
    if (!fdDecodeMarketPulse(t.msg, t.length, &p) || p.status != kServerNoError) return;
    Str255 title;
    Title(title);
    WindowRef w = FindNewsWindow(title, kAnyWindowId);
    KWWindowRec* r = GetKWWindowPtr(w);
    // Closing the window ends the fetch, since the next page is asked for only further down.
    if (!r || !r->textEdit) return;
    TEHandle te = r->textEdit;
    // A page that does not fit whole ends the fetch: the pages so far stay as they are.
    if (te->teLength + kPageChars >= kTEMaxLength) return;
    SetPortWindowPort(w);
    // The page goes in whole: each insert lays the window's whole text out again.
    char page[kPageChars];
    for (int i = 0; i < kPulseLines; ++i) {
        char* line = page + i * (kPulseLineWidth + 1);
        std::memcpy(line, p.lines + i * kPulseLineWidth, kPulseLineWidth);
        // The first three lines go in as they came; tokens are written out from the fourth line
        // on.
        if (i >= 3) ConvertTokens(line);
        line[kPulseLineWidth] = '\r';
    }
    // An empty selection at the very end makes the insert append, wherever the user had clicked or
    // selected.
    TESetSelect(te->teLength, te->teLength, te);
    TEInsert(page, kPageChars, te);
    AdjustTextDocument(w);
    // The search starts one past the page just shown, otherwise the same page would be asked for
    // again without end.
    int16_t k = NextEntry(r->studyParams, r->firstFileDate + 1, r->lastFileDate);
    if (k == 0) return;
    r->firstFileDate = k;
    r->intradaySlot = r->studyParams[k];
    g.feedResult = fdAskForMPulse(r->studyParams[k]);
}

// A fraction comes as two marked bytes, an even one that carries the value and an odd one that
// completes the pair. Example: a blank, 4, 5, E6, E7. E6 gives (E6 - E0) / 2 + 1 = 4 sixteenths,
// the digits move one place left over the blank, and .25 fills the three freed places, so the same
// five columns read 45.25.
void ConvertTokens(char* line) {
    int k = 0, q = -1;
    bool haveFirst = false, haveSecond = false;
    for (int p = 0; p < kPulseLineWidth; ++p) {
        const uint8_t b = uint8_t(line[p]);
        // Plain characters between the two halves do not break the pair; a byte outside both
        // ranges does, and resets the search.
        if (b >= 0x20 && b <= 0x7F) continue;
        if (b >= 0xE0 && b <= 0xFD) {
            const int n = (b - 0xE0) / 2 + 1;  // sixteenths
            if ((b & 1) == 0) {
                k = n;
                // q is the column just before the first half, where the three characters of the
                // fraction will begin.
                q = p - 1;
                haveFirst = true;
                // A reduced numerator of 1 shows at once, even when no second byte follows.
                if (16 % n == 0) line[p] = '1';
            } else {
                haveSecond = true;
            }
        } else {
            haveFirst = haveSecond = false;
            continue;
        }
        if (!haveFirst || !haveSecond) continue;
        // The text needs columns q to q + 2 inside the line, and a column before q to look for a
        // blank.
        if (q >= 1 && q + 2 < kPulseLineWidth) {
            for (int s = q - 1; s >= 1; --s) {
                if (line[s] != ' ') continue;
                // Taking out the nearest blank on the left moves the last digits off column q, and
                // nothing to the right of q shifts, so the table columns stay aligned.
                std::memmove(line + s, line + s + 1, size_t(q - s));
                break;
            }
            char text[3];
            FractionText(k, text);
            std::memcpy(line + q, text, 3);
        }
        haveFirst = haveSecond = false;
    }
}

void ServerSideMessage() {
    FeedTakenReply t;
    if (!fdTakeResponse(&t)) return;
    const uint8_t* text;
    int n;
    if (!fdDecodeServerMessage(t.msg, t.length, &text, &n)) return;
    if (g.alertAutoDismiss) return;  // one self-closing alert at a time; later ones are dropped
    Str255 message, call;
    message[0] = 0;
    AppendPBytes(message, text, size_t(n));
    GetAppIndString(call, kServerMessageTexts, 1);
    const uint8_t empty[1] = {0};
    ParamText(message, call, empty, empty);
    DoActivate(FrontWindow(), false);
    SysBeep(30);
    g.alertShownTicks = TickCount();
    // The flag is up for as long as the alert runs, so a message that arrives meanwhile returns
    // early instead of stacking a second alert.
    g.alertAutoDismiss = 1;
    InitCursor();
    StopAlert(kErrorAlertID, MyModalFilter);
    g.alertAutoDismiss = 0;
    // ParamText values stay in force for later dialogs, so they are emptied to keep this message
    // from showing up there.
    ParamText(empty, empty, empty, empty);
}

void LoadMPDitl(DialogRef d, int16_t group, int16_t* table) {
    if (!d || group < 1 || group > 6) return;
    const int16_t count = CountDITL(d);
    if (count > kPulseGroupItem) {
        // The previous group's boxes are cut off first, so that the appended ones start at item 6
        // again; the mapping of entry to item below depends on it.
        ShortenDITL(d, int16_t(count - kPulseGroupItem));
        KWInvalRect(d);
        KWEraseRect(d);
    }
    const PulseGroup& gr = kGroups[group];
    if (Handle items = GetResource(FOUR_CC("DITL"), gr.ditl)) AppendDITL(d, items, overlayDITL);
    for (int16_t e = gr.first; e <= gr.last; ++e) {
        // In group 2, which starts at entry 21, entry 25 is item 6 + 25 - 21 = 10. GetMPDitl uses
        // the same sum.
        ControlRef c = Box(d, int16_t(kFirstBoxItem + e - gr.first));
        if (!c) continue;
        Str255 label;
        label[0] = 0;
        if (table[e] == 0) {
            AppendCString(label, "No page");
        } else {
            Str255 digits;
            NumToString(table[e] < 0 ? -table[e] : table[e], digits);
            AppendCString(label, "Page ");
            AppendPBytes(label, digits + 1, digits[0]);
        }
        SetControlTitle(c, label);
        SetControlValue(c, table[e] > 0 ? 1 : 0);
    }
    if (MenuRef m = GetMenuHandle(kPulseGroupMenuID))
        for (int16_t i = 1; i <= CountMenuItems(m); ++i) EnableMenuItem(m, i);
}

void GetMPDitl(DialogRef d, int16_t group, int16_t* table) {
    if (!d || group < 1 || group > 6) return;
    const PulseGroup& gr = kGroups[group];
    for (int16_t e = gr.first; e <= gr.last; ++e) {
        ControlRef c = Box(d, int16_t(kFirstBoxItem + e - gr.first));
        if (!c) continue;
        const bool on = GetControlValue(c) != 0;
        // Only the sign changes, and only when the box disagrees with it. An entry of 0 stays 0,
        // so ticking a box without a page does nothing.
        if ((on && table[e] < 0) || (!on && table[e] > 0)) table[e] = int16_t(-table[e]);
    }
}

void SetMP() {
    // Set to 0 while the dialog is open and put back on both ways out, including the one where the
    // dialog cannot be made.
    const int16_t bringsChart = g.generalPrefs.alertBringsChart;
    g.generalPrefs.alertBringsChart = 0;
    DialogRef d = GetNewDialog(kPulseDialogID, nullptr, reinterpret_cast<WindowRef>(-1));
    if (!d) {
        g.generalPrefs.alertBringsChart = bringsChart;
        ErrorHandler(resNotFound);
        return;
    }
    (void)SetDialogDefaultItem(d, 1);
    int16_t table[kPulseEntries];
    if (!ReadTable(g.prefsResFile, table)) LoadPulseTable(table);
    int16_t shown = 1;
    bool changed = false;
    LoadMPDitl(d, shown, table);
    ShowWindow(d);
    DialogItemIndex hit = KWModalUntil(-1, KWEndOnItems(2, [&](DialogItemIndex item) {
        if (item == kPulseGroupItem) {
            ControlRef pop = Box(d, kPulseGroupItem);
            const int16_t chosen = pop ? GetControlValue(pop) : shown;
            if (chosen < 1 || chosen > 6) return;
            // The boxes must be read back under the old group number before LoadMPDitl replaces
            // them, or the edits of the group being left would be lost.
            if (changed) GetMPDitl(d, shown, table);
            changed = false;
            shown = chosen;
            LoadMPDitl(d, shown, table);
        } else if (item > kPulseGroupItem) {
            if (ControlRef c = Box(d, item)) {
                // The Dialog Manager reports a click on a check box but does not flip it, so that
                // is done here.
                SetControlValue(c, GetControlValue(c) ? 0 : 1);
                changed = true;
            }
        }
    }));
    // Cancel leaves the stored table as it was.
    if (hit == 1) {
        if (changed) GetMPDitl(d, shown, table);
        // OK stores the table even if no box was touched, so a list that came from the application
        // or the defaults is then saved in the preferences.
        SaveTable(table);
    }
    DisposeDialog(d);
    g.generalPrefs.alertBringsChart = bringsChart;
}
