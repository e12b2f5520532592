// The chart settings and their default templates.
#pragma once

#include "platform/types.h"

struct KWWindowRec;

// Runs the preset-charts question; false: nothing changed (until chart settings land).
Boolean PreSetCharts();
// The drawn-line dialog of a double click in the price plot: 1 when the chart must be redrawn.
// 0 until the price-pane settings land.
int16_t DoubleClickMain(KWWindowRec* chart);
// The settings dialog of a double click below the price plot: nonzero when anything changed.
// 0 until the lower-pane settings land.
uint8_t DoubleClickDialog(KWWindowRec* chart, Point point);
// The chart-settings dialog of the strip's middle zone: nonzero when anything changed. 0 until
// the chart-settings dialogs land.
uint8_t ResetCharts(WindowRef window, KWWindowRec* chart);
