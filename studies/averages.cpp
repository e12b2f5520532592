// Overlays that follow the bars: up to three moving averages, volatility bands, a percentage
// envelope, the Keltner channel of the typical price and the Donchian channel.
#include <algorithm>
#include <cmath>

#include "charts/geometry.h"
#include "records/barblock.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "studies/overframe.h"
#include "studies/overlays.h"
#include "studies/paneframe.h"
#include "studies/studykernels.h"

namespace {
// A period as the engine takes it: whole bars, no longer than the bar block.
int16_t Period(float p) { return int16_t(std::clamp<float>(std::trunc(p), 1.0f, float(kMaxChartBars))); }
bool ValidType(int16_t t) { return t >= 1 && t <= 3; }

// The first bar an average computed, when later than firstIndex, becomes the first bar to
// draw; the line's x moves with it so every value stays over its own bar.
void RaiseFirst(const KWWindowRec* c, StudyRec* s, const float* average) {
    // Element 0 of an averaged series is not a bar value but the number of the first bar the
    // average reached.
    const float start = average[0];
    if (!(start > float(s->firstIndex))) return;
    // The cap at one past the last possible bar leaves later drawing loops empty when the average
    // reached no bar in range.
    const int16_t to = int16_t(std::min<float>(start, float(kMaxChartBars + 1)));
    // With firstIndex 10, a start of 15 and a spacing of 4, the left edge moves 20 pixels.
    // firstIndex must change after this line, as the shift is measured from its old value; a
    // second call then finds nothing left to move.
    s->studyLeft = Pix(double(s->studyLeft) + double(to - s->firstIndex) * c->barSpacing);
    s->firstIndex = to;
}

// Stops at the first series that cannot be had, so after false the earlier ones are already
// cleared and the study must not be drawn from them.
bool ClearSeries(StudyRec* s, int count) {
    for (int i = 0; i < count; ++i)
        if (!ClearStudySeries(s, i)) return false;
    return true;
}

// The average of the bands and the envelope, drawn only when no moving-average overlay is.
void DrawBandAverage(const KWWindowRec* c, StudyRec* s) {
    // The moving-average overlay takes precedence, so the chart does not carry a second average
    // beside it.
    if (c->overStudies[overMovingAverages]) return;
    s->lineOn[0] = 1;
    DrawAnalysisLineOver(ScaleTableOf(c), s->series[0], s, 0);
}

// Keeps loops inside both the study's own range and the loaded bars.
int DrawLast(const KWWindowRec* c, const StudyRec* s) { return std::min<int>(s->lastIndex, OverLast(c)); }
}  // namespace

// Works in two modes. Drawing takes styles, periods and the price field from the chart;
// compute-only fills the series for a report with a long and a short average of the close, and
// returns before any pen or clip is touched.
void DoMovingAverages(KWWindowRec* c, StudyRec* s) {
    if (!c || !s) return;
    const bool drawing = g.studyComputeOnly == 0;
    s->params[0] = float(OverParam(c, overMovingAverages, 0));
    s->params[1] = float(OverParam(c, overMovingAverages, 1));
    if (!ValidType(StudyParam(c, slotAverageType2)) || !ValidType(StudyParam(c, slotAverageType3)))
        c->studyParams[slotAverageType2] = c->studyParams[slotAverageType3] = StudyParam(c, slotAverageType);
    const int16_t types[3] = {StudyParam(c, slotAverageType), StudyParam(c, slotAverageType2),
                              StudyParam(c, slotAverageType3)};
    // Compute-only calls keep field 1, which selects the close below.
    int16_t field = 1;
    RGBColor fore{};
    if (drawing) {
        fore = SetUpOver(c, s);
        TakeOverStyles(c, s, overMovingAverages);
        s->params[2] = float(OverParam(c, overMovingAverages, 2));
        field = StudyParam(c, slotAverageField);
    } else {
        // The report's pair: a long average as line 1 and a shorter one as line 2.
        if (s->params[0] < 5) s->params[0] = 20;
        if (s->params[1] < 1) s->params[1] = std::max(1.0f, s->params[0] / 4);
        if (s->params[0] < s->params[1]) std::swap(s->params[0], s->params[1]);
        // A period of 0 switches the third line off in the loop below.
        s->params[2] = 0;
        s->firstIndex = c->firstBar;
        s->lastIndex = c->lastBar;
        // SetUpOver is not called in this mode, so the bar range is set here, and clearing the
        // mark makes the averages be computed afresh.
        s->computedFrom = 0;
    }
    const BarBlock* b = c->bars;
    if (b && OverNeedsRecompute(s)) {
        const int last = OverLast(c);
        s->lineOn[0] = s->lineOn[1] = s->lineOn[2] = 0;
        // Field 4 averages the typical price, which needs series 3 as its source; high 12, low 9
        // and close 12 give 11.
        if (field == 4 && ClearStudySeries(s, 3))
            for (int i = 1; i <= last; ++i) s->series[3][i] = (b->close[i] + b->high[i] + b->low[i]) / 3;
        const float* by3[3] = {b->close, b->low, b->high};
        for (int j = 0; j < 3; ++j) {
            // lineOn was cleared above, so a line skipped here for lack of a period or a series
            // stays undrawn.
            if (!(s->params[j] > 0) || !ClearStudySeries(s, j)) continue;
            const float* source = field == 2 ? b->open : field == 3 ? by3[j] : field == 4 ? s->series[3] : b->close;
            if (!source) continue;
            s->lineOn[j] = 1;
            GetMovingAverage(source, s->series[j], Period(s->params[j]), types[j], s->firstIndex, int16_t(last));
        }
        s->computedFrom = s->firstIndex;
    }
    // The pen colours were saved only when drawing, so a compute-only call must leave before
    // RestoreOsc.
    if (!drawing) return;
    ClipToStudy(s);
    for (int16_t j = 0; j < 3; ++j)
        if (s->lineOn[j]) DrawAnalysisLineOver(ScaleTableOf(c), s->series[j], s, j);
    RestoreOsc(fore);
}

namespace {
// The shared set-up of the bands (6) and the envelope (7): styles, period, width, type and
// the average of the close. False when nothing can be computed.
bool BandAverage(KWWindowRec* c, StudyRec* s, int16_t kind) {
    // Parameter 0 is the period, 1 the average type and 2 the width, which lands in params[1].
    // Three series are cleared, for the average, the upper band and the lower band, and firstIndex
    // may have moved later on return, so callers must read it afterwards.
    TakeOverStyles(c, s, kind);
    s->lineOn[0] = 0;
    s->lineOn[1] = 1;
    const int16_t p = OverParam(c, kind, 0);
    s->params[0] = float(p);
    s->params[1] = float(OverParam(c, kind, 2));
    const int16_t type = OverParam(c, kind, 1);
    if (!c->bars || !ClearSeries(s, 3)) return false;
    GetMovingAverage(c->bars->close, s->series[0], Period(float(p)), type, s->firstIndex, int16_t(OverLast(c)));
    RaiseFirst(c, s, s->series[0]);
    return true;
}
}  // namespace

// The bands stand k standard deviations of the bar midpoints above and below the average of the
// close. The deviation comes from running sums over p + 1 midpoints, so the cost per bar does not
// grow with the period.
void DoVBands(KWWindowRec* c, StudyRec* s) {
    if (!c || !s) return;
    const RGBColor fore = SetUpOver(c, s);
    if (OverNeedsRecompute(s) && BandAverage(c, s, overVBands)) {
        const int p = Period(s->params[0]);
        // The width is in hundredths: 200 means 2 deviations. Anything outside 0.5 to 5 falls back
        // to 2.
        double k = s->params[1] / 100.0;
        if (k < 0.5 || k > 5.0) k = 2.0;
        const float* high = c->bars->high;
        const float* low = c->bars->low;
        float* mid = s->series[0];
        const int last = DrawLast(c, s);
        // Starting early fills the window just in time: with firstIndex 50 and p 20, start is 29,
        // the loop begins at bar 30 and the 21st midpoint arrives at bar 50.
        const int start = std::max(1, s->firstIndex - (p + 1));
        double sum = 0, squares = 0, before = 0;
        int held = 0, level = 0;  // midpoints in a row equal to the one before
        for (int i = start + 1; i <= last; ++i) {
            const double m = (double(high[i]) + low[i]) * 0.5;
            // Counts repeats, so p + 1 equal midpoints bring it to p, the limit tested below.
            level = i > start + 1 && m == before ? level + 1 : 0;
            before = m;
            sum += m;
            squares += m * m;
            ++held;
            double d = 0;
            if (held == p + 1) {
                // Variance as the mean of the squares less the square of the mean. Rounding can
                // leave it slightly negative, hence the test before the square root.
                const double var = squares / (p + 1) - (sum / (p + 1)) * (sum / (p + 1));
                // A window of one midpoint throughout has no deviation, however far the
                // running sums have drifted from its exact totals; they keep their own values.
                if (var > 0 && mid[i] != 0 && level < p) d = k * std::sqrt(var);
                // The oldest midpoint of the window i - p .. i leaves after use, so held drops to
                // p and the next bar fills the window again.
                const int out = i - p;
                const double old = (double(high[out]) + low[out]) * 0.5;
                sum -= old;
                squares -= old * old;
                --held;
            }
            // Until the window is full d is 0 and both bands lie on the average.
            s->series[1][i] = float(mid[i] + d);
            s->series[2][i] = float(mid[i] - d);
        }
        s->computedFrom = s->firstIndex;
    }
    // Needed when the stored series are reused too; right after a computation firstIndex already
    // matches and nothing moves.
    if (s->series[0]) RaiseFirst(c, s, s->series[0]);
    ClipToStudy(s);
    if (s->series[0] && s->series[1] && s->series[2]) {
        DrawBandAverage(c, s);
        OverLinePen(s, 1);
        for (int i = std::max<int>(1, s->firstIndex); i <= DrawLast(c, s); ++i) {
            // A bar whose upper band is not above 0 has no usable value and is passed over.
            if (!(s->series[1][i] > 0)) continue;
            const int x = OverX(c, i);
            const int16_t yU = OverY(c, s->series[1][i]), yL = OverY(c, s->series[2][i]);
            // Each bar gets two short separate ticks, three pixels wide in x, rather than a joined
            // line.
            OverLine(x - 1, yU, x + 1, yU);
            OverLine(x - 1, yL, x + 1, yL);
        }
    }
    RestoreOsc(fore);
}

// Places the envelope at a fixed percentage of the average on either side, so its width grows and
// shrinks with the price level.
void DoPBands(KWWindowRec* c, StudyRec* s) {
    if (!c || !s) return;
    const RGBColor fore = SetUpOver(c, s);
    if (OverNeedsRecompute(s) && BandAverage(c, s, overPBands)) {
        // The width is in hundredths of a percent: 250 gives 0.025, so an average of 40 has bands
        // at 41 and 39.
        const double share = std::trunc(s->params[1]) / 10000.0;
        for (int i = std::max<int>(1, s->firstIndex); i <= DrawLast(c, s); ++i) {
            const float offset = float(s->series[0][i] * share);
            s->series[1][i] = s->series[0][i] + offset;
            s->series[2][i] = s->series[0][i] - offset;
        }
        s->computedFrom = s->firstIndex;
    }
    if (s->series[0]) RaiseFirst(c, s, s->series[0]);
    ClipToStudy(s);
    const int first = std::max<int>(1, s->firstIndex);
    // RaiseFirst can leave firstIndex one past the last possible bar, and the starting levels are
    // read before the loop has tested anything.
    if (s->series[0] && s->series[1] && s->series[2] && first <= kMaxChartBars) {
        DrawBandAverage(c, s);
        OverLinePen(s, 1);
        // Both lines start from the first bar's own levels, so the first segment is flat.
        int16_t prevU = OverY(c, s->series[1][first]), prevL = OverY(c, s->series[2][first]);
        for (int i = first; i <= DrawLast(c, s); ++i) {
            if (!(s->series[1][i] > 0)) continue;
            const int x = OverX(c, i);
            const int16_t yU = OverY(c, s->series[1][i]), yL = OverY(c, s->series[2][i]);
            OverLine(x - c->barSpacing, prevU, x, yU);
            OverLine(x - c->barSpacing, prevL, x, yL);
            prevU = yU;
            prevL = yL;
        }
    }
    RestoreOsc(fore);
}

// Computes everything on each call and keeps no computed-from mark. The channel is the average
// typical price plus and minus the average high-low range, both with the same period and type.
void DoKeltner(KWWindowRec* c, StudyRec* s) {
    if (!c || !s) return;
    const RGBColor fore = SetUpOver(c, s);
    s->overlayState = 0;
    TakeOverStyles(c, s, overKeltner);
    s->lineOn[0] = 1;
    const int16_t p = OverParam(c, overKeltner, 0);
    s->params[0] = float(p);
    const int16_t type = OverParam(c, overKeltner, 1);
    const BarBlock* b = c->bars;
    if (b && ClearSeries(s, 4)) {
        const int last = OverLast(c);
        float* upper = s->series[0];
        float* middle = s->series[1];
        float* lower = s->series[2];
        float* work = s->series[3];
        // The work series serves twice: first as the source of the middle line, then as the
        // average of the ranges.
        for (int i = 1; i <= last; ++i) work[i] = (b->close[i] + b->high[i] + b->low[i]) / 3;
        GetMovingAverage(work, middle, p, type, s->firstIndex, int16_t(last));
        // The upper series holds the plain ranges for now; the last loop replaces them. The middle
        // line must be finished before work is overwritten.
        for (int i = 1; i <= last; ++i) upper[i] = b->high[i] - b->low[i];
        work[0] = 0;
        GetMovingAverage(upper, work, p, type, s->firstIndex, int16_t(last));
        for (int i = 1; i <= last; ++i) {
            // An average typical price of 50 and an average range of 3 give 53 and 47. The old
            // upper[i] is no longer needed here, as its range is already averaged in work.
            upper[i] = middle[i] + work[i];
            lower[i] = middle[i] - work[i];
        }
        ClipToStudy(s);
        for (int j = 0; j < 3; ++j) DrawAnalysisLineOver(ScaleTableOf(c), s->series[j], s, 0);
    }
    RestoreOsc(fore);
}

// Plots the highest high and the lowest low of the last n bars, the current one included, with the
// midline between them.
void DoDonchian(KWWindowRec* c, StudyRec* s) {
    if (!c || !s) return;
    const RGBColor fore = SetUpOver(c, s);
    if (OverNeedsRecompute(s) && c->bars && ClearSeries(s, 3)) {
        TakeOverStyles(c, s, overDonchian);
        s->lineOn[0] = 0;
        s->params[0] = float(StudyParam(c, slotDonchianPeriod));
        const int n = std::min<int>(OverParam(c, overDonchian, 0), kMaxChartBars);
        const float* high = c->bars->high;
        const float* low = c->bars->low;
        for (int i = std::max<int>(1, s->firstIndex); i <= DrawLast(c, s); ++i) {
            // With n 20, bar 50 looks at bars 31 to 50; bar 5 has only bars 1 to 5 and uses that
            // shorter window.
            const int from = std::max(i - n + 1, 1);
            // From the window's first bar, so any price level gives the true extremes.
            float hi = high[from], lo = low[from];
            for (int k = from + 1; k <= i; ++k) {
                hi = std::max(hi, high[k]);
                lo = std::min(lo, low[k]);
            }
            s->series[0][i] = hi;
            s->series[1][i] = lo;
            s->series[2][i] = (hi + lo) * 0.5f;
        }
        s->computedFrom = s->firstIndex;
    }
    ClipToStudy(s);
    for (int j = 0; j < 3; ++j) DrawAnalysisLineOver(ScaleTableOf(c), s->series[j], s, 0);
    RestoreOsc(fore);
}
