// Views of the data parts orravel-inspect shows by their file type: list files ('KSW3')
// with a line on each data file they name, and the intraday store ('KSW6').
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/appledouble.h"
#include "platform/bigendian.h"
#include "platform/files.h"
#include "platform/macroman.h"
#include "tools/inspect/datafile_view.h"

namespace {
float F32(const uint8_t* p) {
    uint32_t u = uint32_t(GetI32BE(p));
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
std::string Day(int16_t day) {
    if (day == 0) return "-";
    using namespace std::chrono;
    year_month_day ymd{sys_days{year{1985} / January / 1} + days{day - 1}};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
    return buf;
}
// One line on a security data file: kind, bars, their dates and the last close.
void DataFileLine(const std::vector<uint8_t>& d) {
    if (d.size() < 26) { std::printf("no header\n"); return; }
    int32_t records = int32_t(d.size() / 26) - 1;
    int16_t count = GetI16BE(d.data()), kind = GetI16BE(d.data() + 16);
    int32_t n = std::min<int32_t>(count, records);
    std::printf("kind %d, %d bars", kind, n);
    if (n > 0)
        std::printf(", %s .. %s, last close %s", Day(GetI16BE(d.data() + 26 + 16)).c_str(),
                    Day(GetI16BE(d.data() + 26 * size_t(n) + 16)).c_str(),
                    PriceText(F32(d.data() + 26 * size_t(n) + 8), GetI16BE(d.data() + 12), kind, F32(d.data() + 8)).c_str());
    std::printf("\n");
}

void ListView(const std::string& path, const std::vector<uint8_t>& d) {
    if (d.size() < 128) { std::printf("list file: no header record\n"); return; }
    int16_t count = GetI16BE(d.data());
    size_t end = std::min(size_t(std::max<int16_t>(count, 0) + 1) * 128, d.size());
    std::printf("list file: %d securities\n", count);
    std::string folder = path.substr(0, path.rfind('/') + 1);
    for (size_t at = 128, k = 1; at + 128 <= end; at += 128, ++k) {
        int16_t len = GetI16BE(d.data() + at + 16);
        if (len < 1 || len > 31) { std::printf("%4zu  (bad name length %d)\n", k, len); continue; }
        const uint8_t* raw = d.data() + at + (len <= 16 ? 0 : 20);
        std::string name = MacRomanToUtf8(raw, size_t(len));
        std::vector<uint8_t> file;
        // The program's own checks: a name never leaves the list's folder or names a sidecar.
        Str255 pname;
        pname[0] = uint8_t(len);
        std::memcpy(pname + 1, raw, size_t(len));
        if (KWCheckName(pname, 31) != noErr) { std::printf("%4zu  (bad name)\n", k); continue; }
        std::printf("%4zu  %-32s ", k, name.c_str());
        if (KWCheckEntryPath(folder + name) != noErr || KWReadWholeFile(folder + name, &file) != noErr)
            std::printf("(no data file)\n");
        else DataFileLine(file);
    }
    if (end < size_t(count + 1) * 128) std::printf("(the file ends before record %d)\n", count);
}

void StoreView(const std::vector<uint8_t>& d) {
    const size_t slotBytes = 312000;
    size_t slots = d.size() / slotBytes;
    std::printf("intraday store: %zu bytes, %zu slots of 12,000 one-minute records\n", d.size(), slots);
    for (size_t s = 1; s <= slots + 1; ++s) {
        size_t first = ((s - 1) * 12000 + 1) * 26;
        int used = 0;
        const uint8_t *a = nullptr, *z = nullptr;
        for (size_t r = 0; r < 12000 && first + (r + 1) * 26 <= d.size(); ++r) {
            const uint8_t* rec = d.data() + first + r * 26;
            if (GetI16BE(rec + 16) == 0) continue;
            ++used;
            if (!a) a = rec;
            z = rec;
        }
        if (!used) { if (s <= slots) std::printf("  slot %zu: empty\n", s); continue; }
        std::printf("  slot %zu: %d records, %s %02d:%02d .. %s %02d:%02d, last close %.4g\n", s, used,
                    Day(GetI16BE(a + 16)).c_str(), GetI32BE(a + 22) / 60, GetI32BE(a + 22) % 60, Day(GetI16BE(z + 16)).c_str(),
                    GetI32BE(z + 22) / 60, GetI32BE(z + 22) % 60, F32(z + 8));
    }
}
}  // namespace

// Prints the view of the file's data part when its Finder type is one of ours.
void PrintDataPartView(const std::string& path, const std::vector<uint8_t>& finderInfo) {
    if (finderInfo.size() < 4) return;
    std::string type(finderInfo.begin(), finderInfo.begin() + 4);
    if (type != "KSW3" && type != "KSW6") return;
    std::vector<uint8_t> data;
    if (KWReadWholeFile(path, &data) != noErr) return;
    if (type == "KSW3") ListView(path, data);
    else StoreView(data);
}
