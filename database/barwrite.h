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
[[nodiscard]] OSErr WriteARecord(KWWindowRec* chart, int16_t bar);
[[nodiscard]] OSErr PutDailyData(KWWindowRec* chart);
// After WriteARecord: a bar written past the file's last record (a daily chart's live bar)
// is counted in the header, or the next opening would not see it, and the chart's window
// takes it in.
[[nodiscard]] OSErr CountWrittenBar(KWWindowRec* chart, int16_t bar);
