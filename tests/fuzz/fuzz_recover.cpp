// libFuzzer target for Recover File's reading of a damaged data file. The input: the first and
// last dates (i16 each, a first date of 0x8001 meaning "from the first record"), a byte of
// choices (1 holidays, 2 weekly data, 4 the resource part as raw bytes), the resource part's
// length (u16) and bytes, then the data part. Without raw bytes the resource part is made of
// settings blocks: the weekly choice's 'GNRL' 1 and, from its bytes, blocks of a type, an id and
// a length each. A recovery that succeeds leaves a data part of whole records, a bar count that
// says how many, one bar per trading day (per week) in date order, each price repaired, every
// trading day of the old file within the dates still there, and a resource part that parses.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "database/datafile.h"
#include "database/repair.h"
#include "database/rewrite.h"
#include "foundation/dates.h"
#include "platform/bigendian.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "records/securityrec.h"
#include "tests/fuzz/fuzz_support.h"

using namespace fuzzsupport;

namespace {
constexpr int16_t kToday = 8000;

// Settings blocks from the input: a type of four, an id, a length and the bytes, repeated.
std::vector<KWResItem> Blocks(const std::vector<uint8_t>& in, bool weekly) {
    static const ResType kTypes[] = {kGNRLType, kSTRType, FOUR_CC("utld"), FOUR_CC("udld")};
    std::vector<uint8_t> general(200, 0);
    PutU16BE(general.data() + kPeriodicityOffset, weekly ? 1 : 0);
    std::vector<KWResItem> items{Item(kGNRLType, 1, general)};
    for (size_t at = 0; at + 4 <= in.size();) {
        const ResType type = kTypes[in[at] % 4];
        const int16_t id = int16_t(GetU16BE(&in[at + 1]));
        const size_t n = std::min<size_t>(in[at + 3] * 8, in.size() - at - 4);
        at += 4;
        const bool taken =
            std::any_of(items.begin(), items.end(), [&](const KWResItem& r) { return r.type == type && r.id == id; });
        if (!taken)
            items.push_back(Item(type, id, std::vector<uint8_t>(in.begin() + long(at), in.begin() + long(at + n))));
        at += n;
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const KWResItem& a, const KWResItem& b) { return a.type < b.type; });
    return items;
}

int32_t Key(int16_t day, bool weekly) { return weekly ? int32_t(day) - WeekdayIndex(day) : day; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        g.appResFile = AppResources();
        g.today = g.tradingDay = kToday;
        return Scratch("fuzz_recover");
    }();
    if (dir.empty() || size < 7) return 0;
    const int16_t from = int16_t(GetU16BE(data)), to = int16_t(GetU16BE(data + 2));
    const uint8_t choices = data[4];
    const bool holidays = choices & 1, weekly = choices & 2;
    const size_t forkLength = std::min<size_t>(GetU16BE(data + 5), size - 7);
    const std::vector<uint8_t> forkBytes(data + 7, data + 7 + forkLength);
    const std::vector<uint8_t> old(data + 7 + forkLength, data + size);
    const std::string path = dir + "/Acme";
    WriteWithFork(path, old, "KSW1KSWV", (choices & 4) ? forkBytes : Fork(Blocks(forkBytes, weekly)));
    FSSpec spec;
    KWFSSpecFromPath(path, &spec);
    if (RecoverFile(nullptr, spec, from, to, 0, holidays) != noErr) return 0;

    std::vector<uint8_t> now, part;
    if (ReadWholeDataPart(spec, &now) != noErr || now.size() < size_t(kDataRecordSize) ||
        now.size() % kDataRecordSize != 0)
        __builtin_trap();
    const int32_t bars = int32_t(now.size() / kDataRecordSize) - 1;
    if (GetU16BE(now.data() + kDHBarCount) != uint16_t(bars) || bars > 32767) __builtin_trap();
    if (!std::equal(now.begin() + 2, now.begin() + kDataRecordSize, old.begin() + 2)) __builtin_trap();
    DataFileHeader header;
    UnpackHeader(old.data(), &header);
    const bool weeklyRead = !(choices & 4) && weekly;  // raw bytes seldom hold a 'GNRL' 1
    std::vector<int16_t> days;
    for (int32_t i = 1; i <= bars; ++i) {
        BarRecord b;
        UnpackBar(now.data() + size_t(i) * kDataRecordSize, &b);
        if (!days.empty() && Key(b.date, weeklyRead) <= Key(days.back(), weeklyRead) && !(choices & 4))
            __builtin_trap();
        if (b.date > to && !weeklyRead && !(choices & 4)) __builtin_trap();
        days.push_back(b.date);
        // An open interest out of range leaves the prices as they were and becomes 0: a bar of 0
        // may be one of those.
        const bool repaired = b.volume >= 0 && b.openInterest != 0 && b.openInterest >= -11000000 &&
                              b.openInterest <= 11000000 && header.kind != kKindGeneralMarket;
        if (repaired && (b.low > b.close || b.high < b.close)) __builtin_trap();
    }
    // Every trading day of the old file from the first one taken to the last date is kept.
    const int32_t records = int32_t(old.size() / kDataRecordSize);
    const int16_t first =
        from == kRecoverFromFirst && records > 1 ? int16_t(GetU16BE(&old[kDataRecordSize + kBRDate])) : from;
    int32_t s = 1;
    while (s < records) {
        const int16_t d = int16_t(GetU16BE(&old[size_t(s) * kDataRecordSize + kBRDate]));
        if (d >= first && d <= kToday && d >= kEarliestBarDate) break;
        ++s;
    }
    if (!weeklyRead && !(choices & 4) && s < records && bars < 32767) {
        const int16_t start = int16_t(GetU16BE(&old[size_t(s) * kDataRecordSize + kBRDate]));
        for (int32_t r = s; r < records; ++r) {
            BarRecord b;
            UnpackBar(old.data() + size_t(r) * kDataRecordSize, &b);
            const bool zero = b.high == 0 && b.low == 0 && b.close == 0;
            if (b.date < start || b.date > to || !IsWeekday(b.date) || zero) continue;
            if (!std::binary_search(days.begin(), days.end(), b.date)) __builtin_trap();
        }
    }
    if (KWReadResourcePart(&spec, &part) != noErr) __builtin_trap();
    KWResFork fork;
    if (!part.empty() && KWParseResFork(part.data(), part.size(), &fork) != noErr) __builtin_trap();
    return 0;
}
