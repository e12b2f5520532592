// The chart renderer: lays out and draws a whole chart off screen, records it as the
// window's picture and copies it to the window; the hit rectangles of the content click.
#pragma once

#include "records/hook.h"
#include "records/studyrec.h"

#include "charts/chartdefs.h"

struct GrafPort;

void Graph(WindowRef window);
// Renders a record into the current port (printing, benchmarks, windowless grabs).
void GraphRecord(KWWindowRec* chart, WindowRef window);
GrafPort* GetMyGWorld(int16_t width, int16_t height);
void BlitzWindow(KWWindowRec* chart, GrafPort* world, WindowRef window);
int32_t KWGraphRenderCount();

// Hit rectangles kept in columnRects: 0 the plot, 1..6 the six zones of the date strip,
// 7..9 the three margins.
constexpr int kPlotRectSlot = 0, kZoneRectSlot = 1, kMarginRectSlot = 7;

// The renderer's procedures of the layers above it, filled once at start-up: the breadth
// studies of styles 10..13 (index style - 10), called directly with the series record of
// overlay slot style - 10. Until then a breadth chart draws no study.
namespace chartdrawstandin {
void NoStudy(KWWindowRec* chart, StudyRec* study);
}
struct ChartDrawProcs {
    KWHook<void(KWWindowRec* chart, StudyRec* study), chartdrawstandin::NoStudy> breadth[4];
};
extern ChartDrawProcs gChartDrawProcs;
