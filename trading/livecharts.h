// Live updates of the open charts of a security: each trade goes into the newest bar of every
// chart by its periodicity, drawn incrementally or, when it does not fit, by a full redraw.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct SecurityRec;
struct KWWindowRec;

// Updates every open chart of the entry; a chart redrawn whole sets *passCount to 1,000.
void UpdateTheCharts(SecurityRec* entry, int16_t* passCount);
// The updaters of daily/weekly/monthly, n-minute, one-minute and tick charts.
void UpDateDaily(SecurityRec* entry, KWWindowRec* chart, WindowRef window, int16_t* passCount);
void UpDate5Min(SecurityRec* entry, KWWindowRec* chart, WindowRef window, int16_t* passCount);
void UpDateMin(SecurityRec* entry, KWWindowRec* chart, WindowRef window, int16_t* passCount);
void UpDateTickChart(SecurityRec* entry, KWWindowRec* chart, WindowRef window, int16_t* passCount);
// After a new bar: sets *redraw when the chart must be rendered whole (never clears it) and
// marks the studies that must be recomputed.
void CheckCurrentTools(Boolean* redraw, float price, KWWindowRec* chart);
