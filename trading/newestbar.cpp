// The newest bar drawn straight into a chart window between renderings, so a trade costs a few
// drawing calls: the bar or candle or line segment, volume, time label, line alerts, P&F boxes.
#include "trading/newestbar.h"

#include <cmath>

#include "charts/chartdefs.h"
#include "charts/geometry.h"
#include "charts/legend.h"
#include "charts/pointfigure.h"
#include "charts/volumebar.h"
#include "feed/ticker.h"
#include "platform/quickdraw.h"
#include "records/elements.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/studyrec.h"
#include "records/windowrec.h"
#include "trading/alerts.h"

namespace {
constexpr int16_t kTimeLabelGap = 35;      // labels stand more than this many pixels apart
constexpr int kMostBoxesPerUpdate = 4000;  // a damaged price must not run the box loop on and on

void Line(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    MoveTo(x0, y0);
    LineTo(x1, y1);
}

// A missing study, a missing series and an index outside 1 .. kSeriesEntries - 1 all read as 0,
// which a caller cannot tell from a stored value.
float SeriesAt(const StudyRec* s, int k, int16_t n) {
    if (!s || !s->series[k] || n < 1 || n >= kSeriesEntries) return 0;
    return s->series[k][n];
}

// The y of an automatic or drawn line at x, one pixel past it toward the bar (dir +1 upper).
int16_t LineY(int16_t x, int16_t startX, float slope, int16_t startY, int dir) {
    // Window y grows downward, so dir +1 puts the upper threshold one pixel below the line and a
    // rising bar sets the alert off a pixel early. With x 120, startX 100, slope 0.5 and startY 80
    // the line is at 90 and the result is 91.
    return ClampToI16(std::trunc(double(x - startX) * slope + startY + dir));
}

// The strip is erased first because a trade can move the body or turn a rising candle into a
// falling one. Rectangles exclude their right and bottom edges, so x + 3 and yL + 1 still take in
// the pixels at x + 2 and yL.
void DrawCandle(int16_t x, int16_t yO, int16_t yH, int16_t yL, int16_t yC) {
    Rect erase{int16_t(yH - 1), int16_t(x - 2), int16_t(yL + 1), int16_t(x + 3)};
    EraseRect(&erase);
    bool rising = yC < yO;
    int16_t e = rising ? 4 : 3;
    SetPen(g.elemColor[e], g.elemPattern[e], g.elemPenHeight[1] > 0 ? g.elemPenHeight[1] : 1,
           g.elemPenWidth[1] > 0 ? g.elemPenWidth[1] : 1);
    Line(x, yH, x, yL);
    // A rectangle whose top equals its bottom encloses nothing, so an open and close on the same
    // pixel are drawn as a flat line, in the colour of element 3.
    if (yO == yC) {
        Line(int16_t(x - 2), yC, int16_t(x + 2), yC);
    } else if (rising) {
        Rect body{yC, int16_t(x - 2), yO, int16_t(x + 3)};
        // The wick already runs through the whole range; its part inside the hollow body is taken
        // out before the frame is drawn.
        EraseRect(&body);
        FrameRect(&body);
    } else {
        Rect body{yO, int16_t(x - 2), yC, int16_t(x + 3)};
        PaintRect(&body);
    }
}

// Draws with the pen UpdateMostRecent has set for bars; only the transfer mode is set here. The
// open tick starts at x - 1 and the close tick ends at x + 2, the width the erased strip covers.
void DrawOHLC(int16_t x, int16_t yO, int16_t yH, int16_t yL, int16_t yC) {
    Rect erase{int16_t(yH - 1), int16_t(x - 1), int16_t(yL + 1), int16_t(x + 3)};
    EraseRect(&erase);
    PenMode(patCopy);
    Line(x, yH, x, yL);
    Line(int16_t(x - 1), yO, x, yO);
    Line(x, yC, int16_t(x + 2), yC);
}

// The previous live segment is drawn again in the background colour, which takes it off the
// window without a stored copy, then the new segment in the line's pen.
void DrawCloseLine(KWWindowRec* c, int16_t x, int16_t yC) {
    // Reads the bar before the newest, so the caller must make sure there are at least two.
    int16_t yP = ChartPriceY(c, c->bars->close[c->lastBar - 1]);
    int16_t x0 = int16_t(x - c->barSpacing);
    // Only a segment this bar already drew live is taken off: a bar just begun has none, and
    // erasing one would cut a line across the plot.
    if (c->lastCloseY > c->plotTop && c->lastCloseY < c->paneTop[0]) {
        KWPmForeColor(g.elemColor[elemBackground]);
        Line(x0, yP, x, c->lastCloseY);
        ElementPen(elemCloseLine);
    }
    Line(x0, yP, x, yC);
    // The next trade in this bar erases the segment by this y, so it has to be the one just drawn.
    c->lastCloseY = yC;
}

void TimeLabel(KWWindowRec* c, int16_t x) {
    if (!IsIntraday(c->periodicity) || x - c->lastTimeLabelX <= kTimeLabelGap) return;
    TextFont(g.genevaFont);
    TextSize(9);
    Str255 text = {5, '0', '0', ':', '0', '0'};
    // Intraday bars keep their time in openInterest. The text is a Pascal string whose first byte,
    // 5, is its length.
    ConvertTradeTime(int16_t(c->bars->openInterest[c->lastBar]), text);
    PenNormal();
    ElementFore(1);
    MoveTo(int16_t(x + 2), int16_t(c->paneBottom[0] - 3));
    DrawString(text);
    Line(x, int16_t(c->paneTop[0] - 1), x, int16_t(c->paneTop[0] - 3));
    c->lastTimeLabelX = x;
}

int16_t PFY(const KWWindowRec* c, double p) {
    return ClampToI16(std::trunc((double(c->scaleTop) - p) * c->pixelsPerUnit + c->plotTop));
}

// A rising box is two strokes crossing at the price p, a falling one a circle around the same
// point.
void DrawBox(const KWWindowRec* c, bool x_, int16_t x, double p, int16_t half) {
    int16_t y = PFY(c, p);
    if (x_) {
        Line(int16_t(x - half), y, int16_t(x + half), y);
        Line(x, int16_t(y - half), x, int16_t(y + half));
    } else {
        Circle(x, y, half);
    }
}
}  // namespace

// Works only when the close shares a pixel with the high (upper side) or the low (lower side);
// upper wins when all three coincide, and a close in mid-range tests nothing. Each alert leaves a
// mark in its study or projection, so later trades do not repeat it.
void TestLineAlerts(SecurityRec* e, KWWindowRec* c, WindowRef w, int16_t yC, int16_t yH, int16_t yL, int16_t sarBar) {
    int16_t x = c->lastBarX, n = c->lastBar;
    const BarBlock* b = c->bars;
    StudyRec* lines = c->overStudies[overLines];
    StudyRec* sar = c->overStudies[overParabolics];
    StudyRec* kelt = c->overStudies[overKeltner];
    ProjectionRec* proj = reinterpret_cast<ProjectionRec*>(c->projection);
    bool upper = yC == yH, lower = !upper && yC == yL;
    if (!upper && !lower) return;
    int side = upper ? 0 : 1, dir = upper ? 1 : -1;
    int16_t yBar = upper ? yH : yL;
    auto reached = [&](int16_t y) { return upper ? yBar <= y : yBar >= y; };
    if (lines && lines->alertFired[side] == 0) {
        for (int j = 0; j < 3; ++j) {
            int k = side * 3 + j;
            if (reached(LineY(x, lines->lineStartX[k], lines->lineSlope[k], lines->lineStartY[k], dir))) {
                TriggerAlert(e, upper ? alertUpperAutoLine : alertLowerAutoLine, w);
                lines->alertFired[side] = 1.0f;
                break;
            }
        }
    }
    if (proj) {
        int16_t& set = upper ? proj->upperSet : proj->lowerSet;
        if (set != 0) {
            int16_t y = upper ? LineY(x, proj->upperX, proj->upperSlope, proj->upperY, 1)
                              : LineY(x, proj->lowerX, proj->lowerSlope, proj->lowerY, -1);
            if (reached(y)) {
                TriggerAlert(e, upper ? alertUpperDrawnLine : alertLowerDrawnLine, w);
                // set refers to the projection's own field, so this switches the drawn line's
                // alert off until the field is set again.
                set = 0;
            }
        }
    }
    if (sar && sar->series[0] && sarBar >= 1) {
        float stop = SeriesAt(sar, 0, sarBar);
        // States 1 and 2 remember the side that fired last: after an upward break of the stop,
        // only a downward one can alert next, and the other way round.
        if (upper && sar->overlayState != 1 && stop < b->high[n]) {
            TriggerAlert(e, alertSAR, w);
            sar->overlayState = 1;
        } else if (lower && sar->overlayState != 2 && b->low[n] < stop) {
            TriggerAlert(e, alertSAR, w);
            sar->overlayState = 2;
        }
    }
    if (kelt && n >= 2 && kelt->overlayState == 0) {
        int k = upper ? 1 : 2;
        float was = SeriesAt(kelt, k, int16_t(n - 1)), now = SeriesAt(kelt, k, n);
        // Needs a true crossing between two bars. With an upper band of 50 and then 50.5, highs of
        // 49.8 and 50.6 cross; highs of 50.2 and 50.6 do not, since the first was already outside.
        bool crossed = upper ? b->high[n - 1] < was && b->high[n] > now : b->low[n - 1] > was && b->low[n] < now;
        if (kelt->series[k] && crossed) {
            TriggerAlert(e, alertKeltner, w);
            kelt->overlayState = 1;
        }
    }
}

void UpdateMostRecent(SecurityRec* e, KWWindowRec* c, WindowRef w) {
    if (!c || !c->bars) return;
    if (c->windowKind == kindChartDataList) {
        TextFont(g.monacoFont);
        TextSize(c->textSize);
        return;
    }
    // Point-and-figure charts are drawn by UpdatePF, as a trade there adds boxes instead of
    // changing a bar.
    if (c->chartStyle == stylePointFigure) return;
    int16_t x = c->lastBarX, n = c->lastBar;
    if (n < 1 || n > kMaxChartBars) return;
    const BarBlock* b = c->bars;
    if (b->volume[n] > 0) {
        c->hasVolume = 1;
        if (StudyRec* vol = c->underStudies[underVolume])
            AddToVolume(vol, int16_t(n >= 2 && b->close[n] < b->close[n - 1] ? 1 : 0), x, b->volume[n], n);
    }
    if (c->chartStyle == styleBars) ElementPen(2);
    else if (c->chartStyle == styleLine) ElementPen(elemCloseLine);
    int16_t yC = ChartPriceY(c, b->close[n]), yO = ChartPriceY(c, b->open[n]);
    int16_t yH = ChartPriceY(c, b->high[n]), yL = ChartPriceY(c, b->low[n]);
    if (c->chartStyle == styleCandles) DrawCandle(x, yO, yH, yL, yC);
    else if (c->chartStyle == styleBars) DrawOHLC(x, yO, yH, yL, yC);
    else if (c->chartStyle == styleLine && n >= 2) DrawCloseLine(c, x, yC);
    PenNormal();
    TestLineAlerts(e, c, w, yC, yH, yL, n);
    TimeLabel(c, x);
    PenNormal();
    // The legend reports the newest bar as the trade left it, as a rendering would.
    buildLegend(c, c->lastBar, c->plotRight);
}

void ShiftPFData(PFColumnBlock* p) {
    if (!p) return;
    constexpr int kDrop = 9;
    // Copying upward is what makes the overlap work: entry k - 9 has already been read by the time
    // it is overwritten.
    for (int k = kDrop + 1; k <= kPFMaxColumns; ++k) {
        int to = k - kDrop;
        p->colBar[to] = p->colBar[k], p->colDate[to] = p->colDate[k];
        p->colStart[to] = p->colStart[k], p->colEnd[to] = p->colEnd[k];
        p->colMinute[to] = p->colMinute[k];
    }
    p->columnCount = kPFMaxColumns - kDrop;
    if (p->firstColumn > p->columnCount) p->firstColumn = p->columnCount;
}

// Extends the newest column, or starts an opposite one when the price has turned by pfReversal
// boxes. With box 1, reversal 3 and a falling column ended at 40, a high of 43 starts a rising
// column and draws 41, 42 and 43; a high of 42.9 changes nothing.
void UpdatePF(KWWindowRec* c, int16_t allowReversal) {
    if (!c || !c->bars || !c->pfBlock) return;
    PFColumnBlock* p = PFBlockOf(c);
    double box = p->boxSize;
    int16_t n = c->lastBar;
    if (!(box > 0) || n < 1 || n > kMaxChartBars || p->columnCount < 1) return;
    // Room is made before col is read, so that newColumn can add a column without passing the end
    // of the arrays.
    if (p->columnCount >= kPFMaxColumns) ShiftPFData(p);
    const BarBlock* b = c->bars;
    double H = b->high[n], L = b->low[n];
    int16_t col = p->columnCount;
    double e = p->colEnd[col];
    double r = c->pfReversal * box;
    // The box height in pixels is made even and then halved, so 13 becomes 12 and gives 6.
    int16_t half = int16_t(std::trunc(c->pixelsPerUnit * box));
    if (half & 1) --half;
    half = int16_t(half / 2);
    int16_t x = c->lastBarX;
    ElementPen(91);
    auto newColumn = [&](bool rising) {
        c->lastBarX = int16_t(c->lastBarX + c->barSpacing + 1);
        x = c->lastBarX;
        p->colDate[col] = b->date[n >= 2 ? n - 1 : n];
        col = ++p->columnCount;
        p->colBar[col] = n;
        p->colDate[col] = b->date[n];
        p->colMinute[col] = int16_t(b->openInterest[n]);
        // e stays at the old column's end. The new column starts one box from it, which is where
        // the first pass of rise or fall draws.
        p->colStart[col] = float(rising ? e + box : e - box);
        p->lastColumnUp = rising ? 1 : 0;
    };
    auto fall = [&] {
        for (int i = 0; i < kMostBoxesPerUpdate && L <= e - box; ++i) {
            e -= box;
            DrawBox(c, false, x, e, half);
        }
    };
    auto rise = [&] {
        for (int i = 0; i < kMostBoxesPerUpdate && e + box <= H; ++i) {
            e += box;
            DrawBox(c, true, x, e, half);
        }
    };
    bool rising = p->lastColumnUp != 0;
    if (!rising) {
        if (L < e - box) fall();
        else if (allowReversal && H >= e + r) {
            newColumn(true);
            rise();
        } else {
            PenNormal();
            return;
        }
    } else {
        if (H > e + box) rise();
        else if (allowReversal && L <= e - r) {
            newColumn(false);
            fall();
        } else {
            PenNormal();
            return;
        }
    }
    p->colEnd[col] = float(e);
    p->colDate[col] = b->date[n];
    PenNormal();
    if (c->periodicity == periodTick) c->contentHeight = 0;
    buildLegend(c, c->lastBar, c->plotRight);
}
