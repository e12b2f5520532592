// A chart's window of bars moved to a start or end day or by the shift unit, paging the
// loaded records of the data file back or forward when the day lies outside them.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct KWWindowRec;

// Each leaves the chart marked for a rebuild and its studies for recomputation; the caller
// redraws. 0, or the status of a page that failed (the last good load is then kept).
[[nodiscard]] OSErr FindNewStartDate(KWWindowRec* chart, int16_t day);
[[nodiscard]] OSErr FindNewEndDate(KWWindowRec* chart, int16_t day);
// direction 0 back (earlier), 1 forward; the arrow keys, the wheel and the strip's ends.
[[nodiscard]] OSErr ShiftChart(KWWindowRec* chart, int16_t direction);
// The window moved to end at the newest bar, its width kept (End).
[[nodiscard]] OSErr ShowNewestBars(KWWindowRec* chart);
// The chart's whole bar block and load window reloaded from its data file for the current
// firstRecord and endRecord; on failure (or dates going back) the previous load is restored.
[[nodiscard]] OSErr KWReloadChartBars(KWWindowRec* chart);
