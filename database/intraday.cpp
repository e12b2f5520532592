// The intraday store. Slots are rebuilt into a scratch store that replaces the old one in
// one rename, so a failure at any step leaves the store that was there.
#include "database/intraday.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "records/barblock.h"
#include "database/datafile.h"
#include "database/dataload.h"
#include "database/listfile.h"
#include "database/listrows.h"
#include "database/listwindow.h"
#include "foundation/dates.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/files.h"
#include "platform/macroman.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "platform/pstring.h"
#include "records/resourceids.h"

bool HoldsMinute(const BarRecord& r) {
    return r.date > 0 && r.openInterest >= 0 && r.openInterest < 1440 && std::isfinite(r.high) &&
           std::isfinite(r.low) && std::isfinite(r.close) && std::isfinite(r.open) && std::isfinite(r.volume);
}

std::vector<BarRecord> HeldMinutes(std::vector<BarRecord> records) {
    if (records.size() > size_t(kSlotRecords)) records.resize(size_t(kSlotRecords));
    records.erase(std::remove_if(records.begin(), records.end(), [](const BarRecord& x) { return !HoldsMinute(x); }),
                  records.end());
    auto before = [](const BarRecord& a, const BarRecord& b) {
        return a.date != b.date ? a.date < b.date : a.openInterest < b.openInterest;
    };
    std::stable_sort(records.begin(), records.end(), before);
    // Of a minute held twice, the record later in the slot stays: it was written last.
    size_t kept = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        if (kept > 0 && !before(records[kept - 1], records[i])) records[kept - 1] = records[i];
        else records[kept++] = records[i];
    }
    records.resize(kept);
    return records;
}

namespace {
constexpr int16_t kNewStoreItem = 5, kRebuildStoreItem = 6;  // of kStartTextList
constexpr int16_t kTempStoreNameItem = 17;                   // of kAppNamesList


[[nodiscard]] OSErr StoreSpec(ConstStr255Param name, FSSpec* spec) {
    std::string path = MacRomanToUtf8(g.appFolderPath + 1, g.appFolderPath[0]);
    if (path.empty() || path.back() != '/') path += '/';
    path += MacRomanToUtf8(name + 1, name[0]);
    return KWFSSpecFromPath(path, spec);
}

OSErr SaveTable(int16_t res, int16_t id, const int32_t* table) {
    uint8_t raw[kSlotTableBytes];
    for (int i = 0; i < kSlotTableBytes / 4; ++i) PutU32BE(raw + 4 * i, uint32_t(table[i]));
    return SaveArray(res, kGNRLType, id, raw, kSlotTableBytes);
}
void LoadTable(int16_t res, int16_t id, int32_t* table) {
    uint8_t raw[kSlotTableBytes] = {0};
    (void)LoadArray(res, kGNRLType, kSlotTableBytes, id, raw);  // a store without the table: its slots empty
    for (int i = 0; i < kSlotTableBytes / 4; ++i) table[i] = GetI32BE(raw + 4 * i);
}

[[nodiscard]] OSErr AppendZeros(int16_t ref, int32_t slots) {
    std::vector<uint8_t> zeros(size_t(kSlotBytes), 0);
    OSErr err = SetFPos(ref, fsFromLEOF, 0);
    for (int32_t s = 0; !err && s < slots; ++s) {
        int32_t n = kSlotBytes;
        err = FSWrite(ref, &n, zeros.data());
    }
    return err;
}

// The slot's records from record 1 into a store whose slots are zeros already: only the records
// go in, so that the last slot's record 12,000, past the end of a store of n x 312,000 bytes, is
// written only when it holds a minute.
[[nodiscard]] OSErr WriteSlot(int16_t ref, int32_t slot, const std::vector<BarRecord>& recs) {
    const size_t count = std::min(recs.size(), size_t(kSlotRecords));
    if (count == 0) return noErr;
    std::vector<uint8_t> raw(count * kBarRecordStoredSize);
    for (size_t i = 0; i < count; ++i) PackBar(recs[i], raw.data() + i * kBarRecordStoredSize);
    OSErr err = SetFPos(ref, fsFromStart, IntradayRecordOffset(slot, 1));
    int32_t n = int32_t(raw.size());
    return err ? err : FSWrite(ref, &n, raw.data());
}

[[nodiscard]] OSErr ReadSlotFrom(int16_t ref, int32_t slot, std::vector<BarRecord>* recs) {
    recs->assign(size_t(kSlotRecords), BarRecord{});
    std::vector<uint8_t> raw(size_t(kSlotBytes), 0);
    OSErr err = SetFPos(ref, fsFromStart, IntradayRecordOffset(slot, 1));
    int32_t n = kSlotBytes;
    if (!err) err = FSRead(ref, &n, raw.data());
    if (err == eofErr || err == posErr) err = noErr;
    for (int32_t i = 0; i < kSlotRecords; ++i)
        UnpackBar(raw.data() + size_t(i) * kBarRecordStoredSize, &(*recs)[size_t(i)]);
    return err;
}

int32_t Minute(const BarRecord& r) { return r.openInterest; }
// Time order of the store: by date, then by minute of the day.
bool After(const BarRecord& a, const BarRecord& b) {
    return a.date != b.date ? a.date > b.date : Minute(a) > Minute(b);
}

// One status line of the set-up in the start's progress window (an item of kStartTextList).
void ShowProgressText(WindowRef window, Rect* r, int16_t item) {
    if (!window || !r) return;
    Str255 text;
    GetIndString(text, kStartTextList, item);
    {
        KWPortKeeper keep(window);
        TETextBox(text + 1, text[0], r, teFlushLeft);
    }
    OffsetRect(r, 0, 20);
}

// What the feed must do after a rebuild (0, 1027 or 1062).
[[nodiscard]] OSErr DecideUpdate(int16_t latest, int16_t latestMinute, int32_t smallestR) {
    int16_t today = g.today;
    int h = 0;
    for (int16_t d : g.scheduleDates)
        if (d == today - 1) h = 1;
    int16_t collectStartChart = g.sessionTimes[2], chartEnd = g.sessionTimes[3];
    if (latest == today)
        return (latestMinute + 1 < g.nowMinute && latestMinute < chartEnd) ? errNotAvailable : OSErr(noErr);
    int wl = WeekdayIndex(latest), wt = WeekdayIndex(today);
    bool late = g.nowMinute > collectStartChart + 3;
    if (smallestR <= 179) return errNotAvailable;
    if (wl <= 3 && today == latest + 1 + h && late) return errNotAvailable;
    if (wl == 4 && today == latest + 3 + h && late) return errNotAvailable;
    if (wt == 0 && today - latest > 3 + h) return errFullUpdateDue;
    if (wt >= 1 && wt <= 4 && today - latest > 1 + h) return errFullUpdateDue;
    return noErr;
}

// A store's resource part opened for its set-up's writes (a name and a tick ring per slot,
// then the two tables), gathered into one rewrite at the close: written one by one, each
// rewrote the whole part, which grows with every slot, and a long list's start stalled.
int16_t OpenGathered(const FSSpec& spec, int16_t* held) {
    *held = KWOpenHeldResFile(&spec);
    return FSpOpenResFile(&spec, fsRdWrPerm);  // the held map, when it is held
}
[[nodiscard]] OSErr CloseGathered(int16_t res, int16_t held) {
    if (res != -1) CloseResFile(res);
    return held != -1 ? KWReleaseResFile(held) : OSErr(noErr);
}

[[nodiscard]] OSErr NewStore(const FSSpec& spec, ListBlock* block, int16_t n) {
    OSErr err = FSpCreate(&spec, kProgramSignature, kIntradayFileType, 0);
    if (err) return err;
    FSpCreateResFile(&spec, kProgramSignature, kIntradayFileType, 0);
    int16_t ref;
    if ((err = FSpOpenDF(&spec, fsRdWrPerm, &ref))) return err;
    int16_t previous = CurResFile();
    int16_t held = -1;
    int16_t res = OpenGathered(spec, &held);
    if (res == -1) err = ResError() ? ResError() : OSErr(resFNotFound);
    for (int16_t s = 1; !err && s <= n; ++s) {
        SecurityRec& e = block->entries[s];
        err = SaveAnyString(res, s, e.name);
        g.slotFirstRecord[s] = g.slotRecordCount[s] = 0;
        g.slotToRow[s] = s;
        e.slot = s;
    }
    if (!err) err = AppendZeros(ref, n);
    if (!err) err = SaveTable(res, kSlotFirstTableID, g.slotFirstRecord);
    if (!err) err = SaveTable(res, kSlotCountTableID, g.slotRecordCount);
    const OSErr closed = CloseGathered(res, held);
    if (!err) err = closed;
    if (previous != kNoResFile && previous != res) UseResFile(previous);
    if (err) {
        (void)FSClose(ref);
        return err;
    }
    g.intradayFileRef = ref;
    g.intradayFileSpec = spec;
    return errFullUpdateDue;
}

[[nodiscard]] OSErr Rebuild(const FSSpec& spec, ListBlock* block, int16_t n, bool fresh) {
    Str255 tempName;
    GetIntradayTempName(tempName);
    FSSpec temp;
    OSErr err = StoreSpec(tempName, &temp);
    if (err == noErr) (void)FSpDelete(&temp);  // a copy left by a run that did not finish
    if ((err = FSpCreate(&temp, kProgramSignature, kIntradayFileType, 0))) return err;
    FSpCreateResFile(&temp, kProgramSignature, kIntradayFileType, 0);
    int16_t tempRef = -1, oldRef = -1;
    if ((err = FSpOpenDF(&temp, fsRdWrPerm, &tempRef))) return err;
    if ((err = FSpOpenDF(&spec, fsRdPerm, &oldRef))) {
        (void)FSClose(tempRef);
        (void)FSpDelete(&temp);
        return err;
    }
    int16_t previous = CurResFile();
    int16_t oldRes = fresh ? int16_t(-1) : FSpOpenResFile(&spec, fsRdPerm);
    err = AppendZeros(tempRef, n);

    std::vector<std::vector<uint8_t>> oldNames;
    static int32_t oldFirst[kSlotTableBytes / 4];
    std::memset(oldFirst, 0, sizeof oldFirst);
    if (oldRes != -1) {
        UseResFile(oldRes);
        int16_t m = Count1Resources(kSTRType);
        for (int16_t k = 1; k <= m; ++k) {
            Str255 name;
            LoadAnyString(oldRes, k, name);
            oldNames.emplace_back(name + 1, name + 1 + name[0]);
        }
        gListServices.progressEvent(0xFFFF);
        LoadTable(oldRes, kSlotFirstTableID, oldFirst);  // the counts are the data part's
    }
    int16_t start = g.sessionTimes[0], end = g.sessionTimes[1];
    int32_t shift = start < end ? end - start : end - start + 1440;
    int16_t latest = 0, latestMinute = 0;
    int32_t smallestR = INT32_MAX;
    bool anyFound = false;
    std::vector<BarRecord> recs;
    std::vector<TickRing> rings(size_t(n) + 1);
    // A name the list holds twice keeps both slots: its first row takes the first old slot of
    // that name, its second the second, as a list's reading finds them.
    std::vector<bool> taken(oldNames.size(), false);
    for (int16_t s = 1; !err && s <= n; ++s) {
        SecurityRec& e = block->entries[s];
        g.slotToRow[s] = s;
        e.slot = s;
        int j = 0;
        for (size_t k = 0; k < oldNames.size() && !j; ++k) {
            if (taken[k]) continue;
            Str255 name;
            name[0] = uint8_t(oldNames[k].size());
            std::memcpy(name + 1, oldNames[k].data(), oldNames[k].size());
            if (EqualString(name, e.name, false, true)) {
                j = int(k) + 1;
                taken[k] = true;
            }
        }
        if (j == 0 || j > 999) {
            g.slotFirstRecord[s] = g.slotRecordCount[s] = 0;
            e.lastIntradayIndex = 0;
            e.lastIntradayMinute = start;
            e.lastIntradayDate = 0;
            rings[size_t(s)] = e.tickRing;
            continue;
        }
        anyFound = true;
        if ((err = ReadSlotFrom(oldRef, j, &recs))) break;  // the old store stays whole
        // The slot's minutes are found from the data part, whatever the old tables say: a session
        // that was killed wrote records past the count they hold, and the next session's first
        // minute would go over the oldest of them. Every record that holds a minute is kept, in
        // time order and each minute once, wherever an older run left it.
        recs = HeldMinutes(std::move(recs));
        int32_t count = int32_t(recs.size());
        if (count + shift > kSlotRecords - 1 && shift > 0 && shift < kSlotRecords) {
            recs.erase(recs.begin(), recs.begin() + std::min(shift, count));
            count = int32_t(recs.size());
        }
        // What follows the records is none of them: the copy holds zeros there (AppendZeros),
        // so that no later reading takes old bytes for records.
        err = WriteSlot(tempRef, s, recs);
        recs.resize(size_t(kSlotRecords));
        g.slotFirstRecord[s] = count < 1 ? 0 : oldFirst[j] >= 1 && oldFirst[j] <= count ? oldFirst[j] : 1;
        const int32_t r = std::max(count - 1, 0);
        smallestR = std::min(smallestR, r);
        g.slotRecordCount[s] = std::max(count, 0);
        e.minuteBar = recs[size_t(r)];
        e.lastIntradayIndex = r;
        e.lastIntradayMinute = count < 1 ? start : int16_t(Minute(recs[size_t(r)]));
        e.lastIntradayDate = recs[size_t(r)].date;
        uint8_t raw[kTickRingStoredSize];
        if (oldRes != int16_t(-1) &&
            LoadArray(oldRes, kTdatType, kTickRingStoredSize, int16_t(kTickRingBaseID + j), raw) == noErr)
            UnpackTickRing(raw, &e.tickRing);
        rings[size_t(s)] = e.tickRing;
        if (e.lastIntradayDate > latest) latest = e.lastIntradayDate;
        if (e.lastIntradayDate == latest) latestMinute = std::max(latestMinute, e.lastIntradayMinute);
    }
    if (oldRes != -1) CloseResFile(oldRes);
    (void)FSClose(oldRef);  // read only
    int16_t held = -1;
    int16_t res = OpenGathered(temp, &held);
    if (res == -1 && !err) err = errResFileNotOpen;
    for (int16_t s = 1; !err && s <= n; ++s) {
        err = SaveAnyString(res, s, block->entries[s].name);
        uint8_t raw[kTickRingStoredSize];
        PackTickRing(rings[size_t(s)], raw);
        if (!err) err = SaveArray(res, kTdatType, int16_t(kTickRingBaseID + s), raw, kTickRingStoredSize);
    }
    if (!err) err = SaveTable(res, kSlotFirstTableID, g.slotFirstRecord);
    if (!err) err = SaveTable(res, kSlotCountTableID, g.slotRecordCount);
    const OSErr closed = CloseGathered(res, held);
    if (!err) err = closed;
    if (previous != kNoResFile) UseResFile(previous);
    if (!err) err = FSFlushFile(tempRef);
    if (!err) err = KWRenameOver(&temp, &spec);
    if (err) {
        (void)FSClose(tempRef);
        (void)FSpDelete(&temp);
        return err;
    }
    g.intradayFileRef = tempRef;
    g.intradayFileSpec = spec;
    return DecideUpdate(latest, latestMinute, anyFound ? smallestR : 0);
}
}  // namespace

void GetIntradayTempName(Str255 out) {
    GetIndString(out, kAppNamesList, kTempStoreNameItem);
    if (out[0] == 0) SetPString(out, "Intraday Temp");
}

void PackTickRing(const TickRing& ring, uint8_t out[kTickRingStoredSize]) {
    PutU16BE(out + kTRNextIndex, uint16_t(ring.nextIndex));
    for (int i = 0; i < kTickRingLength; ++i) {
        PutF32BE(out + kTRPrices + 4 * i, ring.prices[i]);
        PutU32BE(out + kTRSizes + 4 * i, uint32_t(ring.sizes[i]));
        PutU32BE(out + kTRMinutes + 4 * i, uint32_t(ring.minutes[i]));
    }
}

void UnpackTickRing(const uint8_t in[kTickRingStoredSize], TickRing* ring) {
    ring->nextIndex = std::clamp<int16_t>(GetI16BE(in + kTRNextIndex), 0, kTickRingLength - 1);
    for (int i = 0; i < kTickRingLength; ++i) {
        ring->prices[i] = GetF32BE(in + kTRPrices + 4 * i);
        ring->sizes[i] = GetI32BE(in + kTRSizes + 4 * i);
        ring->minutes[i] = GetI32BE(in + kTRMinutes + 4 * i);
    }
}


namespace {
// The data part the readers read: the session's open one, or the store opened for the one
// reading while the feed is stopped (and closed after it).
struct StoreReader {
    int16_t ref = -1;
    bool own = false;
    StoreReader() {
        if (g.intradayFileRef != -1) {
            ref = g.intradayFileRef;
        } else if (g.intradayFileSpec.name[0] != 0 && FSpOpenDF(&g.intradayFileSpec, fsRdPerm, &ref) == noErr) {
            own = true;
        } else {
            ref = -1;
        }
    }
    ~StoreReader() {
        if (own) (void)FSClose(ref);  // read only
    }
    StoreReader(const StoreReader&) = delete;
    StoreReader& operator=(const StoreReader&) = delete;
};
}  // namespace

OSErr ReadIntradaySlot(int32_t slot, std::vector<BarRecord>* records) {
    if (slot < 1 || slot >= kQuoteSlotCount) return errNoIntradaySlot;
    StoreReader store;
    if (store.ref == -1) return errNoIntradaySlot;
    return ReadSlotFrom(store.ref, slot, records);
}

OSErr ReadIntradayRecords(int32_t slot, int32_t first, int32_t n, std::vector<BarRecord>* records) {
    records->clear();
    if (slot < 1 || slot >= kQuoteSlotCount || first < 1 || n < 0 || int64_t(first) + n - 1 > kSlotRecords)
        return errNoIntradaySlot;
    StoreReader store;
    if (store.ref == -1) return errNoIntradaySlot;
    std::vector<uint8_t> raw(size_t(n) * kBarRecordStoredSize, 0);
    int32_t count = int32_t(raw.size());
    OSErr err = n > 0 ? KWReadAt(store.ref, IntradayRecordOffset(slot, first), &count, raw.data()) : OSErr(noErr);
    if (err == eofErr) err = noErr;  // the bytes not there stay zero: empty records
    records->resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) UnpackBar(raw.data() + size_t(i) * kBarRecordStoredSize, &(*records)[size_t(i)]);
    return err;
}

OSErr WriteIntradayRecords(int32_t slot, int32_t first, const BarRecord* bars, int32_t n) {
    if (g.intradayFileRef == -1 || g.intradayFileRef == 0) return errNoIntradaySlot;
    if (slot < 1 || slot >= kQuoteSlotCount || first < 1 || n < 0 || int64_t(first) + n - 1 > kSlotRecords)
        return errNoIntradaySlot;
    if (n == 0) return noErr;
    std::vector<uint8_t> raw(size_t(n) * kBarRecordStoredSize);
    for (int32_t i = 0; i < n; ++i) PackBar(bars[i], raw.data() + size_t(i) * kBarRecordStoredSize);
    // A start past the end of the file is refused as a positioning there is; from the end on,
    // the write lengthens the file.
    const int32_t at = IntradayRecordOffset(slot, first);
    OSErr err = SetFPos(g.intradayFileRef, fsFromStart, at);
    // One write: inside a page of the store it goes straight in, across pages through the
    // write journal whole.
    if (!err) err = KWWriteWhole(g.intradayFileRef, at, int32_t(raw.size()), raw.data(), false);
    return err;
}

OSErr ClearIntradaySlot(int32_t slot) {
    if (g.intradayFileRef == -1 || slot < 1 || slot >= kQuoteSlotCount) return errNoIntradaySlot;
    OSErr err = SetFPos(g.intradayFileRef, fsFromStart, 0);
    int32_t eof = 0;
    if (!err) err = GetEOF(g.intradayFileRef, &eof);
    int32_t at = IntradayRecordOffset(slot, 1);
    // A slot given again (a removed security's) holds its old minutes up to its end, and the start
    // keeps every record of a slot that holds a minute: all of them are cleared that the file
    // holds, and at least the first 1,001.
    const int32_t end = std::min(eof, IntradayRecordOffset(slot, kSlotRecords) + kBarRecordStoredSize);
    std::vector<uint8_t> zeros(size_t(std::max(kNewSlotRecords * kBarRecordStoredSize, end - at)), 0);
    if (!err && eof < at) err = SetEOF(g.intradayFileRef, at);
    if (!err) err = SetFPos(g.intradayFileRef, fsFromStart, at);
    int32_t n = int32_t(zeros.size());
    if (!err) err = FSWrite(g.intradayFileRef, &n, zeros.data());
    return err;
}

OSErr CloseIntradayStore() {
    if (g.intradayFileRef == -1 || g.intradayFileSpec.name[0] == 0) return errNoIntradaySlot;
    int16_t previous = CurResFile();
    int16_t res = KWOpenResFile(g.intradayFileSpec);
    OSErr err = res == kNoResFile ? OSErr(errResFileNotOpen) : SaveTable(res, kSlotFirstTableID, g.slotFirstRecord);
    if (!err) err = SaveTable(res, kSlotCountTableID, g.slotRecordCount);
    if (res != kNoResFile) CloseResFile(res);
    if (previous != kNoResFile && previous != res) UseResFile(previous);
    OSErr closed = FSClose(g.intradayFileRef);
    g.intradayFileRef = -1;
    return err ? err : closed;
}

namespace {
// What is wrong with the store beside the list read last (noErr when nothing, or when there is
// none): an intraday chart of its securities says it again.
OSErr gStoreDamage = noErr;

// What a slot's data part says of its table count and its records: the count is borne out when
// its first and its last counted records hold minutes, the last later than the first (records
// past the count are a killed session's, and are taken when the slot is read); a record among
// the slot's minutes (before its last one) that is not empty and holds no minute is a damaged
// one, which the next start drops. Bytes after the last minute touch no stored minute.
struct SlotCheck {
    bool countHeld = true;
    bool damaged = false;
};
SlotCheck CheckSlot(int16_t ref, int32_t slot, int32_t count) {
    SlotCheck out;
    std::vector<BarRecord> recs;
    if (ReadSlotFrom(ref, slot, &recs) != noErr) return SlotCheck{false, false};
    auto empty = [](const BarRecord& r) {
        return r.date == 0 && r.openInterest == 0 && r.high == 0 && r.low == 0 && r.close == 0 && r.open == 0 &&
               r.volume == 0;
    };
    size_t end = recs.size();
    while (end > 0 && !HoldsMinute(recs[end - 1])) --end;
    for (size_t i = 0; i < end; ++i) out.damaged = out.damaged || (!HoldsMinute(recs[i]) && !empty(recs[i]));
    if (count < 1) return out;
    if (count > kSlotRecords) return SlotCheck{false, out.damaged};
    const BarRecord &first = recs[0], &last = recs[size_t(count - 1)];
    out.countHeld = HoldsMinute(first) && HoldsMinute(last) && (count == 1 || After(last, first));
    return out;
}
}  // namespace

int32_t SessionLastMinute() { return (g.sessionTimes[3] + 1439) % 1440; }

bool ReachesSessionEnd(int32_t minute) {
    const int16_t start = g.sessionTimes[2], end = g.sessionTimes[3];
    return MinutesIntoWindow(minute, start, end) >= MinutesIntoWindow(SessionLastMinute(), start, end);
}

bool IntradayStoreKnown() {
    return g.intradayFileRef != -1 || g.intradayFileSpec.name[0] != 0 || gStoreDamage != noErr;
}

OSErr LoadStoredSlots(const FSSpec& list, ListBlock* block) {
    if (!block || g.feedConnected || g.quoteMonitorOn) return noErr;
    // Another list's slots, or a stopped session's, name none of these entries.
    std::memset(g.slotToRow, 0, sizeof g.slotToRow);
    std::memset(g.slotFirstRecord, 0, sizeof g.slotFirstRecord);
    std::memset(g.slotRecordCount, 0, sizeof g.slotRecordCount);
    for (int16_t r = 1; r <= block->entryCount && r < kListEntryCount; ++r) block->entries[r].slot = 0;
    g.intradayFileSpec = FSSpec{};
    gStoreDamage = noErr;
    Str255 storeName;
    SetPString(storeName, "Intraday1");
    FSSpec spec;
    if (FSMakeFSSpec(list.vRefNum, list.parID, storeName, &spec) != noErr) return noErr;  // no store
    int16_t ref = -1;
    if (OSErr err = FSpOpenDF(&spec, fsRdPerm, &ref)) {
        if (err == fnfErr) return noErr;  // only a sidecar: no store
        return gStoreDamage = err == notAFileErr ? errStoreNotAFile : errStoreRecordsUnread;
    }
    int16_t previous = CurResFile();
    int16_t res = FSpOpenResFile(&spec, fsRdPerm);
    if (res == -1 || ResError() != noErr) {  // the data part without its names: no slot to keep
        if (res != -1) CloseResFile(res);
        (void)FSClose(ref);  // read only
        return gStoreDamage = errStoreNamesUnread;
    }
    LoadTable(res, kSlotFirstTableID, g.slotFirstRecord);
    LoadTable(res, kSlotCountTableID, g.slotRecordCount);
    UseResFile(res);
    bool held = true, damaged = false;
    const int16_t m = std::min<int16_t>(Count1Resources(kSTRType), int16_t(kQuoteSlotCount - 1));
    for (int16_t k = 1; k <= m; ++k) {
        Str255 name;
        LoadAnyString(res, k, name);
        if (name[0] == 0) continue;
        for (int16_t r = 1; r <= block->entryCount && r < kListEntryCount; ++r) {
            SecurityRec& e = block->entries[r];
            if (e.slot != 0 || !EqualString(name, e.name, false, true)) continue;
            e.slot = k;
            g.slotToRow[k] = r;
            const SlotCheck check = CheckSlot(ref, k, g.slotFirstRecord[k] >= 1 ? g.slotRecordCount[k] : 0);
            held = held && check.countHeld;
            damaged = damaged || check.damaged;
            uint8_t raw[kTickRingStoredSize];
            if (LoadArray(res, kTdatType, kTickRingStoredSize, int16_t(kTickRingBaseID + k), raw) == noErr)
                UnpackTickRing(raw, &e.tickRing);
            break;
        }
    }
    CloseResFile(res);
    if (previous != kNoResFile && previous != res) UseResFile(previous);
    (void)FSClose(ref);  // read only
    g.intradayFileSpec = spec;
    return gStoreDamage = !held ? errStoreRecordsUnread : damaged ? errStoreMinutesDamaged : OSErr(noErr);
}

OSErr SetIntradaySlotName(int32_t slot, ConstStr255Param name) {
    if (slot < 1 || slot >= kQuoteSlotCount || g.intradayFileSpec.name[0] == 0) return errNoIntradaySlot;
    int16_t previous = CurResFile();
    int16_t res = KWOpenResFile(g.intradayFileSpec);
    if (res == kNoResFile) return errResFileNotOpen;
    OSErr err = SaveAnyString(res, int16_t(slot), name);
    CloseResFile(res);
    if (previous != kNoResFile && previous != res) UseResFile(previous);
    return err;
}

OSErr SetUpIntraDayFile(WindowRef progressWindow, Rect* textRect) {
    KWWindowRec* main = MainListRecord();
    if (!main || !main->listBlock) return errNoMemory;
    ListBlock* block = main->listBlock;
    if (block->entryCount > kListMaxWhileConnected) {
        SetEntryCount(block, kListMaxWhileConnected);
        main->modified = 1;  // the cut list goes over its file only when the user says so
        Str255 text;
        SetPString(text, "Only the first 500 securities of the list are followed while connected.");
        gListServices.stopAlert(text);
    }
    int16_t n = std::max<int16_t>(block->entryCount, 0);
    g.quoteSlotCount = n;
    if (main->hasFile) {
        int16_t previous = CurResFile();
        int16_t res = KWOpenResFile(main->fileSpec);
        if (res == kNoResFile) return errListResForkNotOpen;
        Rect* rects = MainColumnRects(main);
        if (rects[1].left < 16) {
            int16_t d = int16_t(16 - rects[1].left);
            for (int k = 1; k <= 11; ++k)
                rects[k].left = int16_t(rects[k].left + d), rects[k].right = int16_t(rects[k].right + d);
        }
        (void)SaveColumnLayout(res, kColumnLayoutID, rects);  // the columns' places; the store does not need them
        CloseResFile(res);
        if (previous != kNoResFile && previous != res) UseResFile(previous);
    }
    Str255 storeName;
    SetPString(storeName, "Intraday1");
    FSSpec spec;
    OSErr exists = StoreSpec(storeName, &spec);
    if (exists != noErr && exists != fnfErr) return exists;
    bool fresh = false;
    if (exists == noErr && g.modifierMode == modeOption) {
        Str255 t1, t2;
        SetPString(t1, "\rAre you sure you want to replace all intraday data for all symbols?");
        t2[0] = 0;
        if (gListServices.askReplaceIntraday(t1, t2) == 1) {
            // The old store stays until the new one replaces it whole; no slot keeps its records.
            fresh = true;
            g.modifierMode = modeNone;
        }
    }
    if (g.intradayFileRef != -1 && g.intradayFileRef != 0) {
        (void)FSClose(g.intradayFileRef);  // its writes were made as they came; the store is opened afresh
        g.intradayFileRef = -1;
    }
    ShowProgressText(progressWindow, textRect, exists == noErr ? kRebuildStoreItem : kNewStoreItem);
    OSErr result = exists == noErr ? Rebuild(spec, block, n, fresh) : NewStore(spec, block, n);
    gStoreDamage = noErr;  // the session's store is the one just made
    g.updateReady = 1;
    g.updateIndex = int16_t(g.quoteSlotCount);
    if (g.nowMinute > g.sessionTimes[1] && (result == errNotAvailable || result == errFullUpdateDue)) {
        Str255 t1, t2;
        SetPString(t1, "\rDid you want to update intraday \rAND end of day?");
        SetPString(t2, "\r\rPress No to update end-of-day only");
        if (gListServices.askReplaceIntraday(t1, t2) != 1) result = noErr;
    }
    return result;
}

int32_t BarEndIntoWindow(int32_t minute, int16_t n) {
    const int32_t start = g.sessionTimes[2], end = g.sessionTimes[3];
    const int32_t into = MinutesIntoWindow(minute, start, end), last = MinutesIntoWindow(end, start, end);
    if (n <= 1) return into >= 0 && into <= last ? into : -1;
    if (into < 0 || into >= last) return -1;  // a record stamped at the end holds trades after it
    const int32_t step = n % 5 == 0 ? 5 : n;
    const int32_t first = (start + n + step - 1) / step * step - start;  // the first bar's end
    const int32_t d = into - first;
    const int32_t periods = d >= 0 ? d / n : -((-d + n - 1) / n);
    return std::min(first + periods * n + n, last);
}

int32_t ChartWindowMinute(int32_t into) {
    const int32_t start = g.sessionTimes[2], end = g.sessionTimes[3];
    return end < start ? (start + into) % 1440 : start + into;
}

int32_t BarLastRecordMinute(int32_t barMinute, int16_t n) { return n <= 1 ? barMinute : (barMinute + 1439) % 1440; }

int16_t BuildMinuteBars(const std::vector<BarRecord>& recs, int32_t count, int16_t n, BarBlock* bars) {
    if (n <= 0) n = 1;
    count = std::clamp<int32_t>(count, 0, int32_t(recs.size()));
    if (count == 0) return 0;
    int32_t start = count - std::min<int32_t>(int32_t(n) * 1999, count);
    int16_t D = recs[size_t(start)].date;
    if (count > 300) {
        for (int32_t i = start; i <= 100 && i < count; ++i)
            if (recs[size_t(i)].date < D) {
                start = i;
                D = recs[size_t(i)].date;
                break;
            }
    }
    int b = 0;
    int32_t E = -1;  // end of the bar being built, minutes into the chart window
    for (int32_t i = start; i < count; ++i) {
        const BarRecord& r = recs[size_t(i)];
        const int32_t end = BarEndIntoWindow(Minute(r), n);
        if (end < 0 || r.date < D) continue;
        // The first period the records reach is drawn only when they hold it from its first
        // minute (or from the chart start); a period cut by where the records begin goes into
        // the work entry 0 and is not shown.
        const bool whole = E >= 0 || BarEndIntoWindow((Minute(r) + 1439) % 1440, n) != end;
        if (E < 0 || end > E || r.date > D) {
            D = r.date;
            E = end;
            if (!whole) {
                bars->high[0] = r.high, bars->low[0] = r.low, bars->close[0] = r.close, bars->open[0] = r.open;
                continue;
            }
            if (b == kMaxChartBars) {  // keep the newest bars; the block never overflows
                for (BarBlock* x = bars; x; x = nullptr) {
                    std::memmove(x->high + 1, x->high + 2, sizeof(float) * (kMaxChartBars - 1));
                    std::memmove(x->low + 1, x->low + 2, sizeof(float) * (kMaxChartBars - 1));
                    std::memmove(x->close + 1, x->close + 2, sizeof(float) * (kMaxChartBars - 1));
                    std::memmove(x->open + 1, x->open + 2, sizeof(float) * (kMaxChartBars - 1));
                    std::memmove(x->volume + 1, x->volume + 2, sizeof(int32_t) * (kMaxChartBars - 1));
                    std::memmove(x->openInterest + 1, x->openInterest + 2, sizeof(int32_t) * (kMaxChartBars - 1));
                    std::memmove(x->date + 1, x->date + 2, sizeof(int16_t) * (kMaxChartBars - 1));
                }
                --b;
            }
            ++b;
            bars->high[b] = r.high;
            bars->low[b] = r.low;
            bars->close[b] = r.close;
            bars->open[b] = r.open;
            bars->date[b] = r.date;
            bars->openInterest[b] = ChartWindowMinute(E);
            // A bar's first minute counts as its others do: an index's minutes trade more than a
            // million each, and leaving the first out would put a bar's volume a minute short.
            bars->volume[b] = r.volume > 0 ? int32_t(std::min(double(r.volume), 2147483647.0)) : 0;
        } else {
            bars->high[b] = std::max(bars->high[b], r.high);
            bars->low[b] = std::min(bars->low[b], r.low);
            bars->close[b] = r.close;
            double v = double(bars->volume[b]) + double(r.volume > 0 ? r.volume : 0);
            bars->volume[b] = v > 2147483647.0 ? INT32_MAX : int32_t(v);
        }
    }
    return int16_t(b);
}

OSErr Get5MinData(KWWindowRec* chart) {
    ListBlock* block = MainListBlock();
    int16_t row = chart ? XferPivots(chart) : 0;
    if (!chart || !block || row < 1 || row > block->entryCount || !chart->bars) return errNoIntradaySlot;
    SecurityRec& e = block->entries[row];
    chart->intradaySlot = e.slot;
    const bool stopped = g.intradayFileRef == -1;
    if (e.slot < 1 || e.slot >= kQuoteSlotCount || !IntradayStoreKnown()) {
        LoadManualLines(chart);
        // A store beside the list that does not read gives no slot: that is what is said.
        const bool unread = gStoreDamage == errStoreNamesUnread || gStoreDamage == errStoreNotAFile;
        return stopped && unread ? gStoreDamage : errNoIntradaySlot;
    }
    if (!stopped && g.slotFirstRecord[e.slot] <= 0) {
        LoadManualLines(chart);
        return errNoMinutesYet;
    }
    std::vector<BarRecord> recs;
    OSErr err = ReadIntradaySlot(e.slot, &recs);
    // The slot's minutes are the data part's: while the feed is stopped the tables are the last
    // session's, behind its records when it was killed, or claiming records a damaged store
    // lacks, and the records may stand as an older run left them; the chart draws the minutes the
    // next start keeps. While live, the records the session counts. Nothing is drawn from bytes
    // that are not records.
    if (!stopped) recs.resize(size_t(std::clamp(g.slotRecordCount[e.slot], 0, kSlotRecords)));
    recs = HeldMinutes(std::move(recs));
    const int32_t count = int32_t(recs.size());
    if (err == noErr && stopped && count == 0) {
        LoadManualLines(chart);
        const bool listed = g.slotFirstRecord[e.slot] >= 1 && g.slotRecordCount[e.slot] >= 1;
        return listed ? errStoreRecordsUnread : errNoMinutesYet;
    }
    if (chart->minutesPerBar <= 0) chart->minutesPerBar = 1;
    int b = BuildMinuteBars(recs, count, chart->minutesPerBar, chart->bars);
    BarBlock* bars = chart->bars;
    bool building = false;  // the live minute went in as the newest bar
    if (g.quoteMonitorOn && e.minuteBar.close > 0 &&
        InSessionWindow(Minute(e.minuteBar), g.sessionTimes[2], g.sessionTimes[3])) {
        if (b == kMaxChartBars) --b;
        ++b;
        bars->high[b] = e.minuteBar.high;
        bars->low[b] = e.minuteBar.low;
        bars->close[b] = e.minuteBar.close;
        bars->open[b] = e.minuteBar.open;
        bars->volume[b] =
            e.minuteBar.volume > 0 && e.minuteBar.volume < 2147483647.0f ? int32_t(e.minuteBar.volume) : 0;
        bars->date[b] = g.tradingDay;
        bars->openInterest[b] = Minute(e.minuteBar);
        if (bars->high[b] == bars->low[b] && bars->low[b] > bars->close[b]) {
            --b;
        } else {
            CheckCurrentOpen(chart, int16_t(b));
            building = true;
        }
    }
    if (b > kMaxBuiltBars) {
        int drop = b - kMaxBuiltBars;
        for (int i = 1; i <= kMaxBuiltBars; ++i) {
            bars->high[i] = bars->high[i + drop];
            bars->low[i] = bars->low[i + drop];
            bars->close[i] = bars->close[i + drop];
            bars->open[i] = bars->open[i + drop];
            bars->volume[i] = bars->volume[i + drop];
            bars->date[i] = bars->date[i + drop];
            bars->openInterest[i] = bars->openInterest[i + drop];
        }
        b = kMaxBuiltBars;
    }
    // The live minute stays just past the last bar, where the live updaters take it into the
    // bar it belongs to; every other bar is drawn, the newest too, whole or not.
    chart->lastBar = chart->loadedBars = int16_t(std::max(building ? b - 1 : b, 0));
    LoadManualLines(chart);
    return err;
}

void AdjustOpening(int32_t slot, SecurityRec* entry) {
    entry->open = 0;
    float remembered = 0;
    std::vector<BarRecord> recs;
    if (slot >= 1 && slot < kQuoteSlotCount && ReadIntradaySlot(slot, &recs) == noErr) {
        int32_t limit = g.sessionTimes[1] + 5;
        for (int32_t r = std::min(g.slotRecordCount[slot], kSlotRecords); r >= 1 && entry->open == 0; --r) {
            const BarRecord& x = recs[size_t(r - 1)];
            if (Minute(x) > limit && x.date < g.tradingDay) {
                entry->open = remembered;
                break;
            }
            remembered = x.open;
            limit = Minute(x);
        }
    }
    if (entry->open == 0) entry->open = remembered > 0 ? remembered : entry->last;
}

void WriteIDRecord(KWWindowRec* chart, int16_t bar) {
    if (!chart || !chart->bars || bar < 1 || bar > kMaxChartBars) return;
    BarBlock* b = chart->bars;
    // While live the newest bar is the one the trades build, its minute not stored yet; offline
    // it is a stored bar like the others.
    if (bar == chart->lastBar && g.quoteMonitorOn) {
        ListBlock* block = MainListBlock();
        int16_t row = SearchListIn(chart->fileSpec, MainListRecord());
        if (!block || row < 1 || row > block->entryCount) return;
        BarRecord& m = block->entries[row].minuteBar;
        m.high = b->high[bar];
        m.low = b->low[bar];
        m.close = b->close[bar];
        m.open = b->open[bar];
        m.volume = float(b->volume[bar]);
        return;
    }
    int32_t slot = chart->intradaySlot;
    if (slot < 1 || slot >= kQuoteSlotCount || g.slotFirstRecord[slot] <= 0) return;  // an unused slot stays unused
    std::vector<BarRecord> recs;
    if (ReadIntradaySlot(slot, &recs)) return;
    for (int32_t r = 1; r <= kSlotRecords; ++r) {
        BarRecord& x = recs[size_t(r - 1)];
        // The bar's last minute, which a bar stamped with its end holds as the minute before it.
        if (x.date != b->date[bar] || Minute(x) != BarLastRecordMinute(b->openInterest[bar], chart->minutesPerBar))
            continue;
        x.high = b->high[bar];
        x.low = b->low[bar];
        x.close = b->close[bar];
        x.open = b->open[bar];
        x.volume = float(b->volume[bar]);
        (void)WriteIntradayRecords(slot, r, &x, 1);  // as before, a failed write leaves the record as it was
        return;
    }
}
