// Pane procedures of the direction and rate-of-change studies: DMI with ADX and ADXR, rate
// of change, MACD, TRIX and CCI, each drawn with its scale and reference levels.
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
int Capped(int v) { return std::clamp(v, -kMaxChartBars, kMaxChartBars); }
// A period of 0 (or below) is replaced in the working copy only.
int PeriodOr(int v, int replacement) { return v <= 0 ? replacement : std::min(v, kMaxChartBars); }
// Multiples of 1,000 at or above v.
double RaiseThousand(double v) { return std::ceil(v / 1000.0) * 1000.0; }
}  // namespace

void DoDMI(KWWindowRec* c, StudyRec* s) {
    if (!c || !s) return;
    const int n = PeriodOr(StudyParam(c, slotDMIPeriod), 11);
    SetStudyParams(s, n);
    const PaneFrame f = BeginPane(c, s, underDMI);
    if (f.drawing) {
        const int16_t e[4] = {26, 24, 25, 27};
        if (f.setUp)
            for (int i = 0; i < 4; ++i) {
                TakeLineStyle(s, i, e[i]);
                s->lineOn[i] = ElementShown(e[i]);
            }
        for (int i = 0; i < 4; ++i) s->lineSize[i] = 0;
        s->firstIndex = BarsBack(c->firstBar, 2 * n + 1);
        SetStudyLabel(s, "DMI (", 1, n);
    } else {
        s->firstIndex = ComputeOnlyFirst(c, 4 * n);
    }
    if (c->bars) GetDMI(c, s, c->bars->high, c->bars->low, c->bars->close);
    EndPane(f);
}

void GetDMI(KWWindowRec* c, StudyRec* s, float* high, float* low, float* close) {
    SetLabelRect(c, s);
    const int n = int(s->params[0]);
    if (s->firstIndex < 1) s->firstIndex = 1;
    if (s->computedFrom < 1) {
        for (int i = 0; i < 4; ++i)
            if (!ClearStudySeries(s, i)) return;
        ComputeDMI(high, low, close, s->lastIndex, n, s->series[0], s->series[1], s->series[2], s->series[3]);
        s->computedFrom = 50;
    }
    if (!s->drawn || !s->series[0]) return;
    SetFirstX(c, s, s->series[1]);
    s->scaleMax = -100000.0f;
    s->scaleMin = 100000.0f;
    for (int i = 0; i < 3; ++i) WidenRange(s, s->series[i]);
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

void DoROC(KWWindowRec* c, StudyRec* s) {
    if (!c || !s) return;
    const int p = StudyPeriod(StudyParam(c, slotROCPeriod), 2, 10);
    int m = StudyPeriod(StudyParam(c, slotROCAverage), 0, 0);
    SetStudyParams(s, p, m);
    const PaneFrame f = BeginPane(c, s, underROC);
    if (f.drawing) {
        if (f.setUp) {
            s->lineSize[0] = s->lineSize[1] = 2;
            TakeLineStyle(s, 0, 22);
            TakeLineStyle(s, 1, 23);
            s->lineOn[0] = ElementShown(22);
            s->lineOn[1] = ElementShown(23) && m > 1;
            s->variant = g.generalPrefs.studyOptions[1];
            s->levelCount = 0;
        }
        s->firstIndex = BarsBack(c->firstBar, p + m + 1);
        SetStudyLabel(s, "ROC (", s->lineOn[1] ? 2 : 1, p, m);
    } else {
        s->firstIndex = ComputeOnlyFirst(c, 2 * p);
        s->params[1] = 0.0f;
    }
    if (c->bars) GetROC(c, s, c->bars->close);
    EndPane(f);
}

void GetROC(KWWindowRec* c, StudyRec* s, float* close) {
    SetLabelRect(c, s);
    const int p = int(s->params[0]), m = int(s->params[1]);
    if (s->firstIndex < 1) s->firstIndex = 1;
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
    const float margin = (s->scaleMax - s->scaleMin) * 0.02f;
    s->scaleMax += margin;
    s->scaleMin -= margin;
    if (s->levelCount == 0.0f) {
        const double top = RaiseThousand(std::trunc(double(s->scaleMax) * 100.0));
        const double step = RaiseThousand(std::trunc((top - double(s->scaleMin) * 100.0) / 5.0));
        const double top100 = std::trunc(top / 100.0), step100 = std::trunc(step / 100.0);
        for (int k = 0; k < 5; ++k) s->levels[k] = float(top100 - (k + 1) * step100);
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

void DoMACD(KWWindowRec* c, StudyRec* s) {
    if (!c || !s) return;
    // Periods not yet set (0, or the 1 the Analysis menu makes of a 0 signal period) are the
    // usual 9, 12 and 26 in the working copy: averages of no length give a flat pane.
    const int sig = StudyPeriod(StudyParam(c, slotMACDSignal), 2, 9), a = StudyPeriod(StudyParam(c, slotMACDFast), 1, 12),
              b = StudyPeriod(StudyParam(c, slotMACDSlow), 1, 26);
    SetStudyParams(s, sig, a, b);
    const PaneFrame f = BeginPane(c, s, underMACD);
    if (f.drawing) {
        if (f.setUp) {
            for (int i = 0; i < 3; ++i) {
                s->lineSize[i] = 3;
                TakeLineStyle(s, i, int16_t(19 + i));
                s->lineOn[i] = ElementShown(int16_t(19 + i));
            }
            s->variant = g.generalPrefs.studyOptions[0];
            const int16_t type = g.generalPrefs.studyOptions[3];
            s->maType = type >= 1 && type <= 3 ? type : 7;
        }
        SetStudyLabel(s, "MACD (", 3, sig, a, b);
    } else {
        s->firstIndex = 1;
    }
    if (c->bars) GetMACD(c, s, c->bars->close);
    EndPane(f);
}

void GetMACD(KWWindowRec* c, StudyRec* s, float* close) {
    SetLabelRect(c, s);
    for (int i = 0; i < 3; ++i)
        if (!ClearStudySeries(s, i)) return;
    ComputeMACD(close, s->lastIndex, int(s->params[1]), int(s->params[2]), int(s->params[0]),
                s->series[0], s->series[1], s->series[2]);
    s->computedFrom = 50;
    if (!s->drawn) return;
    s->scaleMax = -1000.0f;
    s->scaleMin = 1000.0f;
    s->firstIndex = std::max<int16_t>(1, c->firstBar);
    const bool lines = s->variant == 2;
    if (lines) {
        WidenRange(s, s->series[1]);
        WidenRange(s, s->series[2]);
    } else {
        WidenRange(s, s->series[0]);
    }
    SettleRange(s);
    DrawHScale(s, 1000);
    ClipToStudy(s);
    s->lineOn[0] = !lines;
    s->lineOn[1] = s->lineOn[2] = lines;
    if (lines) {
        DrawAnalysisLine(s->series[1], s, 1);
        DrawAnalysisLine(s->series[2], s, 2);
    } else {
        DrawHistogram(s->series[0], s, 0);
    }
}

void DoTRIX(KWWindowRec* c, StudyRec* s) {
    if (!c || !s) return;
    const int n = StudyPeriod(StudyParam(c, slotTRIXPeriod), 2, 9), m = StudyPeriod(StudyParam(c, slotTRIXSignal), 2, 12);
    SetStudyParams(s, n, m);
    const PaneFrame f = BeginPane(c, s, underTRIX);
    if (f.drawing) {
        if (f.setUp) {
            s->lineSize[0] = s->lineSize[1] = 2;
            TakeLineStyle(s, 0, 60);
            TakeLineStyle(s, 1, 63);
            s->lineOn[0] = ElementShown(60);
            s->lineOn[1] = ElementShown(63);
        }
        SetStudyLabel(s, "TRIX (", 2, n, m);
    } else {
        s->firstIndex = 1;
        s->lineOn[1] = 1;
    }
    if (c->bars) GetTRIX(c, s, c->bars->close);
    EndPane(f);
}

void GetTRIX(KWWindowRec* c, StudyRec* s, float* close) {
    SetLabelRect(c, s);
    s->firstIndex = 1;
    s->lastIndex = int16_t(StudyLast(c));
    const int n = int(s->params[0]);
    if (!ClearStudySeries(s, 0) || !ClearStudySeries(s, 1)) return;
    ComputeTRIX(close, s->lastIndex, n, int(s->params[1]), s->lineOn[1] != 0, s->series[0], s->series[1]);
    s->computedFrom = 50;
    if (!s->drawn) return;
    // The warm-up of the three averages is left out of the plot.
    const int from = std::max<int>(c->firstBar, std::min(3 * n, int(s->lastIndex)) + 1);
    const int16_t left = s->studyLeft;
    s->studyLeft = ClampToI16(double(left) + double(from - c->firstBar) * s->studySpacing);
    s->firstIndex = int16_t(std::min(from, kMaxChartBars + 1));
    s->scaleMax = -1000.0f;
    s->scaleMin = 1000.0f;
    WidenRange(s, s->series[0]);
    SettleRange(s);
    s->scaleMax += 0.01f;
    s->scaleMin -= 0.01f;
    SetLevels(s, 1, 100);
    const int16_t plotX = s->studyLeft;
    s->studyLeft = left;
    DrawAScale(s);
    s->studyLeft = plotX;
    ClipToStudy(s);
    if (s->lineOn[0]) DrawAnalysisLine(s->series[0], s, 0);
    if (s->lineOn[1]) DrawAnalysisLine(s->series[1], s, 1);
}

void DoCCI(KWWindowRec* c, StudyRec* s) {
    if (!c || !s) return;
    const int n = PeriodOr(StudyParam(c, slotCCIPeriod), 11), m = Capped(StudyParam(c, slotCCIAverage));
    SetStudyParams(s, n, m);
    const PaneFrame f = BeginPane(c, s, underCCI);
    if (f.drawing) {
        if (f.setUp) {
            s->lineSize[0] = s->lineSize[1] = 1;
            TakeLineStyle(s, 0, 39);
            TakeLineStyle(s, 1, 40);
            s->lineOn[0] = ElementShown(39);
            s->lineOn[1] = ElementShown(40) && m > 1;
        }
        SetStudyLabel(s, "CCI (", s->lineOn[1] ? 2 : 1, n, m);
    } else {
        s->firstIndex = 1;
        s->params[1] = 0.0f;
    }
    if (c->bars) GetCCI(c, s, c->bars->high, c->bars->low, c->bars->close);
    EndPane(f);
}

void GetCCI(KWWindowRec* c, StudyRec* s, float* high, float* low, float* close) {
    SetLabelRect(c, s);
    if (s->computedFrom < 1 || s->firstIndex < s->computedFrom) {
        for (int i = 0; i < 4; ++i)
            if (!ClearStudySeries(s, i)) return;
        ComputeCCI(high, low, close, s->lastIndex, int(s->params[0]), s->series[0], s->series[1],
                   s->series[2], s->series[3]);
        s->computedFrom = 50;
    }
    if (!s->drawn || !s->series[0]) return;
    SetFirstX(c, s, s->series[0]);
    FindRange(s, -300, 300);
    SettleRange(s);
    SetDefaultLevels(s, 3, 100, 0, -100);
    DrawAScale(s);
    ClipToStudy(s);
    if (s->lineOn[0]) DrawAnalysisLine(s->series[0], s, 0);
    const int m = int(s->params[1]);
    if (s->lineOn[1] && m > 1) {
        s->series[1][0] = 0.0f;
        GetMovingAverage(s->series[0], s->series[1], int16_t(m), 1, s->firstIndex, s->lastIndex);
        DrawAnalysisLine(s->series[1], s, 1);
    }
}
