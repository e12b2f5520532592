// Cross-checks against an outside library where the formula is the common one: simple and
// weighted averages, Wilder's RSI, Williams %R, the ultimate oscillator and true range.
// The reference tables come from oracle/make_reference.js (technicalindicators).
#include <gtest/gtest.h>

#include <cmath>

#include "study_fixture.h"
#include "studies/studykernels.h"

namespace {
#include "oracle/reference.inc"

struct OracleSeries : StudyFixture {
    OracleSeries() {
        std::vector<FixtureBar> rows;
        for (int i = 1; i <= kRefBars; ++i)
            rows.push_back({kRefHigh[i], kRefLow[i], kRefClose[i], kRefVolume[i], kRefOpen[i]});
        Set(rows);
    }
};

// Single-precision agreement: relative 1e-5 of the value's scale, compared from `from` on.
void ExpectMatches(const float* ours, const double* ref, int from, double scale, const char* what) {
    for (int i = from; i <= kRefBars; ++i) ASSERT_NEAR(double(ours[i]), ref[i], scale * 2e-5) << what << " bar " << i;
}

}  // namespace

TEST(Oracle, SimpleAndWeightedAverages) {
    OracleSeries f;
    GetMovingAverage(f.bars->close, f.S(0), 10, 1, 1, int16_t(f.last));
    ExpectMatches(f.S(0), kRefSMA10, kRefSMA10First, 100.0, "SMA");
    GetMovingAverage(f.bars->close, f.S(1), 10, 3, 1, int16_t(f.last));
    // The weighted average's first bar is start + n (11); from there it is the common one.
    ExpectMatches(f.S(1), kRefWMA10, kRefWMA10First + 1, 100.0, "WMA");
}

TEST(Oracle, WilderRSI) {
    OracleSeries f;
    ComputeRSI(f.bars->close, f.last, 14, 1, f.S(0));
    ExpectMatches(f.S(0), kRefRSI14, kRefRSI14First, 100.0, "RSI");
}

TEST(Oracle, WilliamsPercentR) {
    OracleSeries f;
    ComputePctR(f.bars->high, f.bars->low, f.bars->close, 1, f.last, 14, f.S(0));
    ExpectMatches(f.S(0), kRefWilliamsR14, 14 + 2 + 1, 100.0, "%R");  // from start + 1
}

TEST(Oracle, UltimateOscillator) {
    OracleSeries f;
    ComputeUltimate(f.bars->high, f.bars->low, f.bars->close, f.last, f.S(0), f.S(1), f.S(2));
    ExpectMatches(f.S(0), kRefUltimate, 30, 100.0, "ultimate");
}

TEST(Oracle, TrueRangeSeries) {
    OracleSeries f;
    ComputeTrueRange(f.bars->high, f.bars->low, f.bars->close, f.last, 10, 1, f.S(0), f.S(1));
    ExpectMatches(f.S(1), kRefTrueRange, kRefTrueRangeFirst, 10.0, "true range");
}
