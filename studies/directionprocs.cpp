// The runs of the direction and rate-of-change studies: DMI with ADX and ADXR, rate of change,
// MACD, TRIX and CCI, each drawn with its scale and reference levels.
#include <algorithm>
#include <cmath>

#include "charts/chartdefs.h"
#include "records/barblock.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "studies/paneframe.h"
#include "studies/studykernels.h"
#include "studies/studyprocs.h"

namespace {
// Multiples of 1,000 at or above v.
double RaiseThousand(double v) { return std::ceil(v / 1000.0) * 1000.0; }
}  // namespace

// The series are worked out only while computedFrom is below 1, and the drawing steps run on every
// call. If ClearStudySeries fails for one series, the run returns before the marker is set, so the
// next call tries again.
void GetDMI(KWWindowRec* c, StudyRec* s, float* high, float* low, float* close) {
    SetLabelRect(c, s);
    const int n = int(s->params[0]);
    if (s->computedFrom < 1) {
        for (int i = 0; i < 4; ++i)
            if (!ClearStudySeries(s, i)) return;
        ComputeDMI(high, low, close, s->lastIndex, n, s->series[0], s->series[1], s->series[2], s->series[3]);
        // Any value of 1 or more stops the next call from computing again. Code that changes the
        // bars or the period has to bring computedFrom back below 1, or the old series stay on
        // screen.
        s->computedFrom = 50;
    }
    // This test comes after the computation, so the series are up to date even when the study is
    // not drawn.
    if (!s->drawn || !s->series[0]) return;
    SetFirstX(c, s, s->series[1]);
    // The range takes in series 0 to 2 only; series 3 is drawn on the same scale but does not
    // widen it.
    DataRangeOf(s, {s->series[0], s->series[1], s->series[2]});
    SettleRange(s);
    s->scaleMax += 2.0f;
    s->scaleMin -= 2.0f;
    SetDefaultLevels(s, 3, 60, 40, 20);
    DrawAScale(s);
    ClipToStudy(s);
    SetFirstX(c, s, s->series[1]);
    if (s->lineOn[1]) DrawAnalysisLine(s->series[1], s, 1);
    if (s->lineOn[2]) DrawAnalysisLine(s->series[2], s, 2);
    if (s->lineOn[0]) DrawAnalysisLine(s->series[0], s, 0);
    if (s->lineOn[3]) DrawAnalysisLine(s->series[3], s, 3);
}

// Series 0 is the rate of change over p bars and series 1 its average over m bars. With m at 0 or
// below no average is taken, and series 1 stays as ClearStudySeries left it.
void GetROC(KWWindowRec* c, StudyRec* s, float* close) {
    SetLabelRect(c, s);
    const int p = int(s->params[0]), m = int(s->params[1]);
    // The results reach back only to computedFrom, so a start to the left of it needs a new
    // computation. After a run from bar 200, a firstIndex of 150 computes again, while 300 uses
    // what is there.
    if (s->computedFrom < 1 || s->firstIndex < s->computedFrom) {
        if (!ClearStudySeries(s, 0) || !ClearStudySeries(s, 1)) return;
        ComputeROC(close, s->firstIndex, s->lastIndex, p, s->series[0]);
        if (m > 0) GetMovingAverage(s->series[0], s->series[1], int16_t(m), 1, s->firstIndex, s->lastIndex);
        s->computedFrom = s->firstIndex;
    }
    if (!s->drawn || !s->series[0]) return;
    s->firstIndex = std::max<int16_t>(1, c->firstBar);
    FindRange(s, -1000, 1000);
    SettleRange(s);
    // The margin is taken before either end moves, so both get the same 2 percent of the spread:
    // -10 to 15 becomes -10.5 to 15.5.
    const float margin = (s->scaleMax - s->scaleMin) * 0.02f;
    s->scaleMax += margin;
    s->scaleMin -= margin;
    if (s->levelCount == 0.0f) {
        // The levels are worked out in hundredths so that they fall on multiples of 10. A scale of
        // -10.5 to 15.5 gives top 2000 (from 1550) and step 1000 (from 3050 / 5 = 610), hence
        // levels 10, 0, -10, -20 and -30.
        const double top = RaiseThousand(std::trunc(double(s->scaleMax) * 100.0));
        const double step = RaiseThousand(std::trunc((top - double(s->scaleMin) * 100.0) / 5.0));
        const double top100 = std::trunc(top / 100.0), step100 = std::trunc(step / 100.0);
        for (int k = 0; k < 5; ++k) s->levels[k] = float(top100 - (k + 1) * step100);
        // Being nonzero, this count keeps the block from running again, so the levels then hold
        // even if the scale changes.
        s->levelCount = -4;
    }
    DrawAScale(s);
    ClipToStudy(s);
    if (s->lineOn[0]) {
        if (s->variant == 2) DrawAnalysisLine(s->series[0], s, 0);
        else DrawROCHistogram(s->series[0], s);
    }
    if (s->lineOn[1]) DrawAnalysisLine(s->series[1], s, 1);
}

// Computed on every call, whatever computedFrom holds. Variant 2 shows series 1 and 2 as lines;
// any other variant shows series 0 as a histogram.
void GetMACD(KWWindowRec* c, StudyRec* s, float* close) {
    SetLabelRect(c, s);
    for (int i = 0; i < 3; ++i)
        if (!StudySeries(s, i)) return;  // every entry is written below
    ComputeMACD(close, s->lastIndex, int(s->params[1]), int(s->params[2]), int(s->params[0]), s->series[0],
                s->series[1], s->series[2]);
    s->computedFrom = 50;
    if (!s->drawn) return;
    s->firstIndex = std::max<int16_t>(1, c->firstBar);
    const bool lines = s->variant == 2;
    // Only what will be drawn sets the range, so the hidden series cannot flatten the visible one.
    if (lines) DataRangeOf(s, {s->series[1], s->series[2]});
    else DataRangeOf(s, {s->series[0]});
    SettleRange(s);
    DrawHScale(s, 1000);
    ClipToStudy(s);
    // The variant decides these switches, so whatever they held before the call is overwritten.
    s->lineOn[0] = !lines;
    s->lineOn[1] = s->lineOn[2] = lines;
    if (lines) {
        DrawAnalysisLine(s->series[1], s, 1);
        DrawAnalysisLine(s->series[2], s, 2);
    } else {
        DrawHistogram(s->series[0], s, 0);
    }
}

void GetTRIX(KWWindowRec* c, StudyRec* s, float* close) {
    SetLabelRect(c, s);
    const int n = int(s->params[0]);
    if (!ClearStudySeries(s, 0) || !ClearStudySeries(s, 1)) return;
    ComputeTRIX(close, s->lastIndex, n, int(s->params[1]), s->lineOn[1] != 0, s->series[0], s->series[1]);
    s->computedFrom = 50;
    if (!s->drawn) return;
    // The warm-up of the three averages is left out of the plot.
    const int from = std::max<int>(c->firstBar, std::min(3 * n, int(s->lastIndex)) + 1);
    // The left edge is moved for the plot alone; the pane's own edge is kept for drawing the
    // scale.
    const int16_t left = s->studyLeft;
    // The plot moves right by one spacing for each bar left out. With n = 12, firstBar = 1 and a
    // spacing of 4, from is 37 and the shift is 36 x 4 = 144.
    s->studyLeft = ClampToI16(double(left) + double(from - c->firstBar) * s->studySpacing);
    // The bound is applied before the narrowing to 16 bits. On a chart shorter than the warm-up,
    // from lies past lastIndex.
    s->firstIndex = int16_t(std::min(from, kMaxChartBars + 1));
    DataRangeOf(s, {s->series[0]});
    SettleRange(s);
    s->scaleMax += 0.01f;
    s->scaleMin -= 0.01f;
    SetLevels(s, 1, 100);
    const int16_t plotX = s->studyLeft;
    // The scale is drawn from the pane's own left edge, then the shifted edge is put back for the
    // lines.
    s->studyLeft = left;
    DrawAScale(s);
    s->studyLeft = plotX;
    ClipToStudy(s);
    if (s->lineOn[0]) DrawAnalysisLine(s->series[0], s, 0);
    if (s->lineOn[1]) DrawAnalysisLine(s->series[1], s, 1);
}

void GetCCI(KWWindowRec* c, StudyRec* s, float* high, float* low, float* close) {
    SetLabelRect(c, s);
    // Computed on every call: the first bar is 1, before the marker.
    for (int i = 0; i < 4; ++i)
        if (!ClearStudySeries(s, i)) return;
    ComputeCCI(high, low, close, s->lastIndex, int(s->params[0]), s->series[0], s->series[1], s->series[2],
               s->series[3]);
    s->computedFrom = 50;
    if (!s->drawn || !s->series[0]) return;
    SetFirstX(c, s, s->series[0]);
    FindRange(s, -300, 300);
    SettleRange(s);
    SetDefaultLevels(s, 3, 100, 0, -100);
    DrawAScale(s);
    ClipToStudy(s);
    if (s->lineOn[0]) DrawAnalysisLine(s->series[0], s, 0);
    const int m = int(s->params[1]);
    // A period of 1 would only repeat the index itself, so the average starts at 2.
    if (s->lineOn[1] && m > 1) {
        // ComputeCCI was also given series 1, so the average can go into it only after that call
        // has finished.
        s->series[1][0] = 0.0f;
        GetMovingAverage(s->series[0], s->series[1], int16_t(m), 1, s->firstIndex, s->lastIndex);
        DrawAnalysisLine(s->series[1], s, 1);
    }
}
