// The runs of the range and power studies: true range against its average, the average true
// range, KMI, and bull power, bear power and KRay over an average of the closes.
#include <algorithm>
#include <cstring>

#include "records/barblock.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "studies/paneframe.h"
#include "studies/studykernels.h"
#include "studies/studyprocs.h"

// Runs the range and power studies by one path: set the label rectangle, clear the series, let a
// kernel fill them from the price bars, then scale and draw. The values are computed before the
// drawn flag is tested, so an undrawn study still has its series filled. The scale has to be found
// before levels, axis and plot, which all use it. The bear run may skip its kernel and take the
// series and scale that the bull run left in its own record, so it depends on that run coming
// first.
void GetTRange(KWWindowRec* c, StudyRec* s, float* high, float* low, float* close) {
    SetLabelRect(c, s);
    // A fraction is cut off, and a period below 1 becomes 10 in the kernel, so 0.5 runs as 10.
    const int n = int(s->params[0]);
    if (!ClearStudySeries(s, 0) || !ClearStudySeries(s, 1)) return;
    ComputeTrueRange(high, low, close, s->lastIndex, n, s->variant, s->series[0], s->series[1]);
    if (!s->drawn) return;
    s->studyLeft = c->plotLeft;
    s->firstIndex = std::max<int16_t>(1, c->firstBar);
    if (s->variant == 2) {
        FindRange(s, -100, 100);
        SettleRange(s);
        const float range = s->scaleMax - s->scaleMin, top = s->scaleMax;
        // Quarter lines inside the range: a scale from 4 to 8 gives levels 7, 6 and 5.
        SetLevels(s, 3, top - range / 4, top - range / 2, top - 3 * range / 4);
    } else {
        FindRange(s, 2, 0);
        // The ratio has fixed levels, as 1 means a bar whose range equals its average.
        SetLevels(s, 4, 3, 2, 1, 0);
    }
    DrawAScale(s);
    ClipToStudy(s);
    if (s->variant == 2) DrawAnalysisLine(s->series[0], s, 0);
    else DrawHistogram(s->series[0], s, 0);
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
        // The kernel left a seed in entry 0, which GetMovingAverage reads as its start marker;
        // zero makes it compute afresh.
        s->series[1][0] = 0.0f;
        GetMovingAverage(s->series[0], s->series[1], int16_t(m), 1, s->firstIndex, s->lastIndex);
        DrawAnalysisLine(s->series[1], s, 1);
    }
}

void GetElder(KWWindowRec* c, StudyRec* s, float* high, float* low, float* close, int16_t mode) {
    SetLabelRect(c, s);
    if (!ClearStudySeries(s, 0) || !ClearStudySeries(s, 1)) return;
    const StudyRec* bull = c->underStudies[underBull];
    // Bear power may borrow only from another record whose second series exists; otherwise it
    // computes its own.
    const bool pair = mode == 2 && bull && bull != s && bull->series[1];
    if (pair) {
        // Bull power ran just before (its kind precedes this one): its low - average is bear power.
        std::memcpy(s->series[0], bull->series[1], sizeof(float) * kSeriesEntries);
        s->scaleMax = bull->scaleMax;
        s->scaleMin = bull->scaleMin;
    } else {
        const StudyRec* averages = c->overStudies[overMovingAverages];
        const float* overlay = averages ? averages->series[0] : nullptr;
        // An existing overlay series replaces the study's own average, and then period and type
        // have no effect. This must come before firstIndex moves to the visible bars.
        ComputePower(high, low, close, s->firstIndex, s->lastIndex, int(s->params[1]), s->maType, overlay, mode,
                     s->series[0], s->series[1]);
    }
    if (!s->drawn) return;
    s->firstIndex = std::max<int16_t>(1, c->firstBar);
    s->lastIndex = int16_t(StudyLast(c));
    if (!pair) {
        FindRange(s, -1000, 1000);
        // The second series is not drawn here, but bear power takes over this scale along with it,
        // so the range must hold both.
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
