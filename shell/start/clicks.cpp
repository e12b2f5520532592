// Clicks in the content of program windows: the double-click test, then by window kind the
// main list's header and rows, the data-list views and the text windows.
#include "shell/start/clicks.h"

#include <algorithm>
#include <cstdlib>

#include "database/listrows.h"
#include "records/securityrec.h"
#include "feed/services.h"
#include "foundation/resfile.h"
#include "platform/lists.h"
#include "platform/menus.h"
#include "records/menuitems.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "shell/settings/pickers.h"
#include "records/globals.h"
#include "shell/mainlist/mainlist.h"
#include "shell/settings/settingsdialogs.h"
#include "trading/tradeedit.h"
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
#include "shell/chartpanes/chartclicks.h"
#include "shell/chartpanes/drawer.h"
#include "shell/menus/menubar.h"
#include "ui/save.h"
#include "ui/textwindows.h"
#include "records/resourceids.h"
#include "ui/celledit.h"

namespace {
constexpr int16_t kHeaderBottom = 16;

KWChartOpener gOpener;

void PutRect(uint8_t* at, const Rect& r) {
    const int16_t v[4] = {r.top, r.left, r.bottom, r.right};
    for (int i = 0; i < 4; ++i) {
        at[2 * i] = uint8_t(uint16_t(v[i]) >> 8);
        at[2 * i + 1] = uint8_t(v[i]);
    }
}

// Header clicks: resize a column at its border, else drag or rank; a modifier or a double
// click opens the quote-monitor set-up. Answers whether the layout changed.
bool HeaderClick(KWWindowRec* main, Point local) {
    if (g.modifierMode == modeOption && g.quoteMonitorOn) {
        ToggleSymbols(main);
        return false;
    }
    if (g.modifierMode == modeNone && !g.doubleClick) {
        if (int16_t k = PointInMRects(local, main->columnRects)) return ActiveLables(main->columnRects, k);
        if (int16_t code = MyDragLabels(main, local)) SortandRank(code);
        main->listBlock->currentRow = 0;
        return false;
    }
    g.doubleClick = 0;
    return SetUpQM(main) != 0;
}

[[nodiscard]] OSErr MainListClick(WindowRef w, KWWindowRec* main, Point local) {
    ListBlock* block = main->listBlock;
    if (!block) return noErr;
    if (local.v <= kHeaderBottom || local.v >= main->columnRects[kRowsRect].bottom) {
        if (!main->hasFile) return noErr;
        if (HeaderClick(main, local)) {
            // the layout stands on screen; a failed store loses it for the next open only
            (void)KWSaveColumnLayout(main);
            ForceRedraw(w);
            NewSetMainLables(block, main->columnRects);
        }
        return noErr;
    }
    const int16_t pitch = std::max<int16_t>(g.listMetrics[kListRowHeight], 1);
    const int row = (local.v - kHeaderBottom) / pitch + block->topRow;
    // Below the last row nothing is selected and nothing is opened.
    if (row < 1 || row > block->entryCount) {
        g.doubleClick = 0;
        return noErr;
    }
    block->currentRow = int16_t(row);
    if (!g.doubleClick) {
        if (g.modifierMode == modeControl && g.quoteMonitorOn) {
            SecurityRec& e = block->entries[row];
            e.alwaysOnTicker = e.alwaysOnTicker ? 0 : 1;
        } else {
            MyDragMain(main, local);
        }
        return noErr;
    }
    FSSpec spec{};
    if (!FilePicker(&spec, kDataFileType, 0, 0, 0)) return noErr;
    OSErr status =
        gOpener ? gOpener(spec, kChartsMenuID, 0, nullptr) : HandleChartsMenu(spec, kChartsMenuID, 0, nullptr);
    if ((status == errNoIntradaySlot || status == errNoMinutesYet) && g.updateIndex < g.quoteSlotCount)
        status = errUpdateRunning;
    return status;
}

void DataListClick(WindowRef window, KWWindowRec* rec, Point local, const EventRecord* event) {
    if (!KWCellClick(window, rec, local, event) || rec->windowKind != kindListView) return;
    EditTrade(window, rec, LLastClick(rec->listHandle));
    if (rec->modified && g.menuFile) EnableMenuItem(g.menuFile, kFileSaveItem);
}
}  // namespace

Boolean KWIsDoubleClick(uint32_t when, Point global) {
    // The window system's double-click time runs from press to press, so the gap from the first
    // release to the second press is always shorter: a double click it would count is counted.
    const bool quick = uint32_t(when - g.lastMouseUpTicks) < GetDblTime();
    const bool near = std::abs(global.h - g.lastClickPoint.h) <= 2 && std::abs(global.v - g.lastClickPoint.v) <= 2;
    g.doubleClick = quick && near ? 1 : 0;
    g.lastClickPoint = global;
    return g.doubleClick;
}

OSErr KWSaveColumnLayout(KWWindowRec* main) {
    uint8_t bytes[kRecordRects * 8];
    for (int i = 0; i < kRecordRects; ++i) PutRect(bytes + 8 * i, main->columnRects[i]);
    const int16_t id = g.quoteMonitorOn ? kColumnLayoutID + 1 : kColumnLayoutID;
    OSErr status = noErr;
    if (main->hasFile) {
        int16_t ref = KWOpenResFile(main->fileSpec);
        if (ref != kNoResFile) {
            status = SaveArray(ref, kWindType, id, bytes, sizeof bytes);
            CloseResFile(ref);
        }
    }
    OSErr prefs = SaveArray(g.prefsResFile, kWindType, id, bytes, sizeof bytes);
    return status ? status : prefs;
}

OSErr ContentClick(WindowRef window, const EventRecord* event) {
    KWWindowRec* rec = GetKWWindowPtr(window);
    if (!rec || !event) return noErr;
    KWIsDoubleClick(event->when, event->where);
    KWPortKeeper keep(window);
    Point local = event->where;
    GlobalToLocal(&local);
    OSErr status = noErr;
    switch (rec->windowKind) {
        case kindMainList: status = MainListClick(window, rec, local); break;
        case kindChartDataList:
        case kindListView: DataListClick(window, rec, local, event); break;
        case kindText:
        case kindStatistics: KWTextContentClick(window, rec, event); break;
        case kindChart: status = ChartContentClick(window, rec, local); break;
        default: break;
    }
    return status;
}

void KWSetChartOpener(KWChartOpener opener) { gOpener = std::move(opener); }
