// Marquee zoom and derived charts: the striped frame over the price plot that the user
// sizes and confirms, and the chart window opened on part of another chart's bars.
#pragma once

#include "charts/chartdefs.h"

// The rectangles the marquee works on while it runs.
struct MarqueeRects {
    Rect plot;       // left 1, top plotTop, right plotRight, bottom paneTop[0]
    Rect marquee;    // only its left and right edges move
    Rect leftZone;   // the left handle; during a whole move, the marquee as it was at the click
    Rect rightZone;  // the right handle
    Rect content;    // 0, 0, contentHeight, contentWidth
};

// The rectangles as the marquee first appears on the chart.
MarqueeRects MarqueeStart(const KWWindowRec* chart);
void KWAnts(WindowRef window);
// One drag of the marquee: mode 0 its left edge, 1 its right edge, 2 the whole of it.
void ActiveAnts(MarqueeRects* rects, KWWindowRec* chart, Point click, int16_t mode);
// Opens a chart window over the source window on the bars between x1 and x2 of its plot.
// The new window, or null when the range holds no bar or no window can be made.
WindowRef CreateAChartFromAnother(WindowRef window, KWWindowRec* chart, int16_t x1, int16_t x2);
// A copy of a chart's record sharing no block with it (bars, studies with their series
// cleared, log-scale table and compare list copied; every other block left out).
KWWindowRec* CopyChartRecord(const KWWindowRec* chart);
