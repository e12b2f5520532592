// Graph: the whole chart (scale, frame, bars, candles or close line, overlays, drawn and
// drop lines, pivots, panes, axis, legend) drawn off screen while a picture records it.
#include "charts/graph.h"
#include "database/datafile.h"

#include <algorithm>
#include <cstring>

#include "charts/axes.h"
#include "charts/compareview.h"
#include "charts/pointfigure.h"
#include "charts/drawnlines.h"
#include "charts/geometry.h"
#include "charts/legend.h"
#include "charts/scales.h"
#include "charts/studytables.h"
#include "records/elements.h"
#include "records/barblock.h"
#include "platform/memory.h"
#include "platform/quickdraw.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/windowrec.h"

// Draws a chart from its record, for a window or for printing. GraphRecord takes the content size
// from the window, has GetPTDH lay the chart out, runs DrawChart into an offscreen world, copies
// that to the window and last sets the click rectangles. Later steps read what earlier ones left
// in the record, such as the pane bounds and lastBarX. Printing skips the world, the picture and
// the rectangles and draws straight into the current port. NoStudy is the empty procedure the
// breadth hooks start with.
void chartdrawstandin::NoStudy(KWWindowRec*, StudyRec*) {}
ChartDrawProcs gChartDrawProcs;

namespace {
int32_t gRenders = 0;

void DrawBars(KWWindowRec* c) {
    const BarBlock* b = c->bars;
    int16_t style = c->chartStyle;
    if (style == styleBars) ElementPen(2);
    else if (style == styleLine) ElementPen(elemCloseLine);
    StudyRec* patterns = c->overStudies[overCandlePatterns];
    // The candles below read this study's series to find marked bars, so it runs before the loop.
    if (patterns) RunStudy(c, patterns);
    c->hasVolume = 0;
    if (!b) return;
    int16_t w = std::max<int16_t>(1, g.elemPenWidth[2]);
    int16_t ph = std::max<int16_t>(1, g.elemPenHeight[2]);
    int x = c->plotLeft;
    bool first = true;
    int last = std::min<int>(c->lastBar, kMaxChartBars);
    for (int i = c->firstBar; i <= last; ++i) {
        // x steps before it is used, so the first visible bar stands one spacing right of
        // plotLeft, as in IndexToPoint: with plotLeft 0 and spacing 6 the bars fall at 6, 12 and
        // 18.
        x += c->barSpacing;
        c->lastBarX = ClampToI16(x);
        // A bar with negative volume is not drawn but keeps its place, and lastBarX has already
        // moved to it.
        if (b->volume[i] < 0) continue;
        int16_t yC = ChartPriceY(c, b->close[i]), yO = ChartPriceY(c, b->open[i]);
        int16_t yH = ChartPriceY(c, b->high[i]), yL = ChartPriceY(c, b->low[i]);
        if (b->volume[i] > 0 && c->securityKind != kKindFund) c->hasVolume = 1;
        int16_t xs = int16_t(x);
        switch (style) {
            case styleBars:
                MoveTo(xs, yH);
                LineTo(xs, yL);
                MoveTo(int16_t(xs - w), yO);
                LineTo(xs, yO);
                MoveTo(xs, yC);
                LineTo(int16_t(xs + w), yC);
                break;
            case styleCandles: {
                bool marked = patterns && patterns->series[0] && patterns->series[0][i] > 0;
                // A smaller row is a higher price, so element 4 is for a close above the open and
                // 3 for the rest; a pattern mark overrides both.
                int16_t e = marked ? 55 : yC < yO ? 4 : 3;
                SetPen(g.elemColor[e], g.elemPattern[e], ph, w);
                MoveTo(xs, yH);
                LineTo(xs, yL);
                // Compared in pixel rows, not prices: a body without height would paint nothing,
                // so a dash stands in for it.
                if (yO == yC) {
                    PenSize(w, ph);
                    MoveTo(int16_t(xs - (w + 1)), yC);
                    LineTo(int16_t(xs + (w + 1)), yC);
                } else if (yC < yO) {
                    // A rectangle's right edge is not painted, hence w + 2 against w + 1: at x 100
                    // and w 1 the body covers pixels 98 to 102, centred on the wick. Erasing first
                    // takes the wick out of the hollow body.
                    Rect body{yC, int16_t(xs - (w + 1)), yO, int16_t(xs + (w + 2))};
                    EraseRect(&body);
                    FrameRect(&body);
                } else {
                    Rect body{yO, int16_t(xs - (w + 1)), yC, int16_t(xs + (w + 2))};
                    PaintRect(&body);
                }
                break;
            }
            case styleLine:
                // In tick mode 2 an unchanged close takes no room, so x and lastBarX both step
                // back: at spacing 4 and plotLeft 0, closes of 10, 10 and 11 put the first at 4
                // and the third at 8.
                if (c->periodicity == periodTick && c->tickMode == 2 && !first && i > 1 &&
                    b->close[i] == b->close[i - 1]) {
                    x -= c->barSpacing;
                    c->lastBarX = ClampToI16(x);
                    break;
                }
                if (first) MoveTo(xs, yC);
                else LineTo(xs, yC);
                first = false;
                break;
            default: break;
        }
    }
    PenNormal();
}

void DrawPivotLines(KWWindowRec* c) {
    if (c->pivotMode == 0 || c->periodicity > periodMonthly) return;
    PenNormal();
    ElementFore(55);
    // Mode 1 shows levels 0 to 4, the other modes 5 to 7; a level of zero or less is skipped.
    int from = c->pivotMode == 1 ? 0 : 5, to = c->pivotMode == 1 ? 4 : 7;
    for (int i = from; i <= to; ++i) {
        if (!(c->pivotLevels[i] > 0)) continue;
        int16_t y = ChartPriceY(c, c->pivotLevels[i]);
        MoveTo(c->plotLeft, y);
        LineTo(c->plotRight, y);
    }
    ElementFore(1);
}

void SetHitRects(KWWindowRec* c) {
    Rect* r = c->columnRects;
    r[kPlotRectSlot] = Rect{c->plotTop, c->plotLeft, c->paneTop[0], c->plotRight};
    int w = (c->plotRight - c->plotLeft) / 6;
    for (int z = 0; z < 6; ++z) {
        int16_t left = int16_t(c->plotLeft + z * w);
        // The sixth zone takes what the division leaves: a plot 400 wide gives five zones of 66
        // and one of 70.
        int16_t right = z == 5 ? c->plotRight : int16_t(left + w);
        r[kZoneRectSlot + z] = Rect{c->paneTop[0], left, c->paneBottom[0], right};
    }
    // Empties the second, fourth and fifth zones, since no point falls inside an empty rectangle.
    if (c->chartStyle == stylePointFigure)
        for (int z : {2, 4, 5}) r[kZoneRectSlot + z - 1] = Rect{0, 0, 0, 0};
    r[kMarginRectSlot] = Rect{c->paneBottom[0], c->plotRight, c->contentHeight, c->contentWidth};
    r[kMarginRectSlot + 1] = Rect{c->plotTop, c->plotRight, c->paneBottom[0], c->contentWidth};
    r[kMarginRectSlot + 2] = Rect{0, 0, c->plotTop, c->contentWidth};
}

void DrawChart(KWWindowRec* c) {
    Rect r{0, 0, c->contentHeight, c->contentWidth};
    g.legendRect = Rect{10, 10, 30, c->plotRight};
    Rect plot{c->plotTop, c->plotLeft, c->paneTop[0], c->plotRight};
    PenNormal();
    KWPmBackColor(g.elemColor[elemBackground]);
    KWPmForeColor(g.elemColor[elemText]);
    EraseRect(&r);
    if (g.printingChart) {
        // On paper a pixel's line is a point wide: the chart's hairlines print a quarter point.
        Handle width = NewHandle(4);
        if (width) {
            const uint8_t quarter[4] = {0, 1, 0, 4};  // a Point: v 1, h 4
            std::memcpy(HandleBytes(width), quarter, 4);
            PicComment(kPicCommentLineWidth, 4, width);
            DisposeHandle(width);
        }
    }
    TextFont(g.genevaFont);
    TextSize(c->textSize);
    int16_t style = c->chartStyle;
    bool breadth = style >= 10 && style <= 13;
    if (c->scaleTable) DrawLogScale(c);
    else if (c->pivotMode != 0 && c->periodicity > periodMonthly) DrawAlertScale(c);
    else if (style <= 8 || style == styleCompare || style == styleRegression) DrawScale(c, c->scaleStep);
    ElementFore(1);
    MoveTo(c->plotRight, c->plotTop);
    LineTo(c->plotRight, c->paneTop[0]);
    LineTo(c->plotLeft, c->paneTop[0]);
    MoveTo(c->plotLeft, c->paneBottom[0]);
    LineTo(c->plotRight, c->paneBottom[0]);
    LineTo(c->plotRight, c->paneTop[0]);
    ClipRect(&plot);
    bool axis = true;
    if (breadth && c->securityKind == kKindGeneralMarket) {
        ClipRect(&r);
        // Style 12, for example, gives k 3: pane 3, overlay slot 2 and breadth procedure 2. The
        // pane is stretched from just below one line of text down to the date strip.
        int k = style - 9;
        FontInfo fi;
        GetFontInfo(&fi);
        c->paneTop[k] = int16_t(fi.ascent + fi.descent + 1);
        c->paneBottom[k] = c->paneTop[0];
        StudyRec* s = c->overStudies[k - 1];
        if (s) gChartDrawProcs.breadth[k - 1](c, s);
        PenNormal();
    } else if (style == stylePointFigure || style == styleCompare || style == styleRegression) {
        if (style == stylePointFigure) DrawPF(c);
        else if (style == styleCompare) DrawCompare(c);
        else DrawRegression(c);
        axis = false;
    } else {
        // Comes before DrawManualLines, which extends its lines to the lastBarX set here.
        DrawBars(c);
        for (int k = 0; k < kPaneSlots; ++k) RunStudy(c, c->overStudies[k]);
        ElementFore(1);
        DrawManualLines(c);
        // The drop lines and lower panes reach below the plot, so the clip opens to the whole
        // content; the bars, overlays and drawn lines before it are held to the plot.
        ClipRect(&r);
        DrawDropLines(c);
        DrawPivotLines(c);
        for (int k = 1; k < kPaneSlots; ++k) RunStudy(c, c->underStudies[k]);
    }
    if (axis) dateline(c);
    ClipRect(&r);
    buildLegend(c, c->lastBar, c->plotRight);
}
}  // namespace

GrafPort* GetMyGWorld(int16_t width, int16_t height) {
    if (width <= 0 || height <= 0) return nullptr;
    CGrafPtr savedPort;
    GDHandle savedDevice;
    GetGWorld(&savedPort, &savedDevice);
    Rect r{0, 0, height, width};
    GWorldPtr world = nullptr;
    if (NewGWorld(&world, 32, &r, nullptr, nullptr, 0) != 0 || !world) return nullptr;
    // A new world has its own colours, so the caller's background is read before the switch and
    // used to clear it.
    RGBColor back;
    GetBackColor(&back);
    SetGWorld(world, nullptr);
    RGBBackColor(&back);
    EraseRect(&r);
    SetGWorld(savedPort, savedDevice);
    return world;
}

void BlitzWindow(KWWindowRec* c, GrafPort* world, WindowRef window) {
    if (window && world) {
        KWPortKeeper keep(window);
        Rect r{0, 0, c->contentHeight, c->contentWidth};
        EraseRect(&r);
        CopyBits(GetPortBitMapForCopyBits(world), GetPortBitMapForCopyBits(GetWindowPort(window)), &r, &r, srcCopy,
                 nullptr);
    }
    // The record's world is freed even when there was no window to copy to, so a caller must not
    // use it afterwards.
    if (c->offscreen) DisposeGWorld(c->offscreen);
    c->offscreen = nullptr;
}

void GraphRecord(KWWindowRec* c, WindowRef window) {
    if (!c) return;
    ++gRenders;
    bool printing = g.printingChart;
    if (!printing && window) {
        SetPortWindowPort(window);
        Rect port;
        GetPortBounds(GetWindowPort(window), &port);
        ClipRect(&port);
        // GetPTDH lays out from these two, so they are set before it: a port 620 wide and 420 high
        // gives a content of 600 by 400. Printing keeps the size already in the record.
        c->contentHeight = int16_t(port.bottom - port.top - 20);
        c->contentWidth = int16_t(port.right - port.left - 20);
        if (g.palette) KWSetCurrentPalette(g.palette);
    }
    GetPTDH(c);
    CGrafPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
    GWorldPtr world = nullptr;
    if (!printing) {
        world = c->offscreen ? c->offscreen : GetMyGWorld(c->contentWidth, c->contentHeight);
        if (world) {
            GetGWorld(&savedPort, &savedDevice);
            LockPixels(world);
            SetGWorld(world, nullptr);
        }
    }
    Rect r{0, 0, c->contentHeight, c->contentWidth};
    if (!printing) {
        if (c->picture) KillPicture(c->picture);
        // Opened after the switch to the world, because a picture records the port that is
        // current.
        c->picture = OpenPicture(&r);
    }
    DrawChart(c);
    if (!printing) {
        ClosePicture();
        if (world) {
            // The old port is put back before BlitzWindow disposes of the world, which must not be
            // the current port by then. Storing the world in offscreen is what hands it over for
            // disposal.
            SetGWorld(savedPort, savedDevice);
            UnlockPixels(world);
            c->offscreen = world;
            BlitzWindow(c, world, window);
        }
        SetHitRects(c);
    }
}

void Graph(WindowRef window) { GraphRecord(GetKWWindowPtr(window), window); }

int32_t KWGraphRenderCount() { return gRenders; }
