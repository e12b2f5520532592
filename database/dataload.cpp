// Bar loaders. Records pass through one buffer of 1,001 records; volumes and sums are
// computed in 64 bits and saturated into the block's 32-bit fields.
#include "database/dataload.h"
#include "platform/kwassert.h"

#include <algorithm>
#include <bit>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif
#include <cstring>
#include <string>
#include <cmath>
#include <limits>
#include <vector>

#include "database/datafile.h"
#include "database/listedit.h"
#include "database/listfile.h"
#include "database/listwindow.h"
#include "records/securityrec.h"
#include "foundation/dates.h"
#include "foundation/prices.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/files.h"
#include "platform/processor.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/periodicity.h"
#include "records/windowrec.h"
#include "records/resourceids.h"

namespace {
constexpr int32_t kBufferRecords = 1001;
constexpr int32_t kWeeklyWindow = 3000;
constexpr int32_t kMonthlyWindow = 13000;
constexpr int16_t kEnoughPeriods = 999;
constexpr float kNoLowYet = 10000.0f;
constexpr int kYearExtremeFlag = 45;  // alertExtras index: newest bar on the 52-week high/low

int32_t Saturate(double v) {
    if (std::isnan(v)) return 0;
    if (v >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (v <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return int32_t(v);  // truncates toward zero
}

// A 32-bit total and a figure RecordFigures gave (within 32 bits): exact in 64 bits, so the
// same as Saturate of their sum as doubles.
int32_t SaturateSum(int32_t total, int64_t figure) {
    return int32_t(std::clamp<int64_t>(int64_t(total) + figure, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

// The list the loader's lookups by file go through, as SearchList sees it.
ListBlock* MainList() { return MainListBlock(); }

// Volume and open interest of a record as the block holds them (futures swapped back).
void RecordFigures(const BarRecord& r, int16_t kind, bool noFiguresAnyKind, int64_t* volume, int64_t* oi) {
    bool noFigures = r.volume == kNoFiguresVolume && r.openInterest == kNoFiguresOpenInterest;
    if (noFigures && (noFiguresAnyKind || kind == kKindFuture)) {
        *volume = 0;
        *oi = 0;
    } else if (kind == kKindFuture) {
        *oi = Saturate(r.volume);
        *volume = r.openInterest;
    } else {
        *volume = Saturate(r.volume);
        *oi = r.openInterest;
    }
}

void HoldOpenInRange(BarBlock& b, int i, float previousClose) {
    b.open[i] = previousClose;
    if (b.open[i] > b.high[i]) b.open[i] = b.high[i];
    else if (b.open[i] < b.low[i]) b.open[i] = b.low[i];
}

void SubtractDistribution(BarBlock& b, int last, float d) {
    for (int k = 1; k <= last; ++k) {
        b.close[k] -= d;
        b.high[k] -= d;
        b.low[k] -= d;
        b.open[k] -= d;
    }
}

bool AdjustsDistributions(int16_t kind) { return kind == kKindFund && g.generalPrefs.adjustForDistributions; }

int16_t Monday(int16_t day) { return int16_t(day - WeekdayIndex(day)); }

// Year * 12 + month of a day. A load asks for every record's month; the calendar is asked once
// per month only, for the day's month and its length.
struct MonthKeys {
    int32_t first = 1, last = 0, key = 0;  // days first..last have key; empty at the start
    int32_t Of(int16_t day) {
        if (day >= first && day <= last) return key;
        DateTimeRec d;
        SecondsToDate(DaySeconds(day), &d);
        key = int32_t(d.year) * 12 + d.month;
        first = int32_t(day) - (d.day - 1);
        last = first + DaysInMonth(d.year, d.month) - 1;
        return key;
    }
};

// The chart file's resource part: beside its open data part when that is the chart's own file.
int16_t OpenChartResources(const KWWindowRec* chart) {
    if (chart->dataRefNum == -1 || !KWOpenedFileIs(chart->dataRefNum, &chart->fileSpec))
        return KWOpenResFile(chart->fileSpec);
    return OpenResourcesBeside(chart->dataRefNum);
}

void CloseDataPart(KWWindowRec* chart) {
    if (chart->dataRefNum != -1) (void)FSClose(chart->dataRefNum);  // read only
    chart->dataRefNum = -1;                                         // -1 whenever the data part is not open
}

// Every loader leaves the chart's data part closed, whatever it returns.
[[nodiscard]] OSErr DataPartClosed([[maybe_unused]] const KWWindowRec* chart, OSErr status) {
    KW_ASSERT(chart->dataRefNum == -1);
    return status;
}

// New 52-week texts of one file, made when its load found them: 'STR ' 100, 98, 101 and 99,
// in the order they are saved, and whether the list's row is read back from the file after.
struct YearTexts {
    FSSpec file;
    Str255 texts[4];
    bool adjustList;
};
constexpr int16_t kYearTextIDs[4] = {100, 98, 101, 99};
std::vector<YearTexts> gPendingYearTexts;  // one a file, the newest
int gYearStoreDeferrals = 0;
bool gYearStoresAsBefore = false;

bool SameFile(const FSSpec& a, const FSSpec& b) {
    return a.vRefNum == b.vRefNum && a.parID == b.parID && std::memcmp(a.name, b.name, size_t(a.name[0]) + 1) == 0;
}

// The texts follow from the bars, and a new high mostly changes two of them by as many
// bytes: those are changed where they lie, in one small write the disk is not waited for. A
// text of another length goes in through a safe rewrite of the part of its own, as every
// store of them always has.
void SaveYearTexts(const YearTexts& y) {
    int16_t previous = CurResFile();
    int16_t ref = KWOpenResFile(y.file);
    if (ref == kNoResFile) return;
    (void)SaveWorkedOutStrings(ref, kYearTextIDs, y.texts, 4);
    CloseResFile(ref);
    if (previous != kNoResFile && previous != ref) UseResFile(previous);
}

// Stores the new 52-week texts in the file's resource part, then brings the list's row up to
// date from the file (adjustList); during a chart's open, once its window has painted.
void StoreYearTexts(KWWindowRec* chart, float high, int16_t highDate, float low, int16_t lowDate, bool adjustList) {
    YearTexts y{chart->fileSpec, {}, adjustList};
    FloatToString(high, chart->priceFormat, y.texts[0]);
    ReDate(highDate, y.texts[1]);
    FloatToString(low, chart->priceFormat, y.texts[2]);
    ReDate(lowDate, y.texts[3]);
    if (gYearStoreDeferrals > 0 && !gYearStoresAsBefore) {
        for (YearTexts& p : gPendingYearTexts)
            if (SameFile(p.file, y.file)) {
                p = y;
                return;
            }
        gPendingYearTexts.push_back(y);
        return;
    }
    RunPendingYearStores();  // an earlier open's texts go first, as they would have
    SaveYearTexts(y);
    if (adjustList) AdjustListData(y.file, g.mainWindow);
}

void SetLiveBar(BarBlock& b, int i, const SecurityRec& e, int16_t date) {
    b.high[i] = e.high;
    b.low[i] = e.low;
    b.open[i] = e.open;
    b.close[i] = e.last;
    b.volume[i] = e.volume;
    b.date[i] = date;
}

void MergeLive(BarBlock& b, int i, const SecurityRec& e, int16_t date) {
    b.high[i] = std::max(b.high[i], e.high);
    if (e.low != 0.0f && e.low < b.low[i]) b.low[i] = e.low;
    b.close[i] = e.last;
    b.volume[i] = Saturate(double(b.volume[i]) + double(e.volume));
    b.date[i] = date;
}

// Reads up to `count` records from the current position into buf.
[[nodiscard]] OSErr ReadPiece(int16_t ref, int32_t count, uint8_t* buf) {
    int32_t bytes = count * kDataRecordSize;
    return FSRead(ref, &bytes, buf);
}

enum class Period { kWeek, kMonth };

// The weekly and monthly builders share everything but the window, the seed and the test
// of "same period".
[[nodiscard]] OSErr LoadPeriods(KWWindowRec* chart, Period period) {
    BarBlock& b = *chart->bars;
    int16_t kind = chart->securityKind;
    int32_t end = std::min(chart->endRecord, chart->recordCount);
    chart->firstRecord = std::max(end - (period == Period::kWeek ? kWeeklyWindow : kMonthlyWindow), int32_t(2));
    b.date[1] = 0;
    b.low[1] = kNoLowYet;
    b.volume[0] = 0;
    b.openInterest[0] = 0;

    OSErr err = SetFPos(chart->dataRefNum, fsFromStart, chart->firstRecord * kDataRecordSize);
    if (err) {
        CloseDataPart(chart);
        return err;
    }
    uint8_t buf[kBufferRecords * kDataRecordSize];
    int n = 0;
    bool seeded = false, havePeriod = period == Period::kWeek;
    int32_t periodKey = 0;
    MonthKeys months;
    float previousClose = 0.0f;
    int32_t remaining = std::max(end - chart->firstRecord, int32_t(0));
    bool firstRecord = true;
    while (remaining > 0 && n < kEnoughPeriods) {
        int32_t count = std::min(remaining, kBufferRecords);
        err = ReadPiece(chart->dataRefNum, count, buf);
        if (err) break;
        remaining -= count;
        if (!seeded) {
            int32_t s = 0;
            BarRecord r;
            UnpackBar(buf, &r);
            if (period == Period::kWeek) {
                while (s < count - 1 && r.date > g.today) UnpackBar(buf + size_t(++s) * kDataRecordSize, &r);
            }
            b.date[0] = r.date;
            b.open[0] = r.open;
            b.high[0] = r.high;
            b.low[0] = r.low;
            b.close[0] = r.close;
            periodKey = period == Period::kWeek ? Monday(r.date) : 0;
            seeded = true;
        }
        for (int32_t k = 0; k < count; ++k) {
            BarRecord r;
            UnpackBar(buf + size_t(k) * kDataRecordSize, &r);
            if (firstRecord) {  // the window's first record only seeds
                firstRecord = false;
                previousClose = r.close;
                continue;
            }
            if (kind == kKindStock && r.volume < 1.0f && r.low < 0.01f) {
                r.open = r.high = r.low = r.close = previousClose;
            } else if (r.high == 0.0f && r.low == 0.0f && r.close != 0.0f) {
                r.volume = kHolidayVolume;
                r.openInterest = kHolidayOpenInterest;
            } else if (r.volume == kNoFiguresVolume && r.openInterest == kNoFiguresOpenInterest) {
                r.volume = 0.0f;
                r.openInterest = 0;
            }
            previousClose = r.close;
            if (r.volume < 0.0f || r.openInterest < 0) continue;
            if (AdjustsDistributions(kind) && r.openInterest > 0)
                SubtractDistribution(b, n, float(r.openInterest / 1000.0));
            int64_t volume, oi;
            RecordFigures(r, kind, true, &volume, &oi);
            int32_t key = period == Period::kWeek ? Monday(r.date) : months.Of(r.date);
            if (havePeriod && key == periodKey) {
                b.date[n] = r.date;
                b.high[n] = std::max(b.high[n], r.high);
                b.low[n] = std::min(b.low[n], r.low);
                b.close[n] = r.close;
                b.volume[n] = SaturateSum(b.volume[n], volume);
                b.openInterest[n] = SaturateSum(b.openInterest[n], oi);
                continue;
            }
            if (n >= kMaxChartBars) break;
            float before = b.close[n];
            ++n;
            b.date[n] = r.date;
            b.open[n] = r.open;
            b.high[n] = r.high;
            b.low[n] = r.low;
            b.close[n] = r.close;
            if (r.open == 0.0f) HoldOpenInRange(b, n, before);
            b.volume[n] = int32_t(volume);  // RecordFigures gives 32-bit figures
            b.openInterest[n] = int32_t(oi);
            periodKey = key;
            havePeriod = true;
        }
    }
    CloseDataPart(chart);
    while (n > 0 && b.date[n] > g.today) --n;
    int16_t row = XferPivots(chart);
    ListBlock* list = MainList();
    if (row > 0 && g.feedConnected && list) {
        const SecurityRec& e = list->entries[row];
        if (e.high != 0.0f || e.low != 0.0f) {
            int32_t liveKey = period == Period::kWeek ? Monday(g.tradingDay) : months.Of(g.today);
            if (n > 0 && liveKey == periodKey) {
                MergeLive(b, n, e, period == Period::kWeek ? e.lastDate : g.today);
            } else if (n < kMaxChartBars) {
                ++n;
                SetLiveBar(b, n, e, g.today);
                CheckCurrentOpen(chart, int16_t(n));
            }
        }
    }
    if (n == 1 && b.low[1] == kNoLowYet) n = 0;
    else b.open[1] = b.close[1];
    chart->lastBar = chart->loadedBars = int16_t(n);
    LoadManualLines(chart);
    chart->noSavePrompt = 1;
    return err;
}

template <typename Node, size_t kDataSize>
bool LoadNodes(ResType type, Node** head) {
    int16_t total = Count1Resources(type);
    std::vector<std::pair<int16_t, Node*>> nodes;
    bool allRead = true;
    for (int16_t i = 1; i <= total; ++i) {
        Handle h = Get1IndResource(type, i);
        if (!h || GetHandleSize(h) < int32_t(kDataSize)) {
            allRead = false;
            if (h) ReleaseResource(h);
            continue;
        }
        int16_t id;
        ResType t;
        Str255 name;
        GetResInfo(h, &id, &t, name);
        Node* node = new Node{};
        std::memcpy(node->lineData, HandleBytes(h), kDataSize);
        nodes.push_back({id, node});
        ReleaseResource(h);
    }
    std::stable_sort(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Node** link = head;
    for (auto& [id, node] : nodes) {
        *link = node;
        link = &node->next;
    }
    return allRead;
}
}  // namespace

namespace {
// The loader's fill for record r as bar i, once its stored fields are in the block: a stock's
// empty bar takes the close before it, a holiday its close, a missing open the close before
// it held in range.
inline void FillSpecialBar(const BarRecord& r, int16_t kind, BarBlock& b, int i) {
    if (kind == kKindStock && r.volume < 1.0f && r.low < 0.01f) {
        b.high[i] = b.low[i] = b.close[i] = b.open[i] = b.close[i - 1];
    } else if (r.high == 0.0f && r.low == 0.0f && r.close != 0.0f) {
        b.high[i] = b.low[i] = r.close;
    } else if (r.open == 0.0f) {
        HoldOpenInRange(b, i, b.close[i - 1]);
    }
}

inline bool IsSpecialBar(float high, float low, float close, float open, float volume, bool stock) {
    return (stock & (volume < 1.0f) & (low < 0.01f)) | ((high == 0.0f) & (low == 0.0f) & (close != 0.0f)) |
           (open == 0.0f);
}

// As Saturate, for a float, without branches.
inline int32_t SaturateFloat(float v) {
    float c = v == v ? v : 0.0f;
    c = std::min(std::max(c, -2147483648.0f), 2147483520.0f);
    int32_t t = int32_t(c);
    return v >= 2147483648.0f ? std::numeric_limits<int32_t>::max() : t;
}

// Stored record p as bar i: RecordFigures for a daily load and the fill, in one go; only a bar
// IsSpecialBar picks goes through FillSpecialBar's tests.
// Bar i's volume and open interest from a stored volume and OI, as RecordFigures gives them
// for a daily load.
inline void PutFigures(BarBlock& b, int i, float volume, int32_t oi, bool future) {
    const int32_t figure = SaturateFloat(volume);
    const bool none = future & (volume == kNoFiguresVolume) & (oi == kNoFiguresOpenInterest);
    b.volume[i] = none ? 0 : future ? oi : figure;
    b.openInterest[i] = none ? 0 : future ? figure : oi;
}

inline void ConvertOne(const uint8_t* p, int16_t kind, BarBlock& b, int i) {
    BarRecord r;
    UnpackBar(p, &r);
    b.high[i] = r.high;
    b.low[i] = r.low;
    b.close[i] = r.close;
    b.open[i] = r.open;
    b.date[i] = r.date;
    PutFigures(b, i, r.volume, r.openInterest, kind == kKindFuture);
    if (IsSpecialBar(r.high, r.low, r.close, r.open, r.volume, kind == kKindStock)) FillSpecialBar(r, kind, b, i);
}

#if defined(__x86_64__) || defined(__i386__)
// Sixteen bytes as four big-endian words.
__attribute__((target("ssse3"))) inline __m128i LoadWords(const uint8_t* p) {
    const __m128i turn = _mm_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), turn);
}

// ConvertOne for records 0..n-1 where the processor has SSSE3 but not AVX2, in three passes.
// The first moves the stored fields into the block (volume as its bits), four records at a time:
// high, low, close and volume of four records are one 4 x 4 transpose, open and OI two more;
// each group reads 8 bytes past its fourth record, so a fifth must follow. The second works on
// the block's columns alone, so the compiler does it several bars at a time. The fills then go
// in file order: each may take the close the one before it left.
__attribute__((target("ssse3"))) int32_t ConvertFourAtATimeSsse3(const uint8_t* in, int32_t n, int16_t kind,
                                                                 BarBlock& b, int at) {
    static_assert(kBRHigh == 0 && kBRLow == 4 && kBRClose == 8 && kBRVolume == 12 && kBROpen == 18 &&
                  kBROpenInterest == 22);
    KW_ASSERT(at >= 1 && at + n <= kBarBlockEntries);
    int32_t k = 0;
    for (; k + 4 < n; k += 4) {
        const uint8_t* p = in + size_t(k) * kDataRecordSize;
        __m128 r0 = _mm_castsi128_ps(LoadWords(p)), r1 = _mm_castsi128_ps(LoadWords(p + kDataRecordSize));
        __m128 r2 = _mm_castsi128_ps(LoadWords(p + 2 * kDataRecordSize));
        __m128 r3 = _mm_castsi128_ps(LoadWords(p + 3 * kDataRecordSize));
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        const int i = at + int(k);
        _mm_storeu_ps(b.high + i, r0);
        _mm_storeu_ps(b.low + i, r1);
        _mm_storeu_ps(b.close + i, r2);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(b.volume + i), _mm_castps_si128(r3));
        const __m128i o0 = LoadWords(p + kBROpen), o1 = LoadWords(p + kDataRecordSize + kBROpen);
        const __m128i o2 = LoadWords(p + 2 * kDataRecordSize + kBROpen);
        const __m128i o3 = LoadWords(p + 3 * kDataRecordSize + kBROpen);
        const __m128i low01 = _mm_unpacklo_epi32(o0, o1), low23 = _mm_unpacklo_epi32(o2, o3);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(b.open + i), _mm_unpacklo_epi64(low01, low23));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(b.openInterest + i), _mm_unpackhi_epi64(low01, low23));
        for (int j = 0; j < 4; ++j) b.date[i + j] = GetI16BE(p + size_t(j) * kDataRecordSize + kBRDate);
    }
    for (; k < n; ++k) {
        BarRecord r;
        UnpackBar(in + size_t(k) * kDataRecordSize, &r);
        const int i = at + int(k);
        b.high[i] = r.high;
        b.low[i] = r.low;
        b.close[i] = r.close;
        b.open[i] = r.open;
        b.date[i] = r.date;
        b.volume[i] = std::bit_cast<int32_t>(r.volume);
        b.openInterest[i] = r.openInterest;
    }
    const bool stock = kind == kKindStock, future = kind == kKindFuture;
    uint8_t special[kBarBlockEntries + 7];
    for (k = 0; k < n; ++k) {
        const int i = at + int(k);
        const float volume = std::bit_cast<float>(b.volume[i]);
        PutFigures(b, i, volume, b.openInterest[i], future);
        special[k] = IsSpecialBar(b.high[i], b.low[i], b.close[i], b.open[i], volume, stock);
    }
    std::memset(special + n, 0, 7);
    for (k = 0; k < n; k += 8) {
        uint64_t eight;
        std::memcpy(&eight, special + k, 8);
        if (!eight) continue;  // most runs of eight bars need no fill
        for (int32_t j = k; j < std::min(n, k + 8); ++j) {
            if (!special[j]) continue;
            BarRecord r;
            UnpackBar(in + size_t(j) * kDataRecordSize, &r);
            FillSpecialBar(r, kind, b, at + j);
        }
    }
    return n;
}

// Sixteen bytes at `offset` of record j in lane 0 and of record j + 4 in lane 1.
__attribute__((target("avx2"))) inline __m256i Pair(const uint8_t* p, int j, int offset) {
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j * kDataRecordSize + offset));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + (j + 4) * kDataRecordSize + offset));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// ConvertOne for eight records at a time, in file order; returns how many records it took (a
// multiple of eight), the rest are left to ConvertOne. Each 128-bit lane holds four records: lane 0
// records 0..3, lane 1 records 4..7. Bytes 0..15 of four records transpose into the high, low,
// close and volume columns; bytes 10..25 give the date, open and OI, whose words then lie on
// 4-byte boundaries. No load leaves its record.
// The kind's tests are settled outside the loop: only a stock has empty days, only a future
// swaps its figures and has the no-figures marks.
template <bool kStock, bool kFuture>
__attribute__((target("avx2"))) int32_t ConvertEightAtATimeAvx2(const uint8_t* in, int32_t n, int16_t kind, BarBlock& b,
                                                                int at) {
    static_assert(kBRHigh == 0 && kBRLow == 4 && kBRClose == 8 && kBRVolume == 12 && kBRDate == 16 && kBROpen == 18 &&
                  kBROpenInterest == 22);
    constexpr int kTail = 10;  // start of the second 16 bytes read of a record
    const __m256i turn = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 3, 2, 1, 0, 7, 6, 5, 4,
                                          11, 10, 9, 8, 15, 14, 13, 12);
    // The date is the last two bytes of the word at kTail + 4: turned and gathered low in each lane.
    const __m256i dates = _mm256_setr_epi8(3, 2, 7, 6, 11, 10, 15, 14, -1, -1, -1, -1, -1, -1, -1, -1, 3, 2, 7, 6, 11,
                                           10, 15, 14, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256 zero = _mm256_setzero_ps();
    const __m256i noFiguresOI = _mm256_set1_epi32(kNoFiguresOpenInterest);
    const __m256 noFiguresVolume = _mm256_set1_ps(kNoFiguresVolume);
    const __m256 one = _mm256_set1_ps(1.0f), cent = _mm256_set1_ps(0.01f);
    const __m256 lowest = _mm256_set1_ps(-2147483648.0f), highest = _mm256_set1_ps(2147483520.0f);
    const __m256 beyond = _mm256_set1_ps(2147483648.0f);
    const __m256i most = _mm256_set1_epi32(std::numeric_limits<int32_t>::max());
    const __m256i lowestWord = _mm256_set1_epi32(std::numeric_limits<int32_t>::min());
    const __m256i previous = _mm256_setr_epi32(0, 0, 1, 2, 3, 4, 5, 6);  // lane j takes lane j - 1
    int32_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const uint8_t* p = in + size_t(k) * kDataRecordSize;
        const __m256i a0 = Pair(p, 0, 0), a1 = Pair(p, 1, 0), a2 = Pair(p, 2, 0), a3 = Pair(p, 3, 0);
        const __m256i t0 = _mm256_unpacklo_epi32(a0, a1), t1 = _mm256_unpackhi_epi32(a0, a1);
        const __m256i t2 = _mm256_unpacklo_epi32(a2, a3), t3 = _mm256_unpackhi_epi32(a2, a3);
        const __m256 high = _mm256_castsi256_ps(_mm256_shuffle_epi8(_mm256_unpacklo_epi64(t0, t2), turn));
        const __m256 low = _mm256_castsi256_ps(_mm256_shuffle_epi8(_mm256_unpackhi_epi64(t0, t2), turn));
        const __m256 close = _mm256_castsi256_ps(_mm256_shuffle_epi8(_mm256_unpacklo_epi64(t1, t3), turn));
        const __m256 volume = _mm256_castsi256_ps(_mm256_shuffle_epi8(_mm256_unpackhi_epi64(t1, t3), turn));
        const __m256i c0 = Pair(p, 0, kTail), c1 = Pair(p, 1, kTail), c2 = Pair(p, 2, kTail), c3 = Pair(p, 3, kTail);
        const __m256i u0 = _mm256_unpacklo_epi32(c0, c1), u1 = _mm256_unpackhi_epi32(c0, c1);
        const __m256i u2 = _mm256_unpacklo_epi32(c2, c3), u3 = _mm256_unpackhi_epi32(c2, c3);
        const __m256 open = _mm256_castsi256_ps(_mm256_shuffle_epi8(_mm256_unpacklo_epi64(u1, u3), turn));
        const __m256i oi = _mm256_shuffle_epi8(_mm256_unpackhi_epi64(u1, u3), turn);
        const __m256i date = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(_mm256_unpackhi_epi64(u0, u2), dates),
                                                      _MM_SHUFFLE(3, 1, 2, 0));
        // SaturateFloat and the figures of ConvertOne. The truncation gives the saturated figure
        // wherever it does not give its out-of-range word (NaNs, 2^31 and beyond, -2^31 and below).
        __m256i figure = _mm256_cvttps_epi32(volume);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(figure, lowestWord))) {
            const __m256 held = _mm256_min_ps(
                _mm256_max_ps(_mm256_and_ps(volume, _mm256_cmp_ps(volume, volume, _CMP_ORD_Q)), lowest), highest);
            figure = _mm256_blendv_epi8(_mm256_cvttps_epi32(held), most,
                                        _mm256_castps_si256(_mm256_cmp_ps(volume, beyond, _CMP_GE_OQ)));
        }
        const int i = at + int(k);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(b.date + i), _mm256_castsi256_si128(date));
        if constexpr (kFuture) {
            const __m256i none =
                _mm256_and_si256(_mm256_castps_si256(_mm256_cmp_ps(volume, noFiguresVolume, _CMP_EQ_OQ)),
                                 _mm256_cmpeq_epi32(oi, noFiguresOI));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(b.volume + i), _mm256_andnot_si256(none, oi));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(b.openInterest + i), _mm256_andnot_si256(none, figure));
        } else {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(b.volume + i), figure);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(b.openInterest + i), oi);
        }
        // IsSpecialBar and FillSpecialBar. Every special bar has a zero open, a zero high or (a
        // stock's empty day) a volume under 1: eight bars with none of them are stored as read.
        const __m256 maybe =
            _mm256_or_ps(_mm256_or_ps(_mm256_cmp_ps(open, zero, _CMP_EQ_OQ), _mm256_cmp_ps(high, zero, _CMP_EQ_OQ)),
                         kStock ? _mm256_cmp_ps(volume, one, _CMP_LT_OQ) : zero);
        if (!_mm256_movemask_ps(maybe)) {
            _mm256_storeu_ps(b.high + i, high);
            _mm256_storeu_ps(b.low + i, low);
            _mm256_storeu_ps(b.close + i, close);
            _mm256_storeu_ps(b.open + i, open);
            continue;
        }
        // Without an empty stock day among the eight no fill changes a close, so the close
        // before each bar is the stored one (the block's for the first) and the holidays and
        // missing opens are filled here; else the fills go one by one in file order, each after
        // the bar before it is whole.
        const __m256 empty =
            kStock ? _mm256_and_ps(_mm256_cmp_ps(volume, one, _CMP_LT_OQ), _mm256_cmp_ps(low, cent, _CMP_LT_OQ)) : zero;
        const __m256 holiday =
            _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(high, zero, _CMP_EQ_OQ), _mm256_cmp_ps(low, zero, _CMP_EQ_OQ)),
                          _mm256_cmp_ps(close, zero, _CMP_NEQ_UQ));
        const __m256 noOpen = _mm256_cmp_ps(open, zero, _CMP_EQ_OQ);
        const unsigned fills = unsigned(_mm256_movemask_ps(_mm256_or_ps(_mm256_or_ps(empty, holiday), noOpen)));
        if (fills && (!kStock || !_mm256_movemask_ps(empty))) {
            const __m256 before =
                _mm256_blend_ps(_mm256_permutevar8x32_ps(close, previous), _mm256_set1_ps(b.close[i - 1]), 1);
            const __m256 above = _mm256_cmp_ps(before, high, _CMP_GT_OQ);
            const __m256 below = _mm256_andnot_ps(above, _mm256_cmp_ps(before, low, _CMP_LT_OQ));
            const __m256 inRange = _mm256_blendv_ps(_mm256_blendv_ps(before, high, above), low, below);
            _mm256_storeu_ps(b.open + i, _mm256_blendv_ps(open, inRange, _mm256_andnot_ps(holiday, noOpen)));
            _mm256_storeu_ps(b.high + i, _mm256_blendv_ps(high, close, holiday));
            _mm256_storeu_ps(b.low + i, _mm256_blendv_ps(low, close, holiday));
            _mm256_storeu_ps(b.close + i, close);
            continue;
        }
        _mm256_storeu_ps(b.high + i, high);
        _mm256_storeu_ps(b.low + i, low);
        _mm256_storeu_ps(b.close + i, close);
        _mm256_storeu_ps(b.open + i, open);
        for (unsigned left = fills; left; left &= left - 1) {
            const int j = std::countr_zero(left);
            BarRecord r;
            UnpackBar(p + size_t(j) * kDataRecordSize, &r);
            FillSpecialBar(r, kind, b, i + j);
        }
    }
    return k;
}

// How many of the records `path` took, or -1 where the processor does not have it.
int32_t ConvertBy(ConvertPath path, const uint8_t* in, int32_t n, int16_t kind, BarBlock& b, int at) {
    if (path == ConvertPath::kFastest)
        path = KWProcessorHasAvx2()    ? ConvertPath::kEightAtATime
               : KWProcessorHasSsse3() ? ConvertPath::kFourAtATime
                                       : ConvertPath::kPlain;
    switch (path) {
        case ConvertPath::kEightAtATime: {
            if (!KWProcessorHasAvx2()) return -1;
            auto eight = kind == kKindStock    ? ConvertEightAtATimeAvx2<true, false>
                         : kind == kKindFuture ? ConvertEightAtATimeAvx2<false, true>
                                               : ConvertEightAtATimeAvx2<false, false>;
            const int32_t k = eight(in, n, kind, b, at);
            if (k == n || n < 8) return k;
            // The last records in one more group of eight that ends with the window: the bars it
            // takes again come out as they did, since a group's bars hang on its records and the
            // finished bar before it alone.
            return eight(in + size_t(n - 8) * kDataRecordSize, 8, kind, b, at + int(n - 8)) + (n - 8);
        }
        case ConvertPath::kFourAtATime: return KWProcessorHasSsse3() ? ConvertFourAtATimeSsse3(in, n, kind, b, at) : -1;
        default: return 0;
    }
}
#else
int32_t ConvertBy(ConvertPath path, const uint8_t*, int32_t, int16_t, BarBlock&, int) {
    return path == ConvertPath::kPlain || path == ConvertPath::kFastest ? 0 : -1;
}
#endif

// Each distribution reaches the bars before it. The fills never take an adjusted close (the
// bar before a record is adjusted only by later records), so the adjustments can follow the
// whole conversion, in file order.
void TakeOffDistributions(BarBlock& b, int first, int32_t count) {
    for (int i = first; i < first + int(count); ++i)
        if (b.openInterest[i] > 0) SubtractDistribution(b, i - 1, float(b.openInterest[i] / 1000.0));
}

bool ConvertRecords(ConvertPath path, const uint8_t* raw, int32_t count, int16_t kind, bool adjustDistributions,
                    BarBlock& b, int first) {
    int32_t k = ConvertBy(path, raw, count, kind, b, first);
    if (k < 0) return false;
    for (; k < count; ++k) ConvertOne(raw + size_t(k) * kDataRecordSize, kind, b, first + int(k));
    if (adjustDistributions) TakeOffDistributions(b, first, count);
    return true;
}
}  // namespace

void ConvertDailyRecord(const BarRecord& r, int16_t kind, bool adjustDistributions, BarBlock& b, int i) {
    b.high[i] = r.high;
    b.low[i] = r.low;
    b.close[i] = r.close;
    b.open[i] = r.open;
    FillSpecialBar(r, kind, b, i);
    b.date[i] = r.date;
    int64_t volume, oi;
    RecordFigures(r, kind, false, &volume, &oi);  // both already within 32 bits
    b.volume[i] = int32_t(volume);
    b.openInterest[i] = int32_t(oi);
    if (adjustDistributions && b.openInterest[i] > 0) SubtractDistribution(b, i - 1, float(b.openInterest[i] / 1000.0));
}

void ConvertDailyRecords(const uint8_t* raw, int32_t count, int16_t kind, bool adjustDistributions, BarBlock& b,
                         int first) {
    ConvertRecords(ConvertPath::kFastest, raw, count, kind, adjustDistributions, b, first);
}

bool ConvertDailyRecordsBy(ConvertPath path, const uint8_t* raw, int32_t count, int16_t kind, bool adjustDistributions,
                           BarBlock& b, int first) {
    return ConvertRecords(path, raw, count, kind, adjustDistributions, b, first);
}

bool LoadAdjustsDistributions(int16_t kind) { return AdjustsDistributions(kind); }

namespace {
constexpr YearRange kNoYearRange{-100000.0f, 100000.0f, 0, 0};

// Bars from..to taken into the range in file order.
void ExtendYearRange(const BarBlock& b, int from, int to, int32_t cutoff, YearRange* y) {
    for (int i = from; i <= to; ++i) {
        if (b.date[i] <= cutoff) continue;
        if (b.high[i] > y->high) {
            y->high = b.high[i];
            y->highDate = b.date[i];
        }
        if (b.low[i] < y->low) {
            y->low = b.low[i];
            y->lowDate = b.date[i];
        }
    }
}

#if defined(__x86_64__) || defined(__i386__)
// Lanes of bars i..i+7 dated after the cutoff.
__attribute__((target("avx2"))) inline __m256 DatedAfter(const BarBlock& b, int i, __m256i after) {
    const __m256i d = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b.date + i)));
    return _mm256_castsi256_ps(_mm256_cmpgt_epi32(d, after));
}

// Bars i..i+7 into the running extremes, dated ones only. A NaN never gets in: max and min
// give their second operand, the extreme so far, when the first is NaN, and so no NaN is ever
// the extreme. `first` keeps the least group start (`at`) that had a dated bar; `none` has every
// bit of any `at` set.
__attribute__((target("avx2"))) inline void TakeExtremes(const BarBlock& b, int i, __m256i after, __m256 floorHigh,
                                                         __m256 ceilLow, __m256i at, __m256i none, __m256* high,
                                                         __m256* low, __m256i* first) {
    const __m256 dated = DatedAfter(b, i, after);
    *high = _mm256_max_ps(_mm256_blendv_ps(floorHigh, _mm256_loadu_ps(b.high + i), dated), *high);
    *low = _mm256_min_ps(_mm256_blendv_ps(ceilLow, _mm256_loadu_ps(b.low + i), dated), *low);
    *first = _mm256_min_epi32(*first, _mm256_or_si256(at, _mm256_andnot_si256(_mm256_castps_si256(dated), none)));
}

// ExtendYearRange from bar 1 on, eight bars at a time, in two passes with no value carried
// from one group to the next but the running extremes: the first finds the highest high and
// the lowest low among the dated bars, the second the first bar that has each, from the first
// group with a dated bar. A bar that ties the best of the first pass is the first the
// bar-by-bar scan keeps. Returns the first bar left to scan.
__attribute__((target("avx2"))) int ScanYearRangeAvx2(const BarBlock& b, int32_t count, int32_t cutoff, YearRange* y) {
    const int end = 1 + 8 * int(std::max(count, int32_t(0)) / 8);  // bars 1..end-1 in whole groups
    const __m256i after = _mm256_set1_epi32(cutoff);
    const __m256 floorHigh = _mm256_set1_ps(y->high), ceilLow = _mm256_set1_ps(y->low);
    // Two groups a turn: the extremes' chains are a max and a min each, taken in two halves.
    __m256 high0 = floorHigh, high1 = floorHigh, low0 = ceilLow, low1 = ceilLow;
    const __m256i none = _mm256_set1_epi32(0x7FFF);  // above any group start: a block holds 2,001 bars
    __m256i first0 = none, first1 = none, at = _mm256_set1_epi32(1);
    const __m256i eight = _mm256_set1_epi32(8), sixteen = _mm256_set1_epi32(16);
    // Sixteen bars with no date after the cutoff take one compare of their dates (where the
    // cutoff is a 16-bit date or above them all) and leave the extremes as they were.
    const bool skipUndated = cutoff >= -32768;
    const __m256i after16 = _mm256_set1_epi16(int16_t(std::min(cutoff, int32_t(32767))));
    int i = 1;
    for (; i + 8 < end; i += 16) {
        if (skipUndated && !_mm256_movemask_epi8(_mm256_cmpgt_epi16(
                               _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b.date + i)), after16))) {
            at = _mm256_add_epi32(at, sixteen);
            continue;
        }
        TakeExtremes(b, i, after, floorHigh, ceilLow, at, none, &high0, &low0, &first0);
        TakeExtremes(b, i + 8, after, floorHigh, ceilLow, _mm256_add_epi32(at, eight), none, &high1, &low1, &first1);
        at = _mm256_add_epi32(at, sixteen);
    }
    if (i < end) TakeExtremes(b, i, after, floorHigh, ceilLow, at, none, &high0, &low0, &first0);
    float highs[8], lows[8];
    int32_t starts[8];
    _mm256_storeu_ps(highs, _mm256_max_ps(high0, high1));
    _mm256_storeu_ps(lows, _mm256_min_ps(low0, low1));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(starts), _mm256_min_epi32(first0, first1));
    float top = y->high, bottom = y->low;
    int from = end;
    for (int lane = 0; lane < 8; ++lane) {  // none is NaN
        top = std::max(top, highs[lane]);
        bottom = std::min(bottom, lows[lane]);
        from = std::min(from, int(starts[lane]));
    }
    const bool raised = top > y->high, lowered = bottom < y->low;
    const __m256 topAll = _mm256_set1_ps(top), bottomAll = _mm256_set1_ps(bottom);
    int highAt = raised ? -1 : 0, lowAt = lowered ? -1 : 0;
    for (int j = from; j < end && (highAt < 0 || lowAt < 0); j += 8) {
        const __m256 dated = DatedAfter(b, j, after);
        const __m256 isTop = _mm256_and_ps(dated, _mm256_cmp_ps(_mm256_loadu_ps(b.high + j), topAll, _CMP_EQ_OQ));
        const __m256 isBottom = _mm256_and_ps(dated, _mm256_cmp_ps(_mm256_loadu_ps(b.low + j), bottomAll, _CMP_EQ_OQ));
        if (!_mm256_movemask_ps(_mm256_or_ps(isTop, isBottom))) continue;
        if (const int m = _mm256_movemask_ps(isTop); highAt < 0 && m) highAt = j + std::countr_zero(unsigned(m));
        if (const int m = _mm256_movemask_ps(isBottom); lowAt < 0 && m) lowAt = j + std::countr_zero(unsigned(m));
    }
    if (highAt > 0) {
        y->high = b.high[highAt];
        y->highDate = b.date[highAt];
    }
    if (lowAt > 0) {
        y->low = b.low[lowAt];
        y->lowDate = b.date[lowAt];
    }
    return end;
}

int ScanYearRangeAtSpeed(const BarBlock& b, int32_t count, int32_t cutoff, YearRange* y) {
    return KWProcessorHasAvx2() ? ScanYearRangeAvx2(b, count, cutoff, y) : 1;
}

// The first of bars 1..count dated after the cutoff, sixteen dates a compare where the cutoff
// is a 16-bit date or above them all; past the block's bars when none is.
__attribute__((target("avx2"))) int FirstDatedAfterAvx2(const BarBlock& b, int32_t count, int32_t cutoff) {
    int i = 1;
    if (cutoff >= -32768) {
        const __m256i after16 = _mm256_set1_epi16(int16_t(std::min(cutoff, int32_t(32767))));
        for (; i + 15 <= count; i += 16) {
            const __m256i dates = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b.date + i));
            if (const int m = _mm256_movemask_epi8(_mm256_cmpgt_epi16(dates, after16)))
                return i + std::countr_zero(unsigned(m)) / 2;
        }
    }
    while (i <= count && b.date[i] <= cutoff) ++i;
    return i;
}
int FirstDatedAfterAtSpeed(const BarBlock& b, int32_t count, int32_t cutoff) {
    return KWProcessorHasAvx2() ? FirstDatedAfterAvx2(b, count, cutoff) : 1;
}
#else
int ScanYearRangeAtSpeed(const BarBlock&, int32_t, int32_t, YearRange*) { return 1; }
int FirstDatedAfterAtSpeed(const BarBlock&, int32_t, int32_t) { return 1; }
#endif
}  // namespace

namespace {
// The range starts from the year's own first bar (the first with a price, for each side): from
// anywhere else, a security whose prices all lie beyond that start would show it as a figure.
// from: a bar at or before the year's first.
YearRange StartYearRange(const BarBlock& b, int32_t count, int32_t cutoff, int from = 1) {
    YearRange y = kNoYearRange;
    bool high = false, low = false;
    for (int i = from; i <= count && !(high && low); ++i) {
        if (b.date[i] <= cutoff) continue;
        if (!high && !std::isnan(b.high[i])) {
            y.high = b.high[i];
            y.highDate = b.date[i];
            high = true;
        }
        if (!low && !std::isnan(b.low[i])) {
            y.low = b.low[i];
            y.lowDate = b.date[i];
            low = true;
        }
    }
    return y;
}
}  // namespace

YearRange FindYearRange(const BarBlock& b, int32_t count, int32_t cutoff) {
    YearRange y = StartYearRange(b, count, cutoff, FirstDatedAfterAtSpeed(b, count, cutoff));
    ExtendYearRange(b, ScanYearRangeAtSpeed(b, count, cutoff, &y), count, cutoff, &y);
    return y;
}

YearRange FindYearRangePlain(const BarBlock& b, int32_t count, int32_t cutoff) {
    YearRange y = StartYearRange(b, count, cutoff);
    ExtendYearRange(b, 1, count, cutoff, &y);
    return y;
}

namespace {
[[nodiscard]] OSErr LoadDaily(KWWindowRec* chart) {
    if (!chart->bars) {
        CloseDataPart(chart);
        return paramErr;
    }
    BarBlock& b = *chart->bars;
    int16_t kind = chart->securityKind;
    int32_t cutoff = int32_t(chart->lastFileDate) - 366;
    const bool adjust = AdjustsDistributions(kind);
    int32_t count =
        std::clamp(std::min(chart->endRecord, chart->recordCount) - chart->firstRecord, int32_t(0), kBufferRecords - 1);
    uint8_t buf[kBufferRecords * kDataRecordSize];
    int32_t bytes = count * kDataRecordSize;
    const int64_t at = int64_t(chart->firstRecord) * kDataRecordSize;
    const uint8_t* records = count > 0 ? KWAheadBytes(chart->dataRefNum, at, bytes) : buf;  // read at open
    OSErr err = noErr;
    if (!records) {
        err = KWReadAt(chart->dataRefNum, at, &bytes, buf);
        records = buf;
    }
    YearRange year = kNoYearRange;
    if (!err) {
        if (count > 0) ConvertDailyRecords(records, count, kind, adjust, b, 1);
        year = FindYearRange(b, count, cutoff);
    }
    const float yearHigh = year.high, yearLow = year.low;
    const int16_t highDate = year.highDate, lowDate = year.lowDate;
    delete[] chart->pfBlock;
    chart->pfBlock = nullptr;

    if (!err) {
        // Only bars that reach back to the window's start, or hold the file's whole history,
        // give the 52-week figures: a short load (a report's last 30 bars, an export's newest
        // bar) would store the range of those few bars instead. A file cut short holds neither
        // its newest year nor its whole history: its stored figures stay as they were.
        const bool wholeYear = count > 0 && !chart->barsMissing &&
                               (b.date[1] <= cutoff || chart->firstRecord <= 1 || b.date[1] <= chart->firstFileDate);
        while (count > 0 && b.date[count] > g.today) --count;
        ListBlock* list = MainList();
        int16_t row = 0;
        if (g.listLoading || g.studyComputeOnly) {
            chart->scaleTop = yearHigh;
            chart->scaleBottom = yearLow;
            // The security being loaded, wherever the list's selection stands.
            row = SearchList(chart->fileSpec, g.mainWindow);
            if (list && row > 0 && row <= kListMaxSecurities && count > 0 && wholeYear) {
                int16_t last = b.date[count];
                list->entries[row].alertExtras[kYearExtremeFlag] = last == highDate ? 1 : last == lowDate ? -1 : 0;
            }
        } else {
            row = XferPivots(chart);
        }
        if (list && row > 0 && row <= kListMaxSecurities &&
            ((count > 0 && b.date[count] == chart->lastFileDate) || g.feedConnected)) {
            SecurityRec& e = list->entries[row];
            if (g.feedConnected && (e.high != 0.0f || e.low != 0.0f)) {
                if ((count == 0 || b.date[count] != g.tradingDay) && count < kMaxChartBars) ++count;
                if (count > 0) {
                    SetLiveBar(b, count, e, g.tradingDay);
                    CheckCurrentOpen(chart, int16_t(count));
                }
            }
            // An empty window has no 52-week values to carry outward.
            bool found = highDate != 0 || lowDate != 0 || yearHigh > -100000.0f;
            if (found && wholeYear && (e.yearHigh != yearHigh || e.yearLow != yearLow)) {
                e.yearHigh = yearHigh;
                e.yearLow = yearLow;
                StoreYearTexts(chart, yearHigh, highDate, yearLow, lowDate, !g.feedConnected);
            }
        }
    }
    chart->lastBar = chart->loadedBars = int16_t(count);
    chart->noSavePrompt = 0;
    LoadManualLines(chart);  // while the data part is open, its resource part opens beside it
    CloseDataPart(chart);
    if (kind == kKindGeneralMarket)  // SaturateFloat is Saturate for a float, and goes several bars at a time
        for (int i = 1; i <= chart->lastBar; ++i) b.openInterest[i] = SaturateFloat(b.close[i]);
    return err;
}
}  // namespace

OSErr GetDailyData(KWWindowRec* chart) { return DataPartClosed(chart, LoadDaily(chart)); }

DeferYearStores::DeferYearStores() {
    if (gYearStoreDeferrals == 0) RunPendingYearStores();
    ++gYearStoreDeferrals;
}
DeferYearStores::~DeferYearStores() { --gYearStoreDeferrals; }

void RunPendingYearStores() {
    while (!gPendingYearTexts.empty()) {
        const YearTexts y = gPendingYearTexts.front();
        gPendingYearTexts.erase(gPendingYearTexts.begin());
        SaveYearTexts(y);
        if (y.adjustList) AdjustListData(y.file, g.mainWindow);
    }
}

bool YearStoresPending() { return !gPendingYearTexts.empty(); }
void KWSetYearStoresAsBefore(bool before) { gYearStoresAsBefore = before; }

namespace {
[[nodiscard]] OSErr LoadWeekly(KWWindowRec* chart) {
    if (!chart->bars) {
        CloseDataPart(chart);
        return paramErr;
    }
    uint8_t stored[2] = {0, 0};
    int16_t previous = CurResFile();
    int16_t ref = KWOpenResFile(chart->fileSpec);
    if (ref != kNoResFile) {
        LoadAByte(stored, kPeriodicityOffset, 2);
        CloseResFile(ref);
        if (previous != kNoResFile && previous != ref) UseResFile(previous);
    }
    if (GetI16BE(stored) != 0) return GetDailyData(chart);
    return LoadPeriods(chart, Period::kWeek);
}
}  // namespace

OSErr GetWeeklyData(KWWindowRec* chart) { return DataPartClosed(chart, LoadWeekly(chart)); }

namespace {
[[nodiscard]] OSErr LoadMonthly(KWWindowRec* chart) {
    if (!chart->bars) {
        CloseDataPart(chart);
        return paramErr;
    }
    return LoadPeriods(chart, Period::kMonth);
}
}  // namespace

OSErr GetMonthlyData(KWWindowRec* chart) { return DataPartClosed(chart, LoadMonthly(chart)); }

void CheckCurrentOpen(KWWindowRec* chart, int16_t bar) {
    if (!chart->bars || bar < 1 || bar >= kBarBlockEntries) return;
    BarBlock& b = *chart->bars;
    if (b.close[bar] == 0.0f && b.high[bar] == 0.0f && b.low[bar] == 0.0f)
        b.open[bar] = b.high[bar] = b.low[bar] = b.close[bar] = b.close[bar - 1];
    if (b.open[bar] == 0.0f) HoldOpenInRange(b, bar, b.close[bar - 1]);
}

int16_t XferPivots(KWWindowRec* chart) {
    int16_t row = SearchList(chart->fileSpec, g.mainWindow);
    if (row < 1 || row > kListMaxSecurities) return 0;
    ListBlock* list = MainList();
    if (list) {
        const SecurityRec& e = list->entries[row];
        chart->pivotLevels[0] = e.pivots[0];
        for (int k = 1; k <= 4; ++k) chart->pivotLevels[k] = std::fabs(e.pivots[k]);
        chart->pivotLevels[5] = std::fabs(e.upperAlert);
        chart->pivotLevels[6] = std::fabs(e.lowerAlert);
        chart->pivotLevels[7] = std::fabs(e.orderPrice);
        list->currentRow = row;
    }
    return row;
}

void DisposeDrawnLines(KWWindowRec* chart) {
    while (ManualLineNode* n = chart->manualLines) {
        chart->manualLines = n->next;
        delete n;
    }
    while (DropLineNode* n = chart->dropLines) {
        chart->dropLines = n->next;
        delete n;
    }
}

void LoadManualLines(KWWindowRec* chart) {
    int16_t p = chart->periodicity;
    if (p > 9) return;
    char letter = p == 1 ? 'd' : p == 2 ? 'w' : p == 3 ? 'm' : p == 5 ? '1' : p == 6 ? '2' : p == 7 ? '3' : '4';
    int16_t previous = CurResFile();
    int16_t ref = OpenChartResources(chart);
    if (ref == kNoResFile) return;
    DisposeDrawnLines(chart);
    ResType lines = kUpperLinesType & 0xFFFFFF00u;
    ResType drops = kLowerLinesType & 0xFFFFFF00u;
    if (LoadNodes<ManualLineNode, kManualLineDataSize>(lines | uint8_t(letter), &chart->manualLines))
        LoadNodes<DropLineNode, kDropLineDataSize>(drops | uint8_t(letter), &chart->dropLines);
    CloseResFile(ref);
    if (previous != kNoResFile && previous != ref) UseResFile(previous);
}

OSErr LoadMVData(KWWindowRec* chart) {
    CompareList* list = chart->compareList;
    if (!list || list->count < 1 || !chart->bars) return errStopped;
    auto scratch = std::make_unique<KWWindowRec>();
    auto scratchBars = std::make_unique<BarBlock>();
    scratch->bars = scratchBars.get();
    scratch->periodicity = chart->periodicity;
    scratch->fileType = kDataFileType;
    Str255 text;
    GetIndString(text, kPeriodNamesList, chart->periodicity);
    CatDelimitPStrings(chart->title, text, ' ');
    chart->firstFileDate = 32000;
    chart->lastBar = 0;
    int longest = -1;
    OSErr result = noErr;
    for (int i = 0; i < std::min<int>(list->count, kCompareMax); ++i) {
        result = gListServices.progressEvent(0xFFFF);
        if (result) continue;
        scratch->fileSpec = list->specs[i];
        result = OpnDF(list->specs[i], scratch.get());
        if (result) continue;
        switch (chart->periodicity) {
            case periodDaily:
                scratch->settingsType = kDprfType;
                result = GetDailyData(scratch.get());
                break;
            case periodWeekly:
                scratch->settingsType = kWprfType;
                result = GetWeeklyData(scratch.get());
                break;
            case periodMonthly:
                scratch->settingsType = kMprfType;
                result = GetMonthlyData(scratch.get());
                break;
            default:
                (void)FSClose(scratch->dataRefNum);
                scratch->lastBar = 0;
                break;
        }
        if (result) continue;
        auto series = std::make_unique<CompareSeries>();
        int last = std::clamp<int>(scratch->lastBar, 0, kMaxChartBars);
        for (int k = 0; k <= last; ++k) {
            series->closes[k] = scratchBars->close[k];
            series->dates[k] = scratchBars->date[k];
        }
        list->series[i] = std::move(series);
        list->barCount[i] = scratch->lastBar;
        list->firstDate[i] = scratch->firstFileDate;
        list->lastDate[i] = scratch->lastFileDate;
        chart->firstFileDate = std::min(chart->firstFileDate, scratch->firstFileDate);
        chart->lastFileDate = std::max(chart->lastFileDate, scratch->lastFileDate);
        if (scratch->lastBar > chart->lastBar) {
            chart->lastBar = scratch->lastBar;
            longest = i;
        }
        CatDelimitPStrings(chart->title, scratch->symbolText, ' ');
    }
    chart->loadedBars = chart->lastBar;
    if (longest >= 0)
        for (int k = 0; k <= chart->lastBar; ++k) chart->bars->date[k] = list->series[longest]->dates[k];
    DisposeDrawnLines(scratch.get());
    return result;
}
