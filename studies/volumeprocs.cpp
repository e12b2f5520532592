// The runs of the volume studies: the volume pane with its average and open interest,
// on-balance volume, force index, Williams accumulation-distribution, Chaikin's.
#include <algorithm>
#include <limits>

#include "records/barblock.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "studies/paneframe.h"
#include "studies/studykernels.h"
#include "studies/studyprocs.h"

// Fills the series of a volume study through its Compute routine, then scales and draws them in
// the study's pane. When drawn is off, each run stops after the computing, leaving the series for
// a report. Volume, on-balance volume and Williams keep their results between calls and work them
// again only when computedFrom is unset or the wanted start lies before it; force and Chaikin
// compute every time. The range must be settled before a line or histogram is drawn, as both use
// the study's scale.
void GetVolume(KWWindowRec* c, StudyRec* s, int32_t* volume, int32_t* openInterest) {
    SetLabelRect(c, s);
    const int n = int(s->params[0]);
    if (n < 1) s->lineOn[2] = 0;
    if (s->computedFrom < 1 || s->firstIndex < s->computedFrom) {
        // ComputeVolume writes the down series on falling bars only and then blanks the up series
        // wherever down is not zero, so old values must be cleared first.
        for (int i = 0; i < 4; ++i)
            if (!ClearStudySeries(s, i)) return;
        // A period of 0 makes ComputeVolume skip the average; it is worked only if its line is on
        // or nothing is drawn.
        ComputeVolume(volume, openInterest, c->bars->close, s->firstIndex, s->lastIndex,
                      s->lineOn[2] || !s->drawn ? n : 0, s->series[0], s->series[1], s->series[2], s->series[3]);
        s->computedFrom = s->firstIndex;
    }
    if (!s->drawn || !s->series[0]) return;
    s->firstIndex = std::max<int16_t>(1, c->firstBar);
    s->scaleMax = 0.0f;
    s->scaleMin = 0.0f;
    WidenRange(s, s->series[0]);
    WidenRange(s, s->series[1]);
    // The columns stand on zero, whatever range the two series gave.
    s->scaleMin = 0.0f;
    s->levelCount = 0;
    DrawAScale(s);
    ClipToStudy(s);
    if (s->lineOn[1]) DrawHistogram(s->series[1], s, 1);
    if (s->lineOn[0]) DrawHistogram(s->series[0], s, 0);
    if (s->lineOn[2]) DrawAnalysisLine(s->series[2], s, 2);
    if (s->lineOn[3]) {
        // The open interest has a scale of its own: bars that traded only, the lowest from the
        // first of them (a start of its own would stand as the lowest of any larger interest).
        float top = 0.0f, bottom = std::numeric_limits<float>::infinity();
        for (int i = std::max<int>(1, s->firstIndex); i <= s->lastIndex; ++i) {
            top = std::max(top, s->series[3][i]);
            if (volume[i] > 0) bottom = std::min(bottom, s->series[3][i]);
        }
        s->scaleMax = top;
        // With no traded bar in view, bottom is still infinite and zero takes its place. The
        // volume scale is already drawn, so changing the limits here affects only the open
        // interest line.
        s->scaleMin = bottom > top ? 0.0f : bottom;
        if (s->scaleMax > 0.0f) DrawAnalysisLine(s->series[3], s, 3);
    }
}

void GetOBV(KWWindowRec* c, StudyRec* s, float* close, int32_t* volume) {
    SetLabelRect(c, s);
    if (s->computedFrom < 1 || s->firstIndex < s->computedFrom) {
        if (!ClearStudySeries(s, 0)) return;
        // The total runs from the start of the data, not from firstIndex, so its level does not
        // depend on where the chart begins.
        ComputeOBV(close, volume, s->lastIndex, s->series[0]);
        s->computedFrom = s->firstIndex;
    }
    if (!s->drawn || !s->series[0]) return;
    ClipToStudy(s);
    if (s->lineOn[0]) {
        s->firstIndex = std::max<int16_t>(1, c->firstBar);
        FindRange(s, -100000, 100000);
        SettleRange(s);
        DrawAScale(s);
        ClipToStudy(s);
        DrawAnalysisLine(s->series[0], s, 0);
    }
    // The average is drawn on the scale settled for the main line; a period below 1 draws none.
    const int m = int(s->params[0]);
    if (s->lineOn[1] && StudySeries(s, 1)) {
        s->series[1][0] = 0.0f;
        if (m > 0) {
            GetMovingAverage(s->series[0], s->series[1], int16_t(m), 1, s->firstIndex, s->lastIndex);
            DrawAnalysisLine(s->series[1], s, 1);
        }
    }
}

void GetForce(KWWindowRec* c, StudyRec* s, int32_t* volume, float* close) {
    SetLabelRect(c, s);
    // ComputeForce sums raw bars 1 to n for its first average even when it starts later, so the
    // bars before firstIndex must read as zero.
    if (!ClearStudySeries(s, 0) || !ClearStudySeries(s, 1)) return;
    ComputeForce(volume, close, s->firstIndex, s->lastIndex, int(s->params[0]), s->series[0], s->series[1]);
    if (!s->drawn) return;
    s->firstIndex = std::max<int16_t>(1, c->firstBar);
    FindRange(s, -100000, 100000);
    SettleRange(s);
    ClipToStudy(s);
    DrawHistogram(s->series[0], s, 0);
}

void GetWilliamsAD(KWWindowRec* c, StudyRec* s, float* high, float* low, float* close) {
    SetLabelRect(c, s);
    if (s->computedFrom < 1 || s->firstIndex < s->computedFrom) {
        if (!ClearStudySeries(s, 0)) return;
        ComputeWilliamsAD(high, low, close, s->lastIndex, s->series[0]);
        // The total covers every bar from the start, so an earlier first bar later on needs no new
        // run.
        s->computedFrom = 1;
    }
    if (!s->drawn || !s->series[0]) return;
    s->firstIndex = std::max<int16_t>(1, c->firstBar);
    FindRange(s, -100000, 100000);
    SettleRange(s);
    DrawAScale(s);
    ClipToStudy(s);
    if (s->lineOn[0]) DrawAnalysisLine(s->series[0], s, 0);
}

void GetChaiken(KWWindowRec* c, StudyRec* s, int32_t* volume, float* close, float* low, float* high) {
    SetLabelRect(c, s);
    const int n = int(s->params[0]);
    if (!ClearStudySeries(s, 0) || !ClearStudySeries(s, 1)) return;
    // Drawing starts n + 1 bars before the chart's first bar; the report from its own start.
    const int wanted = s->drawn ? c->firstBar : s->firstIndex + n + 1;
    // ComputeChaiken steps back n + 1 bars from wanted. With n 21 and first bar 100 it starts at
    // 78 and has its first average at 99; undrawn, the n + 1 added above cancels this and it
    // starts at firstIndex.
    ComputeChaiken(volume, close, low, high, wanted, s->lastIndex, n, s->series[0], s->series[1]);
    if (!s->drawn) return;
    FindRange(s, -100000, 100000);
    SettleRange(s);
    DrawHScale(s, 1);
    ClipToStudy(s);
    s->firstIndex = std::max<int16_t>(1, c->firstBar);
    DrawHistogram(s->series[0], s, 0);
}
