// The frame every lower-pane study follows and the routines that place and draw its results:
// pane geometry, first plotted bar, scale from the data, lines, histograms and reference lines.
#pragma once

#include <cstdint>

#include "records/studyrec.h"
#include "platform/types.h"

#include <initializer_list>

#include "platform/quickdraw.h"

// Pane geometry of kind's pane, the clip saved into g.savedClipRgn, the pane's right and
// bottom edges drawn; returns the foreground colour that was current (for RestoreOsc).
RGBColor SetUpOsc(KWWindowRec* chart, StudyRec* study, int16_t kind);
// The end of a drawing: the saved clip back, a normal pen, the caller's foreground colour.
void RestoreOsc(const RGBColor& fore);
void SetFirstX(KWWindowRec* chart, StudyRec* study, const float* series);
// The scale of series 0: at least top .. bottom; a top below the bottom asks for the bare
// range of the data, from its own first value.
void FindRange(StudyRec* study, float top, float bottom);
void DrawAnalysisLine(const float* series, StudyRec* study, int16_t line);
void DrawHistogram(const float* series, StudyRec* study, int16_t line);
void DrawROCHistogram(const float* series, StudyRec* study);
void DrawAScale(StudyRec* study);
void DrawHScale(StudyRec* study, int16_t unit);
void OverlayGraph(WindowRef window, int16_t kind);

// Shared pieces of the study procedures.
// Series i of the study, allocated zero-filled on first use; null when memory runs out.
float* StudySeries(StudyRec* study, int i);
// Series i cleared (allocated when missing); false when it cannot be had.
bool ClearStudySeries(StudyRec* study, int i);
// Colour, pattern, pen height and width of line from chart element e.
void TakeLineStyle(StudyRec* study, int line, int16_t element);
// An element is shown when its colour is not the background's.
bool ElementShown(int16_t element);
// Entry index of the chart's studyParams (0 when out of range).
int16_t StudyParam(const KWWindowRec* chart, int index);
// The working parameters (params) as floats.
void SetStudyParams(StudyRec* study, int a, int b = 0, int c = 0);
// bar - by, kept inside the 16-bit range.
int16_t BarsBack(int16_t bar, int by);
// A working period: below floor -> replacement, above the bar block's capacity -> capacity.
int StudyPeriod(int value, int floor, int replacement);
// label = name followed by up to three whole numbers separated by "," and a closing ")".
void SetStudyLabel(StudyRec* study, const char* name, int count, int a = 0, int b = 0, int c = 0);
void SetStudyLabelText(StudyRec* study, const char* text);
void SetLabelRect(const KWWindowRec* chart, StudyRec* study);
// Default levels stored (negative count) only while levelCount is 0.
void SetDefaultLevels(StudyRec* study, int count, float a, float b = 0, float c = 0, float d = 0);
void SetLevels(StudyRec* study, int count, float a, float b = 0, float c = 0, float d = 0, float e = 0);
// Largest and smallest finite value of series over firstIndex .. lastIndex into the scale,
// starting from the scale already set.
void WidenRange(StudyRec* study, const float* series);
// The bare range of the series over firstIndex .. lastIndex: the scale starts from their first
// finite value, so that no value lies beyond where it starts; with none it is an empty range
// (top below bottom) for SettleRange.
void DataRangeOf(StudyRec* study, std::initializer_list<const float*> series);
// A scale that found no value (top below bottom) becomes 0 .. 0.
void SettleRange(StudyRec* study);
void ClipToStudy(const StudyRec* study);
// The last bar a study may read: the chart's lastBar inside 0 .. 2000, 0 without bars.
int StudyLast(const KWWindowRec* chart);
// firstIndex of the compute-only run: 1 in the report's full mode (1000), else
// lastBar - span, at least 1.
int16_t ComputeOnlyFirst(const KWWindowRec* chart, int span);

// Steps common to every pane procedure. Drawing: SetUpOsc, and `setUp` when the styles are
// to be taken (computedFrom 0). Compute-only: drawn 0, computedFrom 0, lastIndex = lastBar.
struct PaneFrame {
    bool drawing;
    bool setUp;
    RGBColor fore;
};
PaneFrame BeginPane(KWWindowRec* chart, StudyRec* study, int16_t kind);
void EndPane(const PaneFrame& frame);
