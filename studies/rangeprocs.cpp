// Pane procedures of the range and power studies: true range against its average, the
// average true range, KMI, and bull power, bear power and KRay over an average of the closes.
#include <algorithm>
#include <cstring>

#include "records/barblock.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "studies/paneframe.h"
#include "studies/studykernels.h"
#include "studies/studyprocs.h"

namespace {
constexpr int kTrueRangePeriod = 10;
constexpr int kKMIPeriod = 25;

void TrueRangeProc(KWWindowRec* c, StudyRec* s, int16_t kind) {
    if (!c || !s) return;
    const bool atr = kind == underATR;
    const int n = atr ? StudyPeriod(StudyParam(c, slotATRPeriod), 2, 14) : kTrueRangePeriod;
    s->params[0] = float(n);
    const PaneFrame f = BeginPane(c, s, kind);
    const int16_t e = atr ? 68 : 62;
    if (f.drawing && f.setUp) {
        s->lineSize[0] = s->lineSize[1] = 2;
        TakeLineStyle(s, 0, e);
        TakeLineStyle(s, 1, e);
        s->lineColour[1] = g.elemColor[1];
        // The average true range shares true range's colour until it has one of its own.
        if (atr && g.elemColor[68] == 0) s->lineColour[0] = g.elemColor[62];
        s->lineOn[0] = ElementShown(atr && g.elemColor[68] == 0 ? 62 : e);
        s->lineOn[1] = atr ? 0 : 1;
        s->variant = atr ? 2 : 1;
    }
    if (!f.drawing) s->variant = atr ? 2 : 1;
    SetStudyLabelText(s, atr ? "Ave True Range " : "True Range ");
    if (c->bars) GetTRange(c, s, c->bars->high, c->bars->low, c->bars->close);
    EndPane(f);
}

void PowerProc(KWWindowRec* c, StudyRec* s, int16_t kind, int16_t mode) {
    if (!c || !s) return;
    // The average's period is the second parameter, where the settings dialogs and the quick
    // editor look for it; the first stays unused.
    const int period = std::clamp<int>(StudyParam(c, slotAveragePeriod1), 1, kMaxChartBars);
    s->params[1] = float(period);
    s->maType = StudyParam(c, slotAverageType);
    const PaneFrame f = BeginPane(c, s, kind);
    const int16_t e = mode == 3 ? 42 : mode == 1 ? 44 : 45;
    if (f.drawing) {
        if (f.setUp) {
            s->lineSize[0] = s->lineSize[1] = 2;
            TakeLineStyle(s, 0, e);
            s->lineOn[0] = ElementShown(e);
            s->lineOn[1] = 0;
        }
        SetStudyLabelText(s, mode == 3 ? "KRay" : mode == 1 ? "Bull" : "Bear");
    } else {
        s->firstIndex = ComputeOnlyFirst(c, 2 * period);
    }
    if (c->bars) GetElder(c, s, c->bars->high, c->bars->low, c->bars->close, mode);
    EndPane(f);
}
}  // namespace

void DoTrueRange(KWWindowRec* c, StudyRec* s) { TrueRangeProc(c, s, underTrueRange); }
void DoATR(KWWindowRec* c, StudyRec* s) { TrueRangeProc(c, s, underATR); }

void GetTRange(KWWindowRec* c, StudyRec* s, float* high, float* low, float* close) {
    SetLabelRect(c, s);
    int n = int(s->params[0]);
    if (n < 1) n = kTrueRangePeriod;
    s->firstIndex = int16_t(n + 2);
    if (!ClearStudySeries(s, 0) || !ClearStudySeries(s, 1)) return;
    ComputeTrueRange(high, low, close, s->lastIndex, n, s->variant, s->series[0], s->series[1]);
    if (!s->drawn) return;
    s->studyLeft = c->plotLeft;
    s->firstIndex = std::max<int16_t>(1, c->firstBar);
    if (s->variant == 2) {
        FindRange(s, -100, 100);
        SettleRange(s);
        const float range = s->scaleMax - s->scaleMin, top = s->scaleMax;
        SetLevels(s, 3, top - range / 4, top - range / 2, top - 3 * range / 4);
    } else {
        FindRange(s, 2, 0);
        SetLevels(s, 4, 3, 2, 1, 0);
    }
    DrawAScale(s);
    ClipToStudy(s);
    if (s->variant == 2) DrawAnalysisLine(s->series[0], s, 0);
    else DrawHistogram(s->series[0], s, 0);
}

void DoKMI(KWWindowRec* c, StudyRec* s) {
    if (!c || !s) return;
    s->params[0] = float(kKMIPeriod);  // fixed; the chart's stored value is left alone
    const PaneFrame f = BeginPane(c, s, underKMI);
    const int m = int(s->params[1]);
    if (f.drawing) {
        if (f.setUp) {
            s->lineSize[0] = s->lineSize[1] = 0;
            TakeLineStyle(s, 0, 41);
            s->lineOn[0] = 1;
        }
        SetStudyLabel(s, "KMI (", 2, kKMIPeriod, m);
    } else {
        s->firstIndex = 1;
    }
    if (c->bars) GetKMI(c, s, c->bars->high, c->bars->low);
    EndPane(f);
}

void GetKMI(KWWindowRec* c, StudyRec* s, float* high, float* low) {
    SetLabelRect(c, s);
    for (int i = 0; i < 4; ++i)
        if (!ClearStudySeries(s, i)) return;
    ComputeKMI(high, low, s->lastIndex, kKMIPeriod, s->series[0], s->series[1], s->series[2], s->series[3]);
    s->computedFrom = 50;
    if (!s->drawn) return;
    s->firstIndex = std::max<int16_t>(1, c->firstBar);
    FindRange(s, 0, 100);
    SetDefaultLevels(s, 4, 80, 60, 40, 20);
    DrawAScale(s);
    ClipToStudy(s);
    if (s->lineOn[0]) DrawAnalysisLine(s->series[0], s, 0);
    const int m = std::min(int(s->params[1]), kMaxChartBars);
    if (s->lineOn[1] && m > 0) {
        s->series[1][0] = 0.0f;
        GetMovingAverage(s->series[0], s->series[1], int16_t(m), 1, s->firstIndex, s->lastIndex);
        DrawAnalysisLine(s->series[1], s, 1);
    }
}

void DoBull(KWWindowRec* c, StudyRec* s) { PowerProc(c, s, underBull, 1); }
void DoBear(KWWindowRec* c, StudyRec* s) { PowerProc(c, s, underBear, 2); }
void DoKRAY(KWWindowRec* c, StudyRec* s) { PowerProc(c, s, underKRAY, 3); }

void GetElder(KWWindowRec* c, StudyRec* s, float* high, float* low, float* close, int16_t mode) {
    SetLabelRect(c, s);
    if (s->firstIndex < 1) s->firstIndex = 1;
    if (!ClearStudySeries(s, 0) || !ClearStudySeries(s, 1)) return;
    const StudyRec* bull = c->underStudies[underBull];
    const bool pair = mode == 2 && bull && bull != s && bull->series[1];
    if (pair) {
        // Bull power ran just before (its kind precedes this one): its low - average is bear power.
        std::memcpy(s->series[0], bull->series[1], sizeof(float) * kSeriesEntries);
        s->scaleMax = bull->scaleMax;
        s->scaleMin = bull->scaleMin;
    } else {
        const StudyRec* averages = c->overStudies[overMovingAverages];
        const float* overlay = averages ? averages->series[0] : nullptr;
        ComputePower(high, low, close, s->firstIndex, s->lastIndex, int(s->params[1]), s->maType,
                     overlay, mode, s->series[0], s->series[1]);
    }
    if (!s->drawn) return;
    s->firstIndex = std::max<int16_t>(1, c->firstBar);
    s->lastIndex = int16_t(StudyLast(c));
    if (!pair) {
        FindRange(s, -1000, 1000);
        if (mode == 1) WidenRange(s, s->series[1]);
        SettleRange(s);
        if (mode == 3) {
            s->scaleMax += 0.1f;
            s->scaleMin -= 0.15f;
        }
    }
    s->studyRect.right = c->contentWidth;
    ClipToStudy(s);
    DrawHScale(s, 100);
    if (g.savedClipRgn) SetClip(g.savedClipRgn);
    if (!s->lineOn[0]) return;
    if (mode == 3) DrawAnalysisLine(s->series[0], s, 0);
    else DrawHistogram(s->series[0], s, 0);
}
