// Turning a chart's bars into other bar sizes in place: one-tick bars from the tick ring,
// n-tick, n-minute and n-day bars.
#pragma once

#include "platform/types.h"

struct KWWindowRec;

void XferTicks(KWWindowRec* chart);
void CombineTicks(WindowRef window, int16_t n);
void CombineMinutes(WindowRef window, int16_t n);
void CombineBars(WindowRef window, int16_t n, int16_t endDay);
// The record-level forms the window routines call (tests use them without a window).
void CombineTicksIn(KWWindowRec* chart, int16_t n);
void CombineMinutesIn(KWWindowRec* chart, int16_t n);
void CombineBarsIn(KWWindowRec* chart, int16_t n, int16_t endDay);
// First usable bar of a chart: above the stale entries CombineBars leaves below its groups.
int16_t ChartFirstUsableBar(const KWWindowRec* chart);
