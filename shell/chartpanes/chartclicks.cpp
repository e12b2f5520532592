// Chart content clicks: modifier keys choose a tool in the plot or a toggle right of it;
// without them an overlay takes its anchors or the zone under the click picks an editor.
#include "shell/chartpanes/chartclicks.h"

#include <algorithm>
#include <cstdlib>

#include "shell/chartpanes/chartsettings.h"
#include "charts/charttools.h"
#include "charts/compare.h"
#include "charts/datalist.h"
#include "charts/geometry.h"
#include "charts/legend.h"
#include "charts/pointfigure.h"
#include "charts/quickedit.h"
#include "charts/settings.h"
#include "charts/shifting.h"
#include "charts/studytables.h"
#include "database/dataload.h"
#include "platform/geometry.h"
#include "platform/menus.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/periodicity.h"
#include "records/studyrec.h"
#include "records/windowrec.h"
#include "studies/paneframe.h"
#include "trading/alerts.h"
#include "ui/editdata.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace {
// Routes a click by g.modifierMode first and by position second. ChartContentClick sends a
// modified click to a margin toggle or a plot tool, and a plain one to AnchorOverlay while an
// overlay is selected, otherwise to PlainClick, which goes by hit rectangle. Handlers ask for a
// redraw with a nonzero answer or by leaving contentHeight at 0, and the entry point checks both
// afterwards. Errors travel separately through the status pointer, so a failed reload can still be
// followed by a redraw.
constexpr size_t kScaleTableBytes = sizeof(ScaleSegmentTable);  // the log scale's segments

// Drops the sign of firstBar, so -12 and 12 both give bar 12; callers raise the result to at least
// 1 before using it as a bar index.
int16_t FirstShown(const KWWindowRec* c) { return int16_t(std::abs(int(c->firstBar))); }

// Both edges are excluded, and a kind without a study does not match whatever its pane limits
// hold. A true result therefore also means underStudies[kind] can be dereferenced.
bool InPane(const KWWindowRec* c, int kind, int16_t v) {
    return c->underStudies[kind] && c->paneTop[kind] < v && v < c->paneBottom[kind];
}

// Any value but 2 becomes 2, so 0 and 1 both go to 2 and the next call gives 1.
void ToggleVariant(StudyRec* s) { s->variant = s->variant == 2 ? 1 : 2; }

// LocalToGlobal converts from the current port, so the chart's window must still be the port here.
Point GlobalAt(int16_t v, int16_t h) {
    Point p{v, h};
    LocalToGlobal(&p);
    return p;
}

// Right of the plot the modifier keys toggle scale and pivot settings.
int16_t MarginToggle(KWWindowRec* c, Point local, OSErr* status) {
    switch (g.modifierMode) {
        case modeShift:
            if (InPane(c, underROC, local.v)) ToggleVariant(c->underStudies[underROC]);
            else c->pivotMode = c->pivotMode == 1 ? 0 : 1;
            return 1;
        case modeOption:
            // Mode 2 is entered only when levels 5 and 6 are both positive; otherwise the mode
            // stays as it was, though the answer still asks for a redraw.
            if (c->pivotMode == 2) c->pivotMode = 0;
            else if (c->pivotLevels[5] > 0 && c->pivotLevels[6] > 0) c->pivotMode = 2;
            return 1;
        case modeOptionShift: return g.quoteMonitorOn ? 0 : WhatIfDialog(c);
        case modeControl:
            if (c->chartStyle >= stylePointFigure || c->periodicity >= periodSplit) return 0;
            // The pointer itself is the switch: null means no segment table. A new table starts
            // zeroed; switching off must also null the pointer, or the next click would free it
            // again instead of allocating.
            if (!c->scaleTable) {
                c->scaleTable = new uint8_t[kScaleTableBytes]();
            } else {
                delete[] c->scaleTable;
                c->scaleTable = nullptr;
                c->scaleTop = c->scaleBottom = 0;
                *status = GetPref(c);
            }
            c->contentHeight = 0;
            return 1;
        default: return 0;
    }
}

// The answer is 0 in each branch, so the caller forces a redraw after a tool only if contentHeight
// is 0.
int16_t PlotTool(WindowRef window, KWWindowRec* c, Point local) {
    switch (g.modifierMode) {
        case modeShift:
            UserDrawsLines(local, c);
            GetNuPict(c);
            return 0;
        case modeOption: MouseTrack(c); return 0;
        case modeOptionShift:
            if (c->chartStyle != stylePointFigure) DragAndZoom(window, local, c);
            return 0;
        case modeControl:
            UserDropsLines(c);
            GetNuPict(c);
            return 0;
        default: return 0;
    }
}

// Takes two clicks. The first finds variant at 0 and stores its bar index there with that bar's
// high; selectedOverlay stays set, so the next plain click returns here, stores its own index and
// low, draws the overlay and ends the selection.
void AnchorOverlay(WindowRef window, KWWindowRec* c, Point local) {
    const int16_t slot = g.selectedOverlay;
    StudyRec* s = slot < kPaneSlots ? c->overStudies[slot] : nullptr;
    if (!s || !c->bars || c->lastBar < 1) {
        g.selectedOverlay = 0;
        return;
    }
    const int16_t first = std::max<int16_t>(FirstShown(c), 1);
    // std::clamp needs a lower bound no greater than the upper, hence the inner max. With first 40
    // and lastBar 200, a click computed as bar 215 becomes 200 and one computed as 12 becomes 40.
    const int16_t index = std::clamp<int16_t>(PointToIndex(local.h, c->plotLeft, c->barSpacing, first), first,
                                              std::max(first, c->lastBar));
    if (s->variant == 0) {
        s->variant = index;
        s->levels[0] = c->bars->high[index];
        buildLegend(c, first, c->plotRight);
        return;
    }
    s->maType = index;
    s->levels[2] = c->bars->low[index];
    s->computedFrom = 1;
    OverlayGraph(window, slot);
    g.selectedOverlay = 0;
    GetNuPict(c);
    buildLegend(c, c->lastBar, c->plotRight);
}

void PatternPopUp(KWWindowRec* c, int16_t index) {
    const StudyRec* s = c->overStudies[overCandlePatterns];
    if (c->chartStyle != styleCandles || !s || !s->series[0] || index > c->lastBar || index < 1) return;
    const int p = int(s->series[0][index]);
    if (p < 1 || p > 28) return;
    const int16_t id = PatternMenuID(int16_t(p));
    Str255 name;
    // The name's item number follows the menu ID, not p: pattern 22 has menu 221 and so reads item
    // 21.
    GetIndString(name, kPatternNamesList, int16_t(id - 200));
    MenuRef menu = NewMenu(id, reinterpret_cast<const uint8_t*>("\0"));
    if (!menu) return;
    KWAppendMenuItemText(menu, name);
    CheckMenuItem(menu, 1, true);
    // PopUpMenuSelect needs the menu in the menu list, and -1 puts it there without a title in the
    // menu bar. Its result is ignored, since the menu only displays the name.
    InsertMenu(menu, -1);
    PopUpMenuSelect(menu, g.lastClickPoint.v, int16_t(g.lastClickPoint.h - 20), 1);
    DeleteMenu(id);
    DisposeMenu(menu);
}

int16_t PlainClick(WindowRef window, KWWindowRec* c, Point local, OSErr* status) {
    const int16_t zone = ChartZoneAt(c, local);
    const Rect* r = c->columnRects;
    switch (zone) {
        case 2: *status = ShiftChart(c, 0); return 0;
        case 7: *status = ShiftChart(c, 1); return 0;
        case 3:
        case 4:
        case 6: {
            // Zone z uses rectangle z - 1, so each dialog is placed from the left edge of the
            // clicked area, 35 above its bottom.
            const Point where = GlobalAt(int16_t(r[zone - 1].bottom - 35), r[zone - 1].left);
            if (zone == 4 && c->chartStyle == stylePointFigure) return PointClickTwoDialog(c, where, local, 4);
            return PointClickOneDialog(c, where, local, zone);
        }
        case 5:
            if (c->chartStyle >= stylePointFigure) return 0;
            DoActivate(window, false);
            return ResetCharts(window, c);
        case 8:
            if (InPane(c, underMACD, local.v)) {
                ToggleVariant(c->underStudies[underMACD]);
                return 1;
            }
            // Outside the MACD pane, zone 8 borrows zone 4's rectangle for the position but still
            // passes 8 to the dialog.
            return PointClickOneDialog(c, GlobalAt(int16_t(r[3].bottom - 35), r[3].left), local, 8);
        case 9:
            if (c->chartStyle == stylePointFigure) {
                TogglePFDirectionRule(c);
                return 1;
            }
            if (c->chartStyle == styleCandles && local.v > c->paneTop[0]) {
                if (c->overStudies[overCandlePatterns]) {
                    ClearAPointers(c->overStudies[overCandlePatterns]);
                    c->overStudies[overCandlePatterns] = nullptr;
                } else {
                    (void)MakeOverStudy(c, overCandlePatterns);  // a study that cannot be made is not drawn
                }
                // The answer below is 0, so this reset is what makes the caller redraw with or
                // without the patterns.
                c->contentHeight = 0;
                return 0;
            }
            return PointClickTwoDialog(c, GlobalAt(int16_t(local.v - 75), int16_t(r[8].left - 100)), local, 9);
        case 10:
            if (local.h > c->plotRight) {
                SetAlertsDialog();
                // The levels just set are the ones the chart shows with Option-click and
                // widens its scale for, without waiting for the chart to be opened again.
                (void)XferPivots(c);
                return 1;
            }
            DoActivate(window, false);
            return EditChart(c, c->activeItem);
        default: break;
    }
    // Reached only from zone 1 or outside the rectangles, as the other zones have returned. The
    // comparison style is tested first, so its double clicks do not depend on height.
    if (g.doubleClick) {
        if (c->chartStyle == styleCompare) DefineCompare(c);
        else if (local.v < c->paneTop[0]) return DoubleClickMain(c);
        else if (c->chartStyle != styleRegression) return DoubleClickDialog(c, local);
        return 0;
    }
    if (c->tickMode != 2 && c->bars && c->lastBar >= 1) {
        const int16_t first = std::max<int16_t>(FirstShown(c), 1);
        const int16_t index = std::max(PointToIndex(local.h, c->plotLeft, c->barSpacing, first), first);
        buildLegend(c, index, local.h);
        PatternPopUp(c, index);
    }
    return 0;
}
}  // namespace

// The lowest zone wins where rectangles overlap. PtInRect leaves out the bottom and right edges,
// so a point on an edge shared by two neighbours belongs to just one.
int16_t ChartZoneAt(const KWWindowRec* c, Point local) {
    for (int16_t z = 1; z <= 10; ++z)
        if (PtInRect(local, &c->columnRects[z - 1])) return z;
    return 0;
}

int16_t PatternMenuID(int16_t p) {
    switch (p) {
        case 22: return 221;
        case 26: return 213;
        case 28: return 215;
        default: return int16_t(200 + p);
    }
}

OSErr ChartContentClick(WindowRef window, KWWindowRec* c, Point local) {
    OSErr status = noErr;
    int16_t answer = 0;
    const bool right = local.h > c->plotRight;
    switch (g.modifierMode) {
        case modeShift:
        case modeOption:
        case modeOptionShift:
        case modeControl: answer = right ? MarginToggle(c, local, &status) : PlotTool(window, c, local); break;
        case modeControlShift:
            RemoveManualLine(c, local);
            answer = 1;
            break;
        case modeControlOption:
            RemoveADropLine(c, local);
            answer = 1;
            break;
        default:
            if (g.selectedOverlay > 0) AnchorOverlay(window, c, local);
            else answer = PlainClick(window, c, local, &status);
            break;
    }
    // Tested after the handler has run, because the toggles may have reset contentHeight while
    // answering 0.
    if (c->contentHeight == 0 || answer) ForceRedraw(window);
    return status;
}
