// The chart renderer: lays out and draws a whole chart off screen, records it as the
// window's picture and copies it to the window; the hit rectangles of the content click.
#pragma once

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

// Drawings of later views, called by style when set: point and figure, compare, regression,
// and the four breadth studies (slot k - 1 of the breadth style 9 + k).
using ChartDrawProc = void (*)(KWWindowRec* chart);
extern ChartDrawProc gDrawPF, gDrawCompare, gDrawRegression;
// The breadth studies of styles 10..13 (index style - 10), installed by the study module;
// the renderer calls them directly with the series record of overlay slot style - 10.
extern StudyProc gBreadthProcs[4];
