// Cycles: half-ellipses 40 pixels high along the bottom of the price plot, one per cycle,
// repeated both ways from two cycle bars; the length is set or found from the extremes.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "charts/geometry.h"
#include "platform/sound.h"
#include "records/barblock.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "studies/overframe.h"
#include "studies/overlays.h"
#include "studies/paneframe.h"

namespace {
constexpr int kAutomaticBelow = 6;
constexpr int kArcHeight = 40;
constexpr int kMaxArcs = 4000;

// The divisor adjustment: from the flattest point c, the nearest bar whose distance from
// `from` divides the span (upward for short distances, downward for long ones); c itself
// when that reaches `to` or falls under 5 bars.
int CycleEnd(int from, int to, int c) {
    const int span = to - from;
    int k = c;
    const int d = k - from;
    if (d < 18) {
        while (k < to && span % (k - from) != 0) ++k;
    } else {
        while (k - from > 1 && span % (k - from) != 0) --k;
    }
    if (k >= to || k - from < 5) k = c;
    return k;
}

// The flattest line from bar `from` (price p0) to a bar more than gap bars later, up to `to`.
int Flattest(const float* prices, float p0, int from, int to, int gap) {
    float best = 0;
    int bar = 0;
    for (int k = from; k <= to; ++k) {
        if (k - from <= gap) continue;
        const float slope = std::fabs((prices[k] - p0) / float(k - from));
        if (bar == 0 || slope < best) {
            best = slope;
            bar = k;
        }
    }
    return bar;
}
}  // namespace

int CycleArcs(const KWWindowRec* c, int a, int b, int p, Rect* arcs, int max) {
    const int16_t bottom = c->paneTop[0];
    int n = 0;
    auto add = [&](int from, int to) {
        if (n < max) arcs[n++] = Rect{int16_t(bottom - kArcHeight), OverX(c, from), bottom, OverX(c, to)};
    };
    if (p < 1) return 0;
    // Backward from the cycle itself (drawn even off the plot), then forward.
    int k = 0;
    do {
        add(a - k * p, b - k * p);
        ++k;
    } while (c->barSpacing > 0 && n < max && OverX(c, b - k * p) > c->plotLeft);
    for (k = 1; c->barSpacing > 0 && n < max && OverX(c, a + k * p) < c->plotRight; ++k) add(a + k * p, b + k * p);
    return n;
}

void DoCycles(KWWindowRec* c, StudyRec* s) {
    if (!c || !s) return;
    CopyPlotGeometry(c, s);
    if (s->computedFrom == 0) {
        TakeOverStyles(c, s, overCycles);
        s->lineOn[0] = 1;
    }
    const RGBColor fore = BeginPlotClip(c, s);
    if (c->bars) DrawCycles(c, s, c->bars->high, c->bars->low);
    RestoreOsc(fore);
}

void DrawCycles(KWWindowRec* c, StudyRec* s, float* highs, float* lows) {
    int a = s->maType, b = s->auxWords[0];
    int p = StudyParam(c, slotCyclePeriod);
    if (p >= kAutomaticBelow) b = a + p;
    const int first = OverFirst(c), last = OverLast(c);
    if (p < kAutomaticBelow && (a == 0 || b == 0) && first <= last) {
        int hi = first, lo = first;
        for (int i = first + 1; i <= last; ++i) {
            if (highs[i] > highs[hi]) hi = i;
            if (lows[i] < lows[lo]) lo = i;
        }
        a = hi;
        b = lo;
        if (lo < hi) {
            const int gap = std::max((hi - lo) / 10, 5);
            const int flat = Flattest(lows, lows[lo], lo, hi, gap);
            if (flat != 0) a = CycleEnd(lo, hi, flat);
        } else {
            const int gap = std::max((lo - hi) / 10, 5);
            const int flat = Flattest(highs, highs[hi], hi, lo, gap);
            if (flat != 0) b = CycleEnd(hi, lo, flat);
        }
    }
    if (b < a) std::swap(a, b);
    p = b - a;
    if (p < 1) {
        SysBeep(30);
    } else {
        static Rect arcs[kMaxArcs];
        const int n = CycleArcs(c, a, b, p, arcs, kMaxArcs);
        OverLinePen(s, 0);
        for (int k = 0; k < n; ++k) FrameArc(&arcs[k], 90, 180);
    }
    c->studyParams[slotCyclePeriod] = Pix(p);
    s->maType = Pix(a);
    s->auxWords[0] = Pix(b);
    PenNormal();
}
