// Views of the data parts orravel-inspect shows by their file type: list files ('KSW3')
// with a line on each data file they name, layouts ('ksw4') and the intraday store ('KSW6').
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "database/datafile.h"
#include "database/listfile.h"
#include "platform/appledouble.h"
#include "platform/bigendian.h"
#include "platform/files.h"
#include "platform/macroman.h"
#include "platform/timezone.h"
#include "tools/inspect/datafile_view.h"

namespace {
// Prints a summary of a data part chosen by its Finder type: PrintDataPartView loads the file and
// hands the bytes to one of three views. ListView also opens the data files named in the list,
// which lie in its folder, and has DataFileLine sum up each. Fields are read at fixed offsets as
// big-endian numbers, F32 copying the bits of such a word into a float. Counts stored in a file
// are held to the records its bytes can contain, so a short file shows what it has.
float F32(const uint8_t* p) {
    uint32_t u = uint32_t(GetI32BE(p));
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
// Day 1 is 1985-01-01 and day 32 is 1985-02-01; 0 stands for no date.
std::string Day(int16_t day) {
    if (day == 0) return "-";
    using namespace std::chrono;
    year_month_day ymd{sys_days{year{1985} / January / 1} + days{day - 1}};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
    return buf;
}
// A record's date and minute. The store keeps the US Eastern minute of the day; the program
// shows it on the local clock (as its charts and lists do), so both are printed.
std::string StoredMinute(const uint8_t* rec) {
    const std::string day = Day(GetI16BE(rec + 16));
    const int32_t minute = GetI32BE(rec + 22);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s %02d:%02d ET", day.c_str(), minute / 60, minute % 60);
    int64_t at = 0;
    char wall[32];
    // The parser gets a text of its own because buf already carries the "ET" mark.
    std::snprintf(wall, sizeof wall, "%s %02d:%02d", day.c_str(), minute / 60, minute % 60);
    if (minute >= 0 && minute < 1440 && KWParseEasternClock(wall, &at)) {
        // The double remainder brings a negative minute back into the day: 00:30 Eastern with
        // local time three hours behind gives -150, then 1290, shown as 21:30. Only the clock is
        // converted; the date in front stays the Eastern one.
        const int32_t local = ((minute + KWHoursFromEastern(at) * 60) % 1440 + 1440) % 1440;
        const size_t n = std::strlen(buf);
        std::snprintf(buf + n, sizeof buf - n, " (%02d:%02d local)", local / 60, local % 60);
    }
    return buf;
}
// One line on a security data file: kind, bars, their dates and the last close.
void DataFileLine(const std::vector<uint8_t>& d) {
    if (d.size() < kDataRecordSize) {
        std::printf("no header\n");
        return;
    }
    int32_t records = int32_t(d.size() / kDataRecordSize) - 1;
    int16_t count = GetI16BE(d.data() + kDHBarCount), kind = GetI16BE(d.data() + kDHKind);
    // Takes the smaller of the header's count and the bars held: 520 bytes are 20 records, so 19
    // bars, even if the header says 25.
    int32_t n = std::min<int32_t>(count, records);
    std::printf("kind %d, %d bars", kind, n);
    // The header is record 0, so bar n is record n. With no bars this points at the header, which
    // is why it is read only when n is above 0.
    const uint8_t* newest = d.data() + kDataRecordSize * size_t(n);
    if (n > 0)
        std::printf(
            ", %s .. %s, last close %s", Day(GetI16BE(d.data() + kDataRecordSize + kBRDate)).c_str(),
            Day(GetI16BE(newest + kBRDate)).c_str(),
            PriceText(F32(newest + kBRClose), GetI16BE(d.data() + kDHPriceFormat), kind, F32(d.data() + kDHTick))
                .c_str());
    std::printf("\n");
}

void ListView(const std::string& path, const std::vector<uint8_t>& d) {
    if (d.size() < kListRecordSize) {
        std::printf("list file: no header record\n");
        return;
    }
    int16_t count = GetI16BE(d.data() + kLRCount);
    // The extra record is the header. A negative count is taken as 0 here, and the file's size
    // caps the result.
    size_t end = std::min(size_t(std::max<int16_t>(count, 0) + 1) * kListRecordSize, d.size());
    std::printf("list file: %d securities\n", count);
    // Without a slash rfind gives npos, and adding 1 wraps to 0: the folder is empty and names are
    // looked up in the working directory.
    std::string folder = path.substr(0, path.rfind('/') + 1);
    // A partial last record is left out. Both at and k advance on continue, so a bad entry still
    // uses up its number.
    for (size_t at = kListRecordSize, k = 1; at + kListRecordSize <= end; at += kListRecordSize, ++k) {
        int16_t len = GetI16BE(d.data() + at + kLRNameLength);
        if (len < 1 || len > 31) {
            std::printf("%4zu  (bad name length %d)\n", k, len);
            continue;
        }
        // The length decides which of two fields holds the name: the short one up to
        // kLRShortNameBytes, else the longer one.
        const uint8_t* raw = d.data() + at + (len <= kLRShortNameBytes ? kLRShortName : kLRName);
        std::string name = MacRomanToUtf8(raw, size_t(len));
        std::vector<uint8_t> file;
        // The program's own checks: a name never leaves the list's folder or names a sidecar.
        Str255 pname;
        // The check gets the raw Mac Roman bytes as a Pascal string, while the path is built from
        // the UTF-8 name.
        pname[0] = uint8_t(len);
        std::memcpy(pname + 1, raw, size_t(len));
        if (KWCheckName(pname, 31) != noErr) {
            std::printf("%4zu  (bad name)\n", k);
            continue;
        }
        std::printf("%4zu  %-32s ", k, name.c_str());
        // The path check must stay first: when it refuses, the file is not opened.
        if (KWCheckEntryPath(folder + name) != noErr || KWReadWholeFile(folder + name, &file) != noErr)
            std::printf("(no data file)\n");
        else DataFileLine(file);
    }
    if (end < size_t(count + 1) * kListRecordSize) std::printf("(the file ends before record %d)\n", count);
}

void StoreView(const std::vector<uint8_t>& d) {
    // 12,000 records of 26 bytes each.
    const size_t slotBytes = 312000;
    size_t slots = d.size() / slotBytes;
    std::printf("intraday store: %zu bytes, %zu slots of 12,000 one-minute records\n", d.size(), slots);
    // One step past the whole slots picks up a last slot that is cut short; it is listed only if
    // it holds records.
    for (size_t s = 1; s <= slots + 1; ++s) {
        // One 26-byte record comes before slot 1, so the slots start at 26, 312,026 and so on.
        size_t first = ((s - 1) * 12000 + 1) * 26;
        int used = 0;
        const uint8_t *a = nullptr, *z = nullptr;
        for (size_t r = 0; r < 12000 && first + (r + 1) * 26 <= d.size(); ++r) {
            const uint8_t* rec = d.data() + first + r * 26;
            // Day 0 marks an unused record. Gaps are skipped, so a and z end as the first and last
            // used records in file order.
            if (GetI16BE(rec + 16) == 0) continue;
            ++used;
            if (!a) a = rec;
            z = rec;
        }
        if (!used) {
            if (s <= slots) std::printf("  slot %zu: empty\n", s);
            continue;
        }
        std::printf("  slot %zu: %d records, %s .. %s, last close %.4g\n", s, used, StoredMinute(a).c_str(),
                    StoredMinute(z).c_str(), F32(z + 8));
    }
}
// A layout: its header, then per chart record the security, style, periodicity, settings
// type, window frame, the study kinds flagged and, for compare charts, the securities compared.
void LayoutView(const std::vector<uint8_t>& d) {
    constexpr size_t kRec = 484;
    if (d.size() < kRec) {
        std::printf("layout: %zu bytes, shorter than its header\n", d.size());
        return;
    }
    // A security takes 70 bytes: six bytes, a length byte and up to 63 characters. The cap keeps a
    // wrong length inside them.
    auto name = [](const uint8_t* spec) {
        size_t n = std::min<size_t>(spec[6], 63);
        return MacRomanToUtf8(spec + 7, n);
    };
    std::string signature = MacRomanToUtf8(d.data() + 7, std::min<size_t>(d[6], 11));
    int count = GetI16BE(d.data() + 70);
    size_t held = d.size() / kRec - 1;
    std::printf("layout: version %d, signature \"%s\", %d chart records (%zu held)\n", GetI16BE(d.data()),
                signature.c_str(), count, held);
    // Stops at the header's count or at the records held, whichever is smaller.
    for (size_t n = 1; n <= held && int(n) <= count; ++n) {
        const uint8_t* r = d.data() + n * kRec;
        std::string over, pane;
        // Two tables of 25 16-bit flags lie back to back, the second at 88 + 50 = 138. Only the
        // value 1 counts as set.
        for (int k = 0; k < 25; ++k) {
            if (GetI16BE(r + 88 + 2 * k) == 1) over += " " + std::to_string(k);
            if (GetI16BE(r + 138 + 2 * k) == 1) pane += " " + std::to_string(k);
        }
        std::printf(
            "  %zu: \"%s\" (folder %d) style %d periodicity %d minutes %d %.4s frame %d,%d,%d,%d overlays%s panes%s\n",
            n, name(r).c_str(), GetI32BE(r + 2), GetI16BE(r + 70), GetI16BE(r + 72), GetI16BE(r + 74),
            reinterpret_cast<const char*>(r + 76), GetI16BE(r + 80), GetI16BE(r + 82), GetI16BE(r + 84),
            GetI16BE(r + 86), over.empty() ? " none" : over.c_str(), pane.empty() ? " none" : pane.c_str());
        // Four compared securities of 70 bytes from offset 202 end at 482, where their count is
        // stored, so the limit of four keeps the reads inside the record.
        if (GetI16BE(r + 70) == 14)
            for (int s = 0; s < std::min(4, int(GetI16BE(r + 482))); ++s)
                std::printf("     compared %d: \"%s\"\n", s + 1, name(r + 202 + 70 * s).c_str());
    }
}
}  // namespace

// Prints the view of the file's data part when its Finder type is one of ours.
void PrintDataPartView(const std::string& path, const std::vector<uint8_t>& finderInfo) {
    if (finderInfo.size() < 4) return;
    std::string type(finderInfo.begin(), finderInfo.begin() + 4);
    // Checked before the read, so files of other types are not loaded.
    if (type != "KSW3" && type != "KSW6" && type != "ksw4") return;
    std::vector<uint8_t> data;
    if (KWReadWholeFile(path, &data) != noErr) return;
    if (type == "KSW3") ListView(path, data);
    else if (type == "ksw4") LayoutView(data);
    else StoreView(data);
}
