// The drawer of a chart window: the current list's securities, opened by the folder control like
// a pop-up; a single click re-points the front chart at one, Escape or a click elsewhere closes it.
#include "shell/chartpanes/drawer.h"

#include <algorithm>
#include <cstring>

#include "database/listwindow.h"
#include "records/securityrec.h"
#include "platform/controls.h"
#include "platform/lists.h"
#include "platform/quickdraw.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/windowrec.h"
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
#include "shell/mainlist/mainlist.h"
#include "ui/save.h"
#include "ui/textwindows.h"

namespace {
// Builds a drawer holding a one-column list of the main list's entries and turns a click on a row
// into a new security for the front chart. CreateDrawer only returns the window; the record's
// drawerWindow must hold it before the other functions can find it, and FillDrawer then creates
// the list. IsItaDrawer handles clicks inside, while CloseDrawersOutside closes the drawers a
// click does not concern. List entries count from 1 and cells from 0, so rows are converted in
// both directions.
constexpr Rect kDrawerRect{47, 5, 455, 140};
constexpr int kNameMax = 32;
}  // namespace

WindowRef CreateDrawer(KWWindowRec* rec, WindowRef parent) {
    if (!rec || !parent) return nullptr;
    WindowRef drawer = nullptr;
    if (CreateNewWindow(kDrawerWindowClass, kWindowCompositingAttribute, &kDrawerRect, &drawer) != noErr || !drawer)
        return nullptr;
    SetPortWindowPort(drawer);
    (void)SetDrawerParent(drawer, parent);
    // FillDrawer later takes the list's top, left and right from this rectangle, so it has to be
    // set before the first fill.
    GetPortBounds(GetWindowPort(drawer), &rec->drawerListRect);
    return drawer;
}

void FillDrawer(KWWindowRec* rec, WindowRef drawer) {
    ListBlock* list = MainListBlock();
    if (!rec || !drawer || !list) return;
    Rect view = rec->drawerListRect;
    view.bottom = rec->bounds.bottom;
    InsetRect(&view, 2, 2);
    // The List Manager draws the vertical scroll bar outside the view, so the width is cut to
    // leave it room: a right edge of 135 becomes 133 after the inset and 113 here.
    view.right = int16_t(view.right - 20);
    view.bottom = int16_t(view.bottom - 25);
    Rect bounds{0, 0, 0, 1};
    // A refill replaces the old list. Should LNew fail, listHandle is left null, which IsItaDrawer
    // checks for.
    if (rec->listHandle) LDispose(rec->listHandle);
    rec->listHandle = LNew(&view, &bounds, Point{0, 0}, 0, drawer, true, false, false, true);
    if (!rec->listHandle) return;
    SetListSelectionFlags(rec->listHandle, lOnlyOne);
    // Entry 0 is not used, so the last valid index is kListEntryCount - 1 even if entryCount is
    // larger.
    int16_t n = std::min<int16_t>(list->entryCount, int16_t(kListEntryCount - 1));
    for (int16_t i = 1; i <= n; ++i) {
        const SecurityRec& e = list->entries[i];
        const uint8_t* text = g.modifierMode == modeOption ? e.symbol : e.name;
        // A row number past the end appends, so entry i lands in row i - 1; the selection below
        // and the click handler rely on that order.
        int16_t row = LAddRow(1, 32767, rec->listHandle);
        LSetCell(text + 1, text[0], Cell{row, 0}, rec->listHandle);
    }
    if (list->currentRow >= 1 && list->currentRow <= n) {
        LSetSelect(true, Cell{int16_t(list->currentRow - 1), 0}, rec->listHandle);
        LAutoScroll(rec->listHandle);
    }
}

// True means the click belonged to the front chart's drawer and is used up, even when nothing was
// chosen.
Boolean IsItaDrawer(WindowRef window, EventRecord* event) {
    WindowRef front = FrontWindow();
    KWWindowRec* rec = GetKWWindowPtr(front);
    if (!rec || rec->windowKind != kindChart || !rec->drawerWindow || rec->drawerWindow != window || !event)
        return false;
    if (!rec->listHandle) return true;
    SetPortWindowPort(window);
    Point local = event->where;
    GlobalToLocal(&local);
    // Only a click on a row chooses: one on the scroll bar or below the last row leaves the
    // selection it found, and the drawer stays open.
    Cell before{0, 0};
    const bool had = LGetSelect(true, &before, rec->listHandle);
    // With the old selection cleared first, whatever is selected after LClick must come from this
    // click.
    if (had) LSetSelect(false, before, rec->listHandle);
    Boolean dbl = LClick(local, event->modifiers, rec->listHandle);
    Cell cell{0, 0};
    if (!LGetSelect(true, &cell, rec->listHandle)) {
        if (had) LSetSelect(true, before, rec->listHandle);
        return true;
    }
    if (dbl) return true;
    LUpdate(nullptr, rec->listHandle);
    uint8_t text[kNameMax + 1];
    // LGetCell takes the buffer's capacity in len and returns the length copied, which becomes the
    // Pascal length byte.
    int16_t len = kNameMax;
    LGetCell(text + 1, &len, cell, rec->listHandle);
    g.curName[0] = uint8_t(len);
    std::memcpy(g.curName + 1, text + 1, size_t(len));
    // The choice is made: the drawer goes, as a pop-up does, before the chart is re-pointed.
    (void)CloseDrawer(window, false);
    ListBlock* list = MainListBlock();
    int16_t row = int16_t(cell.v + 1);
    // Cell 4 is entry 5. Choosing the current entry again only closes the drawer, and the upper
    // check keeps the index within the list.
    if (list && row != list->currentRow && row <= list->entryCount) {
        list->currentRow = row;
        g.modifierMode = modeReplace;
        (void)HandleChartsMenu(list->entries[row].dataFile, kChartsMenuID, int16_t(g.defaultChartStyle - 1), front);
    }
    return true;
}

// True only if a visible drawer was told to close, so a caller can tell whether there was anything
// to do.
Boolean CloseChartDrawer(KWWindowRec* rec) {
    if (!rec || rec->windowKind != kindChart || !rec->drawerWindow || !IsWindowVisible(rec->drawerWindow)) return false;
    (void)CloseDrawer(rec->drawerWindow, false);
    return true;
}

void CloseDrawersOutside(WindowRef hit, const EventRecord* event) {
    WindowRef front = FrontWindow();
    for (WindowRef w = g.firstWindow; w;) {
        KWWindowRec* rec = GetKWWindowPtr(w);
        if (!rec) break;
        // The next window is read before anything is closed, so the walk does not depend on the
        // record afterwards.
        WindowRef next = rec->nextWindow;
        bool keep = false;
        if (w == front && event && rec->drawerWindow) {
            keep = hit == rec->drawerWindow;
            if (hit == w && rec->folderControl && IsControlVisible(rec->folderControl)) {
                // The folder control toggles the drawer itself.
                Point local = event->where;
                {
                    // GlobalToLocal uses the current port, so the chart's is set for the
                    // conversion. Closing the drawer here would make the control's own toggle open
                    // it again.
                    KWPortKeeper port(w);
                    GlobalToLocal(&local);
                }
                Rect r;
                keep = PtInRect(local, GetControlBounds(rec->folderControl, &r));
            }
        }
        if (!keep) CloseChartDrawer(rec);
        w = next;
    }
}

WindowRef CreateDrawer(WindowRef chart) { return CreateDrawer(GetKWWindowPtr(chart), chart); }
void FillDrawer(WindowRef chart) {
    KWWindowRec* rec = GetKWWindowPtr(chart);
    if (rec) FillDrawer(rec, rec->drawerWindow);
}
