// The option model against textbook Black-Scholes figures (S = K = 100, one year, sigma 0.2,
// rate 5 %), its limits without volatility, the volatility search and damaged inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "analysis/optionmodel.h"

namespace {
struct PriceCase {
    float price, strike;
    int16_t days;
    double sigma;
    int16_t type;
    double expected;  // to the cent
};
}  // namespace

TEST(OptionModel, ValuesMatchTheTextbookAndPutCallParity) {
    const PriceCase cases[] = {
        {100, 100, 365, 0.2, kOptionCall, 10.45},
        {100, 100, 365, 0.2, kOptionPut, 5.57},  // call + K e^-rT - S
        {100, 110, 365, 0.2, kOptionPut, 10.68},
        {100, 90, 365, 0.2, kOptionCall, 16.70},
        {200, 100, 30, 0.2, kOptionPut, 0.01},  // far out of the money: the floor
        // Without volatility the value is the limit: the discounted intrinsic value.
        {100, 90, 365, 0.0, kOptionCall, 14.39},
        {100, 100, 365, 0.0, kOptionPut, 0.01},
        {100, 110, 365, 0.0, kOptionPut, 4.64},
        {100, 110, 0, 0.2, kOptionPut, 10.00},  // expiry: the intrinsic value
    };
    for (const PriceCase& c : cases)
        EXPECT_NEAR(GetValue(c.price, c.strike, c.days, c.sigma, 5.0f, c.type), c.expected, 0.006)
            << c.price << " " << c.strike << " " << c.days << " " << c.sigma << " " << c.type;
    // Parity holds wherever the floor does not.
    for (float k : {80.0f, 95.0f, 100.0f, 120.0f}) {
        double call = GetValue(100, k, 200, 0.3, 4.0f, kOptionCall), put = GetValue(100, k, 200, 0.3, 4.0f, kOptionPut);
        EXPECT_NEAR(put, call + k * std::exp(-0.04 * 200 / 365.0) - 100, 1e-9) << k;
    }
}

// The polynomial against the normal distribution itself (from erfc), and the model's values
// against Black-Scholes with it: the handbook approximation is good to a few parts in 1e7, so a
// wrong coefficient shows as a tenth of a cent and more at the money.
TEST(OptionModel, TheNormalDistributionAndValuesMatchTheExactOnes) {
    auto exact = [](double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); };
    EXPECT_NEAR(CND(DFY(0), DFZ(0)), 0.5, 2e-7);
    double worst = 0, worstAt = 0;
    for (int i = 0; i <= 600; ++i) {
        const double x = i / 100.0, off = std::fabs(CND(DFY(x), DFZ(x)) - exact(x));
        if (off > worst) worst = off, worstAt = x;
    }
    EXPECT_LT(worst, 3e-7) << "at " << worstAt;
    struct Case {
        float price, strike;
        int16_t days;
        double sigma;
        float rate;
    };
    const Case cases[] = {
        {100, 100, 15, 0.35, 5}, {100, 100, 45, 0.35, 5},  {50, 50, 45, 0.35, 5},
        {47.3f, 45, 60, 0.4, 5}, {100, 110, 200, 0.25, 3}, {20, 18, 30, 0.8, 5},
    };
    for (const Case& c : cases) {
        const double S = c.price, K = c.strike, T = c.days / 365.0, r = c.rate / 100.0, s = c.sigma * std::sqrt(T);
        const double d1 = (std::log(S / K) + (r + c.sigma * c.sigma / 2) * T) / s, d2 = d1 - s;
        const double call = S * exact(d1) - K * std::exp(-r * T) * exact(d2);
        const double put = K * std::exp(-r * T) * exact(-d2) - S * exact(-d1);
        EXPECT_NEAR(GetValue(c.price, c.strike, c.days, c.sigma, c.rate, kOptionCall), call, 1e-4)
            << c.price << " " << c.strike << " " << c.days << " " << c.sigma;
        EXPECT_NEAR(GetValue(c.price, c.strike, c.days, c.sigma, c.rate, kOptionPut), put, 1e-4)
            << c.price << " " << c.strike << " " << c.days << " " << c.sigma;
    }
}

TEST(OptionModel, ProbabilitiesOfReachingAPrice) {
    EXPECT_NEAR(GetProbability(100, 100, 365, 0.2), 50.0, 0.01);
    EXPECT_NEAR(GetProbability(100, 120, 365, 0.2), 18.1, 0.05);
    EXPECT_NEAR(GetProbability(100, 80, 365, 0.2), 13.2, 0.05);
    // No volatility, no time or no price: nothing can be told but the price itself.
    EXPECT_EQ(GetProbability(100, 120, 365, 0.0), 0.0f);
    EXPECT_EQ(GetProbability(100, 100, 365, 0.0), 50.0f);
    EXPECT_EQ(GetProbability(100, 120, 0, 0.2), 0.0f);
    EXPECT_EQ(GetProbability(0, 120, 365, 0.2), 0.0f);
    EXPECT_EQ(GetProbability(100, -5, 365, 0.2), 0.0f);
}

TEST(OptionModel, HistoricalVolatilityOverTheLastYearOfCloses) {
    std::vector<float> closes(400, 0.0f);
    for (int i = 1; i < 400; ++i) closes[size_t(i)] = 50.0f + float(i % 7) + (i > 300 ? 10.0f : 0.0f);
    // Oracle: the yearly (252-day) sample deviation of the daily log returns of the closes
    // it should take.
    auto oracle = [&](int first, int last) {
        std::vector<double> r;
        for (int i = first + 1; i <= last; ++i)
            r.push_back(std::log(double(closes[size_t(i)]) / closes[size_t(i - 1)]));
        double mean = 0, sq = 0;
        for (double x : r) mean += x / double(r.size());
        for (double x : r) sq += (x - mean) * (x - mean);
        return std::sqrt(sq / double(r.size() - 1) * 252.0);
    };
    EXPECT_NEAR(GetTV(closes.data(), 100), oracle(1, 100), 1e-12) << "fewer than 261 bars: all from bar 1";
    EXPECT_NEAR(GetTV(closes.data(), 399), oracle(139, 399), 1e-12) << "the last 261";
    std::vector<float> flat(300, 42.0f);
    EXPECT_EQ(GetTV(flat.data(), 299), 0.0);
    std::vector<float> zero(300, 0.0f);
    EXPECT_EQ(GetTV(zero.data(), 299), 0.0) << "no return across a missing price";
    EXPECT_EQ(GetTV(closes.data(), 1), 0.0);
}

TEST(OptionModel, ImpliedVolatilityOfAPutIsSearchedWithThePutModel) {
    const double market = GetValue(100, 100, 365, 0.2, 5.0f, kOptionPut);
    const double v = GetValue(100, 100, 365, 0.35, 5.0f, kOptionPut);
    const double iv = GetIV(v, float(market), 0.01, 100, 100, 365, 0.35, 5.0f, kOptionPut);
    EXPECT_GE(iv, 0.19);
    EXPECT_LE(iv, 0.21);
    // The call model lands far off: a put's price is below the call's at every volatility.
    EXPECT_LT(GetIV(v, float(market), 0.01, 100, 100, 365, 0.35, 5.0f, kOptionCall), 0.1);
    // Calls: up from below.
    const double call = GetValue(100, 100, 365, 0.3, 5.0f, kOptionCall);
    EXPECT_NEAR(GetIV(GetValue(100, 100, 365, 0.2, 5.0f, kOptionCall), float(call), 0.01, 100, 100, 365, 0.2, 5.0f),
                0.3, 0.011);
    // Within tolerance: no search.
    EXPECT_EQ(GetIV(call, float(call + 0.005), 0.01, 100, 100, 365, 0.3, 5.0f), 0.3);
    // No fit within (0, 9.98]: the historical value.
    EXPECT_EQ(GetIV(call, 1000.0f, 0.01, 100, 100, 365, 0.3, 5.0f), 0.3);
    EXPECT_EQ(GetIV(call, 0.0f, 0.01, 100, 100, 365, 0.3, 5.0f), 0.3);
}

TEST(OptionModel, DamagedInputsGiveFiguresAndEnd) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double v : {GetValue(1e30f, 100, 365, 0.2, 5, kOptionCall), GetValue(100, 1e30f, 365, 0.2, 5, kOptionPut),
                     GetValue(100, 100, -40, 0.2, 5, kOptionCall), GetValue(100, 100, 365, nan, 5, kOptionPut),
                     GetValue(100, 100, 365, 1e300, 5, kOptionCall), GetValue(-5, 100, 365, 0.2, 5, kOptionPut),
                     double(GetProbability(100, 120, 365, nan)), double(GetProbability(1e30f, 1e-30f, 365, 0.2))})
        EXPECT_TRUE(std::isfinite(v)) << v;
    EXPECT_TRUE(std::isnan(GetIV(5, 10, 0.01, 100, 100, 365, nan, 5)));  // returned as given, at once
    EXPECT_EQ(GetIV(5, float(nan), 0.01, 100, 100, 365, 0.2, 5), 0.2);
}
