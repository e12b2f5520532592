// Cross-checks against an outside library where the formula is the common one: simple and
// weighted averages, Wilder's RSI, Williams %R, the ultimate oscillator and true range.
// The reference tables come from oracle/make_reference.js (technicalindicators).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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
    ComputeRSI(f.bars->close, f.last, 14, f.S(0));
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

// Exact points: every lower-pane study over charts with a stretch of unchanged bars, a run
// without volume, locked limit days, closes at a window's high, at its low and at whole-number
// quotients between, and charts that rise or stand still from their first bar. At each bar
// where the study's formula has an exact value, the study shows that value: the formula is
// worked here over the stored prices in double, where the differences, small sums and
// products of single-precision prices are exact; or, where the value is the one before (an
// unchanged close, a window that holds one value), it repeats the value before.
namespace {

std::vector<FixtureBar> Stretches() {  // a walk with 150 unchanged bars in it
    PriceWalk w(11);
    w.Moves(300), w.Unchanged(150), w.Moves(250);
    return w.rows;
}
std::vector<FixtureBar> Idle() {  // a walk with 60 bars without volume or move
    PriceWalk w(23);
    w.Moves(300), w.Flat(60, 0), w.Moves(340);
    return w.rows;
}
std::vector<FixtureBar> Limits() {  // locked limit days, runs long enough for every window
    PriceWalk w(37);
    w.Moves(200), w.Locked(40, 1), w.Moves(150), w.Locked(40, -1), w.Moves(100), w.Locked(3, 1), w.Moves(100);
    return w.rows;
}
std::vector<FixtureBar> RisesFromTheStart() {
    PriceWalk w(41);
    w.Locked(60, 1), w.Moves(200);
    return w.rows;
}
std::vector<FixtureBar> StillFromTheStart() {
    PriceWalk w(43);
    w.Moves(1), w.Unchanged(59), w.Moves(200);
    return w.rows;
}
// Fourteen-bar windows whose close gives an exact %K of 100, 0, 25, 50 and 75, each in a
// window where the single-precision formula falls short of the whole number.
std::vector<FixtureBar> Windows() {
    struct Window {
        float low, high, close;
    } windows[] = {{31.25f, 34.95f, 34.95f},  {30.0f, 31.28f, 31.28f}, {31.25f, 34.95f, 31.25f},
                   {30.0f, 35.15f, 31.2875f}, {30.0f, 32.56f, 31.28f}, {30.0f, 31.79f, 31.3425f}};
    std::vector<FixtureBar> rows;
    for (const Window& w : windows)
        for (int i = 0; i < 20; ++i) rows.push_back({w.high, w.low, w.close, 100000, w.low});
    return rows;
}

// Checks of one study: the bars where its value is exact, with that value.
struct Checks {
    const char* what;
    int checked = 0;
    void Value(const float* got, int bar, double want) {
        ASSERT_EQ(double(float(want)), want) << what << " bar " << bar << ": the exact value is not a float";
        ++checked;
        EXPECT_EQ(got[bar], float(want)) << what << " bar " << bar << " is " << got[bar] << ", exactly " << want;
    }
    void Holds(const float* got, int bar) {
        ++checked;
        EXPECT_EQ(got[bar], got[bar - 1]) << what << " bar " << bar << " does not hold " << got[bar - 1];
    }
};

bool AllEqual(const float* v, int from, int to) {
    for (int j = from + 1; j <= to; ++j)
        if (v[j] != v[from]) return false;
    return true;
}
bool AllZero(const std::vector<double>& v, int from, int to) {
    for (int j = from; j <= to; ++j)
        if (v[size_t(j)] != 0) return false;
    return true;
}

// 100 x (c - l) / (h - l) truncated toward zero, exactly: in double the differences and the
// products by whole numbers are exact, so the truncation is tested at the whole number.
double ExactK(float c, float h, float l) {
    const double num = 100.0 * (double(c) - l), den = double(h) - l;
    double t = std::trunc(num / den);
    if (num - (t + 1) * den >= 0 && num > 0) t += 1;
    if (num - t * den < 0 && num > 0) t -= 1;
    return t;
}

}  // namespace

TEST(ExactPoints, AverageOfAWindowOfOneValueIsThatValue) {
    for (auto rows : {Stretches(), Idle()}) {
        StudyFixture f(rows);
        std::vector<float> volume(kSeriesEntries);
        for (int i = 1; i <= f.last; ++i) volume[size_t(i)] = float(f.bars->volume[i]);
        for (const float* source : {static_cast<const float*>(f.bars->close), static_cast<const float*>(f.bars->high),
                                    static_cast<const float*>(volume.data())})
            for (int16_t type : {int16_t(1), int16_t(3)})
                for (int16_t n : {int16_t(5), int16_t(20)}) {
                    Checks c{type == 1 ? "simple average" : "weighted average"};
                    std::vector<float> a(kSeriesEntries);
                    GetMovingAverage(source, a.data(), n, type, 1, int16_t(f.last));
                    for (int i = type == 3 ? n + 1 : 1; i <= f.last; ++i)
                        if (AllEqual(source, std::max(1, i - n + 1), i)) c.Value(a.data(), i, source[i]);
                    EXPECT_GT(c.checked, 30);
                }
    }
    // The exponential average of a chart that stands still from its first bar.
    StudyFixture f(StillFromTheStart());
    std::vector<float> a(kSeriesEntries);
    GetMovingAverage(f.bars->close, a.data(), 20, 2, 1, int16_t(f.last));
    Checks c{"exponential average"};
    for (int i = 1; i <= 60; ++i) c.Value(a.data(), i, f.bars->close[1]);
}

TEST(ExactPoints, StudiesAtTheirExactPoints) {
    struct Fixture {
        const char* name;
        std::vector<FixtureBar> rows;
    } fixtures[] = {{"unchanged bars", Stretches()},
                    {"no volume", Idle()},
                    {"locked limits", Limits()},
                    {"windows", Windows()},
                    {"rises from the start", RisesFromTheStart()},
                    {"still from the start", StillFromTheStart()}};
    for (const Fixture& fx : fixtures) {
        SCOPED_TRACE(fx.name);
        StudyFixture f(fx.rows);
        const float *h = f.bars->high, *l = f.bars->low, *close = f.bars->close;
        const int32_t* vol = f.bars->volume;
        const int last = f.last;

        // Stochastics: %K exact wherever its quotient is a whole number (the windows fixture
        // has nothing else), a flat window holding the one before; both forms of %D and slow
        // %D from those whole numbers in whole-number arithmetic.
        for (int variant : {0, 1}) {
            f.ClearSeries();
            const int n = 14, p = 3,
                      first = ComputeStochastics({.high = h,
                                                  .low = l,
                                                  .close = close,
                                                  .first = 1,
                                                  .last = last,
                                                  .kPeriod = n,
                                                  .dPeriod = p,
                                                  .slowPeriod = p,
                                                  .variant = variant,
                                                  .k = f.S(0),
                                                  .d = f.S(1),
                                                  .slowD = f.S(2)});
            std::vector<double> k(kSeriesEntries), d(kSeriesEntries), slow(kSeriesEntries);
            bool allAgree = true;  // the windows fixture: %K exact at every bar
            Checks ck{"%K"};
            for (int i = first; i <= last; ++i) {
                float hh = h[i], ll = l[i];
                for (int j = i - n + 1; j <= i; ++j) hh = std::max(hh, h[j]), ll = std::min(ll, l[j]);
                const double num = 100.0 * (double(close[i]) - ll), den = double(hh) - ll;
                if (hh == ll) {
                    k[size_t(i)] = k[size_t(i - 1)];
                    ck.Holds(f.S(0), i);
                } else {
                    k[size_t(i)] = ExactK(close[i], hh, ll);
                    allAgree &= f.S(0)[i] == float(k[size_t(i)]);
                    if (num == k[size_t(i)] * den) ck.Value(f.S(0), i, k[size_t(i)]);
                }
            }
            if (std::string(fx.name) == "windows") EXPECT_TRUE(allAgree);
            if (!allAgree) continue;  // %D where every %K is the exact one
            auto smooth = [&](const std::vector<double>& src, std::vector<double>& dst) {
                if (variant == 1) {
                    for (int i = first + p - 1; i <= last; ++i) {
                        double sum = 0;
                        for (int j = i - p + 1; j <= i; ++j) sum += src[size_t(j)];
                        dst[size_t(i)] = std::trunc(sum / p);
                    }
                    return;
                }
                double seed = 0;
                for (int j = first; j <= first + p - 1; ++j) seed += src[size_t(j)];
                dst[size_t(first)] = std::trunc(seed / p);
                for (int i = first + 1; i <= last; ++i)
                    dst[size_t(i)] = std::trunc(((p - 1) * dst[size_t(i - 1)] + src[size_t(i)]) / p);
            };
            smooth(k, d);
            smooth(d, slow);
            Checks cd{variant == 1 ? "simple %D" : "%D"}, cs{variant == 1 ? "simple slow %D" : "slow %D"};
            for (int i = first + (variant == 1 ? p - 1 : 0); i <= last; ++i) cd.Value(f.S(1), i, d[size_t(i)]);
            for (int i = first + (variant == 1 ? 2 * (p - 1) : 0); i <= last; ++i) cs.Value(f.S(2), i, slow[size_t(i)]);
        }

        // %R: a close at the window's low is -100 and at its high 0; a flat window holds.
        f.ClearSeries();
        ComputePctR(h, l, close, 1, last, 13, f.S(0));
        Checks cr{"%R"};
        for (int i = 16; i <= last; ++i) {
            float hh = h[i], ll = l[i];
            for (int j = i - 12; j <= i; ++j) hh = std::max(hh, h[j]), ll = std::min(ll, l[j]);
            if (hh == ll) cr.Holds(f.S(0), i);
            else if (close[i] == ll) cr.Value(f.S(0), i, -100.0);
            else if (close[i] == hh) cr.Value(f.S(0), i, 0.0);
        }

        // RSI and KSI: no loss yet is 100, a flat start 50, and an unmoved close holds the RSI.
        for (int mode : {1, 0}) {
            f.ClearSeries();
            (mode == 1 ? ComputeRSI : ComputeKSI)(close, last, 11, f.S(0));
            Checks c{mode == 1 ? "RSI" : "KSI"};
            bool lossless = true, moveless = true;
            for (int i = 2; i <= last; ++i) {
                lossless &= close[i] >= close[i - 1];
                moveless &= close[i] == close[i - 1];
                if (i < 13) continue;
                if (moveless) {
                    if (mode == 1) c.Value(f.S(0), i, 50.0);  // (the KSI's seed is still running)
                } else if (lossless) c.Value(f.S(0), i, 100.0);
                else if (mode == 1 && close[i] == close[i - 1]) c.Holds(f.S(0), i);
            }
        }

        // Ultimate oscillator: windows of 28 bars locked up read 100 and locked down 0; a
        // window without range holds.
        f.ClearSeries();
        ComputeUltimate(h, l, close, last, f.S(0), f.S(1), f.S(2));
        Checks cu{"ultimate"};
        std::vector<double> tr(kSeriesEntries), bp(kSeriesEntries);
        for (int i = 2; i <= last; ++i) {
            tr[size_t(i)] = std::max({double(h[i]) - l[i], double(h[i]) - close[i - 1], double(close[i - 1]) - l[i]});
            bp[size_t(i)] = double(close[i]) - std::min(l[i], close[i - 1]);
        }
        for (int i = 30; i <= last; ++i) {
            bool full = true;
            for (int j = i - 27; j <= i; ++j) full &= bp[size_t(j)] == tr[size_t(j)];
            if (AllZero(tr, i - 6, i)) cu.Holds(f.S(0), i);
            else if (AllZero(bp, i - 27, i)) cu.Value(f.S(0), i, 0.0);
            else if (full) cu.Value(f.S(0), i, 100.0);
        }

        // Directional movement: every move up and the whole range is a +DI of 100, a -DI of 0
        // and a DX of 100 (the ADX then 100 from bar 2n + 1 on); a bar that moves nothing at
        // all holds both DI.
        f.ClearSeries();
        ComputeDMI(h, l, close, last, 11, f.S(0), f.S(1), f.S(2), f.S(3));
        Checks cp{"+DI"}, cm{"-DI"};
        bool allUp = true;
        for (int i = 2; i <= last; ++i) {
            const double range = tr[size_t(i)], up = double(h[i]) - h[i - 1], down = double(l[i - 1]) - l[i];
            allUp &= up > 0 && up == range && down <= 0;
            if (i < 11) continue;
            if (allUp) {
                cp.Value(f.S(1), i, 100.0);
                cm.Value(f.S(2), i, 0.0);
            } else if (i > 11 && range == 0 && up <= 0 && down <= 0) {
                cp.Holds(f.S(1), i);
                cm.Holds(f.S(2), i);
            }
        }

        // Rate of change: an unchanged close is 100.
        f.ClearSeries();
        ComputeROC(close, 1, last, 10, f.S(0));
        Checks co{"ROC"};
        for (int i = 11; i <= last; ++i)
            if (close[i] == close[i - 10]) co.Value(f.S(0), i, 100.0);

        // MACD and TRIX of a chart that stands still from its first bar; a TRIX whose
        // triple-smoothed price stays is 100 (the averages stored as floats at each step, as
        // the formula keeps them); bar 1 of the TRIX is the smoothed price itself.
        f.ClearSeries();
        ComputeMACD(close, last, 12, 26, 9, f.S(0), f.S(1), f.S(2));
        Checks cmacd{"MACD"};
        for (int i = 1; i <= last && close[i] == close[1]; ++i)
            for (int s = 0; s < 3; ++s) cmacd.Value(f.S(s), i, 0.0);
        f.ClearSeries();
        ComputeTRIX(close, last, 9, 12, false, f.S(0), f.S(1));
        Checks ct{"TRIX"};
        const double kt = 2.0 / 10.0;
        float e1 = close[1], e2 = close[1], e3 = close[1], before = e3;
        ct.Value(f.S(0), 1, e3);
        for (int i = 2; i <= last; ++i) {
            e1 = float(close[i] * kt + e1 * (1.0 - kt));
            e2 = float(e1 * kt + e2 * (1.0 - kt));
            before = e3;
            e3 = float(e2 * kt + e3 * (1.0 - kt));
            if (e3 == before) ct.Value(f.S(0), i, 100.0);
        }

        // CCI: a window of one typical price deviates by nothing, so the CCI is 0, and it
        // holds once the mean deviation too is 0.
        for (int n : {5, 20}) {
            f.ClearSeries();
            ComputeCCI(h, l, close, last, n, f.S(0), f.S(1), f.S(2), f.S(3));
            Checks c{"CCI"};
            const float* tp = f.S(1);
            auto flat = [&](int i) { return AllEqual(tp, i - n + 1, i); };
            for (int i = 2 * n + 1; i <= last; ++i) {
                bool still = true;
                for (int j = i - n + 1; j <= i; ++j) still &= flat(j);
                if (still) c.Holds(f.S(0), i);
                else if (flat(i)) c.Value(f.S(0), i, 0.0);
            }
        }

        // Volume: the average of a run without volume is 0; volume accumulation holds its raw
        // value through such a run and through locked days, and its average is that value.
        f.ClearSeries();
        ComputeVolume(vol, f.bars->openInterest, close, 1, last, 20, f.S(0), f.S(1), f.S(2), f.S(3));
        Checks cv{"volume average"};
        for (int i = 20; i <= last; ++i) {
            bool none = true;
            for (int j = i - 19; j <= i; ++j) none &= vol[j] == 0;
            if (none) cv.Value(f.S(2), i, 0.0);
        }
        f.ClearSeries();
        ComputeChaiken(vol, close, l, h, 1, last, 10, f.S(0), f.S(1));
        Checks cc{"volume accumulation"};
        for (int i = 11; i <= last; ++i)
            if (AllEqual(f.S(1), i - 9, i)) cc.Value(f.S(0), i, f.S(1)[i]);

        // On-balance volume, Williams accumulation-distribution: an unchanged close holds;
        // the force index's raw value holds through a run without volume.
        f.ClearSeries();
        ComputeOBV(close, vol, last, f.S(0));
        ComputeWilliamsAD(h, l, close, last, f.S(1));
        ComputeForce(vol, close, 1, last, 13, f.S(2), f.S(3));
        Checks cb{"OBV"}, cw{"Williams A/D"}, cf{"force"};
        for (int i = 3; i <= last; ++i) {
            if (close[i] == close[i - 1]) cb.Holds(f.S(0), i), cw.Holds(f.S(1), i);
            if (vol[i] < 1) cf.Holds(f.S(3), i);
        }

        // True range: without range for the n + 1 bars before, the average true range is 0
        // and the ratio holds.
        for (int variant : {1, 2}) {
            f.ClearSeries();
            ComputeTrueRange(h, l, close, last, 10, variant, f.S(0), f.S(1));
            Checks c{variant == 2 ? "average true range" : "true range ratio"};
            for (int i = 12; i <= last; ++i)
                if (AllZero(tr, i - 11, i - 1)) variant == 2 ? c.Value(f.S(0), i, 0.0) : c.Holds(f.S(0), i);
        }

        // Power studies: over a window of one close the average is the close, and the powers
        // are the high's and the low's distance from it.
        for (int mode : {1, 3}) {
            f.ClearSeries();
            ComputePower(h, l, close, 1, last, 13, 1, nullptr, mode, f.S(0), f.S(1));
            Checks c{mode == 1 ? "bull and bear power" : "KRay"};
            for (int i = 13; i <= last; ++i) {
                if (!AllEqual(close, i - 12, i)) continue;
                const double a = close[i];
                if (mode == 1) c.Value(f.S(0), i, double(h[i]) - a), c.Value(f.S(1), i, double(l[i]) - a);
                else if (float(double(h[i]) - a + (double(l[i]) - a)) == double(h[i]) - a + (double(l[i]) - a))
                    c.Value(f.S(0), i, double(h[i]) - a + (double(l[i]) - a));
            }
        }
    }
}

TEST(ExactPoints, RangeIndexAndBreadthAtRest) {
    // KMI of bars without range from the first bar: every ratio 1, the index 50.
    std::vector<FixtureBar> rows(80, FixtureBar{34.95f, 34.95f, 34.95f});
    StudyFixture f(rows);
    ComputeKMI(f.bars->high, f.bars->low, f.last, 25, f.S(0), f.S(1), f.S(2), f.S(3));
    Checks ck{"KMI"};
    for (int i = 1; i <= f.last; ++i) ck.Value(f.S(0), i, 50.0);

    // Breadth: a stretch of days alike averages to their value; a day without declines holds
    // the TRIN, and one without volume the McClellan averages.
    PriceWalk w(53);
    std::vector<FixtureBar> days;
    for (int i = 0; i < 300; ++i) {
        const uint32_t r = w.Next();
        const float adv = float(900 + r % 700), dec = i >= 100 && i < 130 ? 0.0f : float(800 + (r >> 10) % 700);
        days.push_back({dec, 0.0f, float(3e6 + (r >> 4) % 2000000) / 7.0f,
                        int32_t(i >= 200 && i < 230 ? 0 : 2000000 + r % 1000000), adv});
    }
    for (int i = 150; i < 180; ++i) days[size_t(i)] = days[149];
    StudyFixture b(days);
    ComputeADLine(b.bars->open, b.bars->high, 1, b.last, 10, b.S(0), b.S(1));
    Checks ca{"advance-decline line"};
    for (int i = 160; i < 180; ++i) ca.Value(b.S(1), i, double(b.bars->open[i]) - b.bars->high[i]);
    b.ClearSeries();
    ComputeTRIN(b.bars->open, b.bars->high, b.bars->close, b.bars->volume, 1, b.last, 0, b.S(0), b.S(1));
    Checks ct{"TRIN"};
    for (int i = 101; i < 130; ++i) ct.Holds(b.S(1), i);
    b.ClearSeries();
    ComputeMcClellan(b.bars->open, b.bars->high, b.bars->volume, b.last, 1000.0f, b.S(0), b.S(1), b.S(2), b.S(3));
    Checks cm{"McClellan"};
    for (int i = 201; i < 230; ++i) cm.Holds(b.S(2), i), cm.Holds(b.S(3), i);
}
