// Turning structure on the price plot: alternating swing highs and lows circled, the trident
// (median line and two tines) and the speed lines, both from searched or placed anchors.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "charts/geometry.h"
#include "charts/scales.h"
#include "records/barblock.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "studies/overframe.h"
#include "studies/overlays.h"
#include "studies/paneframe.h"

namespace {
// Finds turning points in the highs and lows and draws three price-plot overlays from them. DoKeys
// circles alternating swing highs and lows, which KeyReversalMarks picks. DoTrident and
// DoSpeedLines both go through Autotrident, whose mode chooses the figure, and MakeTrident, which
// fixes the anchors before anything is drawn. The anchors live in the StudyRec as bar and price
// pairs: highs in variant with levels[0] and maType with levels[1], lows in auxWords[0] with
// levels[2] and auxWords[1] with levels[3]. A swap must therefore move bar and price together.
constexpr int kSwing = 3;       // bars on either side of a swing point
constexpr int kTineDelay = 15;  // bars after the first pivot where the tines may start

// Equal neighbours pass, so two equal highs side by side can both qualify. The caller must keep i
// - 3 and i + 3 inside the array.
bool SwingHigh(const float* highs, int i) {
    for (int k = i - kSwing; k <= i + kSwing; ++k)
        if (highs[i] < highs[k]) return false;
    return true;
}
bool SwingLow(const float* lows, int i) {
    for (int k = i - kSwing; k <= i + kSwing; ++k)
        if (lows[i] > lows[k]) return false;
    return true;
}

struct Pivot {
    int x, y;
};
Pivot PointOf(const KWWindowRec* c, int bar, float price) { return {OverX(c, bar), OverY(c, price)}; }
int LineYAt(double s, const Pivot& p, int x) { return Pix(std::trunc(s * (x - p.x) + p.y)); }

// Extreme of bars from .. to (first of equal values), from the first bar's own value.
void Extreme(const float* prices, int from, int to, bool highest, float* value, int16_t* bar) {
    // An empty span leaves value and bar as the caller had them.
    if (from > to) return;
    *value = prices[from];
    *bar = int16_t(from);
    for (int i = from + 1; i <= to; ++i)
        if (highest ? prices[i] > *value : prices[i] < *value) *value = prices[i], *bar = int16_t(i);
}

// Anchors of the trident and the speed lines; true when they were placed (kept).
bool TridentAnchors(KWWindowRec* c, StudyRec* s, float* highs, float* lows) {
    // An eighth of the span, held to 5 to 15: 80 bars give 10, 24 bars give 5, 200 bars give 15.
    s->computedFrom = int16_t(std::clamp((s->lastIndex - s->firstIndex) / 8, 5, 15));
    auto inside = [&](int bar) { return bar >= s->firstIndex && bar <= s->lastIndex && OverBarLoaded(c, bar); };
    if (inside(s->variant) && inside(s->auxWords[0])) {
        // Only the anchor bars are kept from the placing; their prices are read again from the
        // series, so they agree with the bars now loaded.
        s->levels[0] = highs[s->variant];
        s->levels[2] = lows[s->auxWords[0]];
        return true;
    }
    const int16_t first = int16_t(std::max<int>(1, s->firstIndex));
    const int16_t last = int16_t(std::min<int>(s->lastIndex, OverLast(c)));
    CompareTwo(highs, lows, first, last, &s->levels[0], &s->levels[2], &s->variant, &s->auxWords[0]);
    KWFind(s, highs, lows);
    return false;
}

void SpeedLines(KWWindowRec* c, StudyRec* s) {
    Pivot o, e;
    // The earlier of the main high and low is the origin and the later one the end. If the second
    // low falls between them it becomes the end, and the swap stays in the record.
    if (s->variant < s->auxWords[0]) {
        if (s->auxWords[1] > s->variant && s->auxWords[1] < s->auxWords[0]) {
            std::swap(s->auxWords[0], s->auxWords[1]);
            std::swap(s->levels[2], s->levels[3]);
        }
        o = PointOf(c, s->variant, s->levels[0]);
        e = PointOf(c, s->auxWords[0], s->levels[2]);
        if (!OverBarLoaded(c, s->auxWords[0])) return;
    } else {
        if (s->maType > s->auxWords[0] && s->maType < s->variant) {
            std::swap(s->variant, s->maType);
            std::swap(s->levels[0], s->levels[1]);
        }
        o = PointOf(c, s->auxWords[0], s->levels[2]);
        e = PointOf(c, s->variant, s->levels[0]);
        if (!OverBarLoaded(c, s->variant)) return;
    }
    OverLine(o.x, o.y, c->plotRight, o.y);
    OverLine(e.x, c->plotTop, e.x, c->paneTop[0]);
    if (e.x == o.x) return;  // no run: the three lines have no slope
    const int lower = std::min(o.y, e.y), higher = std::max(o.y, e.y);
    // Targets on the end's vertical: the end itself and the two thirds of the height. With o.y 100
    // and e.y 400 they are 400, 300 and 200, and each line runs from the origin through its target
    // to the right edge.
    const int ts[3] = {e.y, lower + 2 * ((higher - lower) / 3), lower + (higher - lower) / 3};
    for (int t : ts) {
        const double s0 = double(t - o.y) / double(e.x - o.x);
        OverLine(o.x, o.y, c->plotRight, Pix(std::trunc(s0 * (c->plotRight - o.x) + o.y)));
    }
}
}  // namespace

// Writes a swing high as +bar and a swing low as -bar; the first bar tested is at least 4, so the
// sign is never lost. After a high only a low is accepted, and the reverse, so a higher high that
// comes before the next low gets no mark. One wide bar can give both marks, high first.
int KeyReversalMarks(const KWWindowRec* c, const float* highs, const float* lows, const int32_t* volumes, int* marks,
                     int max) {
    int n = 0, state = 0;
    const int first = std::max<int>(1, c->firstBar) + kSwing, last = OverLast(c) - kSwing;
    for (int i = first; i <= last && n < max; ++i) {
        // A holiday cannot be a swing point itself, but its prices still count when its neighbours
        // are tested.
        if (volumes[i] < 0) continue;  // a filled holiday
        if (state != 1 && SwingHigh(highs, i)) {
            marks[n++] = i;
            state = 1;
        }
        if (state != -1 && n < max && SwingLow(lows, i)) {
            marks[n++] = -i;
            state = -1;
        }
    }
    return n;
}

void DoKeys(KWWindowRec* c, StudyRec* s) {
    if (!c || !s) return;
    const RGBColor fore = SetUpOver(c, s);
    TakeOverStyles(c, s, overKeys);
    s->lineOn[0] = s->lineOn[1] = 1;
    s->drawn = 1;
    if (c->bars) GetKeysStudy(c, s, c->bars->high, c->bars->low, c->bars->volume);
    RestoreOsc(fore);
}

void GetKeysStudy(KWWindowRec* c, StudyRec* s, float* highs, float* lows, int32_t* volumes) {
    // Static, so the large array stays off the stack; a nested call would overwrite it.
    static int marks[kSeriesEntries * 2];
    const int n = KeyReversalMarks(c, highs, lows, volumes, marks, kSeriesEntries * 2);
    for (int k = 0; k < n; ++k) {
        const bool high = marks[k] > 0;
        const int bar = std::abs(marks[k]);
        if (!s->lineOn[high ? 0 : 1]) continue;
        OverLinePen(s, high ? 0 : 1);
        Circle(OverX(c, bar), Pix(OverY(c, high ? highs[bar] : lows[bar]) + 1), 4);
    }
}

// Clears the figure first, so every early return leaves ok unset. The anchors are settled in any
// mode, since the speed lines need them too; only mode 1 goes on to the three pivots.
void MakeTrident(KWWindowRec* c, StudyRec* s, float* highs, float* lows, int16_t mode, TridentFigure* f) {
    *f = TridentFigure{};
    const bool placed = TridentAnchors(c, s, highs, lows);
    if (mode != 1) return;
    int a, b, cc;
    float pa, pb, pc;
    // High first: A is the earlier high, B the later one and C a low. Searched anchors take the
    // lowest low from A to B, while placed ones keep the low the user chose. Highs at bars 20 and
    // 50 with the lowest low at 35 give A 20, B 50, C 35. The other branch mirrors this with two
    // lows and a high.
    if (s->variant < s->auxWords[0]) {
        if (s->maType < s->variant) {
            std::swap(s->variant, s->maType);
            std::swap(s->levels[0], s->levels[1]);
        }
        if (placed) {
            s->levels[3] = s->levels[2];
            s->auxWords[1] = s->auxWords[0];
        } else {
            Extreme(lows, std::max<int>(1, s->variant), std::min<int>(s->maType, OverLast(c)), false, &s->levels[3],
                    &s->auxWords[1]);
        }
        a = s->variant, pa = s->levels[0];
        b = s->maType, pb = s->levels[1];
        cc = s->auxWords[1], pc = s->levels[3];
    } else {
        if (s->auxWords[1] < s->auxWords[0]) {
            std::swap(s->auxWords[0], s->auxWords[1]);
            std::swap(s->levels[2], s->levels[3]);
        }
        if (placed) {
            s->levels[1] = s->levels[0];
            s->maType = s->variant;
        } else {
            Extreme(highs, std::max<int>(1, s->auxWords[0]), std::min<int>(s->auxWords[1], OverLast(c)), true,
                    &s->levels[1], &s->maType);
        }
        a = s->auxWords[0], pa = s->levels[2];
        b = s->auxWords[1], pb = s->levels[3];
        cc = s->maType, pc = s->levels[1];
    }
    if (!OverBarLoaded(c, a) || !OverBarLoaded(c, b) || !OverBarLoaded(c, cc)) return;
    const Pivot pA = PointOf(c, a, pa), pB = PointOf(c, b, pb), pC = PointOf(c, cc, pc);
    // The median line runs from A through the midpoint of B and C, in pixels. A (100,200), B
    // (180,120) and C (140,160) give the midpoint (160,140) and slope -1.
    const Pivot m{(pB.x + pC.x) / 2, (pB.y + pC.y) / 2};
    // A midpoint straight above or below A would divide by zero in the slope.
    if (m.x == pA.x) return;
    f->ax = pA.x, f->ay = pA.y, f->bx = pB.x, f->by = pB.y, f->cx = pC.x, f->cy = pC.y;
    f->slope = double(m.y - pA.y) / double(m.x - pA.x);
    const int w = std::abs(pC.x - pB.x);
    // The first tine starts 15 bars after A, or at the nearer of B and C if that comes sooner; the
    // second follows by their distance. With A at 100, spacing 4, C at 220 and B at 260, the tines
    // start at 160 and 200.
    const int start = std::min(pA.x + kTineDelay * c->barSpacing, std::min(pB.x, pC.x));
    f->earlierTineX = start;
    f->laterTineX = start + w;
    f->ok = true;
}

void Autotrident(KWWindowRec* c, StudyRec* s, float* highs, float* lows, int16_t mode) {
    TridentFigure f;
    MakeTrident(c, s, highs, lows, mode, &f);
    if (mode != 1) {
        // SpeedLines reads the anchors that MakeTrident has just left in the record, so that call
        // must come first.
        SpeedLines(c, s);
        return;
    }
    if (!f.ok) return;
    const Pivot a{f.ax, f.ay}, b{f.bx, f.by}, cc{f.cx, f.cy};
    OverLine(a.x, a.y, c->plotRight, LineYAt(f.slope, a, c->plotRight));
    const bool bFirst = b.x <= cc.x;
    const Pivot& early = bFirst ? b : cc;
    const Pivot& late = bFirst ? cc : b;
    // Each tine passes through its own pivot with the median's slope, which keeps the three lines
    // parallel even where a tine starts left of its pivot.
    OverLine(f.earlierTineX, LineYAt(f.slope, early, f.earlierTineX), c->plotRight,
             LineYAt(f.slope, early, c->plotRight));
    OverLine(f.laterTineX, LineYAt(f.slope, late, f.laterTineX), c->plotRight, LineYAt(f.slope, late, c->plotRight));
}

void DoTrident(KWWindowRec* c, StudyRec* s) {
    if (!c || !s) return;
    const RGBColor fore = SetUpOver(c, s);
    TakeOverStyles(c, s, overTrident);
    // Set after the styles are taken, so the line is on whatever they held.
    s->lineOn[0] = 1;
    s->drawn = 1;
    OverLinePen(s, 0);
    ClipToStudy(s);
    if (c->bars) Autotrident(c, s, c->bars->high, c->bars->low, 1);
    RestoreOsc(fore);
}

void DoSpeedLines(KWWindowRec* c, StudyRec* s) {
    if (!c || !s) return;
    TakeOverStyles(c, s, overSpeedLines);  // before the set-up, as the trident's are after it
    s->lineOn[0] = 1;
    s->drawn = 1;
    const RGBColor fore = SetUpOver(c, s);
    OverLinePen(s, 0);
    ClipToStudy(s);
    if (c->bars) Autotrident(c, s, c->bars->high, c->bars->low, 0);
    RestoreOsc(fore);
}
