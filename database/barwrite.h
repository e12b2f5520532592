// Writing a daily chart's bars back into its data file: one edited bar, or the whole
// window of records that was loaded (the live bar after the window is never written).
#pragma once

#include "platform/types.h"

struct KWWindowRec;
struct BarBlock;
struct BarRecord;

// Bar i of the chart as record firstRecord + i - 1 (futures swap volume and open interest).
void BarToRecord(const BarBlock& bars, int16_t bar, int16_t kind, BarRecord* rec);

// Both return the status of opening, positioning, writing or closing, whichever failed first.
OSErr WriteARecord(KWWindowRec* chart, int16_t bar);
OSErr PutDailyData(KWWindowRec* chart);
