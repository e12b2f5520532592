// Pane procedures of the momentum oscillators: stochastics, RSI and KSI, Williams %R and the
// ultimate oscillator; parameters corrected in the working copy only, the kernels compute.
#include <algorithm>

#include "records/barblock.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "studies/paneframe.h"
#include "studies/studykernels.h"
#include "studies/studyprocs.h"

void DoStochastics(KWWindowRec* c, StudyRec* s) {
    if (!c || !s) return;
    const int p1 = StudyPeriod(StudyParam(c, slotStochPeriod), 2, 13), p2 = StudyPeriod(StudyParam(c, slotStochDPeriod), 2, 3),
              p3 = StudyPeriod(StudyParam(c, slotStochSlowPeriod), 2, 3);
    SetStudyParams(s, p1, p2, p3);
    const PaneFrame f = BeginPane(c, s, underStochastics);
    if (f.drawing) {
        if (f.setUp) {
            for (int i = 0; i < 3; ++i) {
                s->lineSize[i] = 0;
                TakeLineStyle(s, i, int16_t(14 + i));
                s->lineOn[i] = ElementShown(int16_t(14 + i));
            }
            s->variant = g.generalPrefs.studyOptions[2];
        }
        s->firstIndex = BarsBack(c->firstBar, p1 + 1);
        SetStudyLabel(s, "Stoch (", 3, p1, p2, p3);
    } else {
        s->firstIndex = ComputeOnlyFirst(c, 2 * p1);
    }
    if (c->bars) GetStochastics(c, s, c->bars->high, c->bars->low, c->bars->close);
    EndPane(f);
}

void GetStochastics(KWWindowRec* c, StudyRec* s, float* high, float* low, float* close) {
    SetLabelRect(c, s);
    const int n = int(s->params[0]);
    if (s->firstIndex < n + 1) s->firstIndex = int16_t(n + 1);
    if (s->computedFrom < 1 || s->firstIndex < s->computedFrom) {
        for (int i = 0; i < 3; ++i)
            if (!ClearStudySeries(s, i)) return;
        ComputeStochastics({.high = high, .low = low, .close = close, .first = s->firstIndex,
                            .last = s->lastIndex, .kPeriod = n, .dPeriod = int(s->params[1]),
                            .slowPeriod = int(s->params[2]), .variant = s->variant, .k = s->series[0],
                            .d = s->series[1], .slowD = s->series[2]});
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
// RSI (kind 2) and KSI (kind 3) share the procedure and the computation.
void RsiProc(KWWindowRec* c, StudyRec* s, int16_t kind) {
    if (!c || !s) return;
    const bool rsi = kind == underRSI;
    const int p1 = rsi ? StudyPeriod(StudyParam(c, slotRSIPeriod), 2, 11) : StudyPeriod(StudyParam(c, slotKSIPeriod), 3, 11);
    const int p2 = std::clamp<int>(StudyParam(c, rsi ? slotRSIAverage : slotKSIAverage), -kMaxChartBars, kMaxChartBars);
    SetStudyParams(s, p1, p2);
    const PaneFrame f = BeginPane(c, s, kind);
    const int16_t e = rsi ? 17 : 37;
    if (f.drawing) {
        if (f.setUp) {
            s->lineSize[0] = s->lineSize[1] = rsi ? 2 : 0;
            TakeLineStyle(s, 0, e);
            TakeLineStyle(s, 1, int16_t(e + 1));
            s->lineOn[0] = ElementShown(e);
            s->lineOn[1] = ElementShown(int16_t(e + 1)) && (rsi ? p2 > 1 : p2 != 0);
        }
        s->firstIndex = BarsBack(c->firstBar, p1 + 1);
        SetStudyLabel(s, rsi ? "RSI (" : "KSI (", s->lineOn[1] ? 2 : 1, p1, p2);
    } else {
        s->firstIndex = ComputeOnlyFirst(c, (rsi ? 2 : 3) * p1);
        s->params[1] = 0.0f;
    }
    if (c->bars) GetRSI(c, s, c->bars->close, rsi ? 1 : 0);
    EndPane(f);
}
}  // namespace

void DoRSI(KWWindowRec* c, StudyRec* s) { RsiProc(c, s, underRSI); }
void DoKSI(KWWindowRec* c, StudyRec* s) { RsiProc(c, s, underKSI); }

void GetRSI(KWWindowRec* c, StudyRec* s, float* close, int16_t mode) {
    SetLabelRect(c, s);
    const int n = s->params[0] < 2.0f ? 11 : int(s->params[0]);
    const int m = int(s->params[1]);
    s->firstIndex = int16_t(std::max<int>(BarsBack(c->firstBar, n + 1), 1));
    if (!ClearStudySeries(s, 0)) return;
    ComputeRSI(close, s->lastIndex, n, mode, s->series[0]);
    s->computedFrom = 0;
    if (!s->drawn) return;
    SetFirstX(c, s, s->series[0]);
    FindRange(s, 72, 28);
    SetDefaultLevels(s, 3, 70, 50, 30);
    DrawAScale(s);
    ClipToStudy(s);
    if (s->lineOn[0]) DrawAnalysisLine(s->series[0], s, 0);
    if (s->lineOn[1] && StudySeries(s, 1)) {
        s->series[1][0] = 0.0f;
        GetMovingAverage(s->series[0], s->series[1], int16_t(m), 1, s->firstIndex, s->lastIndex);
        DrawAnalysisLine(s->series[1], s, 1);
    }
}

void DoPercentR(KWWindowRec* c, StudyRec* s) {
    if (!c || !s) return;
    const int p1 = StudyPeriod(StudyParam(c, slotPercentRPeriod), 3, 13);
    SetStudyParams(s, p1);
    const PaneFrame f = BeginPane(c, s, underPercentR);
    if (f.drawing) {
        if (f.setUp) {
            s->lineSize[0] = 2;
            TakeLineStyle(s, 0, 57);
            s->lineOn[0] = ElementShown(57);
        }
        s->firstIndex = BarsBack(c->firstBar, p1);
        SetStudyLabel(s, "Williams (", 1, p1);
    } else {
        s->firstIndex = ComputeOnlyFirst(c, 2 * p1);
    }
    if (c->bars) GetPctR(c, s, c->bars->high, c->bars->low, c->bars->close);
    EndPane(f);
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

void DoUltimate(KWWindowRec* c, StudyRec* s) {
    if (!c || !s) return;
    const int p1 = std::clamp<int>(StudyParam(c, slotUltimatePeriod), 0, kMaxChartBars);
    SetStudyParams(s, p1);
    const PaneFrame f = BeginPane(c, s, underUltimate);
    if (f.drawing) {
        if (f.setUp) {
            s->lineSize[0] = 2;
            TakeLineStyle(s, 0, 59);
            s->lineOn[0] = ElementShown(59);
        }
        SetStudyLabelText(s, "Williams ");
    } else {
        s->firstIndex = ComputeOnlyFirst(c, 2 * p1);
    }
    if (c->bars) GetUltimate(c, s, c->bars->high, c->bars->low, c->bars->close);
    EndPane(f);
}

void GetUltimate(KWWindowRec* c, StudyRec* s, float* high, float* low, float* close) {
    SetLabelRect(c, s);
    for (int i = 0; i < 3; ++i)
        if (!ClearStudySeries(s, i)) return;
    ComputeUltimate(high, low, close, s->lastIndex, s->series[0], s->series[1], s->series[2]);
    if (!s->drawn) return;
    SetFirstX(c, s, s->series[0]);
    FindRange(s, 72, 28);
    SetDefaultLevels(s, 3, 70, 50, 30);
    DrawAScale(s);
    ClipToStudy(s);
    if (s->lineOn[0]) DrawAnalysisLine(s->series[0], s, 0);
}
