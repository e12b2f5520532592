// The date strip under the price plot: month labels for daily, weekly and monthly charts,
// bar times and day separators for intraday and tick charts.
#pragma once

#include "charts/chartdefs.h"

void dateline(KWWindowRec* chart);
void timeline(KWWindowRec* chart);

// Label text of the month a bar opens ("Feb 97", "F97", "97", "Feb"); empty when the month
// gets no label at periodicity p.
void MonthLabel(int16_t p, int16_t style, int16_t spacing, int16_t month, int16_t year, Str255 out);
// "hh:mm" of an Eastern minute of the day in local clock time, wrapping at 24 hours.
void ChartTimeText(int32_t minute, Str255 out);
