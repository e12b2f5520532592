// Loading hand-built files into a BarBlock: the fill rules, futures figures, fund
// distributions, weeks and months, drawn lines with gaps, and the compare load.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "database/dataload.h"
#include "database/datafile.h"
#include "foundation/dates.h"
#include "platform/bigendian.h"
#include "platform/files.h"
#include "records/windowrec.h"
#include "tests/database/datafile_fixture.h"

using namespace dftest;

namespace {
class LoadTest : public ::testing::Test {
  protected:
    void SetUp() override { PinGlobals(); }
    void TearDown() override { DisposeDrawnLines(&chart); }

    OSErr Load(const std::string& name, const std::vector<Bar>& bars, int16_t kind, int16_t period,
               std::vector<FixtureRes> res = {}) {
        auto v = Header(int16_t(bars.size()), 0.01f, 0.01f, 2, kind, 1.0f, 0.0f);
        for (const Bar& b : bars) AddBar(v, b);
        WriteBytes(home.Path(name), v);
        res.push_back({"STR ", 103, nullptr, 0, Pstr(name)});
        WriteSidecar(home, name, res);
        chart = KWWindowRec{};
        chart.bars = block.get();
        chart.periodicity = period;
        chart.fileSpec = Spec(home, name);
        OSErr err = OpnDF(chart.fileSpec, &chart);
        if (err) return err;
        return period == 1 ? GetDailyData(&chart) : period == 2 ? GetWeeklyData(&chart) : GetMonthlyData(&chart);
    }

    ScratchHome home;
    KWWindowRec chart{};
    std::unique_ptr<BarBlock> block = std::make_unique<BarBlock>();
};

int16_t DayOf(int year, int month, int day) {
    DateTimeRec d{int16_t(year), int16_t(month), int16_t(day), 0, 0, 0, 0};
    int64_t secs;
    DateToSeconds(&d, &secs);
    return int16_t(secs / 86400 - kDay1904);
}
}  // namespace

TEST_F(LoadTest, DailyFillRules) {
    std::vector<Bar> bars = {
        {11, 9, 10, 500, 6000, 9.5f, 0},
        {12, 0.001f, 11, 0, 6001, 11.5f, 0},    // empty stock day: the previous close
        {12, 0.001f, 11, 500, 6002, 11.5f, 0},  // with volume: kept
        {0, 0, 12.5f, 300, 6003, 12.0f, 0},     // close only
        {14, 12, 13, 400, 6004, 0, 0},          // no open: previous close inside the range
    };
    ASSERT_EQ(Load("Fill", bars, 1, 1), noErr);
    BarBlock& b = *block;
    ASSERT_EQ(chart.lastBar, 5);
    EXPECT_EQ(chart.loadedBars, 5);
    EXPECT_EQ(chart.noSavePrompt, 0);
    for (float p : {b.high[2], b.low[2], b.close[2], b.open[2]}) EXPECT_FLOAT_EQ(p, 10.0f);
    EXPECT_FLOAT_EQ(b.low[3], 0.001f);
    EXPECT_FLOAT_EQ(b.open[3], 11.5f);
    EXPECT_FLOAT_EQ(b.high[4], 12.5f);
    EXPECT_FLOAT_EQ(b.low[4], 12.5f);
    EXPECT_FLOAT_EQ(b.open[4], 12.0f);
    EXPECT_FLOAT_EQ(b.open[5], 12.5f);
    EXPECT_EQ(b.volume[5], 400);
    EXPECT_EQ(b.date[5], 6004);
}

// The whole-window conversion the loader uses gives, bit for bit, what converting one record
// at a time gives, for every kind, over records that take each fill and the odd figures.
TEST(DailyConversion, TheWindowAtOnceEqualsOneRecordAtATime) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::vector<Bar> records = {
        {11, 9, 10, 500, 6000, 9.5f, 0},
        {12, 0.001f, 11, 0, 6001, 11.5f, 0},       // empty stock day
        {12, 0.001f, 11, 0.5f, 6002, 0, 3},        // empty, and no open
        {0, 0, 12.5f, 300, 6003, 12.0f, 0},        // close only
        {14, 12, 13, 400, 6004, 0, 0},             // no open, below the range
        {14, 12, 9, 400, 6005, 0, 0},              // no open, above it
        {11, 9, 10, 643530.0f, 6006, 10, 128150},  // the no-figures mark
        {11, 9, 10, 5e12f, 6007, 10, 7},           // beyond 32 bits
        {11, 9, 10, -5e12f, 6008, 10, -7},
        {11, 9, 10, nan, 6009, 10, 250},  // a fund's distribution in the OI
        {11, 9, 10, inf, 6010, nan, INT32_MIN},
        {0, 0, 0, 0, 6011, 0, 0},
        {nan, nan, nan, 2147483520.0f, -1, 10, INT32_MAX},
        {11, 0.004f, 10, 0.99f, 6013, 0, 1000},
    };
    std::vector<uint8_t> raw;
    for (int copy = 0; copy < 3; ++copy)  // runs of more than eight, fills in each
        for (const Bar& b : records) AddBar(raw, b);
    const int32_t count = int32_t(raw.size() / kDataRecordSize);
    auto one = std::make_unique<BarBlock>(), all = std::make_unique<BarBlock>();
    for (int16_t kind = 0; kind <= 10; ++kind)
        for (bool adjust : {false, true}) {
            std::memset(static_cast<void*>(one.get()), 0x5A, sizeof(BarBlock));
            std::memset(static_cast<void*>(all.get()), 0x5A, sizeof(BarBlock));
            one->close[0] = all->close[0] = 7.25f;
            for (int32_t k = 0; k < count; ++k) {
                BarRecord r;
                UnpackBar(raw.data() + size_t(k) * kDataRecordSize, &r);
                ConvertDailyRecord(r, kind, adjust, *one, 1 + k);
            }
            ConvertDailyRecords(raw.data(), count, kind, adjust, *all, 1);
            EXPECT_EQ(std::memcmp(one.get(), all.get(), sizeof(BarBlock)), 0)
                << "kind " << kind << " adjust " << adjust;
        }
}

namespace {
// Stored words that reach every branch of the conversion: zeros of both signs, NaNs with
// payloads and signs, infinities, denormals, the edges of 32 bits, the no-figures marks, and
// prices either side of the empty-day tests.
const uint32_t kOddWords[] = {0x00000000,
                              0x80000000,
                              0x7FC00000,
                              0x7FA00001,
                              0xFFC12345,
                              0xFF800001,
                              0x7F800000,
                              0xFF800000,
                              0x00000001,
                              0x807FFFFF,
                              0x4F000000,
                              0x4EFFFFFF,
                              0xCF000000,
                              0xCF000001,
                              0x491D1CA0 /* 643530 */,
                              0x0001F496 /* 128150 */,
                              0x3F800000 /* 1 */,
                              0x3F7FFFFF,
                              0x3C23D70A /* 0.01 */,
                              0x3C23D709,
                              0x41200000 /* 10 */,
                              0x7FFFFFFF,
                              0xFFFFFFFF,
                              0x00000003,
                              0x000003E8 /* 1000 */};

// `count` records whose 4-byte fields are a zero of either sign a quarter of the time (so that
// the fills' tests meet NaNs and odd values together), an odd word a quarter, else any bits;
// dates of any 16 bits.
std::vector<uint8_t> OddRecords(int32_t count, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> raw(size_t(count) * kDataRecordSize);
    auto word = [&] {
        switch (rng() % 4) {
            case 0: return rng() % 2 ? 0x80000000u : 0u;
            case 1: return kOddWords[rng() % std::size(kOddWords)];
            default: return uint32_t(rng());
        }
    };
    for (int32_t k = 0; k < count; ++k) {
        uint8_t* p = raw.data() + size_t(k) * kDataRecordSize;
        for (int at : {kBRHigh, kBRLow, kBRClose, kBRVolume, kBROpen, kBROpenInterest}) PutU32BE(p + at, word());
        PutU16BE(p + kBRDate, uint16_t(rng()));
    }
    return raw;
}

void Scramble(BarBlock& b) {
    std::memset(static_cast<void*>(&b), 0x5A, sizeof(BarBlock));
    b.close[0] = 7.25f;
}
}  // namespace

// Every route the processor offers, and one record at a time, agree bit for bit with the plain
// route, for every kind, over windows of every length around the four and eight records the
// faster routes take at a time, placed at an odd bar as well as bar 1.
TEST(DailyConversion, EveryPathGivesTheSameBits) {
    auto plain = std::make_unique<BarBlock>(), other = std::make_unique<BarBlock>();
    const std::vector<uint8_t> raw = OddRecords(kMaxChartBars, 2024);
    for (int32_t count : {0, 1, 4, 5, 7, 8, 9, 15, 16, 17, 23, 999, kMaxChartBars - 3}) {
        // A window of its own, ending where its last record does: a read past it is a fault the
        // sanitizer build reports.
        const std::vector<uint8_t> window(raw.begin(), raw.begin() + ptrdiff_t(count) * kDataRecordSize);
        for (int first : {1, 4}) {
            if (first + count > kBarBlockEntries) continue;
            for (int16_t kind = 0; kind <= 10; ++kind)
                for (bool adjust : {false, true}) {
                    if (adjust && count > 100) continue;  // each distribution costs a pass over the bars before it
                    SCOPED_TRACE(testing::Message() << "count " << count << " first " << first << " kind " << kind
                                                    << " adjust " << adjust);
                    Scramble(*plain);
                    ASSERT_TRUE(
                        ConvertDailyRecordsBy(ConvertPath::kPlain, window.data(), count, kind, adjust, *plain, first));
                    Scramble(*other);
                    for (int32_t k = 0; k < count; ++k) {
                        BarRecord r;
                        UnpackBar(window.data() + size_t(k) * kDataRecordSize, &r);
                        ConvertDailyRecord(r, kind, adjust, *other, first + k);
                    }
                    EXPECT_EQ(std::memcmp(other.get(), plain.get(), sizeof(BarBlock)), 0) << "one at a time";
                    for (ConvertPath path :
                         {ConvertPath::kFourAtATime, ConvertPath::kEightAtATime, ConvertPath::kFastest}) {
                        Scramble(*other);
                        if (!ConvertDailyRecordsBy(path, window.data(), count, kind, adjust, *other, first)) continue;
                        EXPECT_EQ(std::memcmp(other.get(), plain.get(), sizeof(BarBlock)), 0) << "route " << int(path);
                    }
                }
        }
    }
}

namespace {
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
}  // namespace

// The range the load carries outward: the first bar of the best value wins a tie, and of 0 and
// -0 the one that came first; NaNs and bars on or before the cutoff never count.
TEST(YearRange, FirstBarOfTheBestValue) {
    auto b = std::make_unique<BarBlock>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        float high, low;
        int16_t date;
    };
    const Row rows[] = {{50, -9, 100},   {nan, nan, 201}, {-0.0f, 0.0f, 202}, {0.0f, -0.0f, 203}, {-0.0f, 0.0f, 204},
                        {nan, nan, 205}, {-1, 1, 206},    {0.0f, 0.0f, 207},  {nan, 0.0f, 208}};
    for (int i = 0; i < int(std::size(rows)); ++i) {
        b->high[i + 1] = rows[i].high;
        b->low[i + 1] = rows[i].low;
        b->date[i + 1] = rows[i].date;
    }
    for (auto find : {FindYearRange, FindYearRangePlain}) {
        YearRange y = find(*b, int32_t(std::size(rows)), 200);
        EXPECT_EQ(Bits(y.high), Bits(-0.0f));
        EXPECT_EQ(y.highDate, 202);
        EXPECT_EQ(Bits(y.low), Bits(0.0f));
        EXPECT_EQ(y.lowDate, 202);
        y = find(*b, int32_t(std::size(rows)), 300);
        EXPECT_EQ(y.high, -100000.0f);
        EXPECT_EQ(y.low, 100000.0f);
        EXPECT_EQ(y.highDate, 0);
        EXPECT_EQ(y.lowDate, 0);
    }
}

// A year whose lows all stay above 100,000 has its own lowest low, and one whose highs all stay
// below -100,000 its own highest high, each dated by its first bar, by both scans (twenty bars:
// the fast scan's groups of eight and the rest). Bars on or before the cutoff never count.
TEST(YearRange, PricesBeyondAHundredThousandGiveTheirOwnExtremes) {
    for (const float sign : {1.0f, -1.0f}) {
        SCOPED_TRACE(sign > 0 ? "above 100,000" : "below -100,000");
        auto b = std::make_unique<BarBlock>();
        constexpr int kBars = 20;
        constexpr int32_t kCutoff = 205;  // bars 1..5 are older than the year
        float high = -std::numeric_limits<float>::infinity(), low = std::numeric_limits<float>::infinity();
        int16_t highDate = 0, lowDate = 0;
        for (int i = 1; i <= kBars; ++i) {
            b->date[i] = int16_t(200 + i);
            const float mid = sign * (200000.0f + 1000.0f * float(i * 7 % 11));
            b->high[i] = mid + 5000.0f + 10.0f * float(i % 3);
            b->low[i] = mid - 5000.0f;
            if (b->date[i] <= kCutoff) continue;
            if (b->high[i] > high) high = b->high[i], highDate = b->date[i];
            if (b->low[i] < low) low = b->low[i], lowDate = b->date[i];
        }
        ASSERT_TRUE(sign > 0 ? low > 100000.0f : high < -100000.0f);
        for (auto find : {FindYearRange, FindYearRangePlain}) {
            const YearRange y = find(*b, kBars, kCutoff);
            EXPECT_EQ(y.high, high);
            EXPECT_EQ(y.highDate, highDate);
            EXPECT_EQ(y.low, low);
            EXPECT_EQ(y.lowDate, lowDate);
        }
    }
}

// The eight-at-a-time scan gives what the bar-by-bar scan gives, over odd prices and dates
// around the cutoff and at the ends of 16-bit dates, for every count near the lane width.
TEST(YearRange, TheFastScanEqualsTheBarByBarScan) {
    auto b = std::make_unique<BarBlock>();
    std::mt19937 rng(99);
    const float prices[] = {0.0f,
                            -0.0f,
                            1.0f,
                            -1.0f,
                            5.0f,
                            std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            -100000.0f,
                            100000.0f,
                            1e30f,
                            -1e30f};
    for (int trial = 0; trial < 40; ++trial) {
        for (int i = 0; i < kBarBlockEntries; ++i) {
            b->high[i] = prices[rng() % std::size(prices)];
            b->low[i] = prices[rng() % std::size(prices)];
            b->date[i] = rng() % 16 ? int16_t(rng() % 64 - 32 + (trial % 2 ? 0 : 30000))
                                    : int16_t(rng() % 2 ? -32768 : 32767);  // the ends of 16-bit dates
        }
        const int32_t near = trial % 2 ? int32_t(rng() % 64) - 32 : 30000 + int32_t(rng() % 64) - 32;
        for (int32_t cutoff : {near, -40000, -32769, -32768, 32766, 32767, 40000})
            for (int32_t count : {0, 1, 2, 3, 4, 5, 7, 8, 9, 16, 17, 999, kMaxChartBars}) {
                const YearRange fast = FindYearRange(*b, count, cutoff), plain = FindYearRangePlain(*b, count, cutoff);
                SCOPED_TRACE(testing::Message() << "trial " << trial << " count " << count << " cutoff " << cutoff);
                EXPECT_EQ(Bits(fast.high), Bits(plain.high));
                EXPECT_EQ(Bits(fast.low), Bits(plain.low));
                EXPECT_EQ(fast.highDate, plain.highDate);
                EXPECT_EQ(fast.lowDate, plain.lowDate);
            }
    }
}

// The loader takes the window OpnDF read ahead only while no write came between the two.
TEST_F(LoadTest, AWriteBetweenOpeningAndLoadingIsLoaded) {
    auto v = Header(3, 0.01f, 0.01f, 2, 1, 1.0f, 0.0f);
    for (const Bar& b : Weekdays(6000, 3)) AddBar(v, b);
    WriteBytes(home.Path("Between"), v);
    WriteSidecar(home, "Between", {{"STR ", 103, nullptr, 0, Pstr("Between")}});
    chart = KWWindowRec{};
    chart.bars = block.get();
    chart.periodicity = 1;
    chart.fileSpec = Spec(home, "Between");
    ASSERT_EQ(OpnDF(chart.fileSpec, &chart), noErr);
    int16_t writer;
    ASSERT_EQ(FSpOpenDF(&chart.fileSpec, fsRdWrPerm, &writer), noErr);
    uint8_t rec[kDataRecordSize];
    ASSERT_EQ(ReadDataRecord(writer, 2, rec), noErr);
    PutF32BE(rec + kBRClose, 10.5f);
    ASSERT_EQ(WriteDataRecord(writer, 2, rec), noErr);
    FSClose(writer);
    ASSERT_EQ(GetDailyData(&chart), noErr);
    EXPECT_EQ(chart.lastBar, 3);
    EXPECT_FLOAT_EQ(block->close[2], 10.5f);
    EXPECT_EQ(chart.dataRefNum, -1);
}

TEST_F(LoadTest, FuturesFiguresAndTheNoFiguresMark) {
    std::vector<Bar> bars = {
        {11, 9, 10, 80000.0f, 6000, 10, 1500},
        {11, 9, 10, 643530.0f, 6001, 10, 128150},
        {11, 9, 10, 5e12f, 6002, 10, 7},  // beyond 32 bits: saturated
    };
    ASSERT_EQ(Load("Fut", bars, 2, 1), noErr);
    EXPECT_EQ(block->volume[1], 1500);
    EXPECT_EQ(block->openInterest[1], 80000);
    EXPECT_EQ(block->volume[2], 0);
    EXPECT_EQ(block->openInterest[2], 0);
    EXPECT_EQ(block->openInterest[3], INT32_MAX);
}

// A breadth file's bars carry their close, saturated into 32 bits, as open interest.
TEST_F(LoadTest, GeneralMarketCloseBecomesOpenInterest) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float close;
        int32_t oi;
    } rows[] = {{12.7f, 12},    {-12.7f, -12}, {3e9f, INT32_MAX},           {-3e9f, INT32_MIN},
                {nan, 0},       {-0.0f, 0},    {2147483520.0f, 2147483520}, {2147483648.0f, INT32_MAX},
                {1500.5f, 1500}};
    std::vector<Bar> bars = Weekdays(6000, int(std::size(rows)));
    for (size_t i = 0; i < bars.size(); ++i) {
        bars[i].close = rows[i].close;
        bars[i].open = 1;  // no fill takes the close before it
        bars[i].oi = 77;
    }
    ASSERT_EQ(Load("Breadth", bars, kKindGeneralMarket, 1), noErr);
    ASSERT_EQ(chart.lastBar, int16_t(std::size(rows)));
    for (int i = 0; i < int(std::size(rows)); ++i) EXPECT_EQ(block->openInterest[i + 1], rows[i].oi) << i;
}

TEST_F(LoadTest, FundDistributionsLowerEarlierBars) {
    std::vector<Bar> bars = Weekdays(6000, 8);
    bars[4].oi = 250;
    g.generalPrefs.adjustForDistributions = 1;
    ASSERT_EQ(Load("Fund", bars, 5, 1), noErr);
    for (int i = 1; i <= 8; ++i) {
        float shift = i <= 4 ? 0.25f : 0.0f;
        EXPECT_FLOAT_EQ(block->close[i], bars[i - 1].close - shift) << i;
        EXPECT_FLOAT_EQ(block->open[i], bars[i - 1].open - shift) << i;
    }
    g.generalPrefs.adjustForDistributions = 0;
    ASSERT_EQ(Load("Fund2", bars, 5, 1), noErr);
    EXPECT_FLOAT_EQ(block->close[1], bars[0].close);
}

TEST_F(LoadTest, BarsDatedAfterTodayAreDropped) {
    std::vector<Bar> bars = Weekdays(6990, 8);
    bars[6].date = bars[7].date = int16_t(g.today + 1);
    ASSERT_EQ(Load("Late", bars, 1, 1), noErr);
    EXPECT_EQ(chart.lastBar, 6);
}

TEST_F(LoadTest, WeeksFromMondayToFriday) {
    // Day 7000 is a Monday? Find one: weekday index 0.
    int16_t monday = 6300;
    while (WeekdayIndex(monday) != 0) ++monday;
    std::vector<Bar> bars = Weekdays(int16_t(monday - 7), 20);  // a first week, then three more
    // The window starts at record 2, so the seed week is the first week in the file.
    ASSERT_EQ(Load("Weeks", bars, 1, 2), noErr);
    EXPECT_EQ(chart.noSavePrompt, 1);
    ASSERT_EQ(chart.lastBar, 3);
    for (int w = 1; w <= 3; ++w) {
        const Bar* days = &bars[size_t(5 * w)];
        EXPECT_EQ(block->date[w], days[4].date) << w;
        EXPECT_FLOAT_EQ(block->high[w], days[4].high) << w;
        EXPECT_FLOAT_EQ(block->low[w], days[0].low) << w;
        EXPECT_FLOAT_EQ(block->close[w], days[4].close) << w;
        EXPECT_EQ(block->volume[w], 5000) << w;
    }
    EXPECT_FLOAT_EQ(block->open[1], block->close[1]);
    EXPECT_FLOAT_EQ(block->open[2], bars[10].open);
}

TEST_F(LoadTest, WeekBoundariesUseMondaysAndSkipHolidays) {
    int16_t monday = 6300;
    while (WeekdayIndex(monday) != 0) ++monday;
    int16_t tue = int16_t(monday + 1), thu = int16_t(monday + 3);
    std::vector<Bar> bars = {
        {10, 9, 9.5f, 100, int16_t(monday - 14), 9.5f, 0},
        {10, 9, 9.5f, 100, int16_t(monday - 13), 9.5f, 0},
        {11, 9, 10, 100, tue, 10, 0},
        {12, 9, 11, 100, thu, 11, 0},
        {50, 1, 11, -1.0f, int16_t(thu + 1), 11, -1},  // a filled holiday
        {13, 10, 12, 100, int16_t(tue + 7), 12, 0},    // the next Tuesday starts a week
        // A Tuesday a whole week and more later whose weekday is above Thursday's wrongly
        // merged before: it is its own week.
        {14, 11, 13, 100, int16_t(thu + 14), 13, 0},
    };
    ASSERT_EQ(Load("Bounds", bars, 1, 2), noErr);
    ASSERT_EQ(chart.lastBar, 3);
    EXPECT_FLOAT_EQ(block->high[1], 12);
    EXPECT_FLOAT_EQ(block->low[1], 9);
    EXPECT_EQ(block->volume[1], 200);
    EXPECT_EQ(block->date[2], tue + 7);
    EXPECT_EQ(block->date[3], thu + 14);
}

TEST_F(LoadTest, StoredWeeklyRecordsAreTakenOneForOne) {
    std::vector<uint8_t> gnrl(200, 0);
    gnrl[153] = 1;
    std::vector<Bar> bars = Weekdays(6300, 10);
    ASSERT_EQ(Load("Stored", bars, 1, 2, {{"GNRL", 1, nullptr, 0, gnrl}}), noErr);
    EXPECT_EQ(chart.lastBar, 10);
    EXPECT_EQ(chart.noSavePrompt, 0);
}

TEST_F(LoadTest, MonthsCompareYearAndMonth) {
    std::vector<Bar> bars = {
        {9, 8, 8.5f, 100, DayOf(2003, 12, 30), 8.5f, 0}, {10, 9, 9.5f, 100, DayOf(2004, 1, 5), 9.5f, 0},
        {11, 9, 10, 100, DayOf(2004, 1, 6), 10, 0},      {12, 10, 11, 100, DayOf(2005, 1, 4), 11, 0},
        {13, 11, 12, 100, DayOf(2005, 1, 5), 12, 0},
    };
    g.today = DayOf(2006, 1, 1);
    ASSERT_EQ(Load("Months", bars, 1, 3), noErr);
    ASSERT_EQ(chart.lastBar, 2);
    // The window starts at record 2, which seeds; month 1 opens with record 3.
    EXPECT_EQ(block->date[1], DayOf(2004, 1, 6));
    EXPECT_EQ(block->volume[1], 100);
    EXPECT_FLOAT_EQ(block->open[1], block->close[1]);
    EXPECT_EQ(block->date[2], DayOf(2005, 1, 5));
    EXPECT_FLOAT_EQ(block->high[2], 13);
}

// Month ends of every length, a leap day among them, each close to the 1st after it.
TEST_F(LoadTest, MonthsEndOnTheirLastDay) {
    struct Day {
        int year, month, day;
    };
    const Day days[] = {{2004, 1, 29}, {2004, 1, 30},  {2004, 1, 31}, {2004, 2, 1},  {2004, 2, 28},
                        {2004, 2, 29}, {2004, 3, 1},   {2004, 3, 31}, {2004, 4, 1},  {2004, 4, 30},
                        {2004, 5, 1},  {2004, 12, 31}, {2005, 1, 1},  {2005, 2, 28}, {2005, 3, 1}};
    std::vector<Bar> bars;
    for (const Day& d : days) bars.push_back({11, 9, 10, 100, DayOf(d.year, d.month, d.day), 10, 0});
    g.today = DayOf(2006, 1, 1);
    ASSERT_EQ(Load("MonthEnds", bars, 1, 3), noErr);
    // The window starts at record 2, which seeds; each month is its last day and the sum of its
    // volumes.
    const struct {
        Day last;
        int32_t volume;
    } months[] = {{{2004, 1, 31}, 100}, {{2004, 2, 29}, 300}, {{2004, 3, 31}, 200},
                  {{2004, 4, 30}, 200}, {{2004, 5, 1}, 100},  {{2004, 12, 31}, 100},
                  {{2005, 1, 1}, 100},  {{2005, 2, 28}, 100}, {{2005, 3, 1}, 100}};
    ASSERT_EQ(chart.lastBar, int16_t(std::size(months)));
    for (int i = 0; i < int(std::size(months)); ++i) {
        EXPECT_EQ(block->date[i + 1], DayOf(months[i].last.year, months[i].last.month, months[i].last.day)) << i;
        EXPECT_EQ(block->volume[i + 1], months[i].volume) << i;
    }
}

TEST_F(LoadTest, DrawnLinesAreReadPastAGap) {
    std::vector<uint8_t> line(22, 0), drop(12, 0);
    line[0] = 1;
    std::vector<uint8_t> line2 = line;
    line2[0] = 2;
    drop[0] = 7;
    ASSERT_EQ(Load("Lines", Weekdays(6300, 3), 1, 1,
                   {{"utld", 130, nullptr, 0, line2},
                    {"utld", 128, nullptr, 0, line},
                    {"udld", 128, nullptr, 0, drop},
                    {"utlw", 128, nullptr, 0, line}}),
              noErr);
    ASSERT_NE(chart.manualLines, nullptr);
    EXPECT_EQ(chart.manualLines->lineData[0], 1);
    ASSERT_NE(chart.manualLines->next, nullptr);
    EXPECT_EQ(chart.manualLines->next->lineData[0], 2);
    EXPECT_EQ(chart.manualLines->next->next, nullptr);
    ASSERT_NE(chart.dropLines, nullptr);
    EXPECT_EQ(chart.dropLines->lineData[0], 7);

    chart.periodicity = 10;
    LoadManualLines(&chart);  // loads nothing, keeps what is there
    EXPECT_NE(chart.manualLines, nullptr);
}

TEST_F(LoadTest, CompareLoadKeepsEveryBarOfTheLongest) {
    g.today = 8000;
    std::vector<Bar> a = Weekdays(6000, 999), b = Weekdays(6500, 500);
    for (auto* bars : {&a, &b}) {
        static int n = 0;
        std::string name = "S" + std::to_string(n++);
        auto v = Header(int16_t(bars->size()), 0.01f, 0.01f, 2, 1, 1.0f, 0.0f);
        for (const Bar& x : *bars) AddBar(v, x);
        WriteBytes(home.Path(name), v);
        WriteSidecar(home, name, {{"STR ", 103, nullptr, 0, Pstr(name)}});
    }
    CompareList list{};
    list.count = 3;
    list.specs[0] = Spec(home, "S0");
    list.specs[1] = Spec(home, "S1");
    list.specs[2] = Spec(home, "Missing");
    chart.bars = block.get();
    chart.periodicity = 1;
    chart.compareList = &list;
    EXPECT_EQ(LoadMVData(&chart), fnfErr);  // the last security's status
    EXPECT_EQ(chart.lastBar, 999);
    EXPECT_EQ(chart.loadedBars, 999);
    EXPECT_EQ(list.barCount[0], 999);
    EXPECT_EQ(list.barCount[1], 500);
    EXPECT_EQ(block->date[999], a[998].date);
    EXPECT_FLOAT_EQ(list.series[1]->closes[500], b[499].close);
    EXPECT_EQ(chart.firstFileDate, a[0].date);
    EXPECT_EQ(chart.lastFileDate, a[998].date);
    EXPECT_EQ(std::string((char*)chart.title + 1, chart.title[0]), "  S0 S1");

    CompareList none{};
    chart.compareList = &none;
    EXPECT_EQ(LoadMVData(&chart), errStopped);
}
