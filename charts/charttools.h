// The chart's mouse tools: rubber bands, drawn and drop lines with their removal, the data
// tip and the rubber-band zoom. Each runs its own loop while the button is down.
#pragma once

#include "charts/chartdefs.h"
#include "charts/drawnlines.h"

// The crosshair of a drop line: its point and the rectangle it spans, updated in place.
struct DropLineState {
    Point at;     // v, h
    Rect bounds;  // top, left, bottom, right
};

// Rubber band from start while the button is held: mode 0 a rectangle, 1 a line. The end.
Point mouseDraw(Point start, int16_t mode);
// One step of the crosshair: 2 moved, 1 unchanged, -1 released inside, 0 released outside.
int16_t DropLine(DropLineState* state);
void MouseTrack(KWWindowRec* chart);
void UserDrawsLines(Point start, KWWindowRec* chart);
void UserDropsLines(KWWindowRec* chart);
void DragAndZoom(WindowRef window, Point start, KWWindowRec* chart);
void RemoveManualLine(KWWindowRec* chart, Point point);
void RemoveADropLine(KWWindowRec* chart, Point point);
void ResetChartTools(WindowRef window);

// The data tip's text for bar index and price: the bar's date (and time), or the date the
// bar would have past the newest one, then the price.
void TipText(const KWWindowRec* chart, int16_t index, float price, Str255 out);
// The line to record from a drag of start to end; false when none is (no horizontal move).
bool LineFromDrag(const KWWindowRec* chart, Point start, Point end, ManualLine* line);
