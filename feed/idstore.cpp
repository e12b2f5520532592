// The intraday store's live writers. Every write goes through the store's data part; a count
// only moves past a record once that record has been written.
#include "feed/idstore.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <set>
#include <vector>

#include "database/datafile.h"
#include "database/intraday.h"
#include "feed/messages.h"
#include "feed/requests.h"
#include "feed/session.h"
#include "feed/transport.h"
#include "foundation/dates.h"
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

// Time order of the store: by date, then by minute of the day.
bool Before(const BarRecord& a, const BarRecord& b) {
    return a.date != b.date ? a.date < b.date : Minute(a) < Minute(b);
}
bool SameMinute(const BarRecord& a, const BarRecord& b) { return a.date == b.date && Minute(a) == Minute(b); }

// The record a live bar goes to: the one after the slot's newest, or the newest itself when it
// holds the bar's minute already (a rebuild finished while that minute was still trading
// stores it). The stored part of the minute came first: its open stays, the range takes in
// both, the close is the live one, and the volume the larger count of the two. 0 when the slot
// is full, or when its newest record is later than the bar (a clock that went back, a server's
// that differs): the bar's minute is past in the slot, and written after it would stand out of
// time order.
int32_t LiveRecord(int32_t slot, BarRecord* bar) {
    const int32_t newest = g.slotRecordCount[slot];
    uint8_t raw[kBarRecordStoredSize];
    int32_t count = kBarRecordStoredSize;
    if (g.slotFirstRecord[slot] >= 1 && newest >= 1 && newest <= kSlotRecords &&
        KWReadAt(g.intradayFileRef, IntradayRecordOffset(slot, newest), &count, raw) == noErr) {
        BarRecord stored{};
        UnpackBar(raw, &stored);
        if (SameMinute(stored, *bar)) {
            bar->open = stored.open;
            bar->high = std::max(bar->high, stored.high);
            bar->low = std::min(bar->low, stored.low);
            bar->volume = std::max(bar->volume, stored.volume);
            return newest;
        }
        if (stored.date != 0 && Before(*bar, stored)) return 0;
    }
    return NextLiveRecord(slot);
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

void EndRebuild() {
    if (!gRebuild) return;
    gRebuild->slot = 0;
    gRebuild->count = 0;
}

bool InCollectWindow(int32_t minute) { return InSessionWindow(minute, g.sessionTimes[0], g.sessionTimes[1]); }

namespace {
// Puts a bar into the block at its place in time; a minute the block holds already is kept
// as it is. A server may send a day twice, days out of order or more days than were asked.
void PlaceRebuildBar(RebuildBlock* block, const BarRecord& bar) {
    if (bar.date == 0) return;  // a record dated 0 is an empty one
    BarRecord* first = block->bars + 1;
    BarRecord* end = first + block->count;
    BarRecord* at = block->count == 0 || Before(end[-1], bar) ? end : std::lower_bound(first, end, bar, Before);
    if (at != end && SameMinute(*at, bar)) return;
    std::memmove(at + 1, at, size_t(end - at) * sizeof(BarRecord));
    *at = bar;
    ++block->count;
    block->dayOpen = 1;
}

// A day whose last bar came before is not counted again: a server that sends it twice must
// not end the rebuild before the days asked have come.
bool CountsAsNewDay(RebuildBlock* block, int16_t date) {
    const int16_t n = std::clamp<int16_t>(block->daysDone, 0, kRebuildDayMarks);
    if (date != 0 && std::find(block->doneDates, block->doneDates + n, date) != block->doneDates + n) return false;
    if (n < kRebuildDayMarks) block->doneDates[n] = date;
    block->daysDone = int16_t(n + 1);
    return true;
}
}  // namespace

int16_t ConvertRebuild() {
    FeedTakenReply reply;
    if (!fdTakeResponse(&reply)) return 0;
    RebuildBlock* block = GetRebuildBlock(false);
    // Only the rebuild under way takes replies: one that comes after its rebuild ended (the slot
    // let go) or for another slot would add its bars to the next slot's, or end it.
    const RequestIdRoute route = fdRouteRequestId(reply.id);
    if (!block || block->slot < 1 || route.band != kIdRebuildMinute || route.slot != block->slot) return 0;
    OneMinuteReply m{};
    if (!fdDecodeOneMinuteReply(reply.msg, reply.length, &m)) return 0;  // a damaged reply is dropped
    if (block->count >= kRebuildMaxBars) ShiftRebuildData(block, kRebuildShift);
    auto dayDone = [block]() -> int16_t {
        block->dayOpen = 0;
        block->daysLeft = int16_t(block->daysLeft - 1);
        SkipHeldDays(block);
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
    if (m.status != kServerNoError) {
        EndRebuild();  // the slot's rebuild ends with the error
        return int16_t(uint8_t(m.status));
    }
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
            PlaceRebuildBar(block,
                            BarRecord{float(h), float(l), float(c), float(v), int16_t(m.date), float(o), minute});
        }
    }
    // The day's last bar ends the day even when its prices are unusable.
    if (m.lastOfDay == 1 && CountsAsNewDay(block, int16_t(m.date))) return dayDone();
    return 0;
}

int16_t RebuildDayBack(int16_t day, int back) {
    while (!IsWeekday(day)) --day;
    for (int k = 0; k < back;)
        if (IsWeekday(--day)) ++k;
    return day;
}

uint32_t RebuildDaysHeld(const std::vector<BarRecord>& records, int16_t tradingDay, int16_t days) {
    std::set<int16_t> whole;
    for (const BarRecord& r : records)
        if (r.date != 0 && ReachesSessionEnd(Minute(r))) whole.insert(r.date);
    uint32_t held = 0;
    for (int k = 1; k <= std::min<int>(days, 31); ++k)
        if (whole.count(RebuildDayBack(tradingDay, k))) held |= 1u << k;
    return held;
}

namespace {
// The records the slot's tables count, from record 1.
[[nodiscard]] OSErr ReadSlotRecords(int32_t slot, std::vector<BarRecord>* records) {
    records->clear();
    const int32_t count = g.slotFirstRecord[slot] < 1 ? 0 : std::clamp(g.slotRecordCount[slot], 0, kSlotRecords);
    return count > 0 ? ReadIntradayRecords(slot, 1, count, records) : OSErr(noErr);
}
}  // namespace

void SkipHeldDays(RebuildBlock* block) {
    while (block->daysLeft > 0 && block->daysLeft < 32 && (block->daysHeld >> block->daysLeft & 1u))
        block->daysLeft = int16_t(block->daysLeft - 1);
}

uint32_t SlotDaysHeld(int32_t slot, int16_t days) {
    std::vector<BarRecord> records;
    if (slot < 1 || slot >= kQuoteSlotCount || ReadSlotRecords(slot, &records)) return ~uint32_t(0);
    return RebuildDaysHeld(records, g.tradingDay, days);
}

namespace {
bool SameRecord(const BarRecord& a, const BarRecord& b) {
    return SameMinute(a, b) && a.high == b.high && a.low == b.low && a.close == b.close && a.volume == b.volume &&
           a.open == b.open;
}

// The slot's records with the rebuilt bars (in time order, each minute once) merged in: the
// result is in time order with each minute once, a rebuilt bar taking the place of a stored
// one of its minute. Every stored minute stays; when the slot has no room for all, the newest
// rebuilt bars that are not stored already are the ones left out.
std::vector<BarRecord> MergedSlot(std::vector<BarRecord> stored, const BarRecord* bars, int32_t n) {
    // Records of an older run may stand out of order or twice: the last one written of a minute
    // stays. Records that hold no minute (empty ones, date 0) hold nothing.
    const std::vector<BarRecord> held = HeldMinutes(std::move(stored));
    struct Placed {
        BarRecord bar;
        bool added;  // a minute the slot did not hold
    };
    std::vector<Placed> out;
    out.reserve(held.size() + size_t(n));
    size_t i = 0;
    for (int32_t k = 0; k < n; ++k) {
        while (i < held.size() && Before(held[i], bars[k])) out.push_back({held[i++], false});
        const bool replaces = i < held.size() && SameMinute(held[i], bars[k]);
        out.push_back({bars[k], !replaces});
        if (replaces) ++i;
    }
    while (i < held.size()) out.push_back({held[i++], false});
    size_t over = out.size() > size_t(kSlotRecords) ? out.size() - size_t(kSlotRecords) : 0;
    for (size_t k = out.size(); over > 0 && k-- > 0;)
        if (out[k].added) out[k].added = false, out[k].bar.date = 0, --over;
    std::vector<BarRecord> merged;
    merged.reserve(std::min(out.size(), size_t(kSlotRecords)));
    for (const Placed& p : out)
        if (p.bar.date != 0) merged.push_back(p.bar);
    return merged;
}
}  // namespace

OSErr UpdateFromRebuild(int32_t slot, SecurityRec* e) {
    if (slot < 1 || slot >= kQuoteSlotCount || !e) return errNoIntradaySlot;
    RebuildBlock* block = GetRebuildBlock(false);
    OSErr err = noErr;
    if (block && block->count > 0) {
        // The rebuilt days go into the slot by their time, not after its newest record: the
        // server may resend a day the slot holds, or bring days older than it holds.
        std::vector<BarRecord> stored;
        if (!(err = ReadSlotRecords(slot, &stored))) {
            const std::vector<BarRecord> merged = MergedSlot(stored, block->bars + 1, block->count);
            // Written from the first record that changes, one write; records the merge no longer
            // needs (minutes held twice) are cleared.
            size_t from = 0, used = stored.size();
            while (from < merged.size() && from < stored.size() && SameRecord(merged[from], stored[from])) ++from;
            while (used > 0 && stored[used - 1].date == 0) --used;
            std::vector<BarRecord> run(merged.begin() + long(from), merged.end());
            if (used > merged.size()) run.resize(used - from, BarRecord{});
            if (!run.empty()) err = WriteIntradayRecords(slot, int32_t(from) + 1, run.data(), int32_t(run.size()));
            if (!err && !merged.empty()) {
                g.slotFirstRecord[slot] = std::max(g.slotFirstRecord[slot], 1);
                g.slotRecordCount[slot] = int32_t(merged.size());  // the count ends on the last record written
            }
        }
    }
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
            const int32_t record = LiveRecord(slot, &b);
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
    // A bar never started (no date) is no minute of the day.
    if (e->minuteBar.date == 0 || !InCollectWindow(Minute(e->minuteBar))) return noErr;
    // At the slot's limit the last stored bar is kept rather than overwritten.
    BarRecord bar = e->minuteBar;
    const int32_t record = LiveRecord(slot, &bar);
    if (record == 0) return noErr;
    OSErr err = WriteRecord(slot, record, bar);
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
