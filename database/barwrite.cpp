// Bar writers: the inverse of the daily loader's mapping, written with read-write access
// the writers open themselves; the reference OpnDF left for the loader is never used here.
#include "database/barwrite.h"

#include <algorithm>
#include <vector>

#include "records/barblock.h"
#include "database/datafile.h"
#include "platform/files.h"
#include "records/windowrec.h"

namespace {
constexpr int32_t kMaxWrittenBars = 1000;

// The first failure wins; the file is closed whatever happened before.
OSErr CloseKeeping(int16_t ref, OSErr err) {
    OSErr closeErr = FSClose(ref);
    return err ? err : closeErr;
}
}  // namespace

void BarToRecord(const BarBlock& bars, int16_t bar, int16_t kind, BarRecord* rec) {
    rec->high = bars.high[bar];
    rec->low = bars.low[bar];
    rec->close = bars.close[bar];
    rec->date = bars.date[bar];
    rec->open = bars.open[bar];
    if (kind == kKindFuture) {
        rec->volume = float(bars.openInterest[bar]);
        rec->openInterest = bars.volume[bar];
    } else {
        rec->volume = float(bars.volume[bar]);
        rec->openInterest = bars.openInterest[bar];
    }
}

OSErr WriteARecord(KWWindowRec* chart, int16_t bar) {
    if (!chart->bars || bar < 0 || bar >= kBarBlockEntries) return paramErr;
    int16_t ref = 0;
    OSErr err = FSpOpenDF(&chart->fileSpec, fsRdWrPerm, &ref);
    if (err) return err;
    BarRecord rec;
    BarToRecord(*chart->bars, bar, chart->securityKind, &rec);
    uint8_t bytes[kDataRecordSize];
    PackBar(rec, bytes);
    return CloseKeeping(ref, WriteDataRecord(ref, chart->firstRecord + bar - 1, bytes));
}

OSErr PutDailyData(KWWindowRec* chart) {
    if (!chart->bars) return paramErr;
    int16_t ref = 0;
    OSErr err = FSpOpenDF(&chart->fileSpec, fsRdWrPerm, &ref);
    if (err) return err;
    int32_t n = std::min(chart->endRecord, chart->recordCount) - chart->firstRecord;
    n = std::clamp<int32_t>(n, 0, kMaxWrittenBars);
    if (n == 0) return CloseKeeping(ref, noErr);
    err = SetFPos(ref, fsFromStart, chart->firstRecord * kDataRecordSize);
    if (err) return CloseKeeping(ref, err);
    std::vector<uint8_t> buffer(size_t(n) * kDataRecordSize);
    for (int32_t i = 1; i <= n; ++i) {
        BarRecord rec;
        BarToRecord(*chart->bars, int16_t(i), chart->securityKind, &rec);
        PackBar(rec, buffer.data() + size_t(i - 1) * kDataRecordSize);
    }
    int32_t count = int32_t(buffer.size());
    err = FSWrite(ref, &count, buffer.data());
    return CloseKeeping(ref, err);
}
