// Automatic support and resistance lines: three pairs fitted to two highs and two lows over
// different look-backs, turned into a channel when they spread apart; breakouts for reports.
#include <algorithm>
#include <limits>
#include <cmath>

#include "charts/geometry.h"
#include "charts/scales.h"
#include "records/barblock.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "studies/overframe.h"
#include "studies/overlays.h"
#include "studies/paneframe.h"

namespace {
constexpr int kPairs = 3;
// Whether the pair KWDrawLines computed last gave two lines (its projections are valid).
bool gPairValid = false;

struct LinePoint {
    int x, y, bar;
};

double Slope(const LinePoint& a, const LinePoint& b) { return double(b.y - a.y) / double(b.x - a.x); }

// A line needs two loaded bars at different x.
bool UsableLine(const KWWindowRec* c, const LinePoint& a, const LinePoint& b) {
    return OverBarLoaded(c, a.bar) && OverBarLoaded(c, b.bar) && a.x != b.x;
}

LinePoint PointOf(const KWWindowRec* c, int bar, float price) { return {OverX(c, bar), OverY(c, price), bar}; }

// Moves anchor a along the line of slope s to any later bar whose price lies beyond it
// (below for the lows, above for the highs).
LinePoint WalkAnchor(const KWWindowRec* c, LinePoint a, double s, const float* prices, int last, bool lows) {
    const int from = a.bar;
    for (int bar = from + 1; bar <= std::min(last, OverLast(c)); ++bar) {
        const int x = OverX(c, bar);
        const int lineY = int(std::trunc(s * (x - a.x) + a.y));
        const int y = OverY(c, prices[bar]);
        if (lows ? y > lineY : y < lineY) a = {x, y, bar};
    }
    return a;
}

struct Output {
    int xStart, yStart, yEnd;
};
Output Project(const KWWindowRec* c, const LinePoint& p1, int p2x, double s) {
    Output o;
    o.yEnd = Pix(std::trunc(s * (c->plotRight - p1.x) + p1.y));
    o.xStart = p2x - 20;
    o.yStart = Pix(std::trunc(s * (o.xStart - p1.x) + p1.y));
    return o;
}
}  // namespace

void DoDrawLines(KWWindowRec* c, StudyRec* s) {
    if (!c || !s) return;
    const RGBColor fore = SetUpOver(c, s);
    if (s->computedFrom == 0) {
        TakeOverStyles(c, s, overLines);
        for (int j = 0; j < kPairs; ++j) s->params[j] = float(OverParam(c, overLines, j));
        s->alertFired[0] = s->alertFired[1] = 0;
        s->lineOn[0] = s->lineOn[1] = s->lineOn[2] = 1;
    }
    s->drawn = g.studyComputeOnly == 0 ? 1 : 0;
    BarBlock* b = c->bars;
    const int lastBar = OverLast(c);
    if (b && lastBar >= 1) {
        const float close = b->close[lastBar];
        StudyRec* owner = c->overStudies[overLines] ? c->overStudies[overLines] : s;
        for (int j = 0; j < kPairs; ++j) {
            s->firstIndex = Pix(std::trunc(double(c->lastBar) - 5.0 * s->params[j]));
            if (!s->lineOn[j]) continue;
            KWDrawLines(c, s, b->high, b->low, int16_t(j));
            if (s->drawn) continue;
            int16_t signal = 0;
            if (gPairValid) signal = close > b->high[0] ? 1 : close < b->low[0] ? -1 : 0;
            owner->signals[j] = signal;
        }
    }
    RestoreOsc(fore);
}

void KWDrawLines(KWWindowRec* c, StudyRec* s, float* highs, float* lows, int16_t pair) {
    gPairValid = false;
    s->levels[2] = 100000;
    s->levels[0] = -100000;
    if (s->firstIndex < 1) s->firstIndex = 1;
    s->lastIndex = int16_t(std::min<int>(s->lastIndex, OverLast(c)));
    s->computedFrom = int16_t(std::max((s->lastIndex - s->firstIndex) / 10, 5));
    auto search = [&] {
        CompareTwo(highs, lows, s->firstIndex, s->lastIndex, &s->levels[0], &s->levels[2], &s->variant,
                   &s->auxWords[0]);
    };
    search();
    const bool keep = s->drawn && g.modifierMode == modeShift;  // Shift: the last bar may be an anchor
    while (!keep && s->firstIndex < s->lastIndex && (s->variant == s->lastIndex || s->auxWords[0] == s->lastIndex)) {
        --s->lastIndex;
        search();
    }
    s->lastIndex = int16_t(std::max(0, OverLast(c) - 1));
    KWFind(s, highs, lows);

    LinePoint u1 = PointOf(c, s->variant, s->levels[0]), u2 = PointOf(c, s->maType, s->levels[1]);
    LinePoint l1 = PointOf(c, s->auxWords[0], s->levels[2]), l2 = PointOf(c, s->auxWords[1], s->levels[3]);
    // A line toward a bar that is not loaded, or through two points on one x, is not drawn.
    const bool upperOk = UsableLine(c, u1, u2), lowerOk = UsableLine(c, l1, l2);
    if (!upperOk || !lowerOk) return;
    double sU = Slope(u1, u2), sL = Slope(l1, l2);
    // Later point first; equal x keeps the order.
    LinePoint uP1 = u2.x > u1.x ? u2 : u1, lP1 = l2.x > l1.x ? l2 : l1;
    int uP2x = u2.x > u1.x ? u1.x : u2.x, lP2x = l2.x > l1.x ? l1.x : l2.x;
    if ((sU <= 0 && sL > 0) || (sU < 0 && sL >= 0)) {
        const int rU = std::max(u1.x, u2.x), rL = std::max(l1.x, l2.x);
        if (rU > rL) {
            sL = sU;
            lP1 = WalkAnchor(c, l1.x == rL ? l1 : l2, sL, lows, s->lastIndex, true);
            lP2x = std::min(l1.x, l2.x);
        } else {
            sU = sL;
            uP1 = WalkAnchor(c, u1.x == rU ? u1 : u2, sU, highs, s->lastIndex, false);
            uP2x = std::min(u1.x, u2.x);
        }
    }
    const Output up = Project(c, uP1, uP2x, sU), low = Project(c, lP1, lP2x, sL);
    const Output* outs[2] = {&up, &low};
    const double slopes[2] = {sU, sL};
    for (int side = 0; side < 2; ++side) {
        const Output& o = *outs[side];
        const int slot = side == 0 ? pair : 3 + pair;
        if (!s->drawn) {
            (side == 0 ? highs : lows)[0] = ChartYPrice(c, int16_t(o.yEnd));
        } else {
            s->studyRect = Rect{10, Pix(o.xStart), c->paneTop[0], c->plotRight};
            ClipToStudy(s);
            if (side == 0) OverLinePen(s, pair);
            OverLine(o.xStart, o.yStart, c->plotRight, o.yEnd);
        }
        s->lineStartX[slot] = Pix(o.xStart);
        s->lineStartY[slot] = Pix(o.yStart);
        s->lineSlope[slot] = float(slopes[side]);
    }
    gPairValid = true;
}

void KWFind(StudyRec* s, float* highs, float* lows) {
    const int gap = std::max<int>(s->computedFrom, 5);
    // The least slopes from the first candidate's own, so that steep lines on any prices find one.
    float bestHigh = std::numeric_limits<float>::infinity(), bestLow = bestHigh;
    const int first = std::max<int>(1, s->firstIndex), last = std::min<int>(kMaxChartBars, s->lastIndex);
    for (int i = first; i <= last; ++i) {
        if (i < s->variant - gap || i > s->variant + gap) {
            const float slope = std::fabs((highs[i] - s->levels[0]) / float(i - s->variant));
            if (slope < bestHigh) {
                bestHigh = slope;
                s->levels[1] = highs[i];
                s->maType = int16_t(i);
            }
        }
        if (i < s->auxWords[0] - gap || i > s->auxWords[0] + gap) {
            const float slope = std::fabs((lows[i] - s->levels[2]) / float(i - s->auxWords[0]));
            if (slope < bestLow) {
                bestLow = slope;
                s->levels[3] = lows[i];
                s->auxWords[1] = int16_t(i);
            }
        }
    }
}
