// The calculator on a chart made here: day counts, retracement and percent levels, counts of
// touches and statistics, its own copy of the bars once the chart is gone; a grab of dialog 402.
#include "tests/analysis/analysis_fixture.h"

#include <sstream>

#include "analysis/calculator.h"
#include "platform/windows.h"
#include "records/barblock.h"

namespace {
// Splits the calculator's result field, item 11, at its carriage returns. A line is stored only
// when its return is met, so text left over at the end means an unfinished line.
std::vector<std::string> Lines() {
    std::vector<uint8_t> t = KWDialogItemLongText(g.calculatorDialog, 11);
    std::vector<std::string> lines;
    std::string line;
    for (uint8_t c : t) {
        if (c == '\r') {
            lines.push_back(line);
            line.clear();
        } else line.push_back(char(c));
    }
    EXPECT_TRUE(line.empty()) << "every line ends with a carriage return";
    return lines;
}
std::string Date(DayNumber d) {
    Str255 t;
    ReDate(d, t);
    return listtest::Text(t);
}
// Days with remainder 4 are Fridays, so 7005 and 7006 are the weekend and 7007 is a Monday.
constexpr DayNumber kFriday = 7004;  // 7004 % 7 == 4
}  // namespace

struct CalculatorTest : AnalysisTest {
    WindowRef chart = nullptr;
    // A chart of 20 weekday bars from day 6990, highs 100 + i, lows 90 + i, volume 1000 i.
    WindowRef Chart(const char* name, float shift = 0) {
        WindowRef w = OpenChart(DataFile(name), name);
        KWWindowRec* r = GetKWWindowPtr(w);
        // The bars are written by hand over whatever the file gave, so the expected figures follow
        // from the formulas below alone. Bars count from 1.
        if (!r->bars) r->bars = new BarBlock{};
        int16_t day = 6990;
        for (int i = 1; i <= 20; ++i) {
            while (!IsWeekday(day)) ++day;
            // The increment steps past the day just stored. Bar 1 is Friday 6990, bar 2 Monday
            // 6993, bar 6 is 6997 and bar 20 is 7017; the tests below rely on these dates.
            r->bars->date[i] = day++;
            r->bars->high[i] = 100 + i + shift;
            r->bars->low[i] = 90 + i + shift;
            r->bars->close[i] = 95 + i + shift;
            r->bars->volume[i] = 1000 * i;
        }
        r->firstBar = 1;
        r->lastBar = 20;
        // The scale is wider than the bars' own 91 to 120, so a range of 85 to 125 in the results
        // can only have come from the scale.
        r->scaleTop = 125 + shift;
        r->scaleBottom = 85 + shift;
        r->priceFormat = 2;
        r->hasVolume = 1;
        SelectWindow(w);
        return w;
    }
    KWWindowRec* Calc() { return GetKWWindowPtr(g.calculatorDialog); }
};

TEST_F(CalculatorTest, OpeningTakesTheChartsRangeAndScale) {
    chart = Chart("Acme");
    Calculator();
    ASSERT_NE(g.calculatorDialog, nullptr);
    EXPECT_EQ(antest::Text(g.calculatorDialog, 8), Date(6990));
    EXPECT_EQ(antest::Text(g.calculatorDialog, 9), Date(7017));
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "From " + Date(6990) + " to " + Date(7017));
    // Calendar days are the difference of the dates, 7017 - 6990 = 27, while trading days count
    // both ends and so give all 20 bars.
    EXPECT_EQ(lines[1], "Calendar Days = 27");
    EXPECT_EQ(lines[2], "Trading Days = 20");
    EXPECT_EQ(lines[3], "Range = 85.00 to 125.00");
    EXPECT_EQ(Calc()->prevWindow, chart);
    EXPECT_EQ(Calc()->activeItem, 8);
    EXPECT_EQ(Calc()->plotRight, 11);
    EXPECT_NE(Calc()->bars, GetKWWindowPtr(chart)->bars) << "a copy, never the chart's block";
    CalcRetrace(Calc());
    EXPECT_TRUE(KWGrabWindowToPNG(g.calculatorDialog, antest::Grab("calculator402.png").c_str()));
}

TEST_F(CalculatorTest, DayCountsAndProjectedDates) {
    chart = Chart("Acme");
    Calculator();
    DialogRef d = g.calculatorDialog;
    antest::SetText(d, 8, Date(kFriday));
    antest::SetText(d, 9, Date(kFriday + 3));
    antest::SetText(d, 10, "5");
    CountDays(true, true);
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "Calendar Days = 3");
    // Friday 7004 and Monday 7007 both count, although only three calendar days lie between them.
    EXPECT_EQ(lines[2], "Trading Days = 2");
    EXPECT_EQ(lines[3], "Projected Date " + Date(kFriday + 8) + " in calendar days");
    // Both projections start from the second date, Monday 7007. Five calendar days give 7012; five
    // trading days are Tuesday to Friday, 7008 to 7011, and then Monday 7014, ten days after
    // kFriday.
    EXPECT_EQ(lines[4], "Projected Date " + Date(kFriday + 10) + " in trading days");
    // From a Friday, five trading days end on the next Friday.
    antest::SetText(d, 9, Date(kFriday));
    CountDays(true, false);
    EXPECT_EQ(Lines().back(), "Projected Date " + Date(kFriday + 7) + " in trading days");
    // Swapped, unreadable, negative or huge inputs: no nonsense, no hang.
    antest::SetText(d, 8, Date(kFriday + 3));
    CountDays(true, false);
    EXPECT_EQ(Lines()[1], "Calendar Days = 3");
    // No text is compared for these inputs; it is enough that each call returns.
    for (const char* days : {"-4", "99999999999", "1e30"}) {
        antest::SetText(d, 10, days);
        CountDays(true, false);
    }
    antest::SetText(d, 8, "not a date");
    CountDays(true, false);
    // With an unreadable first date there is nothing to count or project from, so a single line is
    // left.
    EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(CalculatorTest, RetracementAndPercentLevels) {
    chart = Chart("Acme");
    Calculator();
    DialogRef d = g.calculatorDialog;
    // Each case gives the text of items 8, 9 and 10, the modifier mode and the complete result. A
    // percent sign in the second field asks for an increase and a decrease, one in the third for
    // levels outside the range; otherwise the range is divided into retracements.
    struct Case {
        const char *first, *second, *third;
        int16_t modifiers;
        std::vector<std::string> lines;
    } cases[] = {
        {"120",
         "100",
         "",
         0,
         {"Range = 120 to 100", ".382 retracement = 112.360", ".618 retracement = 107.640",
          "50% retracement = 110.000"}},
        {"120",
         "100",
         "",
         8,
         {"Range = 120 to 100", "1/8 retracement = 117.500", "2/8 retracement = 115.000", "3/8 retracement = 112.500",
          "4/8 retracement = 110.000", "5/8 retracement = 107.500", "6/8 retracement = 105.000",
          "7/8 retracement = 102.500"}},
        {"120",
         "100",
         "",
         4,
         {"Range = 120 to 100", "1/3 retracement = 113.340", "50% retracement = 110.000", "2/3 retracement = 106.660"}},
        {"50", "10%", "", 0, {"50  \xB1  10%", "10% Increase = 55.00", "10% Decrease = 45.00"}},
        {"120",
         "100",
         "5%",
         0,
         {"Range = 120 to 100", "% Change High to Low = 20.00", "High + 5% = 126.00", "Low - 5% = 95.00"}},
        {"100",
         "120",
         "5%",
         0,
         {"Range = 100 to 120", "% Change High to Low = 20.00", "High + 5% = 126.00", "Low - 5% = 95.00"}},
        // Empty price fields take the chart's scale, and show it.
        {"",
         "",
         "",
         0,
         {"Range = 85.00 to 125.00", ".382 retracement = 109.720", ".618 retracement = 100.280",
          "50% retracement = 105.000"}},
        {"50", "%", "", 0, {"50  \xB1  %", "% Increase = 50.00", "% Decrease = 50.00"}},
        {"0", "0", "5%", 0, {"Range = 0 to 0", "High + 5% = 0", "Low - 5% = 0"}},
    };
    for (const Case& c : cases) {
        antest::SetText(d, 8, c.first);
        antest::SetText(d, 9, c.second);
        antest::SetText(d, 10, c.third);
        // The mode picks the divisions: 0 gives .382, .618 and 50%, 8 gives eighths, 4 gives
        // thirds. Levels are measured down from the first price: 120 - .382 * 20 = 112.360. Thirds
        // use .333 and .667, hence 120 - .333 * 20 = 113.340 and not 113.333.
        g.modifierMode = c.modifiers;
        CalcRetrace(Calc());
        // The percent change is taken on the low, (120 - 100) / 100 = 20%, and is the same with
        // the prices swapped. A low of 0 cannot be divided by, so that case has no such line. A
        // percent sign without a number counts as 0%.
        EXPECT_EQ(Lines(), c.lines) << c.first << " " << c.second << " " << c.third << " " << c.modifiers;
    }
    g.modifierMode = 0;
    // 1e30 percent of 1e30 is 1e58, far beyond a float's range of about 3.4e38. In floats that
    // would be infinity, and subtracting infinities gives nan, which must not reach the text.
    antest::SetText(d, 8, "1e30");
    antest::SetText(d, 9, "1e30%");
    antest::SetText(d, 10, "");
    CalcRetrace(Calc());
    for (const std::string& l : Lines()) EXPECT_EQ(l.find("nan"), std::string::npos) << l;
}

TEST_F(CalculatorTest, TouchesAndStatisticsKeepTheirBarsAfterTheChartCloses) {
    chart = Chart("Acme");
    Calculator();
    DialogRef d = g.calculatorDialog;
    antest::SetText(d, 8, "105");
    antest::SetText(d, 9, "1");
    CountPlusOrMinus(Calc());
    // Highs 101..120 within 104..106: three; lows 91..110: three; ranges holding 105: bars 5..15.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Count 105  \xB1  1", "Within High Range 3 times.",
                                                 "Within Low Range 3 times.", "Within Daily Range 11 times."}));
    // A span past the last shown bar is cut there and the field shows the cut date.
    antest::SetText(d, 8, Date(6997));
    antest::SetText(d, 9, Date(7100));
    CalcStats(Calc());
    const std::vector<std::string> stats = Lines();
    EXPECT_EQ(antest::Text(d, 9), Date(7017));
    ASSERT_GE(stats.size(), 6u);
    EXPECT_EQ(stats[0], "From " + Date(6997) + " to " + Date(7017));
    // The low of bar 6 is 90 + 6 = 96 and the high of bar 20 is 100 + 20 = 120.
    EXPECT_EQ(stats[1], "Range = 96.00 to 120.00");  // bars 6..20
    EXPECT_EQ(stats[2], "Ave Price = 108.000");      // mids 101..115
    EXPECT_EQ(stats[3], "Ave Volume = 13000");
    // The volumes run evenly from 6000 to 20000, so their mean is the midpoint.
    EXPECT_EQ(stats[4], "Std Dev = 4.320");
    // The fifteen mids are consecutive whole numbers, with variance (15 * 15 - 1) / 12 = 18.667
    // and root 4.320. This divides by the number of bars; dividing by one less would give 4.472.
    EXPECT_EQ(stats[5], "Volatility = 4.00");
    // The chart closes and its window comes back from the pool for another security.
    CloseAnyWindow(chart);
    // The window pointer is the same as before but its prices lie 500 higher, so statistics read
    // from the window's bars would differ. Equal lines show that the calculator used its own copy.
    WindowRef other = Chart("Other", 500);
    EXPECT_EQ(other, chart) << "the pool reuses the window";
    antest::SetText(d, 8, Date(6997));
    antest::SetText(d, 9, Date(7100));
    CalcStats(Calc());
    EXPECT_EQ(Lines(), stats);
    // Unreadable dates clamp to the shown range.
    antest::SetText(d, 8, "x");
    antest::SetText(d, 9, "");
    CalcStats(Calc());
    EXPECT_EQ(Lines()[0], "From " + Date(6990) + " to " + Date(7017));
}
