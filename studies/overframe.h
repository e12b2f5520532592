// The frame every overlay study follows: price-plot geometry, the line drawer over the
// prices, the one table of overlay kinds (parameters, elements, styles, recompute rules).
#pragma once

#include <cstdint>
#include <span>

#include "charts/chartdefs.h"
#include "platform/quickdraw.h"
#include "records/studyrec.h"

// When a kind copies its line styles from the element tables.
enum OverStyleRule : int16_t {
    stylesWhenFresh,     // only while computedFrom is 0
    stylesEveryDrawing,  // on every drawing call
    stylesOnRecompute,   // whenever the series are computed again
    stylesEveryCall,
    stylesNone,
};
// lineSize: a whole number, a fixed price format, the chart's format, or left alone.
enum OverSizeRule : int16_t { sizeWhole, sizeTwo, sizeChartFormat, sizeUnset };

// A stored setting and its correction: outside low .. high (or, zeroOnly, exactly 0) it takes
// the replacement, stored back into the chart's block only where writeBack says.
struct OverParamRule {
    int16_t index;  // -1: none
    int16_t low, high, replacement;
    bool zeroOnly, writeBack;
};

struct OverKindInfo {
    int16_t kind;
    StudyProc proc;
    OverParamRule params[3];
    int16_t elements[4];  // element of each line; 0 none
    OverSizeRule size;
    OverStyleRule styles;
    bool keepsComputedFrom;  // computedFrom = firstIndex after a recompute (else every call)
    bool computeOnly;        // has a compute-only result for the reports
};

// The overlay kinds with a procedure; the entry of a kind, null for the empty kinds (14-18, 20-24).
std::span<const OverKindInfo> OverKinds();
const OverKindInfo* OverKind(int16_t kind);

// Price-plot geometry into the study, the caller's clip kept in g.savedClipRgn; returns the
// foreground colour to restore (RestoreOsc).
RGBColor SetUpOver(KWWindowRec* chart, StudyRec* study);
// The clip and colour kept by the kinds that set up their own geometry.
RGBColor SaveOverState();
// studyRect = the price plot (plotLeft, plotTop, plotRight, entry 0 of paneTop).
void SetPlotRect(const KWWindowRec* chart, StudyRec* study);
// The set-up of the kinds that skip SetUpOver (Gann, stop-and-reverse, cycles): clip and
// colour kept, studyRect = the price plot and clipped to; returns the colour to restore.
RGBColor BeginPlotClip(const KWWindowRec* chart, StudyRec* study);
// plotLeft, plotRight, barSpacing, firstBar and lastBar into the study, drawn = 1.
void CopyPlotGeometry(const KWWindowRec* chart, StudyRec* study);
// Draws a series over the prices from firstIndex to lastIndex; scale is the chart's log
// table or null. Values that are not finite break the line.
void DrawAnalysisLineOver(const ScaleSegmentTable* scale, const float* series, StudyRec* study, int16_t line);

// Styles of every line of the kind from its elements, and its lineSize rule.
void TakeOverStyles(const KWWindowRec* chart, StudyRec* study, int16_t kind);
// Setting p of the kind's table, corrected (and written back where the table says).
int16_t OverParam(KWWindowRec* chart, int16_t kind, int p);
// The recompute rule: computedFrom below 1 or firstIndex below it.
bool OverNeedsRecompute(const StudyRec* study);
// The pen of line j of the study.
void OverLinePen(const StudyRec* study, int16_t line);

// Chart transforms kept inside the pixel range whatever the bar or price.
int16_t OverX(const KWWindowRec* chart, int bar);
int16_t OverY(const KWWindowRec* chart, float price);
// A truncated pixel from a real value, NaN 0, kept inside the i16 range.
inline int16_t Pix(double v) { return ClampToI16(v); }
// Bars the overlay may read: firstBar .. lastBar kept inside 1 .. 2000 (first > last: none).
int OverFirst(const KWWindowRec* chart);
int OverLast(const KWWindowRec* chart);
// A bar number that names a loaded bar.
bool OverBarLoaded(const KWWindowRec* chart, int bar);
// Line from a to b with both ends clamped to the pixel range.
void OverLine(int ax, int ay, int bx, int by);
