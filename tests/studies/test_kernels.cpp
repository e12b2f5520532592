// Study computations against values worked out by hand from each study's formula, on short
// fixture series: the first bars (seeding, warm-up) and the steady state after them.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "study_fixture.h"
#include "studies/studykernels.h"

namespace {

// Feeds short hand-made series to the study kernels and compares single bars with values worked
// out on paper. Bars are numbered from 1 throughout, matching StudyFixture, and results land in
// the fixture's series S(0) to S(3), whose meaning differs from kernel to kernel. The moving
// averages also use entry 0 of their output as a marker of where an earlier run began, so a test
// has to zero it to force a new run. Values pinned down here include those before a study has
// enough bars and those where a divisor would be zero. The last test checks a long generated chart
// against the formula itself.
std::vector<float> Ramp(int n) {  // value i at bar i, entry 0 unused
    std::vector<float> v(kSeriesEntries, 0.0f);
    for (int i = 1; i <= n; ++i) v[size_t(i)] = float(i);
    return v;
}

// Bars used by stochastics and %R: high, low, close.
const std::vector<FixtureBar> kSwing = {
    {10, 8, 9}, {11, 9, 10}, {12, 10, 11}, {12, 9, 9}, {13, 10, 12}, {13, 11, 13}, {12, 10, 11}, {11, 9, 10},
};
// Bars used by directional movement and true range.
const std::vector<FixtureBar> kTrend = {
    {10, 8, 9}, {11, 9, 10.5f}, {10.5f, 8, 9}, {12, 9, 11.5f}, {12, 10, 11}, {13, 9, 12},
};

}  // namespace

TEST(MovingAverage, SimpleWarmUpAndWindow) {
    // -7 cannot come out of these averages, so an entry still holding it was not written.
    std::vector<float> src = Ramp(60), dst(kSeriesEntries, -7.0f);
    dst[0] = 0.0f;
    GetMovingAverage(src.data(), dst.data(), 10, 1, 1, 20);
    EXPECT_FLOAT_EQ(dst[3], 2.0f);   // mean of bars 1..3
    EXPECT_FLOAT_EQ(dst[10], 5.5f);  // mean of bars 1..10
    EXPECT_FLOAT_EQ(dst[11], 6.5f);  // bars 2..11
    EXPECT_FLOAT_EQ(dst[20], 15.5f);
    // Entry 0 now holds the bar the run started from.
    EXPECT_FLOAT_EQ(dst[0], 1.0f);

    std::fill(dst.begin(), dst.end(), -7.0f);
    dst[0] = 0.0f;
    // The run starts period + 1 bars before the bar asked for, 50 - 11 = 39. Its window is full
    // from bar 48 on, so the short means of the warm-up are over before bar 50.
    GetMovingAverage(src.data(), dst.data(), 10, 1, 50, 60);  // start 39
    EXPECT_FLOAT_EQ(dst[38], -7.0f);
    EXPECT_FLOAT_EQ(dst[39], 39.0f);
    EXPECT_FLOAT_EQ(dst[41], 40.0f);  // mean of 39..41
    EXPECT_FLOAT_EQ(dst[60], 55.5f);  // 51..60
    EXPECT_FLOAT_EQ(dst[0], 39.0f);
}

TEST(MovingAverage, PeriodBelowOneAndUnknownTypes) {
    std::vector<float> src = Ramp(20);
    // A period below 1 counts as 1, and the mean of one bar is the bar itself.
    for (int16_t period : {int16_t(0), int16_t(-5)}) {
        std::vector<float> dst(kSeriesEntries, 0.0f);
        GetMovingAverage(src.data(), dst.data(), period, 1, 1, 20);
        for (int i = 1; i <= 20; ++i) EXPECT_FLOAT_EQ(dst[size_t(i)], float(i));
    }
    for (int16_t type : {int16_t(0), int16_t(7)}) {
        std::vector<float> dst(kSeriesEntries, 0.0f);
        GetMovingAverage(src.data(), dst.data(), 4, type, 1, 20);
        // Types outside 1 to 3 fall back to the simple average: (17 + 18 + 19 + 20) / 4 = 18.5.
        EXPECT_FLOAT_EQ(dst[20], 18.5f);
    }
}

TEST(MovingAverage, MarkerReuseAndEmptyRange) {
    std::vector<float> src = Ramp(20), dst(kSeriesEntries, 0.0f);
    GetMovingAverage(src.data(), dst.data(), 3, 1, 10, 15);  // start 6
    dst[12] = -1.0f;
    // Only the start is compared, not the last bar: the series ends at bar 15, yet asking for bar
    // 20 computes nothing. A caller whose chart has grown must zero entry 0 first, as is done
    // below.
    GetMovingAverage(src.data(), dst.data(), 3, 1, 10, 20);  // same start: returns at once
    EXPECT_FLOAT_EQ(dst[12], -1.0f);
    EXPECT_FLOAT_EQ(dst[20], 0.0f);
    dst[0] = 0.0f;
    GetMovingAverage(src.data(), dst.data(), 3, 1, 10, 20);
    EXPECT_FLOAT_EQ(dst[20], 19.0f);

    std::vector<float> untouched(kSeriesEntries, 3.0f);
    untouched[0] = 0.0f;
    GetMovingAverage(src.data(), untouched.data(), 3, 1, 20, 5);  // last below start 16
    // The marker is set even though the range was empty and no bar was written.
    EXPECT_FLOAT_EQ(untouched[0], 16.0f);
    for (int i = 1; i <= 20; ++i) EXPECT_FLOAT_EQ(untouched[size_t(i)], 3.0f);
}

TEST(MovingAverage, ExponentialSeededWithBarOne) {
    std::vector<float> src = Ramp(5), dst(kSeriesEntries, 0.0f);
    // k is 2 / (3 + 1), and each value is halfway between the one before and the new bar: 1, 1.5,
    // 2.25, 3.125, 4.0625. The run begins at bar 1 even though first lies past the last bar.
    GetMovingAverage(src.data(), dst.data(), 3, 2, 40, 5);  // k = 0.5, whatever `first`
    EXPECT_FLOAT_EQ(dst[1], 1.0f);
    EXPECT_FLOAT_EQ(dst[2], 1.5f);
    EXPECT_FLOAT_EQ(dst[3], 2.25f);
    EXPECT_FLOAT_EQ(dst[5], 4.0625f);
    EXPECT_FLOAT_EQ(dst[0], 1.0f);

    // Period 13 gives k = 1/7, which is no binary fraction, so 2,000 steps on a constant would
    // show any rounding that builds up.
    std::vector<float> flat(kSeriesEntries, 7.25f), out(kSeriesEntries, 0.0f);
    GetMovingAverage(flat.data(), out.data(), 13, 2, 1, 2000);
    for (int i = 1; i <= 2000; ++i) ASSERT_FLOAT_EQ(out[size_t(i)], 7.25f);
    // Zero is planted as a trace: if the next call computed anything, bar 100 would return to
    // 7.25.
    out[100] = 0.0f;
    GetMovingAverage(flat.data(), out.data(), 13, 2, 15, 2000);  // marker 1 <= 15 - 14
    EXPECT_FLOAT_EQ(out[100], 0.0f);
}

TEST(MovingAverage, WeightedNewestBarHeaviest) {
    std::vector<float> src = Ramp(10), dst(kSeriesEntries, -7.0f);
    dst[0] = 0.0f;
    // The first value is at start + period, 1 + 3 = 4, and entry 0 holds that bar, not the start
    // as with the other types.
    GetMovingAverage(src.data(), dst.data(), 3, 3, 1, 10);  // start 1, first bar 4
    EXPECT_FLOAT_EQ(dst[3], -7.0f);
    EXPECT_FLOAT_EQ(dst[4], 20.0f / 6.0f);  // (1x2 + 2x3 + 3x4) / 6
    // Bars 8, 9 and 10 with weights 1, 2 and 3: 8 + 18 + 30 = 56, over a weight sum of 6.
    EXPECT_FLOAT_EQ(dst[10], 56.0f / 6.0f);
    EXPECT_FLOAT_EQ(dst[0], 4.0f);
}

TEST(Stochastics, KAndBothDVariants) {
    StudyFixture f(kSwing);
    const int first = ComputeStochastics({.high = f.bars->high,
                                          .low = f.bars->low,
                                          .close = f.bars->close,
                                          .first = 1 - 4,
                                          .last = f.last,
                                          .kPeriod = 3,
                                          .dPeriod = 2,
                                          .slowPeriod = 2,
                                          .variant = 1,
                                          .k = f.S(0),
                                          .d = f.S(1),
                                          .slowD = f.S(2)});
    EXPECT_EQ(first, 4);  // raised to n + 1
    // All three lines are cut to whole numbers at each step. K at bar 7 is 100 x (11 - 10) / (13 -
    // 10), cut to 33; D there is (100 + 33) / 2, cut to 66; slow D averages the cut values, (87 +
    // 66) / 2, giving 76.
    const float k[] = {0, 75, 100, 33, 25}, d[] = {37, 87, 66, 29}, slow[] = {18, 62, 76, 47};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(f.s[0][size_t(4 + i)], k[i]) << 4 + i;
    // D needs two K values and bar 4 is the first to have one, so it stays 0 and still counts in
    // the first slow D: (0 + 37) / 2 gives 18.
    EXPECT_FLOAT_EQ(f.s[1][4], 0.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(f.s[1][size_t(5 + i)], d[i]);
        EXPECT_FLOAT_EQ(f.s[2][size_t(5 + i)], slow[i]);
    }

    // Variant 0 smooths instead of averaging a window: D starts as the mean of the first two K
    // values, (0 + 75) / 2 cut to 37, and then goes on as ((p - 1) x previous + K) / p. At bar 6
    // that is (56 + 100) / 2 = 78. Slow D treats D the same way.
    f.ClearSeries();
    ComputeStochastics({.high = f.bars->high,
                        .low = f.bars->low,
                        .close = f.bars->close,
                        .first = 1 - 4,
                        .last = f.last,
                        .kPeriod = 3,
                        .dPeriod = 2,
                        .slowPeriod = 2,
                        .variant = 0,
                        .k = f.S(0),
                        .d = f.S(1),
                        .slowD = f.S(2)});
    const float ds[] = {37, 56, 78, 55, 40}, slows[] = {46, 51, 64, 59, 49};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(f.s[1][size_t(4 + i)], ds[i]) << 4 + i;
        EXPECT_FLOAT_EQ(f.s[2][size_t(4 + i)], slows[i]) << 4 + i;
    }
}

TEST(Stochastics, FlatWindowRepeatsAndSeedStopsAtLastBar) {
    // Six bars leave only three K values, at bars 4 to 6, for a D period of 5. The seed adds what
    // is there and still divides by 5.
    StudyFixture f(StudyFixture::Closes({5, 5, 5, 5, 6, 6}));
    ComputeStochastics({.high = f.bars->high,
                        .low = f.bars->low,
                        .close = f.bars->close,
                        .first = 1,
                        .last = f.last,
                        .kPeriod = 3,
                        .dPeriod = 5,
                        .slowPeriod = 5,
                        .variant = 0,
                        .k = f.S(0),
                        .d = f.S(1),
                        .slowD = f.S(2)});
    EXPECT_FLOAT_EQ(f.s[0][4], 0.0f);  // flat: previous (0)
    EXPECT_FLOAT_EQ(f.s[0][5], 100.0f);
    EXPECT_FLOAT_EQ(f.s[0][6], 100.0f);  // 5, 6, 6: close at the high
    EXPECT_FLOAT_EQ(f.s[1][4], 40.0f);   // seed (0 + 100 + 100) / 5: bars past 6 not read
    for (int i = 4; i <= 6; ++i) EXPECT_TRUE(std::isfinite(f.s[2][size_t(i)]));
}

TEST(RSI, WilderSeedAndSmoothing) {
    StudyFixture f(StudyFixture::Closes({10, 11, 10.5f, 11.5f, 11}));
    // The first value is at bar 3, period + 1. The changes up to it are +1 and -0.5, so the
    // average gain is 0.5 and the average loss 0.25; after that each is (previous + new) / 2,
    // which gives 0.75 and 0.125 at bar 4.
    ComputeRSI(f.bars->close, f.last, 2, f.S(0));
    EXPECT_FLOAT_EQ(f.s[0][2], 0.0f);
    EXPECT_NEAR(f.s[0][3], 100.0f * 0.5f / 0.75f, 1e-4);
    EXPECT_NEAR(f.s[0][4], 100.0f * 0.75f / 0.875f, 1e-4);
    EXPECT_NEAR(f.s[0][5], 100.0f * 0.375f / 0.6875f, 1e-4);

    // With losses alone the gain is 0, so the index really is 0 here and not merely unset.
    StudyFixture down(StudyFixture::Closes({10, 9.75f, 9.5f}));
    ComputeRSI(down.bars->close, down.last, 2, down.S(0));
    EXPECT_FLOAT_EQ(down.s[0][3], 0.0f);
}

TEST(RSI, FlatSeriesShowsFifty) {
    StudyFixture f(StudyFixture::Closes(std::vector<float>(40, 12.5f)));
    ComputeRSI(f.bars->close, f.last, 11, f.S(0));
    for (int i = 2; i <= 11; ++i) EXPECT_FLOAT_EQ(f.s[0][size_t(i)], 0.0f);
    // No gain and no loss would make the ratio 0 / 0; the middle value 50 is shown instead. Bars
    // up to the period keep 0.
    for (int i = 12; i <= 40; ++i) EXPECT_FLOAT_EQ(f.s[0][size_t(i)], 50.0f) << i;
}

TEST(KSI, OneSidedSeedAndSmoothing) {
    StudyFixture f(StudyFixture::Closes({10, 11, 10.5f, 11.5f, 11}));
    ComputeKSI(f.bars->close, f.last, 2, f.S(0));
    // Seed over bars 2..4 (up counter reaches 3): gain 2/3, loss 0.5/2.
    EXPECT_NEAR(f.s[0][4], 100.0f * (2.0f / 3) / (2.0f / 3 + 0.25f), 1e-3);
    // Bar 5 falls by 0.5, so only the loss moves, to (0.25 + 0.5) / 2 = 0.375; the gain keeps 2/3,
    // where RSI would have let it decay.
    EXPECT_NEAR(f.s[0][5], 100.0f * (2.0f / 3) / (2.0f / 3 + 0.375f), 1e-3);

    StudyFixture rising(StudyFixture::Closes({1, 2, 3, 4, 5, 6, 7, 8}));
    ComputeKSI(rising.bars->close, rising.last, 3, rising.S(0));
    EXPECT_FLOAT_EQ(rising.s[0][3], 0.0f);
    // Without a single fall the loss side is 0, and the index stands at its upper end from bar
    // period + 1 on.
    for (int i = 4; i <= 8; ++i) EXPECT_FLOAT_EQ(rising.s[0][size_t(i)], 100.0f);
}

TEST(PercentR, RangeFromStartPlusOne) {
    StudyFixture f(kSwing);
    ComputePctR(f.bars->high, f.bars->low, f.bars->close, 1, f.last, 3, f.S(0));
    // Bar 5 has three bars in its window and would come to -25 (close 12, range 9 to 13), but it
    // lies before the first bar computed and stays 0.
    for (int i = 1; i <= 5; ++i) EXPECT_FLOAT_EQ(f.s[0][size_t(i)], 0.0f);
    EXPECT_FLOAT_EQ(f.s[0][6], 0.0f);  // close at the high
    // Bars 5 to 7 reach from 10 to 13 and the close is 11, so it is 2 of 3 points below the high.
    EXPECT_NEAR(f.s[0][7], -200.0f / 3.0f, 1e-4);
    EXPECT_FLOAT_EQ(f.s[0][8], -75.0f);
}

TEST(Ultimate, ZeroUntilBarThirtyAndFlatBarsRepeat) {
    std::vector<FixtureBar> rows;
    for (int i = 0; i < 40; ++i) rows.push_back({11.0f + float(i % 3), 9.0f, 10.0f + float(i % 2)});
    // Thirty bars without any range are long enough for the last moving bar to drop out of all
    // three sums before the chart ends.
    for (int i = 0; i < 30; ++i) rows.push_back({10, 10, 10});
    StudyFixture f(rows);
    ComputeUltimate(f.bars->high, f.bars->low, f.bars->close, f.last, f.S(0), f.S(1), f.S(2));
    for (int i = 2; i <= 29; ++i) EXPECT_FLOAT_EQ(f.s[0][size_t(i)], 0.0f);
    EXPECT_GT(f.s[0][30], 0.0f);
    // The flat stretch takes the divisors down to 0, so each value there is checked for a division
    // that went through.
    for (int i = 30; i <= f.last; ++i) ASSERT_TRUE(std::isfinite(f.s[0][size_t(i)])) << i;
    EXPECT_FLOAT_EQ(f.s[0][70], f.s[0][69]);  // all three sums flat: previous value
}

TEST(DMI, DirectionalMovementAndADX) {
    StudyFixture f(kTrend);
    ComputeDMI(f.bars->high, f.bars->low, f.bars->close, f.last, 2, f.S(0), f.S(1), f.S(2), f.S(3));
    // The smoothed sums lose half and gain the new bar. At bar 3 the true range is 2 - 1 + 2.5 =
    // 3.5, upward movement 1 - 0.5 + 0 = 0.5 and downward movement 1, which gives 1/7 and 2/7.
    const float plus[] = {50, 100.0f / 7, 700.0f / 19, 20, 700.0f / 99};
    const float minus[] = {0, 200.0f / 7, 200.0f / 19, 40.0f / 7, 200.0f / 99};
    // Once started, ADX is the mean of its last value and the new index: (94.44 + 55.56) / 2 = 75
    // at bar 5.
    const float adx[] = {0, 0, 850.0f / 9, 75, 65.277778f};
    // ADXR is the mean of ADX and the ADX two bars earlier. At bar 4 the earlier one is still 0,
    // hence half of 850/9; at bar 6 it is (65.28 + 94.44) / 2.
    const float adxr[] = {0, 0, 425.0f / 9, 37.5f, 79.861111f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(f.s[1][size_t(2 + i)], plus[i], 1e-3) << 2 + i;
        EXPECT_NEAR(f.s[2][size_t(2 + i)], minus[i], 1e-3) << 2 + i;
        EXPECT_NEAR(f.s[0][size_t(2 + i)], adx[i], 1e-3) << 2 + i;
        EXPECT_NEAR(f.s[3][size_t(2 + i)], adxr[i], 1e-3) << 2 + i;
    }
}

TEST(DMI, EqualWideningGivesNoMovementAndShortChartNoADX) {
    // Each bar rises by 1 at the top and drops by 1 at the bottom. A tie counts for neither side,
    // so both directional lines are 0 and their sum cannot serve as a divisor.
    StudyFixture f({{10, 8, 9}, {11, 7, 9}, {12, 6, 9}, {13, 5, 9}});
    ComputeDMI(f.bars->high, f.bars->low, f.bars->close, f.last, 3, f.S(0), f.S(1), f.S(2), f.S(3));
    for (int i = 1; i <= 4; ++i) {
        EXPECT_FLOAT_EQ(f.s[1][size_t(i)], 0.0f);
        EXPECT_FLOAT_EQ(f.s[0][size_t(i)], 0.0f);  // fewer than 2n bars: ADX stays 0
    }
}

TEST(ROC, BeforeThePeriodAndZeroClose) {
    StudyFixture f(StudyFixture::Closes({10, 0, 12, 15, 18}));
    // The first bar asked for, -4, is raised to 1, and the return value reports the bar actually
    // used.
    EXPECT_EQ(ComputeROC(f.bars->close, -4, f.last, 2, f.S(0)), 1);
    EXPECT_FLOAT_EQ(f.s[0][0], 100.0f);
    EXPECT_FLOAT_EQ(f.s[0][1], 100.0f);
    EXPECT_FLOAT_EQ(f.s[0][2], 100.0f);
    // The rate is a ratio around 100, not a difference: 12 / 10 gives 120. Bars without a close
    // two bars back show 100, meaning no change.
    EXPECT_FLOAT_EQ(f.s[0][3], 120.0f);
    EXPECT_FLOAT_EQ(f.s[0][4], 120.0f);  // close two bars back is 0: previous value
    EXPECT_FLOAT_EQ(f.s[0][5], 150.0f);
}

TEST(MACD, LinesFromBarOneSeededEMAs) {
    StudyFixture f(StudyFixture::Closes({1, 2, 3}));
    // With period 1 the fast average is the close, and the slow one with k = 0.5 runs 1, 1.5,
    // 2.25. The lines are 3 - 2.25 = 0.75 at bar 3, a signal of (0.25 + 0.75) / 2 = 0.5, and their
    // difference in S(0).
    ComputeMACD(f.bars->close, f.last, 1, 3, 3, f.S(0), f.S(1), f.S(2));
    const float macd[] = {0, 0.5f, 0.75f}, signal[] = {0, 0.25f, 0.5f}, hist[] = {0, 0.25f, 0.25f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(f.s[1][size_t(1 + i)], macd[i]);
        EXPECT_FLOAT_EQ(f.s[2][size_t(1 + i)], signal[i]);
        EXPECT_FLOAT_EQ(f.s[0][size_t(1 + i)], hist[i]);
    }
}

TEST(TRIX, ConstantSeriesAndSignalSeededWithFirstValue) {
    StudyFixture f(StudyFixture::Closes(std::vector<float>(30, 50.0f)));
    ComputeTRIX(f.bars->close, f.last, 9, 12, true, f.S(0), f.S(1));
    EXPECT_FLOAT_EQ(f.s[0][1], 50.0f);  // bar 1 holds the triple-smoothed price
    for (int i = 2; i <= 30; ++i) {
        EXPECT_FLOAT_EQ(f.s[0][size_t(i)], 100.0f) << i;
        // The signal starts from the ratio at bar 2. Had it started from bar 1, which holds a
        // price of 50, it would climb toward 100 only slowly.
        EXPECT_FLOAT_EQ(f.s[1][size_t(i)], 100.0f) << i;  // not dragged toward the price
    }

    StudyFixture rising(StudyFixture::Closes({10, 11, 12, 13}));
    ComputeTRIX(rising.bars->close, rising.last, 1, 3, true, rising.S(0), rising.S(1));
    EXPECT_FLOAT_EQ(rising.s[0][2], 110.0f);  // period 1: each EMA is the close
    EXPECT_FLOAT_EQ(rising.s[1][2], 110.0f);
    // The signal's k is 2 / (3 + 1) = 0.5, so bar 3 is halfway between its own ratio, about
    // 109.09, and the 110 before it.
    const float t3 = 100.0f * 12 / 11;
    EXPECT_FLOAT_EQ(rising.s[1][3], 0.5f * t3 + 0.5f * 110.0f);
}

TEST(CCI, OwnAverageDeviations) {
    StudyFixture f(StudyFixture::Closes({1, 2, 4, 3, 5, 5}));
    ComputeCCI(f.bars->high, f.bars->low, f.bars->close, f.last, 2, f.S(0), f.S(1), f.S(2), f.S(3));
    // High, low and close are equal here, so the typical price is the close: at bar 2 it is 2
    // against a mean of 1.5.
    EXPECT_FLOAT_EQ(f.s[2][2], 0.5f);
    EXPECT_FLOAT_EQ(f.s[2][4], -0.5f);
    // The sizes of the deviations are averaged, not the signed values: (1 + 0.5) / 2 at bars 3 and
    // 4.
    EXPECT_FLOAT_EQ(f.s[3][4], 0.75f);
    for (int i = 1; i <= 4; ++i) EXPECT_FLOAT_EQ(f.s[0][size_t(i)], 0.0f);
    // The first value waits for bar 5 although deviations exist earlier. There the deviation is 5
    // - 4 = 1, and the result about 88.9.
    EXPECT_NEAR(f.s[0][5], 1.0f / (0.015f * 0.75f), 1e-3);
    // Price and average are both 5, so the index is a true 0.
    EXPECT_FLOAT_EQ(f.s[0][6], 0.0f);
}

TEST(Volume, HolidaysDownBarsOpenInterestAndAverage) {
    StudyFixture f({{10, 10, 10, 100, 0, 5}, {9, 9, 9, 200, 0, 0}, {9, 9, 9, -1, 0, 7}, {11, 11, 11, 300, 0, 8}});
    ComputeVolume(f.bars->volume, f.bars->openInterest, f.bars->close, 1, f.last, 2, f.S(0), f.S(1), f.S(2), f.S(3));
    // The holiday at bar 3 repeats the volume of bar 2. Its close is unchanged, so the 200 moves
    // to the up series, and it counts in the average: (200 + 200) / 2.
    const float up[] = {100, 0, 200, 300}, down[] = {0, 200, 0, 0}, avg[] = {100, 150, 200, 250};
    // An open interest of 0 at bar 2 and the holiday's own 7 are both passed over in favour of the
    // last good value, 5.
    const float oi[] = {5, 5, 5, 8};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(f.s[0][size_t(1 + i)], up[i]) << 1 + i;
        EXPECT_FLOAT_EQ(f.s[1][size_t(1 + i)], down[i]) << 1 + i;
        EXPECT_FLOAT_EQ(f.s[2][size_t(1 + i)], avg[i]) << 1 + i;
        EXPECT_FLOAT_EQ(f.s[3][size_t(1 + i)], oi[i]) << 1 + i;
    }
}

TEST(OBV, HundredsAndSixtyFourBitTotal) {
    StudyFixture f(
        {{10, 10, 10, 150}, {11, 11, 11, 250}, {11, 11, 11, 99}, {10, 10, 10, 1000}, {10.5f, 10.5f, 10.5f, 99}});
    ComputeOBV(f.bars->close, f.bars->volume, f.last, f.S(0));
    // Volumes are cut to whole hundreds before they are added, so 250 counts as 2 and 99 as
    // nothing. Bar 3 has an unchanged close and adds nothing; bar 4 takes off 10.
    const float obv[] = {0, 2, 2, -8, -8};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(f.s[0][size_t(1 + i)], obv[i]);

    std::vector<FixtureBar> rising;
    for (int i = 0; i < 2000; ++i) rising.push_back({float(i + 1), float(i + 1), float(i + 1), 2147483647});
    StudyFixture big(rising);
    ComputeOBV(big.bars->close, big.bars->volume, big.last, big.S(0));
    // Bar 1 adds nothing, so 1,999 bars add 21474836 each, about 4.3e10 in all and far beyond 32
    // bits. The tolerance is relative because the result is stored as a float.
    EXPECT_NEAR(double(big.s[0][2000]), 1999.0 * 21474836.0, 1999.0 * 21474836.0 * 1e-6);
}

TEST(Force, BarOneHasNoMove) {
    StudyFixture f({{5, 5, 5, 10}, {6, 6, 6, 10}, {4, 4, 4, 10}, {4, 4, 4, 0}});
    // Replaces the NaN with an ordinary number: used as a previous close it would give bar 1 a raw
    // force of (5 - 1000) x 10 instead of 0.
    f.bars->close[0] = 1000.0f;  // whatever entry 0 holds never enters bar 1
    ComputeForce(f.bars->volume, f.bars->close, 1, f.last, 2, f.S(0), f.S(1));
    // Bar 4 has no volume and repeats the raw -20. The smoothing weight is 1/2 for period 2, not
    // 2/3 as in an exponential average: (5 - 20) / 2 = -7.5.
    const float raw[] = {0, 10, -20, -20}, force[] = {0, 5, -7.5f, -13.75f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(f.s[1][size_t(1 + i)], raw[i]);
        EXPECT_FLOAT_EQ(f.s[0][size_t(1 + i)], force[i]);
    }
}

TEST(WilliamsAD, TrueHighAndTrueLow) {
    // Bar 2 gaps up, its low of 9.5 above the last close of 9, so the true low differs from the
    // bar's own and the two would give 1.5 and 1.
    StudyFixture f({{10, 8, 9}, {11, 9.5f, 10.5f}, {10.5f, 8, 8.5f}, {9, 8, 8.5f}});
    ComputeWilliamsAD(f.bars->high, f.bars->low, f.bars->close, f.last, f.S(0));
    EXPECT_FLOAT_EQ(f.s[0][2], 1.5f);   // 10.5 - min(9.5, 9)
    EXPECT_FLOAT_EQ(f.s[0][3], -0.5f);  // + (8.5 - 10.5)
    EXPECT_FLOAT_EQ(f.s[0][4], -0.5f);  // unchanged close
}

TEST(Chaiken, RawRepeatsAndMeanOfLastN) {
    StudyFixture f({{10, 8, 9.5f, 100}, {10, 10, 10, 100}, {12, 10, 10, 40}, {12, 10, 11, 0}});
    ComputeChaiken(f.bars->volume, f.bars->close, f.bars->low, f.bars->high, 1, f.last, 2, f.S(0), f.S(1));
    // Raw is volume times the close's place in the range, from -1 to 1: bar 1 gives 0.5 x 100. Bar
    // 2 has no range and bar 4 no volume, so both repeat. The average starts at bar 3, with (50 -
    // 40) / 2 = 5.
    const float raw[] = {50, 50, -40, -40}, avg[] = {0, 0, 5, -40};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(f.s[1][size_t(1 + i)], raw[i]);
        EXPECT_FLOAT_EQ(f.s[0][size_t(1 + i)], avg[i]);
    }
}

TEST(TrueRange, MeanOfTheNRangesBeforeTheBarAndFlatBars) {
    StudyFixture f(kTrend);
    ComputeTrueRange(f.bars->high, f.bars->low, f.bars->close, f.last, 2, 1, f.S(0), f.S(1));
    // True ranges of bars 2 .. 6: 2, 2.5, 3, 2, 4.
    EXPECT_FLOAT_EQ(f.s[1][2], 2.0f);
    EXPECT_FLOAT_EQ(f.s[1][6], 4.0f);
    EXPECT_FLOAT_EQ(f.s[0][3], 0.0f);            // the first value is bar n + 2's
    EXPECT_NEAR(f.s[0][4], 3.0f / 2.25f, 1e-5);  // TR4 over (TR2 2 + TR3 2.5) / 2
    EXPECT_NEAR(f.s[0][5], 2.0f / 2.75f, 1e-5);  // TR5 over (2.5 + 3) / 2
    EXPECT_NEAR(f.s[0][6], 4.0f / 2.5f, 1e-5);   // TR6 over (3 + 2) / 2
    f.ClearSeries();
    // Mode 2 shows the average that mode 1 divides by, so bar 4 again leaves its own range out.
    ComputeTrueRange(f.bars->high, f.bars->low, f.bars->close, f.last, 2, 2, f.S(0), f.S(1));
    EXPECT_FLOAT_EQ(f.s[0][4], 2.25f);
    EXPECT_FLOAT_EQ(f.s[0][5], 2.75f);
    EXPECT_FLOAT_EQ(f.s[0][6], 2.5f);

    StudyFixture flat(StudyFixture::Closes(std::vector<float>(12, 3.0f)));
    ComputeTrueRange(flat.bars->high, flat.bars->low, flat.bars->close, flat.last, 10, 1, flat.S(0), flat.S(1));
    EXPECT_FLOAT_EQ(flat.s[0][12], 0.0f);  // average 0: no ratio, nothing shown
    // Eleven bars are one short of the first value at bar 10 + 2, so the series has to stay empty
    // to its end.
    StudyFixture few(StudyFixture::Closes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    ComputeTrueRange(few.bars->high, few.bars->low, few.bars->close, few.last, 10, 1, few.S(0), few.S(1));
    for (int i = 0; i <= 11; ++i) EXPECT_FLOAT_EQ(few.s[0][size_t(i)], 0.0f);
}

TEST(KMI, ConstantRangeApproachesFifty) {
    std::vector<FixtureBar> rows(200, FixtureBar{11, 9, 10});
    StudyFixture f(rows);
    ComputeKMI(f.bars->high, f.bars->low, f.last, 25, f.S(0), f.S(1), f.S(2), f.S(3));
    for (int i = 1; i <= 24; ++i) EXPECT_FLOAT_EQ(f.s[0][size_t(i)], 50.0f);
    // E2 closes on the range as 1 - 0.2 x 0.8^i, so R[i] = 1 / (1 - 0.2 x 0.8^i).
    double sum = 0;
    for (int i = 1; i <= 25; ++i) sum += 1.0 / (1.0 - 0.2 * std::pow(0.8, i));
    // R is near 1 once the averages settle, and 25 ones give (25 - 23) x 25 = 50, the same figure
    // that fills the bars before 25. Here the start of the averages still lifts the sum; by bar
    // 200 that has died away.
    EXPECT_NEAR(f.s[0][25], (sum - 23.0) * 25.0, 1e-3);
    EXPECT_NEAR(f.s[0][200], 50.0f, 1e-3);
}

TEST(Power, OwnAverageOverlayAverageAndKRay) {
    std::vector<FixtureBar> rows(10, FixtureBar{11, 9, 10});
    StudyFixture f(rows);
    // A null overlay makes the kernel take its own average of the closes, 10 at each bar, so the
    // high stands 11 - 10 = 1 above it from bar 1 on.
    ComputePower(f.bars->high, f.bars->low, f.bars->close, 1, f.last, 3, 1, nullptr, 1, f.S(0), f.S(1));
    for (int i = 1; i <= 10; ++i) {
        EXPECT_FLOAT_EQ(f.s[0][size_t(i)], 1.0f);
        EXPECT_FLOAT_EQ(f.s[1][size_t(i)], -1.0f);
    }
    std::vector<float> overlay(kSeriesEntries, 9.5f);
    overlay[4] = 0.0f;  // no average at that bar: no power either
    f.ClearSeries();
    ComputePower(f.bars->high, f.bars->low, f.bars->close, 1, f.last, 3, 1, overlay.data(), 3, f.S(0), f.S(1));
    EXPECT_FLOAT_EQ(f.s[0][2], 1.0f);  // (11 - 9.5) + (9 - 9.5)
    // Taken as a price, the 0 would have given 11 + 9 = 20.
    EXPECT_FLOAT_EQ(f.s[0][4], 0.0f);
    EXPECT_FLOAT_EQ(f.s[1][7], 9.5f);  // the overlay's line is the average
    f.ClearSeries();
    ComputePower(f.bars->high, f.bars->low, f.bars->close, 1, f.last, 3, 1, overlay.data(), 2, f.S(0), f.S(1));
    EXPECT_FLOAT_EQ(f.s[0][2], -0.5f);  // bear alone: low - average
}

TEST(Breadth, LinesTrinAndMcClellan) {
    // open = advances, high = declines, close = up volume, volume = down volume
    StudyFixture f({{300, 0, 500, 250, 400}, {200, 0, 0, 100, 100}, {100, 0, 100, 100, 300}});
    // Rows are written high, low, close, volume, open, so the first one reads as 300 declines, 500
    // up volume, 250 down volume and 400 advances.
    ComputeADLine(f.bars->open, f.bars->high, 1, f.last, 0, f.S(0), f.S(1));
    EXPECT_FLOAT_EQ(f.s[1][1], 100.0f);
    EXPECT_FLOAT_EQ(f.s[1][3], 200.0f);
    f.ClearSeries();
    ComputeADLine(f.bars->open, f.bars->high, 1, f.last, 2, f.S(0), f.S(1));
    EXPECT_FLOAT_EQ(f.s[1][2], 0.0f);  // (100 - 100) / 2
    // The mean of the last two differences: (-100 + 200) / 2.
    EXPECT_FLOAT_EQ(f.s[1][3], 50.0f);
    f.ClearSeries();
    ComputeADVol(f.bars->close, f.bars->volume, 1, f.last, 0, f.S(0), f.S(1));
    // Up volume less down volume, 500 - 250.
    EXPECT_FLOAT_EQ(f.s[1][1], 250.0f);
    f.ClearSeries();
    ComputeTRIN(f.bars->open, f.bars->high, f.bars->close, f.bars->volume, 1, f.last, 0, f.S(0), f.S(1));
    EXPECT_FLOAT_EQ(f.s[1][1], (400.0f / 300.0f) / (500.0f / 250.0f));
    EXPECT_FLOAT_EQ(f.s[1][2], f.s[1][1]);  // no up volume: previous TRIN
    f.ClearSeries();
    // The total starts at 1000 in entry 0, and both averages start at 0 and move toward 400 - 300
    // = 100. Fast less slow, 10 - 5, is added to the total at bar 1.
    ComputeMcClellan(f.bars->open, f.bars->high, f.bars->volume, f.last, 1000.0f, f.S(0), f.S(1), f.S(2), f.S(3));
    EXPECT_FLOAT_EQ(f.s[1][0], 1000.0f);
    EXPECT_FLOAT_EQ(f.s[2][1], 5.0f);   // slow: 0.05 x (400 - 300)
    EXPECT_FLOAT_EQ(f.s[3][1], 10.0f);  // fast: 0.1 x 100
    EXPECT_FLOAT_EQ(f.s[0][1], 5.0f);
    EXPECT_FLOAT_EQ(f.s[1][1], 1005.0f);
}

TEST(Stochastics, SmoothedDEqualsTheSinglePrecisionFormulaOnALongChart) {
    std::vector<FixtureBar> rows;
    uint32_t x = 3;
    for (int i = 0; i < 2000; ++i) {
        x = x * 1664525u + 1013904223u;
        // Closes step by 1/16 and ranges by 1/8, which floats hold exactly, so rounding can arise
        // only inside the study.
        const float c = 50.0f + float(int(x >> 20) % 400) / 16.0f;
        rows.push_back({c + float(x % 9) * 0.125f, c - float((x >> 5) % 9) * 0.125f, c});
    }
    StudyFixture f(rows);
    for (int p : {2, 3, 7, 13}) {
        f.ClearSeries();
        const int first = ComputeStochastics({.high = f.bars->high,
                                              .low = f.bars->low,
                                              .close = f.bars->close,
                                              .first = 1,
                                              .last = f.last,
                                              .kPeriod = 14,
                                              .dPeriod = p,
                                              .slowPeriod = p,
                                              .variant = 0,
                                              .k = f.S(0),
                                              .d = f.S(1),
                                              .slowD = f.S(2)});
        // The seed is taken from the kernel itself; what this test pins down is each step after
        // it.
        float d = f.s[1][size_t(first)];
        for (int i = first + 1; i <= f.last; ++i) {
            // Cutting to a whole number turns a tiny rounding difference just under an integer
            // into a full point, which then feeds the next bar. So the order of the float
            // operations matters, and the comparison is exact.
            d = std::trunc((float(p - 1) * d + f.s[0][size_t(i)]) / float(p));
            ASSERT_EQ(f.s[1][size_t(i)], d) << "p " << p << " bar " << i;
        }
    }
}
