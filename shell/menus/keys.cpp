// Keyboard commands: Command keys and the Option-character shortcuts, the quote monitor's and
// portfolio manager's function keys, then keys by the kind of the front window.
#include <cstring>

#include "shell/chartpanes/chartsettings.h"
#include "charts/compare.h"
#include "charts/geometry.h"
#include "charts/layouts.h"
#include "charts/opener.h"
#include "charts/shifting.h"
#include "ui/errors.h"
#include "database/intraday.h"
#include "database/listrows.h"
#include "database/listwindow.h"
#include "feed/idstore.h"
#include "records/securityrec.h"
#include "foundation/fileutil.h"
#include "foundation/strings.h"
#include "platform/menus.h"
#include "platform/sound.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "shell/menus/handlers.h"
#include "shell/menus/menubar.h"
#include "ui/windows.h"
#include "analysis/calculator.h"
#include "analysis/statistics.h"
#include "charts/datalist.h"
#include "charts/drawnlines.h"
#include "charts/graph.h"
#include "charts/marquee.h"
#include "charts/opener.h"
#include "charts/quoteline.h"
#include "charts/settings.h"
#include "records/windowrec.h"
#include "shell/chartpanes/drawer.h"
#include "shell/mainlist/mainlist.h"
#include "ui/save.h"
#include "ui/textwindows.h"
#include "trading/portfolio.h"
#include "platform/textedit.h"
#include "ui/viewer.h"
#include "ui/celledit.h"

namespace {
// Turns a key press into a menu choice, a step through the list or an action in the front window.
// HandleKeyPress tries Command keys first, then the function keys that work whatever window is in
// front, and last passes the key on by the front window's kind. A Command key never reaches the
// later stages. Function keys share the character 0x10 and are told apart by FunctionKey, which
// relies on the key map that HandleKeyPress reads at its start.
constexpr int32_t Choice(int16_t id, int16_t item) { return (int32_t(id) << 16) | item; }
// The choice holds the menu's ID in the upper 16 bits and the item in the lower 16, the form
// MenuKey returns: menu 5, item 2 is 0x00050002.
struct Shortcut {
    uint8_t ch;
    int32_t choice;
};
// Matched by exact character code before the menus' own keys are asked. 0x6D is a small m, so a
// capital M is not caught here and goes on to MenuKey.
constexpr Shortcut kOptionKeys[] = {
    {0xD6, Choice(kWindowsMenuID, kWindowsTileItem)},         {0xBA, Choice(kAnalysisSub2ID, kVolumeItem)},
    {0xC4, Choice(kAnalysisSub2ID, kVolumeForceItem)},        {0xB6, Choice(kAnalysisMenuID, kAnalysisDMIItem)},
    {0x8C, Choice(kAnalysisMenuID, kAnalysisMACDItem)},       {0x8D, Choice(kAnalysisMenuID, kAnalysisCCIItem)},
    {0xC5, Choice(kAnalysisMenuID, kAnalysisTRIXItem)},       {0xA0, Choice(kAnalysisMenuID, kAnalysisTrueRangeItem)},
    {0xFB, Choice(kAnalysisMenuID, kAnalysisParabolicsItem)}, {0xA8, Choice(kAnalysisSub1ID, kOscPercentRItem)},
    {0xAC, Choice(kAnalysisSub1ID, kOscUltimateItem)},        {0xAD, Choice(kAnalysisMenuID, kAnalysisCalculatorItem)},
    {0x6D, Choice(kSpecialMenuID, kSpecialSummaryItem)},
};
// Command keys of tools that need no chart: they work with any window in front, also where
// their menu is off for that window (the Analysis menu with the main list in front).
constexpr Shortcut kAnyWindowKeys[] = {
    {'K', Choice(kAnalysisMenuID, kAnalysisCalculatorItem)},
};
// The low byte is the shared character 0x10 and the next byte the key code: 0x27A10 holds code
// 0x7A, which is 122. A key added here needs a code from 96 to 127 for the key-map test in
// FunctionKey to find it.
enum : uint32_t {
    kF1 = 0x27A10,
    kF2 = 0x27810,
    kF3 = 0x26310,
    kF4 = 0x27610,
    kF8 = 0x26410,
    kF9 = 0x26510,
    kF12 = 0x26F10
};

// A function key by its message, or as the only key down among codes 96..127.
bool FunctionKey(const EventRecord* ev, uint32_t message) {
    if ((ev->message & 0xFFFFFF) == message) return true;
    // When the message differs, perhaps only in its third byte, the key map decides. The key must
    // be down and be the only one down in that range; with two down neither counts, since it would
    // be unclear which was meant.
    int code = int((message >> 8) & 0xFF), downs = 0;
    bool it = false;
    for (int k = 96; k < 128; ++k)
        if (KWKeyIsDown(g.keyMap, k)) {
            ++downs;
            it = it || k == code;
        }
    return it && downs == 1;
}

void MainListKey(KWWindowRec* rec, uint8_t ch, const EventRecord* ev) {
    ListBlock* list = rec->listBlock;
    if (!list) return;
    // The number of whole rows below the label area, used as the page step: a height of 220 with a
    // rule at 20 and rows of 16 gives 200 / 16 = 12. A row height of 0 gives 1 and avoids dividing
    // by zero.
    int16_t rows = g.listMetrics[kListRowHeight]
                       ? int16_t((rec->contentHeight - g.listMetrics[kListLabelRule]) / g.listMetrics[kListRowHeight])
                       : 1;
    int16_t old = list->currentRow;
    switch (ch) {
        case 0x0D:
        case 0x03:
            if (list->currentRow > 0) {
                const SecurityRec& e = list->entries[list->currentRow];
                // The name is put in g.curName before the chart is asked for.
                CopyPStrings(e.name, g.curName);
                ErrorHandler(HandleChartsMenu(e.dataFile, kChartsMenuID, 0, nullptr));
            }
            return;
        case 0x1F: ++list->currentRow; break;
        case 0x1E: --list->currentRow; break;
        case 0x01: list->currentRow = 1; break;
        case 0x04: list->currentRow = list->entryCount; break;
        case 0x0C: list->currentRow = int16_t(list->currentRow + rows); break;
        case 0x0B: list->currentRow = int16_t(list->currentRow - rows); break;
        default: {
            // Function keys end here, so 0x10 is never looked up as the first letter of a symbol.
            if (ch == 0x10) {
                if (g.quoteMonitorOn && FunctionKey(ev, kF12)) ToggleSymbols(rec);
                return;
            }
            // Small letters become capitals, 'a' (0x61) to 'A' (0x41), because the comparison with
            // the stored symbol is exact.
            uint8_t want = ch > 'Z' ? uint8_t(ch - 0x20) : ch;
            int16_t found = 0;
            // The first pass goes from the next row to the end, the second over the whole list.
            // With matches in rows 2, 5 and 9 and row 5 current, the key goes to 9, then 2, then
            // 5. A match in the current row alone is found again, so nothing moves and nothing
            // beeps.
            for (int16_t pass = 0; pass < 2 && !found; ++pass)
                for (int16_t i = pass ? 1 : int16_t(list->currentRow + 1); i <= list->entryCount && !found; ++i)
                    if (list->entries[i].symbol[0] && list->entries[i].symbol[1] == want) found = i;
            if (found) list->currentRow = found;
            else SysBeep(10);
        }
    }
    if (list->currentRow != old) AutoAdjustMainScroll(rec);
}
}  // namespace

void HandleKeyPress(EventRecord* ev) {
    uint8_t ch = uint8_t(ev->message & charCodeMask);
    // FunctionKey needs the keys as they are now, so the map is read before any other work; for
    // other characters it is left as it was.
    if (ch == 0x10) GetKeys(g.keyMap);
    // Drops key presses already waiting, so that typing ahead does not run on after a slow
    // command. Auto-repeat events are not in the mask.
    FlushEvents(keyDownMask | keyUpMask, 0);
    if (ev->modifiers & cmdKey) {
        if (ch == 'g' || ch == 'G') {
            Refind();
            return;
        }
        // Command-period stops what runs by itself: timed stepping, the pending request, a rebuild
        // and the update of the quote slots. An index at quoteSlotCount means no update runs, and
        // one already past it is left alone.
        if (ch == '.') {
            g.studyComputeOnly = 0;
            g.autoAdvance = 0;
            g.pendingRequestType = 0;
            EndRebuild();
            if (g.updateIndex < g.quoteSlotCount) g.updateIndex = int16_t(g.quoteSlotCount);
            return;
        }
        if (ch == 0xB3) {
            HandleWindowsMenu(kWindowsWiderCode);
            return;
        }
        if (ch == 0xB2) {
            HandleWindowsMenu(kWindowsNarrowerCode);
            return;
        }
        for (const Shortcut& s : kOptionKeys)
            if (s.ch == ch) {
                HandleMenuChoice(s.choice);
                return;
            }
        int32_t choice = MenuKey(ch);
        // Only a choice of 0, where no menu took the key, leads to this table, so a menu's own key
        // comes first.
        if (choice == 0)
            for (const Shortcut& s : kAnyWindowKeys)
                if (s.ch == (ch >= 'a' && ch <= 'z' ? ch - 0x20 : ch)) choice = s.choice;
        HandleMenuChoice(choice);
        return;
    }
    if (ch == 0x10) {
        // F1..F4 open the 5-, 15-, 30- and 60-minute charts in the default style, items of
        // its style submenu: while live, and while the list's store holds the minutes a
        // session left, which chart without one.
        const uint32_t keys[4] = {kF1, kF2, kF3, kF4};
        for (int16_t i = 0; i < 4 && (g.quoteMonitorOn || IntradayStoreKnown()); ++i)
            if (FunctionKey(ev, keys[i])) {
                // The style picks the submenu and i the item, so both the submenu IDs and the four
                // minute items must stay consecutive. F3 has i = 2 and opens the item two after
                // the 5-minute one.
                HandleMenuChoice(Choice(int16_t(kBarsMenuID + g.defaultChartStyle), int16_t(kChart5MinItem + i)));
                return;
            }
        if (FunctionKey(ev, kF9)) {
            OpenPM();
            return;
        }
    }
    WindowRef front = FrontWindow();
    KWWindowRec* rec = GetKWWindowPtr(front);
    // A function key not used above gets this far too, which is how F8 reaches a chart and F12 the
    // main list.
    if (!front || !rec || !IsAppWindow(front)) return;
    switch (rec->windowKind) {
        case kindText:
            // The information window takes no typing.
            if (front == g.infoTextWindow || !rec->textEdit) return;
            SetPortWindowPort(front);
            TEKey(ch, rec->textEdit);
            rec->modified = 1;
            EnableMenuItem(g.menuFile, kFileSaveItem);
            return;
        // Up and down step through the list, not the chart. F8 is tested only with character 0x10,
        // because the key map is fresh only then.
        case kindChart:
            if (ch == 0x1F) HandleListMgmt(kListNextItem);
            else if (ch == 0x1E) HandleListMgmt(kListPreviousItem);
            else if (ch == 0x1B) CloseChartDrawer(rec);
            else if (ch == 0x1C || ch == 0x1D || ch == 0x04) {
                OSErr status = ch == 0x04 ? ShowNewestBars(rec) : ShiftChart(rec, ch == 0x1D ? 1 : 0);
                // The window is marked for redrawing even after a failed shift, and before the
                // error is reported.
                KWInvalRect(front);
                ErrorHandler(status);
            } else if (ch == 0x10 && FunctionKey(ev, kF8)) HandleListMgmt(kListRepointCode);
            return;
        case kindListView:
        case kindChartDataList:
            // Only the list view gives up and down to the list; in the data list they go to the
            // cells like other keys.
            if (rec->windowKind == kindListView && (ch == 0x1E || ch == 0x1F))
                HandleListMgmt(ch == 0x1E ? kListPreviousItem : kListNextItem);
            else KWCellKey(front, rec, ch);
            return;
        case kindStatistics:
            if (ch == 0x1F) HandleListMgmt(kListNextItem);
            else if (ch == 0x1E) HandleListMgmt(kListPreviousItem);
            else if (ch == 0x1B) CloseChartDrawer(rec);
            return;
        case kindMainList: MainListKey(rec, ch, ev); return;
        // Shift is taken from g.modifierMode, not from this event's modifiers.
        case kindReportViewer: KWViewerKey(front, rec, ch, g.modifierMode == modeShift); return;
        default: return;
    }
}
