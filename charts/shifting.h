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
// Bars appended to a daily, weekly or monthly chart's data file (it now holds `records`
// records, header included) taken into the chart when its load reached the file's end: a chart
// that showed its newest bar then shows the new newest one, its width kept, and its studies
// are recomputed. A chart with unsaved edits, or one of other data, is left as it is. The
// reload's status.
[[nodiscard]] OSErr TakeAppendedBars(KWWindowRec* chart, int32_t records);
// The chart's whole bar block and load window reloaded from its data file for the current
// firstRecord and endRecord; on failure (or dates going back) the previous load is restored.
[[nodiscard]] OSErr KWReloadChartBars(KWWindowRec* chart);
