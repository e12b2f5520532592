// The pivot section against levels worked by hand: the plan line and its stored copy, the
// day after a Friday, no plan on the pivot, the untraded long plan and a future's money result.
#include "analysis/pivots.h"
#include "tests/analysis/report_fixture.h"

namespace {
// Gives a test one security whose bars it fills by hand. With lastBar at 2, bar 2 yields the new
// plan while bar 1 yields the plan that bar 2 scores; a test that needs a third bar must raise
// lastBar itself.
struct PivotCase : ReportTest {
    FSSpec file;
    void SetUp() override {
        ReportTest::SetUp();
        file = listtest::MakeDataFile(home, "Pivot", 5);
        rec->fileSpec = file;
        rec->tick = 0.01f;
        rec->priceFormat = 2;
        rec->securityKind = 1;
        rec->pointValue = 1;
        rec->lastBar = 2;
    }
    // Dates are day numbers, and a volume of -1 marks a bar filled in for a holiday.
    void Bar(int i, float h, float l, float c, float o, int16_t date, int32_t volume = 100) {
        BarBlock& b = *rec->bars;
        b.high[i] = h, b.low[i] = l, b.close[i] = c, b.open[i] = o, b.date[i] = date, b.volume[i] = volume;
        b.openInterest[i] = 0;
    }
    std::vector<std::string> Run() {
        int16_t ref = Report();
        Pivots(rec.get(), ref, rec->lastBar);
        return Read(ref);
    }
    // Reads the plan back from the data file's resources, so a test can compare it with the
    // report's line. The text is copied into s before the file is closed.
    std::string Stored() {
        int16_t res = KWOpenResFile(file);
        Str255 s;
        LoadAnyString(res, kPivotPlanID, s);
        CloseResFile(res);
        return listtest::Text(s);
    }
};
}  // namespace

TEST_F(PivotCase, TheLongPlanOfTheExampleAndItsStoredCopy) {
    Bar(1, 105, 95, 100, 100, 7002);
    Bar(2, 110, 100, 108, 101, 7003);  // a Thursday
    // Pivot (110 + 100 + 108) / 3 = 106, support 2 * 106 - 110 = 102, resistance 2 * 106 - 100 =
    // 112. The close of 108 lies above the pivot, hence a long plan with its stop at 102 and its
    // target at 106 + (110 - 100) = 116.
    PivotLevels lv = PivotLevelsOf(rec.get(), 2);
    EXPECT_FLOAT_EQ(lv.pivot, 106);
    EXPECT_FLOAT_EQ(lv.support1, 102);
    EXPECT_FLOAT_EQ(lv.resistance1, 112);
    std::vector<std::string> lines = Run();
    ASSERT_EQ(lines.size(), 2u);
    const std::string plan =
        " For " + Date(7004) + " Long Mkt on Open, Stop @102.00 Take Profits@ 116.00 OCO Mkt on Close";
    EXPECT_EQ(lines[1], plan);
    EXPECT_EQ(Stored(), plan);
}

TEST_F(PivotCase, AFridayPlansForMondayAndFilledHolidaysAreSkipped) {
    Bar(1, 110, 100, 108, 101, 7002);
    Bar(2, 110, 100, 108, 101, 7003, -1);  // a filled holiday: the plan comes from bar 1
    rec->lastBar = 3;
    Bar(3, 120, 103, 110, 104, 7004);  // Friday
    std::vector<std::string> lines = Run();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], " Day Trader *** Results (per share) for " + Date(7004) + "  12.00") << "target 116 from 104";
    EXPECT_EQ(lines[1].substr(0, 5 + Date(7007).size()), " For " + Date(7007));
}

// Bar 1 sets stop 102 and target 116. A high of 120 reaches the target, so an open of 104 earns
// 12, or 600 at 50 a point; a high of 108 misses it and a low of 101 hits the stop, so 102 - 104 =
// -2.
TEST_F(PivotCase, ResultsOfTheDayAfter) {
    struct Row {
        float h, l, c, o;  // the newest bar after the example's bar
        int16_t kind;
        float pointValue;
        std::string result;
    } rows[] = {
        {120, 103, 110, 104, 1, 1, " Day Trader *** Results (per share) for " + Date(7004) + "  12.00"},
        {120, 95, 110, 101, 1, 1,
         " Day Trader *** Results (per share) for " + Date(7004) + "  0"},  // stop 102 >= open 101
        {120, 103, 110, 104, 2, 50, " Day Trader *** Results ($ per contract) for " + Date(7004) + "  600.00"},
        {120, 103, 110, 104, 4, 1, " Day Trader *** Results (in pts) for " + Date(7004) + "  12.00"},
        {108, 101, 105, 104, 1, 1,
         " Day Trader *** Results (per share) for " + Date(7004) + "  -2.00"},  // stopped at 102
    };
    for (const Row& r : rows) {
        Bar(1, 110, 100, 108, 101, 7003);
        Bar(2, r.h, r.l, r.c, r.o, 7004);
        rec->securityKind = r.kind;
        rec->pointValue = r.pointValue;
        std::vector<std::string> lines = Run();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], r.result);
    }
}

TEST_F(PivotCase, ACloseOnThePivotPlansNothingAndScoresZero) {
    // (12 + 8 + 10) / 3 is exactly the close of 10, so neither side is favoured. Both bars are
    // alike, which covers the score and the new plan at once.
    Bar(1, 12, 8, 10, 9, 7002);
    Bar(2, 12, 8, 10, 9, 7003);
    std::vector<std::string> lines = Run();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], " Day Trader *** Results (per share) for " + Date(7003) + "  0");
    EXPECT_EQ(lines[1], " For " + Date(7004) + " No Recommendation Today");
}

TEST_F(PivotCase, AFileWithoutAResourcePartKeepsNoPlanButTheReportHasIt) {
    // The resources live in this companion file, so removing it leaves nowhere to store the plan.
    std::remove(home.Path("._Pivot").c_str());
    Bar(1, 105, 95, 100, 100, 7002);
    Bar(2, 100, 90, 91, 99, 7003);
    std::vector<std::string> lines = Run();
    ASSERT_EQ(lines.size(), 2u);
    // The pivot is 281 / 3, about 93.67, and the close of 91 lies below it: a short plan. The
    // offset skips the five characters of " For " and the date.
    EXPECT_EQ(lines[1].find(" Short Mkt on Open, Stop @"), 5 + Date(7004).size());
}
