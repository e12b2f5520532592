// Bar writers: the inverse of the daily loader's mapping, written with read-write access
// the writers open themselves; the reference OpnDF left for the loader is never used here.
// Only bars the user changed are rebuilt: an untouched bar keeps its stored record, so the
// loader's fills, a fund's distribution adjustment and market-breadth open interest never
// reach the file.
#include "database/barwrite.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "database/dataload.h"
#include "records/barblock.h"
#include "database/datafile.h"
#include "platform/files.h"
#include "records/windowrec.h"

namespace {
constexpr int32_t kMaxWrittenBars = 1000;

// The first failure wins; the file is closed whatever happened before.
[[nodiscard]] OSErr CloseKeeping(int16_t ref, OSErr err) {
    OSErr closeErr = FSClose(ref);
    return err ? err : closeErr;
}

bool SameBar(const BarBlock& a, const BarBlock& b, int i, bool withOpenInterest) {
    return a.high[i] == b.high[i] && a.low[i] == b.low[i] && a.close[i] == b.close[i] && a.open[i] == b.open[i] &&
           a.date[i] == b.date[i] && a.volume[i] == b.volume[i] &&
           (!withOpenInterest || a.openInterest[i] == b.openInterest[i]);
}

// The records of bars 1..n of the chart's window as they go back: the stored bytes of every
// bar that still is what the loader made of them, a record rebuilt from the bar otherwise.
[[nodiscard]] OSErr WindowRecords(KWWindowRec* chart, int16_t ref, int32_t n, std::vector<uint8_t>* out) {
    out->assign(size_t(n) * kDataRecordSize, 0);
    int32_t bytes = int32_t(out->size());
    OSErr err = n > 0 ? KWReadAt(ref, int64_t(chart->firstRecord) * kDataRecordSize, &bytes, out->data()) : noErr;
    if (err && err != eofErr) return err;
    const int32_t stored = bytes / kDataRecordSize;
    const int16_t kind = chart->securityKind;
    const bool adjust = LoadAdjustsDistributions(kind);
    const bool breadth = kind == kKindGeneralMarket;  // the loader puts the close in its OI
    auto loaded = std::make_unique<BarBlock>();
    loaded->close[0] = chart->bars->close[0];
    std::vector<BarRecord> records(size_t(stored) + 1);
    for (int32_t i = 1; i <= stored; ++i) {
        UnpackBar(out->data() + size_t(i - 1) * kDataRecordSize, &records[size_t(i)]);
        ConvertDailyRecord(records[size_t(i)], kind, adjust, *loaded, int(i));
    }
    // A fund's bar carries the distributions of the later records taken off; an edited one
    // gets them back before it is stored.
    std::vector<float> later(size_t(n) + 2, 0.0f);
    if (adjust)
        for (int32_t i = stored; i >= 1; --i) {
            int32_t oi = loaded->openInterest[i];
            later[size_t(i - 1)] = later[size_t(i)] + (oi > 0 ? float(oi / 1000.0) : 0.0f);
        }
    const BarBlock& bars = *chart->bars;
    for (int32_t i = 1; i <= n; ++i) {
        if (i <= stored && SameBar(bars, *loaded, int(i), !breadth)) continue;
        BarRecord rec;
        BarToRecord(bars, int16_t(i), kind, &rec);
        float d = i <= stored ? later[size_t(i)] : 0.0f;
        rec.high += d;
        rec.low += d;
        rec.close += d;
        rec.open += d;
        if (breadth && i <= stored) rec.openInterest = records[size_t(i)].openInterest;
        PackBar(rec, out->data() + size_t(i - 1) * kDataRecordSize);
    }
    return noErr;
}

int32_t WindowBars(const KWWindowRec* chart) {
    return std::clamp<int32_t>(std::min(chart->endRecord, chart->recordCount) - chart->firstRecord, 0, kMaxWrittenBars);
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
    OSErr err = OpenDataFileToWrite(chart->fileSpec, &ref);
    if (err) return err;
    uint8_t bytes[kDataRecordSize];
    const int32_t n = WindowBars(chart);
    if (bar >= 1 && bar <= n) {
        std::vector<uint8_t> records;
        if ((err = WindowRecords(chart, ref, n, &records))) return CloseKeeping(ref, err);
        std::memcpy(bytes, records.data() + size_t(bar - 1) * kDataRecordSize, kDataRecordSize);
    } else {
        BarRecord rec;
        BarToRecord(*chart->bars, bar, chart->securityKind, &rec);
        PackBar(rec, bytes);
    }
    return CloseKeeping(ref, WriteDataRecord(ref, chart->firstRecord + bar - 1, bytes));
}

OSErr CountWrittenBar(KWWindowRec* chart, int16_t bar) {
    const int32_t record = chart->firstRecord + bar - 1;
    if (record < chart->recordCount) return noErr;
    if (record > INT16_MAX) return paramErr;  // the header counts bars in 16 bits
    int16_t ref = 0;
    OSErr err = OpenDataFileToWrite(chart->fileSpec, &ref);
    if (err) return err;
    uint8_t bytes[kDataRecordSize];
    err = ReadDataRecord(ref, 0, bytes);
    if (!err) {
        DataFileHeader h;
        UnpackHeader(bytes, &h);
        if (h.barCount < record) {
            h.barCount = int16_t(record);
            PackHeader(h, bytes);
            err = WriteDataRecord(ref, 0, bytes);
        }
    }
    err = CloseKeeping(ref, err);
    if (err) return err;
    chart->recordCount = record + 1;
    chart->endRecord = std::max(chart->endRecord, record + 1);
    return noErr;
}

OSErr PutDailyData(KWWindowRec* chart) {
    if (!chart->bars) return paramErr;
    int16_t ref = 0;
    OSErr err = OpenDataFileToWrite(chart->fileSpec, &ref);
    if (err) return err;
    const int32_t n = WindowBars(chart);
    if (n == 0) return CloseKeeping(ref, noErr);
    std::vector<uint8_t> buffer;
    if ((err = WindowRecords(chart, ref, n, &buffer))) return CloseKeeping(ref, err);
    // The bars go in as one: a kill leaves the old run or the new, never a page of each.
    err = SetFPos(ref, fsFromStart, chart->firstRecord * kDataRecordSize);
    if (!err)
        err = KWWriteWhole(ref, chart->firstRecord * kDataRecordSize, int32_t(buffer.size()), buffer.data(), true);
    return CloseKeeping(ref, err);
}
