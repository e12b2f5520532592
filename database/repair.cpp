// Recovery of a security data file into a rebuilt copy (one valid bar per trading day, repaired
// prices, holiday bars, the settings carried over) and block delete of the newest bars.
#include "database/repair.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "database/datacreate.h"
#include "database/datafile.h"
#include "database/listblock.h"
#include "database/listwindow.h"
#include "database/rewrite.h"
#include "foundation/apptexts.h"
#include "foundation/dates.h"
#include "foundation/resfile.h"
#include "platform/bigendian.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/periodicity.h"
#include "records/windowrec.h"

namespace {
constexpr int16_t kProcessingItem = 20, kHolidayItem = 21, kDoneItem1 = 18, kDoneItem2 = 19;
constexpr int32_t kOpenInterestLimit = 11000000;

// The settings a recovered file must hold, each within its size limit.
struct CarriedRange {
    ResType type;
    int16_t first, last;
    int32_t limit;
};
constexpr CarriedRange kCarried[] = {
    {kGNRLType, 3000, 3002, 200},    {kGNRLType, 3100, 3102, 200},    {kGNRLType, 3200, 3202, 200},
    {kGNRLType, 3050, 3052, 24},     {kGNRLType, 3150, 3152, 24},     {kGNRLType, 3250, 3252, 24},
    {kGNRLType, 1, 2, 200},          {kGNRLType, 11, 12, 200},        {kGNRLType, 104, 104, 200},
    {kGNRLType, 3, 3, 38},           {kGNRLType, 103, 103, 40},       {kGNRLType, 100, 100, 600},
    {kGNRLType, 200, 200, 600},      {kGNRLType, 300, 300, 600},      {kGNRLType, 400, 400, 600},
    {kGNRLType, 402, 402, 600},      {kGNRLType, 101, 101, 1200},     {kGNRLType, 201, 201, 1200},
    {kGNRLType, 301, 301, 1200},     {kGNRLType, 401, 401, 1200},     {kGNRLType, 403, 403, 1200},
    {kGNRLType, 404, 404, 24},       {kGNRLType, 1999, 1999, 80},     {kGNRLType, 1193, 1194, 142},
    {kGNRLType, 1196, 1197, 44},     {kGNRLType, 3998, 3999, 40},     {kGNRLType, 4498, 4498, 27},
    {FOUR_CC("utld"), 128, 128, 22}, {FOUR_CC("utlm"), 128, 128, 22}, {FOUR_CC("utlw"), 128, 128, 22},
    {FOUR_CC("udlm"), 128, 128, 22}, {FOUR_CC("udld"), 128, 128, 12}, {FOUR_CC("udlw"), 128, 128, 12},
    {kSTRType, 7, 7, 255},           {kSTRType, 17, 21, 255},         {kSTRType, 98, 108, 255},
    {kSTRType, 251, 253, 255},       {kSTRType, 999, 999, 255},       {kSTRType, 4050, 4050, 255},
    {kSTRType, 8910, 8910, 255},     {kSTRType, 9291, 9291, 255},     {kSTRType, 9998, 9999, 255},
};

int16_t RecordDate(const uint8_t* r) { return GetI16BE(r + kBRDate); }

// The week's Monday, so that weekly data matches a bar on any weekday of D's week.
int32_t WeekOf(int16_t day) { return int32_t(day) - WeekdayIndex(day); }

int16_t NextTradingDay(int16_t day) {
    int16_t next = int16_t(day + 1);
    if (WeekdayIndex(next) == 5) next = int16_t(next + 2);
    return next;
}

void RepairBar(uint8_t* r, int16_t kind) {
    BarRecord b;
    UnpackBar(r, &b);
    if (b.volume < 0.0f) {
        b.openInterest = kHolidayOpenInterest;
    } else if (b.openInterest < -kOpenInterestLimit || b.openInterest > kOpenInterestLimit) {
        b.openInterest = 0;
    } else if (kind != kKindGeneralMarket) {
        if (b.low > b.close) {
            if (b.close > 0.0f) b.low = b.close;
            else b.close = b.low;
        }
        if (b.high < b.close) b.high = b.close;
    }
    PackBar(b, r);
}

int16_t StoredPeriodicity(const FSSpec& file) {
    int16_t previous = CurResFile();
    int16_t res = FSpOpenResFile(&file, fsRdPerm);
    if (res == kNoResFile) return 0;
    uint8_t block[200] = {};
    OSErr err = LoadArray(res, kGNRLType, 200, 1, block);
    CloseResFile(res);
    if (previous != kNoResFile && previous != res) UseResFile(previous);
    return err ? 0 : GetI16BE(block + kPeriodicityOffset);
}

// The rebuilt bars: `in` holds n records of the old data part, header first.
struct Rebuild {
    const std::vector<uint8_t>& in;
    int32_t n;
    std::vector<uint8_t> out;
    int16_t kind;
    bool weekly;
    bool holidays;
    WindowRef progress;

    const uint8_t* Rec(int32_t i) const { return in.data() + size_t(i) * kDataRecordSize; }
    int32_t Key(int16_t day) const { return weekly ? WeekOf(day) : day; }
    int32_t OutCount() const { return int32_t(out.size() / kDataRecordSize); }

    // The first record of each day (week) from the scan's start on that is not all zero, by key
    // from kFirstKey: the one its day takes. Every record before it has an earlier key or is all
    // zero, and days only move on, so one look-up a day gives what a walk from the scan position
    // would find, without walking past the later days' records again for each day between.
    static constexpr int32_t kFirstKey = -32768 - 6;  // the Monday before the earliest day
    std::vector<int32_t> firstOfKey;
    void IndexFrom(int32_t s) {
        firstOfKey.assign(size_t(32767 - kFirstKey + 1), -1);
        for (int32_t r = n - 1; r >= s; --r) {
            const uint8_t* p = Rec(r);
            bool zero = GetF32BE(p + kBRHigh) == 0.0f && GetF32BE(p + kBRLow) == 0.0f && GetF32BE(p + kBRClose) == 0.0f;
            if (!zero) firstOfKey[size_t(Key(RecordDate(p)) - kFirstKey)] = r;
        }
    }
    // The record of day D, or -1.
    int32_t Take(int16_t day) const { return firstOfKey[size_t(Key(day) - kFirstKey)]; }

    void AppendHoliday() {
        std::vector<uint8_t> bar(out.end() - kDataRecordSize, out.end());
        int16_t date = RecordDate(bar.data());
        int16_t next = weekly ? int16_t(date + 7) : NextTradingDay(date);
        PutU16BE(bar.data() + kBRDate, uint16_t(next));
        PutF32BE(bar.data() + kBRVolume, kHolidayVolume);
        PutU32BE(bar.data() + kBROpenInterest, uint32_t(kHolidayOpenInterest));
        out.insert(out.end(), bar.begin(), bar.end());
    }

    // false when cancelled
    bool Run(int16_t fromDate, int16_t toDate) {
        out.assign(Rec(0), Rec(0) + kDataRecordSize);
        int32_t s = 1;
        if (n > 1 && fromDate == kRecoverFromFirst) fromDate = RecordDate(Rec(1));
        while (s < n) {
            int16_t d = RecordDate(Rec(s));
            if (d >= fromDate && d <= g.today && d >= kEarliestBarDate) break;
            ++s;
        }
        if (s >= n) return true;
        IndexFrom(s);
        Str255 holidayText;
        GetAppIndString(holidayText, kAppNamesList, kHolidayItem);
        int step = weekly ? 7 : 1;
        int tradingDays = 0;
        for (int32_t day = RecordDate(Rec(s)); day <= toDate; day += step) {
            int16_t d = int16_t(day);
            if (!IsWeekday(d)) continue;
            if (RewriteCancelled()) return false;
            if (++tradingDays % 5 == 0) RewriteLineDate(progress, 3, reinterpret_cast<const uint8_t*>(""), d);
            int32_t r = Take(d);
            if (r >= 0) {
                out.insert(out.end(), Rec(r), Rec(r) + kDataRecordSize);
                RepairBar(out.data() + out.size() - kDataRecordSize, kind);
            } else if (holidays && OutCount() > 1) {
                RewriteLineDate(progress, 4, holidayText, d);
                AppendHoliday();
            }
            if (OutCount() > 32767) break;  // the header's count is 16 bits
        }
        return true;
    }
};

// The whole resource part of the old file, then the settings that are missing, empty or too
// large taken from the application's file. A damaged part gives the table alone. The fork is
// put together in memory, to be written once with the rebuilt bars.
[[nodiscard]] OSErr CarryResources(const FSSpec& from, std::vector<uint8_t>* bytes) {
    std::vector<uint8_t> part;
    KWResFork fork;
    if (KWReadResourcePart(&from, &part) != noErr || part.empty() ||
        KWParseResFork(part.data(), part.size(), &fork) != noErr)
        fork = KWResFork{};
    int16_t previous = CurResFile();
    for (const CarriedRange& c : kCarried) {
        for (int16_t id = c.first; id <= c.last; ++id) {
            auto same = [&](const KWResItem& r) { return r.type == c.type && r.id == id; };
            auto it = std::find_if(fork.items.begin(), fork.items.end(), same);
            if (it != fork.items.end() && !it->data.empty() && int32_t(it->data.size()) <= c.limit) continue;
            if (it != fork.items.end()) fork.items.erase(it);
            if (g.appResFile == kNoResFile) continue;
            UseResFile(g.appResFile);
            Handle h = Get1Resource(c.type, id);
            if (!h) continue;
            KWResItem item;
            item.type = c.type;
            item.id = id;
            item.data = h->data;
            Str255 name = {0};
            GetResInfo(h, nullptr, nullptr, name);
            item.hasName = name[0] > 0;
            item.name.assign(name + 1, name + 1 + name[0]);
            ReleaseResource(h);
            if (item.data.empty() || int32_t(item.data.size()) > c.limit) continue;
            // Resources of one type stay together in the map.
            auto last = std::find_if(fork.items.rbegin(), fork.items.rend(),
                                     [&](const KWResItem& r) { return r.type == c.type; });
            fork.items.insert(last.base(), std::move(item));
        }
    }
    if (previous != kNoResFile) UseResFile(previous);
    return KWSerialiseResFork(fork, bytes);
}

[[nodiscard]] OSErr RecoverInto(WindowRef progress, const FSSpec& security, int16_t fromDate, int16_t toDate,
                                uint8_t holidays) {
    if (RewriteCancelled()) return errStopped;
    std::vector<uint8_t> in;
    OSErr err = ReadWholeDataPart(security, &in);
    if (err) return err;
    int32_t n = int32_t(in.size() / kDataRecordSize);
    if (n < 1) return eofErr;
    DataFileHeader header;
    UnpackHeader(in.data(), &header);
    Rebuild rebuild{in, n, {}, header.kind, StoredPeriodicity(security) != storedDaily, holidays != 0, progress, {}};
    if (!rebuild.Run(fromDate, toDate)) return errStopped;
    PutU16BE(rebuild.out.data() + kDHBarCount, uint16_t(rebuild.OutCount() - 1));
    RewriteLineText(progress, 4, kDoneItem1);
    RewriteLineText(progress, 5, kDoneItem2);
    std::vector<uint8_t> resources;
    if ((err = CarryResources(security, &resources))) return err;
    // Bars and settings go to the copy together and are made durable with one flush each.
    return PutBytesInPlace(security, rebuild.out, resources, security.name);
}
}  // namespace

OSErr RecoverFile(WindowRef progress, FSSpec security, int16_t fromDate, int16_t toDate, int16_t listMode,
                  uint8_t insertHolidays) {
    // A list recovery keeps each backup too: the old history is never thrown away.
    (void)listMode;
    WindowRef own = progress ? nullptr : gRewriteProgress.open();
    WindowRef w = progress ? progress : own;
    RewriteLine(w, 1, security.name);
    RewriteLineText(w, 2, kProcessingItem);
    OSErr err = RecoverInto(w, security, fromDate, toDate, insertHolidays);
    if (own) gRewriteProgress.close(own);
    return err;
}

OSErr RecoverListFiles(KWWindowRec* main, uint8_t insertHolidays) {
    ListBlock* list = main ? main->listBlock : nullptr;
    if (!list) return noErr;
    // A list not yet dated must not cut every history at day 0: take today then.
    int16_t toDate = list->latestDate > 0 ? list->latestDate : g.today;
    WindowRef progress = gRewriteProgress.open();
    OSErr err = noErr;
    for (int i = 1; i <= std::min<int>(list->entryCount, kListMaxSecurities); ++i) {
        SecurityRec& e = list->entries[i];
        if (e.kind == kKindNoBars) continue;
        err = RecoverFile(progress, e.dataFile, kRecoverFromFirst, toDate, 1, insertHolidays);
        if (err) break;
    }
    if (progress) gRewriteProgress.close(progress);
    return err;
}

OSErr BlockDeleteEntry(SecurityRec* entry, int16_t n) {
    if (n < 1 || entry->barCount <= n) return noErr;
    entry->barCount -= n;
    OSErr err = UpdateHeader(entry, -1);
    if (err) return err;
    return GetSymbol(entry->dataFile, entry);
}
