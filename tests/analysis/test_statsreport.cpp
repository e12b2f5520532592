// The statistics section: its scoring tables, the averages and gaps on bars made here, and
// whole sections over data files with their saved blocks read back by the list loader.
#include <algorithm>
#include <cmath>

#include "analysis/statsreport.h"
#include "charts/studytables.h"
#include "database/listblock.h"
#include "foundation/strings.h"
#include "tests/analysis/report_fixture.h"

using namespace dftest;

// Checks the statistics section from its parts up to the finished text. The scoring, direction,
// volatility and gap functions run directly on small arrays, and the averages and the rating on
// bars and series put into the fixture's record. The StatsFile tests go the whole way: Make writes
// a data file with its resource part and fills entry to match, Load reads it into rec, and Section
// runs StatsReport and returns the lines. Make and Load must come before Section, and entry keeps
// its alerts from one Section to the next, which the previous rating test depends on.
TEST(StatsTables, CheckDiffScoresEveryRowOfItsTable) {
    // c is the newer value and p the one before it. Turning both signs turns the sign of the
    // score, as 15 for 3 after 2 and -15 for -3 after -2 show.
    struct Row {
        double c, p;
        int16_t score;
    } rows[] = {
        {3, 2, 15}, {2, 2, 7},     {1, 2, -30},  {0, 2, -30},  {-1, 2, -20}, {5, 0, 0},   {-5, 0, 0},
        {0, 0, 0},  {-3, -2, -15}, {-2, -2, -7}, {-1, -2, 30}, {0, -2, 30},  {1, -2, 20},
    };
    for (const Row& r : rows) EXPECT_EQ(CheckDiff(r.c, r.p), r.score) << r.c << " after " << r.p;
}

TEST(StatsTables, DirectionCodesOfTheLastBar) {
    // a, b and c are the last three bars in order. When c equals b, the step before decides: a
    // fall from 3 to 2 and then 2 gives 25, while a rise or no move before it gives 26.
    struct Row {
        float a, b, c;
        int16_t code;
    } rows[] = {
        {1, 2, 3, 23}, {3, 2, 1, 24}, {3, 2, 2, 25}, {1, 2, 2, 26}, {2, 2, 2, 26},
    };
    for (const Row& r : rows) {
        float s[4] = {0, r.a, r.b, r.c};
        float v = -1;
        int16_t code = -1;
        XferMAData(&v, &code, s, 3);
        EXPECT_EQ(code, r.code) << r.a << " " << r.b << " " << r.c;
        EXPECT_EQ(v, r.c);
    }
    float v = 5;
    int16_t code = 5;
    XferMAData(&v, &code, nullptr, 3);
    EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(code, 0);
}

TEST(StatsTables, VolatilityIsCutToOneDecimalAndZeroWithoutPrices) {
    std::vector<float> closes(300, 0.0f);
    EXPECT_EQ(GetMAVolatility(closes.data(), 200), 0.0f) << "a zero mean divides by nothing";
    closes[1] = 1, closes[2] = 2, closes[3] = 3;  // mean 2, deviation 1: 50 %
    EXPECT_FLOAT_EQ(GetMAVolatility(closes.data(), 3), 50.0f);
    closes[4] = 3;  // mean 2.25, s = sqrt(2.75 / 3): 42.55.. cut to 42.5
    EXPECT_FLOAT_EQ(GetMAVolatility(closes.data(), 4), 42.5f);
    EXPECT_FLOAT_EQ(GetMAVolatility(closes.data(), 1), 0.0f);
    // With each close equal to its index, the result depends on which closes are taken. Bars 150
    // to 280 have mean 215 and deviation sqrt(187330 / 130) = 37.96, which is 17.656 % and is cut
    // to 17.6.
    for (int i = 1; i < 300; ++i) closes[i] = float(i);
    // Only the last 131 closes count.
    double m = 0, q = 0;
    for (int i = 150; i <= 280; ++i) m += i;
    m /= 131;
    for (int i = 150; i <= 280; ++i) q += (i - m) * (i - m);
    EXPECT_FLOAT_EQ(GetMAVolatility(closes.data(), 280), float(std::trunc(std::sqrt(q / 130) / m * 1000) / 10));
}

TEST_F(ReportTest, AveragesSumVolumeInSixtyFourBitsAndSkipEmptyVolume) {
    BarBlock& b = *rec->bars;
    rec->lastBar = 4;
    // Three volumes of 2000000000 add up to 6000000000, more than 32 bits hold. Bar 2 then loses
    // its volume and must leave the divisor too: 6e9 / 3 is 2e9, while dividing by 4 would give
    // 1.5e9.
    for (int i = 1; i <= 4; ++i) b.high[i] = 12, b.low[i] = 10, b.volume[i] = 2000000000;
    b.volume[2] = 0;
    float volume = 0, range = 0;
    FindMAAves(rec.get(), 10, &volume, &range);
    EXPECT_FLOAT_EQ(volume, 2e9f);
    EXPECT_FLOAT_EQ(range, 2.0f);
}

TEST_F(ReportTest, RatingSkipsFilledHolidaysAndIsClampedTo100) {
    rec->lastBar = 10;
    for (int i = 1; i <= 10; ++i) rec->bars->volume[i] = 100;
    rec->bars->volume[9] = -1;  // b1 = 8, b2 = 7
    float* series[] = {rec->underStudies[underStochastics]->series[1], rec->underStudies[underROC]->series[0],
                       rec->underStudies[underRSI]->series[0], rec->underStudies[underMACD]->series[0]};
    // The -50 on the skipped bar 9 would upset the result if it were read. The steps compared are
    // 2 to 10 and 1 to 2, a rise of 8 after one of 1, and four scores of 15 make 60.
    for (float* s : series) s[7] = 1, s[8] = 2, s[9] = -50, s[10] = 10;  // rising faster: 15 each
    EXPECT_EQ(CalcStatRating(rec.get()), 60);
    for (float* s : series) s[7] = 3, s[8] = 1, s[10] = 4;  // turned up after a fall: 20 each
    EXPECT_EQ(CalcStatRating(rec.get()), 80);
    for (float* s : series) s[7] = 3, s[8] = 1, s[10] = 1;  // falling more slowly: 30 each, 120 in all
    EXPECT_EQ(CalcStatRating(rec.get()), 100);
    // No change after a rise of 2 scores -30 for each series, and the sum of -120 is held at -100.
    for (float* s : series) s[7] = 1, s[8] = 3, s[10] = 3;  // rising more slowly
    EXPECT_EQ(CalcStatRating(rec.get()), -100);
    rec->lastBar = 2;
    EXPECT_EQ(CalcStatRating(rec.get()), 0);
}

TEST(StatsTables, GapsOpenFilledAndTheOneTickEdge) {
    auto bars = std::make_unique<BarBlock>();
    SecurityRec e{};
    e.tick = 0.25f;
    BarBlock& b = *bars;
    for (int i = 1; i <= 6; ++i)
        b.open[i] = b.close[i] = 10, b.high[i] = 10.5f, b.low[i] = 9.5f, b.date[i] = int16_t(7000 + i);
    b.open[4] = 12, b.low[4] = 11, b.high[4] = 12.5f, b.close[4] = 12;  // up over the close 10 of bar 3
    b.low[5] = b.low[6] = 11;
    b.open[5] = b.open[6] = b.close[5] = b.close[6] = 11.5f, b.high[5] = b.high[6] = 12;
    FindOpenGaps(6, &e, bars.get());
    // Slot 47 holds the direction of the open gap, 1 for up, -1 for down and 0 for none, and the
    // extra of the same number holds the date of the bar that opened it.
    EXPECT_FLOAT_EQ(e.stockAlerts[47], 1.0f);
    EXPECT_EQ(e.alertExtras[47], 7004);
    b.low[6] = 10.25f;  // one tick above the gap's close: filled
    FindOpenGaps(6, &e, bars.get());
    EXPECT_EQ(e.stockAlerts[47], 0.0f);
    EXPECT_EQ(e.alertExtras[47], 0);
    // A down gap under bar 2's close at bar 3, never filled (the oldest bar a gap may be).
    b.open[3] = 8, b.high[3] = 9, b.low[3] = 8, b.close[3] = 8.5f;
    // Highs of 9 stay more than one tick of 0.25 below the close of 10, so the gap from bar 3
    // stays open. The loop also overwrites the earlier up gap at bar 4.
    for (int i = 4; i <= 6; ++i) b.open[i] = b.close[i] = 8.5f, b.high[i] = 9, b.low[i] = 8;
    FindOpenGaps(6, &e, bars.get());
    EXPECT_FLOAT_EQ(e.stockAlerts[47], -1.0f);
    EXPECT_EQ(e.alertExtras[47], 7003);
}

namespace {
// Two hundred weekday bars of a gentle wave, volume rising, and a resource part with the
// study parameters the statistics read.
struct StatsFile : ReportTest {
    SecurityRec entry{};
    FSSpec Make(const std::string& name, int16_t kind = 1, int bars = 200, bool lastIsDoji = false) {
        std::vector<Bar> v;
        for (int16_t d = 6000; int(v.size()) < bars; ++d) {
            if (WeekdayIndex(d) >= 5) continue;
            float c = 50 + 5 * std::sin(float(v.size()) / 9.0f) + float(v.size()) * 0.05f;
            v.push_back({c + 1, c - 1, c, 1000.0f + float(v.size()), d, c - 0.3f, 0});
        }
        if (lastIsDoji) {
            Bar& l = v.back();
            // The last bar opens and closes at the close before it, with two points of range each
            // way, which gives the candle test its pattern.
            l.open = l.close = v[v.size() - 2].close, l.high = l.close + 2, l.low = l.close - 2;
        }
        auto bytes = Header(int16_t(v.size()), 0.01f, 0.01f, 2, kind, 1.0f, 0.0f);
        for (const Bar& b : v) AddBar(bytes, b);
        WriteBytes(home.Path(name), bytes);
        // One hundred big-endian 16-bit parameters: number k lies at byte 2 * k, so 71, the
        // highest set here, takes bytes 142 and 143. The rest stay 0.
        std::vector<uint8_t> params(200, 0);
        const std::pair<int, int16_t> set[] = {{1, 14}, {2, 14},  {3, 14},  {4, 14},  {5, 12},  {6, 12},
                                               {7, 20}, {10, 14}, {12, 20}, {16, 12}, {70, 10}, {71, 30}};
        for (auto [k, value] : set) PutU16BE(params.data() + 2 * k, uint16_t(value));
        WriteSidecar(home, name, {{"GNRL", 3000, nullptr, 0, params}, {"STR ", 103, nullptr, 0, Pstr("XYZ")}});
        FSSpec spec = Spec(home, name);
        listtest::SetP(entry.name, name);
        listtest::SetP(entry.symbol, "XYZ");
        entry.dataFile = spec;
        entry.kind = kind;
        entry.priceFormat = 2;
        entry.tick = 0.01f;
        entry.last = v.back().close;
        entry.yearHigh = 70, entry.yearLow = 40;
        entry.historyDate = v.back().date;
        return spec;
    }
    // rec must be loaded first, since StatsReport works on its bars. A failure goes unnoticed
    // unless the caller passes status.
    std::vector<std::string> Section(OSErr* status = nullptr) {
        int16_t ref = Report();
        OSErr err = StatsReport(rec.get(), &entry, ref);
        if (status) *status = err;
        return Read(ref);
    }
};
}  // namespace

TEST_F(StatsFile, TheSectionsLinesColumnsAndSavedBlocks) {
    FSSpec spec = Make("Wave");
    ASSERT_EQ(Load(spec), noErr);
    g.studyComputeOnly = 3;
    OSErr status = -1;
    std::vector<std::string> lines = Section(&status);
    EXPECT_EQ(status, noErr);
    ASSERT_GE(lines.size(), 18u);
    EXPECT_EQ(lines[0].substr(0, 7), "Rating ");
    EXPECT_EQ(lines[0].substr(30, 16), "Previous rating ");
    EXPECT_EQ(lines[2].substr(0, 4), "14  ");
    EXPECT_EQ(lines[2].substr(4 + Item(200, 6).size(), 11), "Stochastics");
    const std::string d = Item(200, entry.alertExtras[1]);
    EXPECT_EQ(lines[2].substr(30, d.size()), d);
    EXPECT_EQ(lines[2].substr(41, 4), " %K ");
    EXPECT_EQ(lines[2].substr(55, 4), " %D ");
    EXPECT_EQ(lines[9].substr(0, 8), "        ");
    EXPECT_EQ(lines[12].substr(0, 4), "10  ");
    // The report's averages put the longer first: each line is labelled with its own period.
    EXPECT_EQ(lines[13].substr(0, 4), "30  ");
    EXPECT_EQ(lines[14].substr(0, 4), "10  ");
    EXPECT_EQ(lines[15].substr(0, Item(200, 22).size()), Item(200, 22));
    EXPECT_EQ(lines[16].substr(0, Item(200, 27).size()), Item(200, 27));
    EXPECT_EQ(lines.back(), "");
    EXPECT_NEAR(entry.stockAlerts[16], 1000 + (199 + 179) / 2.0, 1.0) << "average volume of the last 21 bars";
    EXPECT_FLOAT_EQ(entry.stockAlerts[17], 2.0f);
    EXPECT_GT(entry.stockAlerts[2], 0.0f) << "RSI computed";
    EXPECT_TRUE(entry.alertExtras[25] == 33 || entry.alertExtras[25] == 34);
    for (int16_t k : {overMovingAverages, overRegression, overParabolics, overCandlePatterns})
        EXPECT_EQ(rec->overStudies[k]->computedFrom, 0);
    // The list loader reads back what was saved.
    SecurityRec back{};
    ASSERT_EQ(GetSymbol(spec, &back), noErr);
    for (int k = 0; k < 50; ++k) {
        EXPECT_EQ(back.stockAlerts[k], entry.stockAlerts[k]) << k;
        EXPECT_EQ(back.alertExtras[k], entry.alertExtras[k]) << k;
    }
    // Extra 0 dates the data analysed, which is how a later run can tell that nothing new has come
    // in.
    EXPECT_EQ(back.alertExtras[0], entry.historyDate);
}

TEST_F(StatsFile, ASecondAnalysisOfTheSameDataKeepsThePreviousRating) {
    ASSERT_EQ(Load(Make("Wave")), noErr);
    g.studyComputeOnly = 3;
    entry.stockAlerts[14] = 42;
    // An analysis five days old with a rating of 42. The first run sees newer data, so 42 moves to
    // extra 14 as the previous rating; the second finds the current date there and must not move
    // the new rating over it.
    entry.alertExtras[0] = int16_t(entry.historyDate - 5);
    Section();
    EXPECT_EQ(entry.alertExtras[14], 42);
    const float first = entry.stockAlerts[14];
    Section();
    EXPECT_EQ(entry.alertExtras[14], 42) << "the same data: the rating before the first run stays the previous one";
    EXPECT_EQ(entry.stockAlerts[14], first);
    entry.stockAlerts[12] = 0;
    Section();  // both blocks now replace stored ones
    SecurityRec back{};
    ASSERT_EQ(GetSymbol(entry.dataFile, &back), noErr);
    for (int k = 0; k < 50; ++k) {
        EXPECT_EQ(back.stockAlerts[k], entry.stockAlerts[k]) << k;
        EXPECT_EQ(back.alertExtras[k], entry.alertExtras[k]) << k;
    }
}

TEST_F(StatsFile, AFundGetsNoCandleLine) {
    ASSERT_EQ(Load(Make("Doji", 1, 200, true)), noErr);
    g.studyComputeOnly = 3;
    std::vector<std::string> stock = Section();
    // Without a pattern the fund check below would pass for the wrong reason, and extra 22 is also
    // the item number looked up in list 206.
    ASSERT_GE(entry.alertExtras[22], 1) << "the last bar is a pattern";
    const std::string label = Item(200, 37);
    auto hasCandle = [&](const std::vector<std::string>& lines) {
        for (const std::string& l : lines)
            if (l.rfind(label, 0) == 0) return true;
        return false;
    };
    EXPECT_TRUE(hasCandle(stock));
    EXPECT_NE(std::find(stock.begin(), stock.end(), label + Item(206, entry.alertExtras[22])), stock.end())
        << "the pattern's name follows the label";
    entry.kind = kKindFund;
    EXPECT_FALSE(hasCandle(Section()));
}

TEST_F(StatsFile, AFlatYearUsesFourHundredPixelsPerUnit) {
    ASSERT_EQ(Load(Make("Wave")), noErr);
    g.studyComputeOnly = 3;
    // The scale is 400 pixels over the year's range. A range of 0 cannot be divided by and must
    // give 400 itself; the later range of 20 gives 400 / 20 = 20.
    entry.yearHigh = entry.yearLow = 50;
    Section();
    EXPECT_FLOAT_EQ(rec->pixelsPerUnit, 400.0f);
    entry.yearHigh = 60, entry.yearLow = 40;
    Section();
    EXPECT_FLOAT_EQ(rec->pixelsPerUnit, 20.0f);
    EXPECT_EQ(rec->paneTop[0], 400);
    EXPECT_EQ(rec->barSpacing, 3);
}

TEST_F(StatsFile, ChannelPositionOfAZeroPriceIsZero) {
    ASSERT_EQ(Load(Make("Wave")), noErr);
    g.studyComputeOnly = 3;
    entry.last = 0;
    Section();
    EXPECT_EQ(entry.stockAlerts[13], 0.0f);
    EXPECT_TRUE(std::isfinite(entry.stockAlerts[13]));
}

TEST_F(StatsFile, DamagedPartsGiveTheDamagedLineOrNoCrash) {
    FSSpec spec = Make("Wave");
    ASSERT_EQ(Load(spec), noErr);
    g.studyComputeOnly = 3;
    // Load has already read the good file, so the bars are in memory and it is the resource part
    // that fails to open.
    WriteBytes(home.Path("._Wave"), std::vector<uint8_t>(300, 0xA5));
    OSErr status = 0;
    std::vector<std::string> lines = Section(&status);
    EXPECT_EQ(status, errResFileNotOpen);
    EXPECT_EQ(lines, (std::vector<std::string>{"This file is damaged, try using the recover function ", ""}));
    // Short, long and garbage analysis blocks and parameters read without running past them.
    for (size_t n : {size_t(0), size_t(3), size_t(401)}) {
        // Sizes 0, 3 and 401 give an empty block, one that ends inside a value, and one longer
        // than the 200 parameter bytes Make writes.
        std::vector<uint8_t> junk(n, 0xFF);
        WriteSidecar(home, "Wave",
                     {{"GNRL", 3000, nullptr, 0, junk},
                      {"aprf", 128, nullptr, 0, junk},
                      {"aprf", 129, nullptr, 0, junk},
                      {"trab", 128, nullptr, 0, junk}});
        Section(&status);
        SecurityRec back{};
        GetSymbol(spec, &back);
    }
}
