// The runs of the momentum oscillators: stochastics, RSI and KSI, Williams %R and the ultimate
// oscillator; the kernels compute, then each is drawn with its scale and reference levels.
#include "records/barblock.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "studies/paneframe.h"
#include "studies/studykernels.h"
#include "studies/studyprocs.h"

void GetStochastics(KWWindowRec* c, StudyRec* s, float* high, float* low, float* close) {
    SetLabelRect(c, s);
    const int n = int(s->params[0]);
    if (s->computedFrom < 1 || s->firstIndex < s->computedFrom) {
        for (int i = 0; i < 3; ++i)
            if (!ClearStudySeries(s, i)) return;
        ComputeStochastics({.high = high,
                            .low = low,
                            .close = close,
                            .first = s->firstIndex,
                            .last = s->lastIndex,
                            .kPeriod = n,
                            .dPeriod = int(s->params[1]),
                            .slowPeriod = int(s->params[2]),
                            .variant = s->variant,
                            .k = s->series[0],
                            .d = s->series[1],
                            .slowD = s->series[2]});
        s->computedFrom = s->firstIndex;
    }
    if (!s->drawn) return;
    s->scaleMax = 100.0f;
    s->scaleMin = 0.0f;
    SetDefaultLevels(s, 3, 75, 50, 25);
    DrawAScale(s);
    s->firstIndex = c->firstBar;
    ClipToStudy(s);
    if (s->lineOn[0]) {
        SetFirstX(c, s, s->series[0]);
        DrawAnalysisLine(s->series[0], s, 0);
    } else {
        SetFirstX(c, s, s->series[1]);
    }
    if (s->lineOn[1]) DrawAnalysisLine(s->series[1], s, 1);
    if (s->lineOn[2]) DrawAnalysisLine(s->series[2], s, 2);
}

namespace {
// The RSI's and the ultimate oscillator's line 0 from its first value, on a scale of at least
// 28 .. 72, with the levels 70, 50 and 30 unless the chart has levels of its own.
void DrawSeventyThirty(KWWindowRec* c, StudyRec* s) {
    SetFirstX(c, s, s->series[0]);
    FindRange(s, 72, 28);
    SetDefaultLevels(s, 3, 70, 50, 30);
    DrawAScale(s);
    ClipToStudy(s);
    if (s->lineOn[0]) DrawAnalysisLine(s->series[0], s, 0);
}
}  // namespace

// RSI and KSI share the drawing (mode 1 RSI, 0 KSI).
void GetRSI(KWWindowRec* c, StudyRec* s, float* close, int16_t mode) {
    SetLabelRect(c, s);
    const int n = int(s->params[0]);
    const int m = int(s->params[1]);
    if (!ClearStudySeries(s, 0)) return;
    (mode == 1 ? ComputeRSI : ComputeKSI)(close, s->lastIndex, n, s->series[0]);
    s->computedFrom = 0;
    if (!s->drawn) return;
    DrawSeventyThirty(c, s);
    if (s->lineOn[1] && StudySeries(s, 1)) {
        s->series[1][0] = 0.0f;
        GetMovingAverage(s->series[0], s->series[1], int16_t(m), 1, s->firstIndex, s->lastIndex);
        DrawAnalysisLine(s->series[1], s, 1);
    }
}

void GetPctR(KWWindowRec* c, StudyRec* s, float* high, float* low, float* close) {
    SetLabelRect(c, s);
    const int p = int(s->params[0]);
    if (!ClearStudySeries(s, 0)) return;
    // The window starts p + 2 bars before the first bar wanted (the chart's first bar).
    ComputePctR(high, low, close, s->firstIndex + p, s->lastIndex, p, s->series[0]);
    if (!s->drawn) return;
    SetFirstX(c, s, s->series[0]);
    s->lastIndex = int16_t(StudyLast(c));
    FindRange(s, -100, 0);
    SetDefaultLevels(s, 3, -25, -50, -75);
    DrawAScale(s);
    ClipToStudy(s);
    if (s->lineOn[0]) DrawAnalysisLine(s->series[0], s, 0);
}

void GetUltimate(KWWindowRec* c, StudyRec* s, float* high, float* low, float* close) {
    SetLabelRect(c, s);
    for (int i = 0; i < 3; ++i)
        if (!ClearStudySeries(s, i)) return;
    ComputeUltimate(high, low, close, s->lastIndex, s->series[0], s->series[1], s->series[2]);
    if (!s->drawn) return;
    DrawSeventyThirty(c, s);
}
