// Reads the data part straight from its layout (26-byte big-endian records) so that what it
// prints does not depend on the program's own reader. Futures are shown with volume and open
// interest swapped back into place.
#include "tools/inspect/datafile_view.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "database/datafile.h"
#include "foundation/prices.h"
#include "platform/appledouble.h"
#include "platform/datetime.h"
#include "platform/files.h"

namespace {
// Lists a security data file as text in one pass: the file is loaded whole, record 0 is decoded as
// the header, and the bar records after it become rows of a tab-separated table. The header's
// price format, kind and tick are needed for each row, since PriceText renders prices with them.
// Other floats go through Num, which gives the shortest decimal that reads back as the same float.
std::string Num(float f) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, res.ptr);
}

// Day 1 is 1985-01-01, which is 29,586 days after the 1904 start of Mac time. The 64-bit product
// is needed: 29,585 days are already 2,556,144,000 seconds, beyond a signed 32-bit integer.
std::string Date(int16_t day) {
    DateTimeRec d;
    SecondsToDate((int64_t(day) + 29585) * 86400, &d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}
}  // namespace

// FloatToString fills a Pascal string, so the length comes from text[0] and the characters start
// at text + 1.
std::string PriceText(float value, int16_t storedFormat, int16_t kind, float tick) {
    Str255 text;
    FloatToString(value, DetermineFormat(storedFormat, kind, tick), text);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

int InspectDataFile(const std::string& path, long first, long last) {
    std::vector<uint8_t> bytes;
    if (KWReadWholeFile(path, &bytes) != noErr) {  // never blocks on a pipe
        std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
        return 1;
    }
    // The division drops a partial tail, and the count includes the header: 100 bytes give 3
    // records, so the bars are 1 and 2.
    long records = long(bytes.size() / kDataRecordSize);
    if (records < 1) {
        std::fprintf(stderr, "%s: no header record (%zu bytes)\n", path.c_str(), bytes.size());
        return 1;
    }
    const uint8_t* h = bytes.data();
    int16_t kind = GetI16BE(h + kDHKind), format = GetI16BE(h + kDHPriceFormat);
    float tick = GetF32BE(h + kDHTick);
    std::printf("records: %ld (%zu bytes%s)\n", records, bytes.size(),
                bytes.size() % kDataRecordSize ? ", partial last record" : "");
    std::printf("barCount: %d\nincrement: %s\ntick: %s\npriceFormat: %d\nkind: %d\npointValue: %s\ncommission: %s\n",
                GetI16BE(h + kDHBarCount), Num(GetF32BE(h + kDHIncrement)).c_str(), Num(GetF32BE(h + kDHTick)).c_str(),
                GetI16BE(h + kDHPriceFormat), kind, Num(GetF32BE(h + kDHPointValue)).c_str(),
                Num(GetF32BE(h + kDHCommission)).c_str());
    // Record 0 is the header, so bars start at 1. The upper limit comes from the file's size, not
    // from the header's barCount; an empty range ends with status 0 before the column headings.
    if (first < 1) first = 1;
    if (last > records - 1) last = records - 1;
    if (first > last) return 0;
    std::printf("record\tday\tdate\topen\thigh\tlow\tclose\tvolume\topenInterest\n");
    for (long i = first; i <= last; ++i) {
        const uint8_t* r = bytes.data() + i * kDataRecordSize;
        std::string volume = Num(GetF32BE(r + kBRVolume)), oi = std::to_string(GetI32BE(r + kBROpenInterest));
        // The texts are swapped, not the values, because one field is a float and the other a
        // 32-bit integer.
        if (kind == kKindFuture) std::swap(volume, oi);
        int16_t day = GetI16BE(r + kBRDate);
        auto price = [&](int at) { return PriceText(GetF32BE(r + at), format, kind, tick); };
        std::printf("%ld\t%d\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", i, day, Date(day).c_str(), price(kBROpen).c_str(),
                    price(kBRHigh).c_str(), price(kBRLow).c_str(), price(kBRClose).c_str(), volume.c_str(), oi.c_str());
    }
    return 0;
}
