// Spread bars from their legs: the definition read from the spread's resource part (older
// files name legs in 'STR ' 251-253), a whole rebuild, and the daily append for new days.
#include "database/spread.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "database/datafile.h"
#include "database/rewrite.h"
#include "foundation/dates.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/aliases.h"
#include "platform/bigendian.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/windowrec.h"

namespace {
// Merges the daily bars of several leg files into one synthetic price series. A definition is
// loaded first, each leg file is then opened as a Leg, and for each weekday a SpreadBar goes
// through Start, Combine for the legs in index order, and Finish. A day becomes a bar only when
// every leg has one for it. BuildSpread and AppendSpread both gather the new data part in memory
// and hand it over at the end, so an earlier error leaves the stored bars as they were.
constexpr int16_t kLegacyLegFirstID = 251;

// Expects a weekday: index 5 is Saturday, so a Friday gives the Monday three days on. A Saturday
// passed in would give Sunday.
int16_t NextSpreadDay(int16_t day) {
    int16_t next = int16_t(day + 1);
    if (WeekdayIndex(next) == 5) next = int16_t(next + 2);
    return next;
}

// Called after res is closed, so a previous file equal to res is no longer there to go back to.
void RestoreRes(int16_t previous, int16_t res) {
    if (previous != kNoResFile && previous != res) UseResFile(previous);
}

[[nodiscard]] OSErr StoreAlias(int16_t res, const FSSpec& spreadFile, int16_t id, const FSSpec& leg) {
    Handle alias = nullptr;
    OSErr err = NewAlias(&spreadFile, &leg, &alias);
    if (err) return err;
    Str255 name;
    CopyPStrings(leg.name, name);
    err = RandRResource(res, kAlisType, id, alias, name);
    DisposeHandle(alias);
    return err;
}

// Each leg has four bytes in both arrays. For k = 1 the operation is at bytes 4-5 and the
// adjustment at 6-7 of the codes, and the multiplier at 4-7 of the other array. The first leg's
// stored operation is ignored, since it has to fill an accumulator that starts at zero.
[[nodiscard]] OSErr ReadCodes(int16_t res, SpreadDefinition* def) {
    uint8_t codes[12] = {}, mults[12] = {};
    OSErr err = LoadArray(res, kGNRLType, 12, kSpreadCodesID, codes);
    if (!err) err = LoadArray(res, kGNRLType, 12, kSpreadMultipliersID, mults);
    if (err) return err;
    for (int k = 0; k < kMaxSpreadLegs; ++k) {
        def->op[k] = k == 0 ? int16_t(kSpreadCopy) : GetI16BE(codes + 4 * k);
        def->adjust[k] = GetI16BE(codes + 4 * k + 2);
        def->multiplier[k] = GetF32BE(mults + 4 * k);
    }
    return noErr;
}

// The legs named by 'alis' 1..3; an alias the platform had to follow is stored again.
[[nodiscard]] OSErr ReadAliasLegs(int16_t res, const FSSpec& spreadFile, SpreadDefinition* def) {
    // Ids must run without a gap: with 'alis' 1 and 3 present and 2 absent, only the first leg is
    // taken. Finding none is no error here, which lets ReadDefinition turn to the older names.
    def->legCount = 0;
    for (int16_t k = 1; k <= kMaxSpreadLegs; ++k) {
        // Get1Resource searches the current resource file alone, so res is made current again
        // before each lookup.
        UseResFile(res);
        Handle h = Get1Resource(kAlisType, k);
        if (!h) break;
        Boolean changed = false;
        FSSpec leg{};
        OSErr err = ResolveAlias(&spreadFile, h, &leg, &changed);
        ReleaseResource(h);
        if (err) return errFilesMissing;
        if (changed)
            (void)StoreAlias(res, spreadFile, k,
                             leg);  // the leg resolved; the alias is brought up to date when it can be
        def->legs[def->legCount++] = leg;
    }
    return noErr;
}

// An unused leg slot is an empty name, a single space, or the word Empty in upper or lower case.
bool NoLegName(ConstStr255Param name) {
    static const uint8_t kEmpty[] = {5, 'E', 'm', 'p', 't', 'y'};
    return name[0] == 0 || (name[0] == 1 && name[1] == ' ') || EqualString(name, kEmpty, false, true);
}

// Older definitions: leg file names in the list's folder, turned into aliases here.
[[nodiscard]] OSErr ReadLegacyLegs(int16_t res, const FSSpec& spreadFile, const FSSpec& listFile,
                                   SpreadDefinition* def) {
    def->legCount = 0;
    for (int16_t k = 0; k < kMaxSpreadLegs; ++k) {
        Str255 name;
        LoadAnyString(res, int16_t(kLegacyLegFirstID + k), name);
        if (NoLegName(name)) continue;
        // A colon separates folders in a path, so refusing it keeps the leg a plain file name in
        // the list's folder.
        for (int i = 1; i <= name[0]; ++i)
            if (name[i] == ':') return errFilesMissing;
        if (KWCheckName(name, kKWMaxOpenName) != noErr) return errFilesMissing;
        FSSpec leg{};
        if (FSMakeFSSpec(listFile.vRefNum, listFile.parID, name, &leg) != noErr) return errFilesMissing;
        def->legs[def->legCount++] = leg;
    }
    // Aliases are stored once all names have been found, so a missing leg leaves none behind.
    // Skipped slots close up: names in 251 and 253 become 'alis' 1 and 2, the unbroken run
    // ReadAliasLegs needs.
    for (int16_t k = 0; k < def->legCount; ++k)
        if (StoreAlias(res, spreadFile, int16_t(k + 1), def->legs[k]) != noErr) return errFilesMissing;
    return noErr;
}

// A leg's data part, read one record at a time.
struct Leg {
    int16_t ref = -1;
    int32_t records = 0;  // header included
    // Next record to read in BuildSpread's forward pass; record 0 is the header.
    int32_t at = 1;
    [[nodiscard]] OSErr Open(const FSSpec& spec) {
        OSErr err = FSpOpenDF(&spec, fsRdPerm, &ref);
        if (err) {
            ref = -1;
            return err;
        }
        uint8_t h[kDataRecordSize];
        int32_t n = 0;
        err = CountDataRecords(ref, &n);
        if (!err) err = ReadDataRecord(ref, 0, h);
        if (err) return err;
        // The smaller of the header's count and the real file length wins: a count of 10 in a file
        // of 8 records gives 8, so the last index read is 7.
        records = std::min<int32_t>(int32_t(GetI16BE(h + kDHBarCount)) + 1, n);
        // Two bars are the least a leg may have, because both builders use its bars from record 2
        // on.
        return records < 3 ? errNoBars : OSErr(noErr);
    }
    [[nodiscard]] OSErr Read(int32_t i, BarRecord* b) const {
        uint8_t r[kDataRecordSize];
        OSErr err = ReadDataRecord(ref, i, r);
        if (!err) UnpackBar(r, b);
        return err;
    }
    // Closes the file on every early return of the builders, including after an Open that failed
    // past the opening itself.
    ~Leg() {
        if (ref != -1) (void)FSClose(ref);  // read only
    }
};

struct SpreadBar {
    BarRecord bar{};
    bool holiday = false;
    void Start(int16_t day) {
        bar = BarRecord{};
        bar.date = day;
        holiday = false;
    }
    // The leg is passed by value because AdjustSpread changes its prices. Volume and open interest
    // are averaged over the legs: volumes of 1000 and 3000 in a two-leg spread give 2000. A
    // negative value in either field marks the whole day as a holiday.
    void Combine(BarRecord leg, const SpreadDefinition& def, int k) {
        if (leg.volume < 0.0f || leg.openInterest < 0) holiday = true;
        bar.volume += leg.volume / float(def.legCount);
        bar.openInterest += leg.openInterest / def.legCount;
        AdjustSpread(&leg, &bar, k == 0 ? int16_t(kSpreadCopy) : def.op[k], def.adjust[k], def.multiplier[k]);
    }
    // Combining high with high and low with low can leave the range inside out. Subtracting a leg
    // with open 4, high 6, low 3, close 3.5 from one with 9, 10, 8, 9.5 gives open 5, high 4, low
    // 5, close 6; the high is then raised to 6. On a holiday the averaged volumes give way to the
    // holiday marks.
    BarRecord Finish() {
        bar.high = std::max({bar.high, bar.close, bar.open});
        bar.low = std::min({bar.low, bar.close, bar.open});
        if (holiday) {
            bar.volume = kHolidayVolume;
            bar.openInterest = kHolidayOpenInterest;
        }
        return bar;
    }
};

// Opened for writing even though it reads, since stale or older leg references are stored again on
// the way. Without a listFile the older names are not tried, and a definition with no legs ends in
// errFilesMissing.
[[nodiscard]] OSErr ReadDefinition(const FSSpec& spreadFile, const FSSpec* listFile, SpreadDefinition* def) {
    int16_t previous = CurResFile();
    int16_t res = FSpOpenResFile(&spreadFile, fsRdWrPerm);
    if (res == kNoResFile) return errNoResourceFork;
    OSErr err = ReadAliasLegs(res, spreadFile, def);
    if (!err && def->legCount == 0 && listFile) err = ReadLegacyLegs(res, spreadFile, *listFile, def);
    if (!err && def->legCount == 0) err = errFilesMissing;
    if (!err) err = ReadCodes(res, def);
    UpdateResFile(res);
    CloseResFile(res);
    RestoreRes(previous, res);
    return err;
}

void AppendBar(std::vector<uint8_t>* out, const BarRecord& b) {
    uint8_t r[kDataRecordSize];
    PackBar(b, r);
    out->insert(out->end(), r, r + kDataRecordSize);
}
}  // namespace

// The leg is adjusted by mode and m first, then combined into acc by op: a leg close of 20
// multiplied by 2 and subtracted from 100 gives 60. Other modes, and a division by zero, leave the
// leg unadjusted.
void AdjustSpread(BarRecord* leg, BarRecord* acc, int16_t op, int16_t mode, float m) {
    float* legFields[4] = {&leg->close, &leg->high, &leg->low, &leg->open};
    float* accFields[4] = {&acc->close, &acc->high, &acc->low, &acc->open};
    for (float* f : legFields) {
        switch (mode) {
            case kSpreadSubtract: *f -= m; break;
            case kSpreadAdd: *f += m; break;
            case kSpreadMultiply: *f *= m; break;
            case kSpreadDivide:
                if (m != 0.0f) *f /= m;
                break;
            default: break;
        }
    }
    for (int i = 0; i < 4; ++i) {
        float& a = *accFields[i];
        float l = *legFields[i];
        switch (op) {
            case kSpreadSubtract: a -= l; break;
            case kSpreadAdd: a += l; break;
            case kSpreadMultiply: a *= l; break;
            case kSpreadCopy: a = l; break;
            case kSpreadDivide:
                // The close does not change in this loop, so a zero is caught on the first pass
                // and acc keeps all its prices. Another leg price of zero is replaced by the leg's
                // close as divisor.
                if (leg->close == 0.0f) return;
                a /= (l != 0.0f ? l : leg->close);
                break;
            default: break;
        }
    }
}

OSErr StoreSpreadDefinition(const FSSpec& spreadFile, const SpreadDefinition& def) {
    int16_t previous = CurResFile();
    int16_t res = FSpOpenResFile(&spreadFile, fsRdWrPerm);
    if (res == kNoResFile) return errNoResourceFork;
    OSErr err = noErr;
    for (int16_t k = 0; k < def.legCount && !err; ++k) err = StoreAlias(res, spreadFile, int16_t(k + 1), def.legs[k]);
    // Going from three legs to two must remove 'alis' 3, or the next read would count it as a leg
    // again.
    for (int16_t k = int16_t(def.legCount + 1); k <= kMaxSpreadLegs; ++k)
        (void)RemoveAResource(res, kAlisType, k);  // absent legs answer resNotFound
    uint8_t codes[12] = {}, mults[12] = {};
    for (int k = 0; k < kMaxSpreadLegs; ++k) {
        PutU16BE(codes + 4 * k, uint16_t(k == 0 ? int16_t(kSpreadCopy) : def.op[k]));
        PutU16BE(codes + 4 * k + 2, uint16_t(def.adjust[k]));
        PutF32BE(mults + 4 * k, def.multiplier[k]);
    }
    if (!err) err = SaveArray(res, kGNRLType, kSpreadCodesID, codes, 12);
    if (!err) err = SaveArray(res, kGNRLType, kSpreadMultipliersID, mults, 12);
    UpdateResFile(res);
    // The changes reach the disk in UpdateResFile, so its error is picked up before the file is
    // closed.
    if (!err) err = ResError();
    CloseResFile(res);
    RestoreRes(previous, res);
    return err;
}

OSErr BuildSpread(FSSpec spreadFile) {
    SpreadDefinition def{};
    OSErr err = ReadDefinition(spreadFile, nullptr, &def);
    if (err) return err;
    Leg legs[kMaxSpreadLegs];
    // The series starts at the latest of the legs' second bars: dates 100 and 140 give 140.
    int16_t start = -32768;
    for (int k = 0; k < def.legCount; ++k) {
        if ((err = legs[k].Open(def.legs[k]))) return err;
        BarRecord second;
        if ((err = legs[k].Read(2, &second))) return err;
        start = std::max(start, second.date);
    }
    // Moves a weekend start to Monday by way of that week's Friday: from Sunday, index 6, two days
    // back is Friday, and the next spread day is Monday.
    if (!IsWeekday(start)) start = NextSpreadDay(int16_t(start - WeekdayIndex(start) + 4));
    std::vector<uint8_t> old;
    if ((err = ReadWholeDataPart(spreadFile, &old))) return err;
    if (old.size() < size_t(kDataRecordSize)) old.assign(kDataRecordSize, 0);
    // The old header is kept and only its bar count is rewritten below; a file too short to have
    // one gets zeros.
    std::vector<uint8_t> out(old.begin(), old.begin() + kDataRecordSize);
    SpreadBar sb;
    for (int32_t day = start; day <= g.today; day = NextSpreadDay(int16_t(day))) {
        sb.Start(int16_t(day));
        bool all = true, ended = false;
        for (int k = 0; k < def.legCount && !ended; ++k) {
            BarRecord b{};
            // Each leg moves forward only, past bars older than the day. A bar of a later day
            // stays unread for its own turn, and of two bars with one date the first is used.
            while (legs[k].at < legs[k].records) {
                if ((err = legs[k].Read(legs[k].at, &b))) return err;
                if (b.date >= day) break;
                ++legs[k].at;
            }
            if (legs[k].at >= legs[k].records) ended = true;
            else if (b.date == day) {
                sb.Combine(b, def, k);
                ++legs[k].at;
            } else all = false;
        }
        // Once a leg has run out, no later day can be complete.
        if (ended) break;
        if (all) AppendBar(&out, sb.Finish());
        // At 32768 records, header included, there are 32767 bars, the most a signed 16-bit count
        // can hold.
        if (out.size() / kDataRecordSize > 32767) break;
    }
    PutU16BE(out.data() + kDHBarCount, uint16_t(out.size() / kDataRecordSize - 1));
    return ReplaceDataPart(spreadFile, out);
}

OSErr AppendSpread(KWWindowRec* mainRec, SecurityRec* entry) {
    SpreadDefinition def{};
    FSSpec listFile = mainRec ? mainRec->fileSpec : entry->dataFile;
    OSErr err = ReadDefinition(entry->dataFile, &listFile, &def);
    // A file whose resource part cannot be opened keeps its own error; other definition failures
    // are reported as missing files.
    if (err == errNoResourceFork) return err;
    if (err) return errFilesMissing;
    Leg legs[kMaxSpreadLegs];
    int16_t end = 32767;
    for (int k = 0; k < def.legCount; ++k) {
        if ((err = legs[k].Open(def.legs[k]))) return err;
        BarRecord last;
        if ((err = legs[k].Read(legs[k].records - 1, &last))) return err;
        // The leg that ends first sets the limit: last dates of 200 and 198 give 198.
        end = std::min(end, last.date);
    }
    std::vector<uint8_t> bytes;
    if ((err = ReadWholeDataPart(entry->dataFile, &bytes))) return err;
    if (bytes.size() < size_t(kDataRecordSize)) return eofErr;
    // The stored count is outside input: one below zero holds no bars, the header stays.
    const int32_t held = std::max<int32_t>(GetI16BE(bytes.data()), 0);
    // Records past the stored count are cut off before appending: a count of 50 in a file of 60
    // records keeps 51 with the header.
    int32_t r = std::min<int32_t>(held + 1, int32_t(bytes.size() / kDataRecordSize));
    bytes.resize(size_t(r) * kDataRecordSize);
    int16_t day = entry->lastDate;
    // The later of the list entry's date and the file's newest bar is used, so a stale entry
    // cannot append a day twice.
    if (r > 1) day = std::max(day, GetI16BE(bytes.data() + size_t(r - 1) * kDataRecordSize + kBRDate));
    if (day >= end) return noErr;
    SpreadBar sb;
    while (day < end) {
        day = NextSpreadDay(day);
        sb.Start(day);
        bool all = true;
        for (int k = 0; k < def.legCount && all; ++k) {
            BarRecord b{};
            // New days lie near the end of a leg, so the search runs backwards from its newest bar
            // and stops at the first one not later than the day.
            int32_t i = legs[k].records - 1;
            for (; i >= 2; --i) {
                if ((err = legs[k].Read(i, &b))) return err;
                if (b.date <= day) break;
            }
            if (i >= 2 && b.date == day) sb.Combine(b, def, k);
            else all = false;
        }
        // A day some leg lacks gets no bar. After a later day has been appended, the next append
        // starts beyond the gap, and filling it takes a BuildSpread.
        if (!all) continue;
        BarRecord bar = sb.Finish();
        AppendBar(&bytes, bar);
        TakeNewestBar(entry, day, bar);
        if (bytes.size() / kDataRecordSize > 32767) break;
    }
    PutU16BE(bytes.data() + kDHBarCount, uint16_t(bytes.size() / kDataRecordSize - 1));
    entry->barCount = int32_t(bytes.size() / kDataRecordSize - 1);
    return ReplaceDataPart(entry->dataFile, bytes);
}
