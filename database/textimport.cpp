// The text import: the price-text check over a file's first 500 bytes, the line reader, the
// splitting of a line into fields, the stored column map, and the bars read and written.
#include "database/textimport.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "database/barwrite.h"
#include "database/datafile.h"
#include "database/rewrite.h"
#include "foundation/dates.h"
#include "records/barblock.h"
#include "records/securityrec.h"

#include "foundation/resfile.h"
#include "foundation/status.h"
#include "platform/bigendian.h"
#include "platform/files.h"
#include "platform/windows.h"
#include "records/resourceids.h"

namespace {
bool IsPriceText(uint8_t c) {
    return (c >= '0' && c <= '9') || c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == ',' || c == '.';
}

// Field `index` (0-based) of the line is s[from, to); fields past the twelfth are dropped and
// a longer field keeps its first 32 characters.
void TakeField(ImportRec* rec, int index, const uint8_t* s, int from, int to) {
    if (index >= kImportColumns) return;
    uint8_t* sample = rec->importSamples[index + 1];
    int n = std::min(std::max(to - from, 0), int(sizeof(Str32)) - 1);
    std::memcpy(sample + 1, s + from, size_t(n));
    sample[0] = uint8_t(n);
}

// Lines and fields are short (a bar's line holds some forty bytes in eight fields): a call to
// memchr for each of them costs more than the search. These look sixteen bytes at a time.
#if defined(__SSE2__)
__m128i Chunk(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
uint32_t Matches(__m128i chunk, uint8_t c) {
    return uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(char(c)))));
}
#endif

// The first of s[0, n) that is a or b; n when neither is there.
int32_t FirstOfTwo(const uint8_t* s, int32_t n, uint8_t a, uint8_t b) {
    int32_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const __m128i chunk = Chunk(s + i);
        if (const uint32_t m = Matches(chunk, a) | Matches(chunk, b)) return i + __builtin_ctz(m);
    }
#endif
    while (i < n && s[i] != a && s[i] != b) ++i;
    return i;
}

// A line is split within its first 254 characters.
constexpr int32_t kSplitBytes = 254;

// Where a line ends and where its commas and tabs lie, found in one pass over its bytes.
struct LineMarks {
    int32_t end = 0;                     // the first CR or LF; the length looked at without one
    int16_t commas = 0, tabs = 0;        // how many lie before the end and within kSplitBytes
    uint8_t comma[kImportColumns] = {};  // where the first twelve of each lie
    uint8_t tab[kImportColumns] = {};
};

void Note(uint32_t bits, int32_t base, int16_t* count, uint8_t* at) {
    for (; bits; bits &= bits - 1) {
        if (*count < kImportColumns) at[*count] = uint8_t(base + __builtin_ctz(bits));
        ++*count;
    }
}

// Scans s[0, n): with FindEnd, up to its first CR or LF too. A bit of a chunk's masks stands
// for each of its bytes, so one comparison pass finds the end and both separators.
template <bool FindEnd>
LineMarks ScanLine(const uint8_t* s, int32_t n) {
    LineMarks m;
    int32_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const __m128i chunk = Chunk(s + i);
        const uint32_t ends = FindEnd ? Matches(chunk, '\r') | Matches(chunk, '\n') : 0;
        uint32_t keep = ends ? (1u << __builtin_ctz(ends)) - 1 : 0xFFFFu;
        if (i + 16 > kSplitBytes) keep &= i < kSplitBytes ? (1u << (kSplitBytes - i)) - 1 : 0;
        Note(Matches(chunk, ',') & keep, i, &m.commas, m.comma);
        Note(Matches(chunk, '\t') & keep, i, &m.tabs, m.tab);
        if (ends) {
            m.end = i + __builtin_ctz(ends);
            return m;
        }
    }
#endif
    for (; i < n; ++i) {
        const uint8_t c = s[i];
        if (FindEnd && (c == '\r' || c == '\n')) break;
        if (i >= kSplitBytes) continue;
        if (c == ',') Note(1, i, &m.commas, m.comma);
        if (c == '\t') Note(1, i, &m.tabs, m.tab);
    }
    m.end = i;
    return m;
}

int16_t Counted(int fields) { return int16_t(std::min(fields, int(kImportColumns))); }

void PackMap(const int16_t map[kImportMapWords], uint8_t bytes[kImportMapBytes]) {
    for (int i = 0; i < kImportMapWords; ++i) PutU16BE(bytes + 2 * i, uint16_t(map[i]));
}
}  // namespace

void KWDefaultImportMap(int16_t map[kImportMapWords]) {
    std::fill(map, map + kImportMapWords, int16_t(0));
    for (int16_t k = 1; k <= kImportColumns; ++k) map[k] = k;  // column k read as field k
    map[kImportOldestFirstWord] = kImportBoxOn;
}

OSErr KWLoadImportMap(int16_t resFile, int16_t map[kImportMapWords]) {
    // A short block keeps the defaults past its end.
    KWDefaultImportMap(map);
    uint8_t bytes[kImportMapBytes];
    PackMap(map, bytes);
    OSErr err = LoadArray(resFile, kGNRLType, kImportMapBytes, kImportMapID, bytes);
    if (err != noErr) return err;
    for (int i = 0; i < kImportMapWords; ++i) map[i] = GetI16BE(bytes + 2 * i);
    return noErr;
}

OSErr KWSaveImportMap(int16_t resFile, const int16_t map[kImportMapWords]) {
    uint8_t bytes[kImportMapBytes];
    PackMap(map, bytes);
    return SaveArray(resFile, kGNRLType, kImportMapID, bytes, kImportMapBytes);
}

OSErr PreFlightText(int16_t refNum) {
    uint8_t bytes[kPreFlightBytes];
    int32_t count = kPreFlightBytes;
    OSErr readErr = KWReadAt(refNum, 0, &count, bytes);
    OSErr err = SetFPos(refNum, fsFromStart, 0);
    if (readErr != noErr && readErr != eofErr) return readErr;
    if (err != noErr) return err;
    // An empty file holds no price either, though it passes the proportion.
    if (count <= 0) return errNothingToDo;
    int32_t counted = int32_t(std::count_if(bytes, bytes + count, IsPriceText));
    return counted < count / 3 * 2 ? errNothingToDo : noErr;
}

namespace {
// Splits s[0, n) (n at most kSplitBytes) into rec's samples at the separators m found there:
// commas, else tabs, else runs of two or more blanks.
int16_t SplitAt(ImportRec* rec, const uint8_t* s, int n, const LineMarks& m) {
    for (Str32& sample : rec->importSamples) sample[0] = 0;
    rec->importDelimiter = kImportNoDelimiter;
    for (int16_t pass : {kImportByCommas, kImportByTabs}) {
        const int16_t count = pass == kImportByCommas ? m.commas : m.tabs;
        if (count == 0) continue;
        const uint8_t* at = pass == kImportByCommas ? m.comma : m.tab;
        const int kept = std::min<int>(count, kImportColumns);
        int from = 0;
        for (int k = 0; k < kept; ++k) {
            TakeField(rec, k, s, from, at[k]);
            from = at[k] + 1;
        }
        TakeField(rec, count, s, from, n);  // past the twelfth: dropped
        rec->importDelimiter = pass;
        return Counted(count + 1);
    }
    int fields = 0, from = 0;
    for (int i = 0; i < n;) {
        if (s[i] != ' ' || i + 1 >= n || s[i + 1] != ' ') {
            ++i;
            continue;
        }
        int end = i;
        while (i < n && s[i] == ' ') ++i;
        TakeField(rec, fields++, s, from, end);
        from = i;
    }
    if (fields == 0) return 0;
    TakeField(rec, fields++, s, from, n);
    rec->importDelimiter = kImportByBlanks;
    return Counted(fields);
}
}  // namespace

int16_t KWSplitImportLine(ImportRec* rec, ConstStr255Param line) {
    // The line's own CR is no part of a field; a last line without one keeps all it holds.
    int n = line[0];
    if (n > 0 && line[n] == '\r') --n;
    n = std::min(n, int(kSplitBytes));
    return SplitAt(rec, line + 1, n, ScanLine<false>(line + 1, n));
}

ImportLineReader::ImportLineReader(int16_t refNum, int64_t from, int32_t window)
    : ref_(refNum), buf_(size_t(std::max<int32_t>(window, 1024))), at_(from) {}

bool ImportLineReader::Ensure(int32_t count) {
    if (len_ - cur_ >= count) return true;
    if (ended_) return false;
    // What is left of the window moves to its start and the rest is read after it.
    std::memmove(buf_.data(), buf_.data() + cur_, size_t(len_ - cur_));
    at_ += cur_;
    len_ -= cur_;
    cur_ = 0;
    int32_t asked = int32_t(buf_.size()) - len_;
    int32_t got = asked;
    const OSErr err = KWReadAt(ref_, at_ + len_, &got, buf_.data() + len_);
    got = std::clamp(got, 0, asked);
    len_ += got;
    if (err != noErr || got < asked) ended_ = true;
    if (err != noErr && err != eofErr) err_ = err;
    return len_ - cur_ >= count;
}

bool ImportLineReader::CrLf() {
    // CR LF is one line end; the LF may lie past what the window holds. A window cut short by
    // the file's end is not read past.
    if (cur_ >= len_ && (ended_ || !Ensure(1))) return false;
    if (buf_[size_t(cur_)] != '\n') return false;
    ++cur_;
    return true;
}

OSErr ImportLineReader::Next(Str255 line, ImportRec* rec, int16_t* fields) {
    line[0] = 0;
    // The line's first 256 bytes, the byte after and a byte-order mark lie in the window at once.
    (void)Ensure(kImportLineBytes + 4);
    if (err_) return err_;
    // A text file written as UTF-8 may begin with the byte-order mark: it is no character of
    // the first line.
    if (Position() == 0 && len_ - cur_ >= 3 && buf_[0] == 0xEF && buf_[1] == 0xBB && buf_[2] == 0xBF) cur_ += 3;
    const uint8_t* s = buf_.data() + cur_;
    const int32_t scanned = std::min<int32_t>(len_ - cur_, kImportLineBytes);
    const LineMarks m = ScanLine<true>(s, scanned);
    const int32_t kept = std::min<int32_t>(m.end, 255);
    std::memcpy(line + 1, s, size_t(kept));
    line[0] = uint8_t(kept);
    const auto split = [&] {
        if (!rec) return;
        const int16_t n = SplitAt(rec, line + 1, std::min<int32_t>(kept, kSplitBytes), m);
        if (fields) *fields = n;
    };
    OSErr status = noErr;
    if (m.end < scanned) {
        const uint8_t c = s[m.end];
        if (kept < 255) line[++line[0]] = '\r';
        cur_ += m.end + 1;
        if (c == '\r') (void)CrLf();
    } else if (scanned < kImportLineBytes) {
        // The file ends within the line.
        cur_ += scanned;
        status = err_ ? err_ : eofErr;
    } else {
        // A longer line: what fits is kept, the rest passed over up to its end.
        cur_ += scanned;
        for (;;) {
            if (cur_ >= len_ && !Ensure(1)) {
                status = err_ ? err_ : eofErr;
                break;
            }
            const int32_t at = FirstOfTwo(buf_.data() + cur_, len_ - cur_, '\r', '\n');
            if (at == len_ - cur_) {
                cur_ = len_;
                continue;
            }
            const uint8_t c = buf_[size_t(cur_ + at)];
            cur_ += at + 1;
            if (c == '\r') (void)CrLf();
            break;
        }
    }
    split();
    return status;
}

OSErr LineInput(int16_t refNum, Str255 line) {
    line[0] = 0;
    int32_t mark = 0;
    if (OSErr err = GetFPos(refNum, &mark)) return err;
    // A reader of its own for the one line: lines of a whole file are read through one reader.
    ImportLineReader reader(refNum, mark, 1024);
    const OSErr err = reader.Next(line);
    const OSErr set = SetFPos(refNum, fsFromStart, int32_t(reader.Position()));
    return err != noErr ? err : set;
}

int16_t PreScanALine(DialogRef d, ConstStr255Param line) {
    ImportRec* rec = d ? static_cast<ImportRec*>(GetWRefCon(d)) : nullptr;
    return rec ? KWSplitImportLine(rec, line) : int16_t(0);
}

namespace {
// The field's text without the blanks and quotes around it.
void Trimmed(const uint8_t* field, const uint8_t** text, int* n) {
    const uint8_t* p = field + 1;
    int len = field[0];
    while (len > 0 && (p[0] == ' ' || p[0] == '"')) ++p, --len;
    while (len > 0 && (p[len - 1] == ' ' || p[len - 1] == '"')) --len;
    *text = p;
    *n = len;
}

// A number as a file writes it, in no locale's form: digits with an optional sign and point.
bool ReadNumber(const uint8_t* field, double* out) {
    const uint8_t* p = nullptr;
    int n = 0;
    Trimmed(field, &p, &n);
    if (n > 0 && p[0] == '+') ++p, --n;
    if (n == 0) return false;
    const char* begin = reinterpret_cast<const char*>(p);
    auto [end, ec] = std::from_chars(begin, begin + n, *out, std::chars_format::fixed);
    return ec == std::errc() && end == begin + n && std::isfinite(*out);
}

int32_t Whole(double v) { return int32_t(std::clamp(std::trunc(v), double(INT32_MIN), double(INT32_MAX))); }

// Up to `most` digits from p[*at]; -1 without one.
int32_t Digits(const uint8_t* p, int n, int* at, int most) {
    int32_t v = 0;
    int k = 0;
    while (*at < n && k < most && p[*at] >= '0' && p[*at] <= '9') v = v * 10 + (p[(*at)++] - '0'), ++k;
    return k == 0 ? -1 : v;
}
bool Separator(uint8_t c) { return c == '/' || c == '-' || c == '.'; }

// Stored bars of the file: the header and records 1..barCount (as many as it holds).
[[nodiscard]] OSErr StoredBars(const FSSpec& security, std::vector<uint8_t>* bytes, DataFileHeader* h, int32_t* count) {
    OSErr err = ReadWholeDataPart(security, bytes);
    if (err) return err;
    if (bytes->size() < size_t(kDataRecordSize)) return eofErr;
    UnpackHeader(bytes->data(), h);
    *count = std::clamp<int32_t>(h->barCount, 0, int32_t(bytes->size() / kDataRecordSize) - 1);
    return noErr;
}
int16_t StoredDate(const std::vector<uint8_t>& bytes, int32_t record) {
    return GetI16BE(bytes.data() + size_t(record) * kDataRecordSize + kBRDate);
}
}  // namespace

int16_t KWReadImportDate(const uint8_t* p, int n, bool yearFirst) {
    // The date ends where a time of day begins.
    for (int i = 0; i < n; ++i)
        if (p[i] == ' ' || p[i] == 'T') {
            n = i;
            break;
        }
    int at = 0;
    int32_t a = 0, b = 0, c = 0;
    if (yearFirst && n == 8) {  // 20261217
        a = Digits(p, n, &at, 4), b = Digits(p, n, &at, 2), c = Digits(p, n, &at, 2);
    } else {
        a = Digits(p, n, &at, yearFirst ? 4 : 2);
        if (at >= n || !Separator(p[at++])) return kUnreadableDate;
        b = Digits(p, n, &at, 2);
        if (at >= n || !Separator(p[at++])) return kUnreadableDate;
        c = Digits(p, n, &at, yearFirst ? 2 : 4);
    }
    if (at != n || a < 0 || b < 0 || c < 0) return kUnreadableDate;
    return yearFirst ? DayOfCivilDate(a, b, c) : DayOfCivilDate(c, a, b);
}

namespace {
// The line as a bar, its fields already split into scratch's samples.
bool ReadSplitLine(const ImportRec* scratch, int fields, ConstStr255Param line, const int16_t map[kImportMapWords],
                   ImportedBar* bar, bool* blank) {
    *bar = ImportedBar{kUnreadableDate, 0, 0, 0, 0, 0, 0};
    int n = line[0];
    while (n > 0 && (line[n] == '\r' || line[n] == ' ' || line[n] == '\t')) --n;
    *blank = n == 0;
    if (*blank) return false;
    bool haveClose = false;
    for (int16_t k = 1; k <= kImportColumns; ++k) {
        const int16_t field = map[k];
        if (field < kImportDateField || field > kImportOpenIntField) continue;
        const uint8_t* sample = scratch->importSamples[k];
        if (k > fields) {
            if (field == kImportDateField || field == kImportCloseField) return false;
            continue;  // a shorter line: the fields it lacks stay 0
        }
        if (field == kImportDateField) {
            const uint8_t* text = nullptr;
            int len = 0;
            Trimmed(sample, &text, &len);
            bar->date = KWReadImportDate(text, len, map[kImportLayoutWord] == kImportYearFirst);
            if (bar->date == kUnreadableDate) return false;
            continue;
        }
        double v = 0;
        if (!ReadNumber(sample, &v)) {
            if (sample[0] == 0 && field != kImportCloseField) continue;  // an empty field: none given
            return false;
        }
        switch (field) {
            case kImportOpenField: bar->open = float(v); break;
            case kImportHighField: bar->high = float(v); break;
            case kImportLowField: bar->low = float(v); break;
            case kImportCloseField: bar->close = float(v), haveClose = true; break;
            case kImportVolumeField: bar->volume = Whole(v); break;
            default: bar->openInterest = Whole(v); break;
        }
    }
    return haveClose && bar->date != kUnreadableDate;
}
}  // namespace

bool KWReadImportLine(ImportRec* scratch, ConstStr255Param line, const int16_t map[kImportMapWords], ImportedBar* bar,
                      bool* blank) {
    const int fields = KWSplitImportLine(scratch, line);
    return ReadSplitLine(scratch, fields, line, map, bar, blank);
}

OSErr KWReadImportFile(const FSSpec& file, const int16_t map[kImportMapWords], ImportedFile* out) {
    *out = ImportedFile{};
    int16_t ref = 0;
    FSSpec spec = file;
    OSErr err = FSpOpenDF(&spec, fsRdPerm, &ref);
    if (err) return err;
    auto scratch = std::make_unique<ImportRec>();
    struct Read {
        ImportedBar bar;
        int32_t line;
    };
    std::vector<Read> read;
    ImportLineReader reader(ref, 0);
    for (;;) {
        Str255 line = {0};
        int16_t fields = 0;
        err = reader.Next(line, scratch.get(), &fields);
        if (err != noErr && !(err == eofErr && line[0] > 0)) break;
        const int32_t number = ++out->lines;
        if (number == 1 && map[kImportLabelsWord] != kImportBoxOff) continue;  // the labels
        ImportedBar bar;
        bool blank = false;
        if (!ReadSplitLine(scratch.get(), fields, line, map, &bar, &blank)) {
            if (!blank) out->unreadable.push_back(number);
        } else if (BarDateOutOfRange(bar.date)) {
            out->outOfRange.push_back(number);
        } else {
            read.push_back({bar, number});
        }
        if (err == eofErr) break;
    }
    (void)FSClose(ref);  // read only
    if (err != noErr && err != eofErr) return err;
    // Of the lines of one date, the one nearest the newest end of the file is kept.
    const bool oldestFirst = map[kImportOldestFirstWord] != kImportBoxOff;
    std::stable_sort(read.begin(), read.end(), [](const Read& a, const Read& b) { return a.bar.date < b.bar.date; });
    for (size_t i = 0; i < read.size();) {
        size_t j = i;
        while (j < read.size() && read[j].bar.date == read[i].bar.date) ++j;
        const size_t kept = oldestFirst ? j - 1 : i;
        out->bars.push_back(read[kept].bar);
        for (size_t k = i; k < j; ++k)
            if (k != kept) out->repeated.push_back(read[k].line);
        i = j;
    }
    std::sort(out->repeated.begin(), out->repeated.end());
    return noErr;
}

namespace {
// Whether v is a whole number of 1/units, as near as a single-precision price holds one (its
// error is at most half a unit in the last of its 24 bits).
bool WholeIn(float v, double units) {
    const double s = double(v) * units;
    return std::fabs(s - std::round(s)) <= std::max(1e-6, std::fabs(s) * 1.2e-7);
}
}  // namespace

int16_t KWImportTickCode(const std::vector<ImportedBar>& bars, bool* fractions) {
    // Tick codes and the units of a price each shows whole, finest last.
    static constexpr struct {
        int16_t code;
        double units;
        bool fraction;
    } kTicks[] = {{9, 100, false}, {23, 1000, false}, {18, 10000, false}, {13, 32, true}, {14, 64, true}};
    for (const auto& t : kTicks) {
        bool all = true;
        for (const ImportedBar& b : bars)
            for (float v : {b.open, b.high, b.low, b.close}) all = all && WholeIn(v, t.units);
        if (!all) continue;
        *fractions = t.fraction;
        return t.code;
    }
    *fractions = false;
    return 18;
}

OSErr KWCountStoredDays(const FSSpec& security, const std::vector<ImportedBar>& bars, int32_t* stored) {
    *stored = 0;
    std::vector<uint8_t> bytes;
    DataFileHeader h;
    int32_t count = 0;
    if (OSErr err = StoredBars(security, &bytes, &h, &count)) return err;
    std::vector<int16_t> days;
    for (int32_t r = 1; r <= count; ++r) days.push_back(StoredDate(bytes, r));
    std::sort(days.begin(), days.end());
    for (const ImportedBar& b : bars) *stored += std::binary_search(days.begin(), days.end(), b.date) ? 1 : 0;
    return noErr;
}

OSErr KWWriteImportedBars(const FSSpec& security, const std::vector<ImportedBar>& bars) {
    std::vector<uint8_t> bytes;
    DataFileHeader h;
    int32_t count = 0;
    if (OSErr err = StoredBars(security, &bytes, &h, &count)) return err;
    CorrectHeader(&h);  // the kind every reader takes
    // Each bar goes in as the bar writers store a chart's bar (futures swap volume and open
    // interest); the stored records of other days keep their bytes.
    auto block = std::make_unique<BarBlock>();
    std::vector<std::pair<int16_t, std::array<uint8_t, kDataRecordSize>>> records;
    records.reserve(size_t(count) + bars.size());
    for (const ImportedBar& b : bars) {
        block->high[1] = b.high, block->low[1] = b.low, block->close[1] = b.close, block->open[1] = b.open;
        block->date[1] = b.date, block->volume[1] = b.volume, block->openInterest[1] = b.openInterest;
        BarRecord rec;
        BarToRecord(*block, 1, h.kind, &rec);
        records.push_back({b.date, {}});
        PackBar(rec, records.back().second.data());
    }
    std::vector<int16_t> given;
    for (const ImportedBar& b : bars) given.push_back(b.date);
    std::sort(given.begin(), given.end());
    for (int32_t r = 1; r <= count; ++r) {
        const int16_t day = StoredDate(bytes, r);
        if (std::binary_search(given.begin(), given.end(), day)) continue;  // replaced
        records.push_back({day, {}});
        std::memcpy(records.back().second.data(), bytes.data() + size_t(r) * kDataRecordSize, kDataRecordSize);
    }
    if (records.size() > size_t(INT16_MAX)) return paramErr;  // the header counts bars in 16 bits
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<uint8_t> part((records.size() + 1) * kDataRecordSize);
    std::memcpy(part.data(), bytes.data(), kDataRecordSize);  // the header as stored, but its count
    PutU16BE(part.data() + kDHBarCount, uint16_t(records.size()));
    for (size_t i = 0; i < records.size(); ++i)
        std::memcpy(part.data() + (i + 1) * kDataRecordSize, records[i].second.data(), kDataRecordSize);
    return ReplaceDataPart(security, part);
}
