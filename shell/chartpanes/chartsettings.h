// The chart-settings dialog of one chart and the default-study templates of new charts by
// periodicity; the lower-pane and price-pane dialogs of a chart's double clicks.
#pragma once

#include "platform/types.h"

struct KWWindowRec;

// Dialog 140: edits the default template of each periodicity and re-applies a changed one to
// the open charts of that periodicity. True when any template was saved.
Boolean PreSetCharts();
// Re-applies template 'GNRL' templateId to every open chart of its periodicity.
void ResetChartDefaults(int16_t templateId);
// One pane switch of dialog 139: makes, keeps (marked for recomputation) or frees pane kind.
void AdjustForResestButton(KWWindowRec* chart, int16_t on, int16_t kind);
// Dialog 139 on a bar, candle or line chart: nonzero when anything changed (the caller redraws).
uint8_t ResetCharts(WindowRef window, KWWindowRec* chart);
// Dialog 601 for a double click in the price plot: the chart's page first, an overlay's by
// the pop-up. 1 when something was applied and the chart must be redrawn.
int16_t DoubleClickMain(KWWindowRec* chart);
// Searching from the last shown bar down to the first, the first bar not dated after day; 0
// when there is none.
int16_t FindIndexFromDate(const KWWindowRec* chart, int16_t day);
// Dialog 600 for the pane study under point (none with a page: 0): nonzero when anything was
// changed, on Cancel too, so that the caller redraws.
uint8_t DoubleClickDialog(KWWindowRec* chart, Point point);
