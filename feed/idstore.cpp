// The intraday store's live writers. Every write goes through the store's data part; a count
// only moves past a record once that record has been written.
#include "feed/idstore.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "database/datafile.h"
#include "database/intraday.h"
#include "feed/messages.h"
#include "feed/requests.h"
#include "feed/session.h"
#include "feed/transport.h"
#include "foundation/resfile.h"
#include "foundation/status.h"
#include "platform/bigendian.h"
#include "platform/files.h"
#include "platform/lists.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/windowrec.h"

namespace {
std::unique_ptr<RebuildBlock> gRebuild;

int32_t Minute(const BarRecord& b) { return b.openInterest; }

// A record is found old or new, whole, after a kill (WriteIntradayRecords).
[[nodiscard]] OSErr WriteRecord(int32_t slot, int32_t record, const BarRecord& bar) {
    if (record < 1 || record > kSlotRecords) return errNoIntradaySlot;
    return WriteIntradayRecords(slot, record, &bar, 1);
}

// The next record of a slot for a live bar: 0 when the slot is full.
int32_t NextLiveRecord(int32_t slot) {
    if (g.slotFirstRecord[slot] < 1) return 1;
    if (g.slotRecordCount[slot] >= kSlotRecords) return 0;
    return std::max(g.slotRecordCount[slot], 0) + 1;
}

// The slot's newest record when it already holds bar's day and minute: a rebuild finished
// while that minute was still trading stores it, and the live bar of the same minute then
// belongs in its place, not after it. 0 otherwise.
int32_t SameMinuteRecord(int32_t slot, const BarRecord& bar, BarRecord* stored) {
    const int32_t newest = g.slotRecordCount[slot];
    if (g.slotFirstRecord[slot] < 1 || newest < 1 || newest > kSlotRecords) return 0;
    uint8_t raw[kBarRecordStoredSize];
    int32_t count = kBarRecordStoredSize;
    if (KWReadAt(g.intradayFileRef, IntradayRecordOffset(slot, newest), &count, raw) != noErr) return 0;
    UnpackBar(raw, stored);
    return stored->date == bar.date && Minute(*stored) == Minute(bar) ? newest : 0;
}

void Written(int32_t slot, int32_t record) {
    if (g.slotFirstRecord[slot] < 1) g.slotFirstRecord[slot] = 1;
    g.slotRecordCount[slot] = record;
}

void StartMinuteBar(SecurityRec* e) {
    BarRecord& b = e->minuteBar;
    b.high = b.low = b.close = b.open = e->last;
    b.volume = float(e->tradeSize);
    b.date = g.tradingDay;
    b.openInterest = e->lastTradeMinute;
}

void PutFloats(uint8_t* out, const float* v, int n) {
    for (int i = 0; i < n; ++i) PutF32BE(out + 4 * i, v[i]);
}
}  // namespace

RebuildBlock* GetRebuildBlock(bool create) {
    if (!gRebuild && create) {
        gRebuild.reset(new (std::nothrow) RebuildBlock{});
        g.rebuildBlock = reinterpret_cast<uint8_t*>(gRebuild.get());
    }
    return gRebuild.get();
}

void FreeRebuildBlock() {
    gRebuild.reset();
    g.rebuildBlock = nullptr;
}

bool InCollectWindow(int32_t minute) { return InSessionWindow(minute, g.sessionTimes[0], g.sessionTimes[1]); }

int16_t ConvertRebuild() {
    uint8_t msg[kFeedMaxMessage];
    int16_t length = 0;
    g.feedResult = fdGetResponse(msg, &length);
    RebuildBlock* block = GetRebuildBlock(false);
    if (g.feedResult != kFeedOK || !block) return 0;
    OneMinuteReply m{};
    if (!fdDecodeOneMinuteReply(msg, length, &m)) return 0;  // a damaged reply is dropped
    if (block->count >= kRebuildMaxBars) ShiftRebuildData(block, kRebuildShift);
    auto dayDone = [block]() -> int16_t {
        block->daysLeft = int16_t(block->daysLeft - 1);
        if (block->daysLeft < block->threshold) {
            block->slot = 0;
            return 1;
        }
        block->nextStart = g.sessionTimes[2];
        return 2;
    };
    if (m.status == kServerInvalidSymbol || m.status == kServerNoData || m.status == kServerNoDayData ||
        m.status == kServerDatabaseDown) {
        g.oddResponses = 0;
        return dayDone();
    }
    if (m.status != kServerNoError) return int16_t(uint8_t(m.status));
    double o = 0, h = 0, l = 0, c = 0, v = 0;
    if (fdDecodePrice(m.open, m.priceCode, &o) && fdDecodePrice(m.high, m.priceCode, &h) &&
        fdDecodePrice(m.low, m.priceCode, &l) && fdDecodePrice(m.close, m.priceCode, &c)) {
        bool counted = m.condition == 0 || m.condition == 2 || m.condition == 3 || m.condition == 5;
        v = !counted ? 0 : m.condition == 5 ? double(m.volume) : double(m.volume) / 100.0;
    }
    if (c > 0) {
        g.oddResponses = 0;
        int32_t minute = m.hour * 60 + m.minute;
        if (InCollectWindow(minute)) {
            block->nextStart = int16_t(minute);
            const BarRecord& lastBar = block->bars[block->count];
            if (minute > Minute(lastBar) || lastBar.date < m.date) {
                BarRecord& b = block->bars[++block->count];
                b.open = float(o);
                b.high = float(h);
                b.low = float(l);
                b.close = float(c);
                b.volume = float(v);
                b.date = m.date;
                b.openInterest = minute;
            }
        }
    }
    // The day's last bar ends the day even when its prices are unusable.
    if (m.lastOfDay == 1) return dayDone();
    return 0;
}

OSErr UpdateFromRebuild(int32_t slot, SecurityRec* e) {
    if (slot < 1 || slot >= kQuoteSlotCount || !e) return errNoIntradaySlot;
    RebuildBlock* block = GetRebuildBlock(false);
    int32_t start;
    if (g.slotFirstRecord[slot] < 1) {
        start = 1;
        g.slotFirstRecord[slot] = g.slotRecordCount[slot] = 1;
    } else if (e->lastIntradayIndex + 1 > 0) {
        start = e->lastIntradayIndex + 1;
    } else {
        start = std::max<int32_t>(FindDayStart(slot), 1);
    }
    // The day's records go in at once: the rebuilt bars, then the minutes live trades streamed
    // while the rebuild was under way stored after the newest rebuilt one (they follow the
    // rebuilt bars instead of being cut off by the count), up to the slot's end.
    std::vector<BarRecord> day;
    if (block && block->count > 0 && start <= kSlotRecords) {
        const int32_t room = kSlotRecords - start + 1;
        day.assign(block->bars + 1, block->bars + 1 + std::min<int32_t>(block->count, room));
        const BarRecord& newest = block->bars[block->count];
        const int32_t held = std::min<int32_t>(g.slotRecordCount[slot], kSlotRecords) - start + 1;
        std::vector<BarRecord> recs;
        if (held > 0 && int32_t(day.size()) < room && ReadIntradayRecords(slot, start, held, &recs) == noErr)
            for (const BarRecord& x : recs)
                if (int32_t(day.size()) < room &&
                    (x.date > newest.date || (x.date == newest.date && Minute(x) > Minute(newest))))
                    day.push_back(x);
    }
    OSErr err = noErr;
    if (!day.empty() && (err = WriteIntradayRecords(slot, start, day.data(), int32_t(day.size()))) == noErr)
        g.slotRecordCount[slot] = start + int32_t(day.size()) - 1;  // the count ends on the last record written
    if (block) {
        block->slot = 0;
        block->count = 0;
    }
    if (fdSubscribesToday()) {
        fdSubscribeTicks(e, uint32_t(slot), e->volumeChoice == 'A');
        e->ticksRequested = 1;
    }
    return err;
}

OSErr UpdateIDFile(int32_t slot, SecurityRec* e) {
    if (slot < 1 || slot >= kQuoteSlotCount || !e) return errNoIntradaySlot;
    BarRecord& b = e->minuteBar;
    const int32_t minute = e->lastTradeMinute;
    OSErr err = noErr;
    if (minute > Minute(b) && (e->last > 0 || e->allowNegative)) {
        // A bar never started (no date) is no minute of the day: with a window that holds
        // minute 0 it would be written, and every minute up to the trade copied after it.
        if (b.date != 0 && InCollectWindow(Minute(b))) {
            if (!e->allowNegative) {
                if (b.close <= 0) b.close = e->last;
                if (b.high < b.close) b.high = b.close;
                if (b.low <= 0) b.low = b.close;
            }
            b.date = g.tradingDay;
            BarRecord stored{};
            int32_t record = SameMinuteRecord(slot, b, &stored);
            if (record > 0) {
                // The stored part of the minute came first: its open stays, the range takes in
                // both, the close is the live one, and the volume the larger count of the two.
                b.open = stored.open;
                b.high = std::max(b.high, stored.high);
                b.low = std::min(b.low, stored.low);
                b.volume = std::max(b.volume, stored.volume);
            } else {
                record = NextLiveRecord(slot);
            }
            if (record > 0) {
                // The bar and the zero-volume copies of the minutes up to the trade's follow one
                // another in the slot, up to its end: one write.
                std::vector<BarRecord> run(1, b);
                BarRecord gap = b;
                gap.volume = 0;
                for (int32_t m = Minute(b) + 1;
                     m < minute && InCollectWindow(m) && record + int32_t(run.size()) <= kSlotRecords; ++m) {
                    gap.openInterest = m;
                    run.push_back(gap);
                }
                if ((err = WriteIntradayRecords(slot, record, run.data(), int32_t(run.size()))) == noErr)
                    Written(slot, record + int32_t(run.size()) - 1);
            }
        }
        StartMinuteBar(e);
        return err;
    }
    if (e->last > 0 || e->allowNegative) {
        if (e->last > b.high) b.high = e->last;
        if (e->last < b.low) b.low = e->last;
    }
    b.volume += float(e->tradeSize);
    b.close = e->last;
    return noErr;
}

OSErr UpdateIDOnStop(int32_t slot, SecurityRec* e) {
    if (slot < 1 || slot >= kQuoteSlotCount || !e) return errNoIntradaySlot;
    if (!InCollectWindow(Minute(e->minuteBar))) return noErr;
    // At the slot's limit the last stored bar is kept rather than overwritten.
    int32_t record = NextLiveRecord(slot);
    if (record == 0) return noErr;
    OSErr err = WriteRecord(slot, record, e->minuteBar);
    if (!err) Written(slot, record);
    return err;
}

void ShiftRebuildData(RebuildBlock* block, int16_t n) {
    if (!block || n < 1) return;
    int moved = 0;
    for (int k = n; k <= block->count; ++k) block->bars[++moved] = block->bars[k];
    for (int k = moved + 1; k <= block->count; ++k) block->bars[k] = BarRecord{};
    block->count = int16_t(moved);
}

void ShiftChartData(KWWindowRec* chart, int16_t n) {
    if (!chart || !chart->bars || n < 1) return;
    BarBlock* b = chart->bars;
    // Entry 2,000 holds a bar: clamping below it would drop the newest bar of a full block.
    chart->lastBar = std::min<int16_t>(chart->lastBar, int16_t(kMaxChartBars));
    int moved = 0;
    for (int k = n; k <= chart->lastBar; ++k) {
        ++moved;
        b->high[moved] = b->high[k];
        b->low[moved] = b->low[k];
        b->close[moved] = b->close[k];
        b->volume[moved] = b->volume[k];
        b->date[moved] = b->date[k];
        b->open[moved] = b->open[k];
        b->openInterest[moved] = b->openInterest[k];
    }
    chart->lastBar = int16_t(moved);
    if (chart->windowKind == kindChartDataList && chart->listHandle) {
        int16_t rows = KWListRows(chart->listHandle);
        if (rows > 499 - n) LDelRow(n, int16_t(rows - n), chart->listHandle);
    }
}

OSErr StoreAlerts(SecurityRec* e) {
    if (!e) return errNoIntradaySlot;
    int16_t previous = CurResFile();
    int16_t res = KWOpenResFile(e->dataFile);
    if (res == -1) return errResFileNotOpen;
    OSErr err = noErr;
    if (e->kind == kKindStock) {
        e->stockAlerts[40] = e->eps;
        e->stockAlerts[41] = e->dividend;
        uint8_t raw[200];
        PutFloats(raw, e->stockAlerts, 50);
        err = SaveArray(res, FOUR_CC("aprf"), 128, raw, 200);
    }
    const float levels[7] = {e->lowerAlert,          e->upperAlert,          e->positionPrice, float(e->positionQty),
                             float(e->positionSide), float(e->positionDate), e->pointValue};
    uint8_t gn[28];
    PutFloats(gn, levels, 7);
    if (!err) err = SaveArray(res, FOUR_CC("GNRL"), 1997, gn, 28);
    uint8_t sounds[8] = {0};
    PutU16BE(sounds, uint16_t(e->alertSound1));
    PutU16BE(sounds + 2, uint16_t(e->alertSound2));
    if (!err) err = SaveArray(res, FOUR_CC("GNRL"), 1996, sounds, 8);
    CloseResFile(res);
    if (previous != kNoResFile && previous != res) UseResFile(previous);
    return err;
}

OSErr SaveSlotTables() {
    if (g.intradayFileSpec.name[0] == 0) return errNoIntradaySlot;
    int16_t previous = CurResFile();
    int16_t res = KWOpenResFile(g.intradayFileSpec);
    if (res == -1) return errResFileNotOpen;
    uint8_t raw[kSlotTableBytes];
    for (int i = 0; i < kSlotTableBytes / 4; ++i) PutU32BE(raw + 4 * i, uint32_t(g.slotFirstRecord[i]));
    OSErr err = SaveArray(res, FOUR_CC("GNRL"), 128, raw, kSlotTableBytes);
    for (int i = 0; i < kSlotTableBytes / 4; ++i) PutU32BE(raw + 4 * i, uint32_t(g.slotRecordCount[i]));
    if (!err) err = SaveArray(res, FOUR_CC("GNRL"), 129, raw, kSlotTableBytes);
    CloseResFile(res);
    if (previous != kNoResFile && previous != res) UseResFile(previous);
    return err;
}
