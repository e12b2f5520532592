// Candle patterns against the codes of an independent script of the rules, and the cases
// the rules single out: the start bar, the doji triple, belt holds, filled holidays.
#include <gtest/gtest.h>

#include <vector>

#include "tests/studies/overlay_chart.h"

namespace {

#include "tests/studies/oracle/candles_reference.inc"

using Candles = OverlayTest;

// n quiet bars (open = close, one-point shadows), rising or falling by step per bar.
std::vector<FixtureBar> Trend(int n, float step) {
    std::vector<FixtureBar> rows;
    for (int i = 1; i <= n; ++i) {
        const float p = 50.0f + step * float(i);
        rows.push_back({p + 1, p - 1, p + 0.5f, 1000, p});
    }
    return rows;
}

float CodeOf(const StudyRec* s, int bar) { return s->series[0][bar]; }

TEST_F(Candles, CodesEqualTheScriptOfTheRules) {
    std::vector<FixtureBar> rows;
    for (int i = 1; i <= kCandleBars; ++i)
        rows.push_back({kCandleHigh[i], kCandleLow[i], kCandleClose[i], kCandleVolume[i], kCandleOpen[i]});
    KWWindowRec* c = ChartOf(rows, 1);
    c->tick = kCandleTick;
    c->firstBar = 1;  // classify from bar 11, as the script does
    StudyRec* s = Run(c, overCandlePatterns);
    int coded = 0;
    for (int i = 1; i <= kCandleBars; ++i) {
        EXPECT_EQ(int(CodeOf(s, i)), kCandleCode[i]) << "bar " << i;
        coded += kCandleCode[i] > 0;
    }
    EXPECT_GT(coded, 100);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(CodeOf(s, i), 0.0f);
    // A later first bar starts ten bars before it; earlier codes stay 0.
    c->firstBar = 200;
    RunStudy(c, s);
    for (int i = 1; i < 190; ++i) ASSERT_EQ(CodeOf(s, i), 0.0f) << i;
    for (int i = 200; i <= kCandleBars; ++i)
        if (kCandleVolume[i - 1] >= 0 && kCandleVolume[i - 2] >= 0) EXPECT_EQ(int(CodeOf(s, i)), kCandleCode[i]) << i;
}

TEST_F(Candles, DojiAfterTwoDojisTakesTheMiddleClose) {
    for (bool highest : {true, false}) {
        std::vector<FixtureBar> rows = Trend(30, 0.0f);
        const float mid = highest ? 52.0f : 48.0f;
        rows[27] = {51, 49, 50, 1000, 50};  // doji
        rows[28] = {mid + 1, mid - 1, mid, 1000, mid};
        rows[29] = {51, 49, 50, 1000, 50};
        KWWindowRec* c = ChartOf(rows);
        c->tick = 0.01f;
        StudyRec* s = Run(c, overCandlePatterns);
        ASSERT_TRUE(CodeOf(s, 28) == 21 || CodeOf(s, 28) == 22);
        ASSERT_TRUE(CodeOf(s, 29) == 21 || CodeOf(s, 29) == 22);
        EXPECT_EQ(CodeOf(s, 30), highest ? 24.0f : 23.0f);
    }
}

TEST_F(Candles, WhiteBarOpeningAtItsLowOnlyAfterAFall) {
    for (float step : {-0.5f, 0.5f}) {
        std::vector<FixtureBar> rows = Trend(30, step);
        const float base = rows[28].low;
        rows[29] = {base + 2.1f, base, base + 2.0f, 1000, base};  // body 2, upper shadow 0.1
        KWWindowRec* c = ChartOf(rows);
        StudyRec* s = Run(c, overCandlePatterns);
        EXPECT_EQ(CodeOf(s, 30), step < 0 ? 19.0f : 0.0f) << "step " << step;
    }
}

TEST_F(Candles, TickOfAnEighthGivesAFivePercentTolerance) {
    std::vector<FixtureBar> rows = Trend(30, 0.0f);
    rows[29] = {52, 48, 50.04f, 1000, 50};
    for (float tick : {0.125f, 0.0f}) {
        KWWindowRec* c = ChartOf(rows);
        c->tick = tick;
        StudyRec* s = Run(c, overCandlePatterns);
        const int code = int(CodeOf(s, 30));
        EXPECT_EQ(code == 21 || code == 22, tick == 0.125f) << "tick " << tick << " code " << code;
    }
}

TEST_F(Candles, FilledHolidayKeepsZeroAndTheNextBarLooksPastIt) {
    // Bar 29 is a holiday; bar 30 closes equal to bar 28 with opposite bodies: matching low.
    std::vector<FixtureBar> rows = Trend(30, 0.0f);
    rows[27] = {51, 48, 49, 1000, 50.5f};  // black
    rows[28] = {60, 40, 55, -1, 45};       // holiday, unlike either neighbour
    rows[29] = {51, 48, 49, 1000, 48.5f};  // white, same close as bar 28
    KWWindowRec* c = ChartOf(rows);
    StudyRec* s = Run(c, overCandlePatterns);
    EXPECT_EQ(CodeOf(s, 29), 0.0f);
    EXPECT_EQ(CodeOf(s, 30), 17.0f);
}

}  // namespace
