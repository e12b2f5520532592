// libFuzzer target for spread definitions: the input, cut in five, is the spread file's
// operation codes ('GNRL' 3) and multipliers ('GNRL' 5), its older leg names ('STR ' 251 to
// 253, cut at NUL bytes), its own data part, and the data part of the leg "Alpha" (the leg
// "Beta" is a sound file of 40 days). The spread is brought up to date from its legs as a list
// opens it, and built again whole; the file it leaves counts as many bars as it holds.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "database/datafile.h"
#include "database/rewrite.h"
#include "database/spread.h"
#include "foundation/dates.h"
#include "platform/bigendian.h"
#include "platform/files.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "tests/fuzz/fuzz_support.h"

using namespace fuzzsupport;

namespace {
std::vector<uint8_t> Days(int n, float base) {
    std::vector<uint8_t> bytes(size_t(n + 1) * kDataRecordSize, 0);
    PackHeader(DataFileHeader{int16_t(n), 0.01f, 0.01f, 2, 1, 1.0f, 0.0f}, bytes.data());
    int16_t day = 7940;
    for (int i = 1; i <= n; ++i) {
        while (WeekdayIndex(day) >= 5) ++day;
        const float c = base + float(i % 7);
        PackBar(BarRecord{c + 1, c - 1, c, 1000, day++, c, 0}, bytes.data() + size_t(i) * kDataRecordSize);
    }
    return bytes;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = Scratch("fuzz_spread");
    if (dir.empty()) return 0;
    static const std::vector<uint8_t> beta = [&] {
        WriteWithFork(dir + "/Beta", Days(40, 20), "KSW1KSWV", {});
        g.today = g.tradingDay = 8000;
        return Days(40, 20);
    }();
    (void)beta;
    auto parts = Slices(data, size, 5, 8);
    std::vector<KWResItem> items = {Item(kGNRLType, kSpreadCodesID, parts[0]),
                                    Item(kGNRLType, kSpreadMultipliersID, parts[1])};
    std::vector<uint8_t> name;
    int16_t id = 251;
    for (size_t i = 0; i <= parts[2].size() && id <= 253; ++i) {
        if (i == parts[2].size() || parts[2][i] == 0) {
            std::vector<uint8_t> s{uint8_t(std::min<size_t>(name.size(), 255))};
            s.insert(s.end(), name.begin(), name.begin() + s[0]);
            items.push_back(Item(FOUR_CC("STR "), id++, s));
            name.clear();
        } else {
            name.push_back(parts[2][i]);
        }
    }
    WriteWithFork(dir + "/Alpha", parts[4], "KSW1KSWV", {});
    WriteWithFork(dir + "/Spread", parts[3], "KSW1KSWV", Fork(items));
    KWWindowRec list{};
    KWFSSpecFromPath(dir + "/List", &list.fileSpec);
    SecurityRec entry{};
    KWFSSpecFromPath(dir + "/Spread", &entry.dataFile);
    entry.lastDate = 7950;
    for (int pass = 0; pass < 2; ++pass) {
        const OSErr err = pass == 0 ? AppendSpread(&list, &entry) : BuildSpread(entry.dataFile);
        std::vector<uint8_t> out;
        if (err == noErr && ReadWholeDataPart(entry.dataFile, &out) == noErr && out != parts[3]) {
            if (out.size() < size_t(kDataRecordSize) || out.size() % kDataRecordSize != 0) __builtin_trap();
            if (size_t(GetU16BE(out.data())) != out.size() / kDataRecordSize - 1) __builtin_trap();
        }
    }
    return 0;
}
