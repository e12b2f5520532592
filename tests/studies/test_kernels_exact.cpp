// The fast kernels give bit for bit what the formulas give worked one bar at a time in single
// precision, with their exact points exact (see Flat and the rest below): long random charts
// with flat bars, zero closes and ties, against plain loops here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/processor.h"
#include "studies/chainstretches.h"
#include "studies/studykernels.h"

namespace {

struct Bars {
    std::vector<float> high, low, close;
    std::vector<int32_t> volume;
};

// A random walk of `n` bars in ticks of 0.125 with runs of equal closes, flat bars and,
// where asked, closes of zero.
Bars Walk(int n, uint32_t seed, bool zeros) {
    Bars b{std::vector<float>(kSeriesEntries, 0.0f), std::vector<float>(kSeriesEntries, 0.0f),
           std::vector<float>(kSeriesEntries, 0.0f), std::vector<int32_t>(kSeriesEntries, 0)};
    uint32_t x = seed;
    float c = 40.0f;
    for (int i = 1; i <= n; ++i) {
        x = x * 1664525u + 1013904223u;
        if ((x >> 28) < 12) c = std::max(0.125f, c + float(int(x >> 24 & 15) - 7) * 0.125f);
        const bool flat = (x & 63) == 5;
        b.close[size_t(i)] = zeros && (x & 31) == 7 ? 0.0f : c;
        b.high[size_t(i)] = flat ? c : c + float((x >> 8) % 5) * 0.125f;
        b.low[size_t(i)] = flat ? c : c - float((x >> 4) % 5) * 0.125f;
        b.volume[size_t(i)] = int32_t(x % 2000000);
    }
    return b;
}

void ExpectSame(const std::vector<float>& want, const std::vector<float>& got, const char* what) {
    for (size_t i = 0; i < want.size(); ++i) {
        uint32_t a, b;
        std::memcpy(&a, &want[i], 4);
        std::memcpy(&b, &got[i], 4);
        ASSERT_EQ(a, b) << what << " entry " << i << ": " << want[i] << " against " << got[i];
    }
}

std::vector<float> Series(float fill = 0.0f) { return std::vector<float>(kSeriesEntries, fill); }

// The exact points the formulas take exactly: a window of one value throughout is that
// value; 100 x a / b with a equal to b (finite, not zero) is 100; the index 100 x g / (g + l)
// is 100 without loss and 50 with g equal to l; the DX is 100 with one DI zero.
bool Flat(const float* v, int from, int to) {
    for (int j = from + 1; j <= to; ++j)
        if (!(v[j] == v[j - 1])) return false;
    return true;
}
float Hundredth(float a, float b) {
    return a == b && a != 0.0f && std::fabs(a) <= 3.4028235e38f ? 100.0f : 100.0f * a / b;
}
float Index(float g, float l) {
    if ((l == 0.0f || g == l) && g > 0.0f && g <= 3.4028235e38f) return l == 0.0f ? 100.0f : 50.0f;
    return 100.0f * g / (g + l);
}
float Dx(float p, float m) {
    const float sum = p + m;
    if ((p == 0.0f) != (m == 0.0f) && sum <= 3.4028235e38f) return 100.0f;
    return 100.0f * std::fabs(p - m) / sum;
}
// TRIX of one bar from its E3 and the one before (100 before bar 1: bar 1 is E3 itself).
float Trix(float e3, float previous, int bar) { return bar == 1 ? e3 : Hundredth(e3, previous); }

struct Case {
    int bars;
    uint32_t seed;
    bool zeros;
};
const Case kCases[] = {{2000, 1, false}, {2000, 7, true}, {1999, 3, false}, {37, 11, true}, {5, 2, false}};

}  // namespace

TEST(ExactKernels, WeightedAverage) {
    for (const Case& c : kCases)
        for (int16_t n : {int16_t(1), int16_t(2), int16_t(3), int16_t(7), int16_t(20), int16_t(50), int16_t(200)})
            for (int16_t first : {int16_t(1), int16_t(120), int16_t(c.bars - 1)}) {
                Bars b = Walk(c.bars, c.seed, c.zeros);
                std::vector<float> want = Series(-1.0f), got = Series(-1.0f);
                want[0] = got[0] = 0.0f;
                GetMovingAverage(b.close.data(), got.data(), n, 3, first, int16_t(c.bars));
                const int start = std::max(1, first - n - 1);
                const float divisor = float(double(n) * (double(n) + 1.0) / 2.0);
                for (int i = start + n; i <= c.bars; ++i) {
                    float sum = 0.0f;
                    for (int w = 1; w <= n; ++w) sum += float(w) * b.close[size_t(i - n + w)];
                    want[size_t(i)] = sum / divisor;
                }
                want[0] = float(start + n);
                ExpectSame(want, got, "weighted");
            }
}

// The eight-lane and four-lane weighted sums against one bar at a time, on closes strewn
// with values that show any change in the order of operations: signed zeros, infinities,
// the processor's NaN, subnormals, products that overflow and sums that cancel. Stretches
// of every length around the vector and block sizes, from the earliest bar and ending at
// the last; nothing outside the stretch is written.
TEST(ExactKernels, WeightedAverageLanesAgree) {
    uint32_t nanBits = 0xFFC00000u;  // what an invalid operation gives: every NaN here is alike
    float nan;
    std::memcpy(&nan, &nanBits, 4);
    const float odd[] = {-0.0f, 0.0f,   INFINITY, -INFINITY, nan,    1e-40f,      -3e-39f,
                         3e38f, -3e38f, 1e30f,    -1e30f,    1e-30f, 16777217.0f, -0.125f};
    Bars b = Walk(2000, 5, true);
    uint32_t x = 77;
    for (int i = 1; i <= 2000; ++i) {
        x = x * 1664525u + 1013904223u;
        if ((x >> 24) < 40) b.close[size_t(i)] = odd[(x >> 8) % (sizeof odd / sizeof *odd)];
        else if ((x >> 24) < 60) b.close[size_t(i)] = -b.close[size_t(i)];
    }
    // A stretch of zeros, one of negative zeros and one of subnormals: sums that stay there.
    for (int i = 300; i < 330; ++i) b.close[size_t(i)] = 0.0f;
    for (int i = 400; i < 430; ++i) b.close[size_t(i)] = -0.0f;
    for (int i = 500; i < 530; ++i) b.close[size_t(i)] = 1e-44f;
    const float* close = b.close.data();
    const int counts[] = {1, 2, 3, 7, 8, 9, 15, 47, 48, 49, 95, 96, 97, 100, 143, 191, 193, 1000};
    for (int n : {1, 2, 7, 20, 200})
        for (int from : {n, n + 3, 295, 397, 1500})
            for (int count : counts)
                for (bool toLast : {false, true}) {
                    const int to = toLast ? 2000 : std::min(2000, from + count - 1);
                    const int start = toLast ? std::max(from, 2000 - count + 1) : from;
                    if (start < n) continue;
                    const float divisor = float(double(n) * (double(n) + 1.0) / 2.0);
                    std::vector<float> want = Series(-1.0f), plain = want, wide = want;
                    for (int i = start; i <= to; ++i) {
                        float sum = 0.0f;
                        for (int w = 1; w <= n; ++w) sum += float(w) * close[i - n + w];
                        want[size_t(i)] = sum / divisor;
                        if (Flat(close, i - n + 1, i) && want[size_t(i)] != close[i]) want[size_t(i)] = close[i];
                    }
                    SCOPED_TRACE(testing::Message() << "n " << n << ", bars " << start << " to " << to);
                    WeightedAverageBars(close, plain.data(), n, start, to, false);
                    ExpectSame(want, plain, "four lanes");
                    if (!KWProcessorHasAvx2()) continue;
                    WeightedAverageBars(close, wide.data(), n, start, to, true);
                    ExpectSame(want, wide, "eight lanes");
                }
    if (!KWProcessorHasAvx2()) GTEST_SKIP() << "no eight-lane vectors on this processor";
}

TEST(ExactKernels, SimpleAndExponentialAverages) {
    for (const Case& c : kCases)
        for (int16_t n : {int16_t(1), int16_t(9), int16_t(20)}) {
            Bars b = Walk(c.bars, c.seed, c.zeros);
            std::vector<float> want = Series(-1.0f), got = Series(-1.0f);
            want[0] = got[0] = 0.0f;
            GetMovingAverage(b.close.data(), got.data(), n, 1, 1, int16_t(c.bars));
            float sum = 0.0f;
            for (int i = 1; i <= c.bars; ++i) {
                if (i < 1 + n) {
                    sum += b.close[size_t(i)];
                    want[size_t(i)] = sum / float(i);
                } else {
                    sum -= b.close[size_t(i - n)];
                    sum += b.close[size_t(i)];
                    want[size_t(i)] = sum / float(n);
                }
            }
            want[0] = 1.0f;
            ExpectSame(want, got, "simple");
            std::fill(got.begin(), got.end(), -1.0f);
            got[0] = 0.0f;
            GetMovingAverage(b.close.data(), got.data(), n, 2, 1, int16_t(c.bars));
            const double k = 2.0 / (double(n) + 1.0);
            float e = b.close[1];
            for (int i = 1; i <= c.bars; ++i) want[size_t(i)] = e = float(b.close[size_t(i)] * k + e * (1.0 - k));
            ExpectSame(want, got, "exponential");
        }
}

// The exponential average's guessed chain against EmaStep bar by bar, both builds of it, on
// sources made to catch every way the guess can miss: ties between two floats (periods whose
// factors are exact, each source a few float units from the last value, so the sum falls on
// a midpoint), walks across binades, values near float's largest and smallest normal ones
// and below them, signed zeros, infinities and the processor's NaN, and values strewn over
// the whole range. The ties the guess rounds the wrong way are counted, so the fixture is
// known to hold them.
TEST(ExactKernels, ExponentialAverageGuessesAgreeWithEachStep) {
    uint32_t nanBits = 0xFFC00000u;
    float nan;
    std::memcpy(&nan, &nanBits, 4);
    const float odd[] = {0.0f,           -0.0f,           INFINITY,      -INFINITY,      nan,     1e-45f, -1e-40f,
                         1.1754944e-38f, -1.1754942e-38f, 3.4028235e38f, -3.4028235e38f, 1.7e38f, 1e-30f, 64.0f};
    uint32_t x = 12345;
    auto next = [&x] { return x = x * 1664525u + 1013904223u; };
    auto anyFloat = [&] {  // every sign and exponent, subnormals and specials among them
        const uint32_t bits = next();
        float f;
        std::memcpy(&f, &bits, 4);
        return f != f ? nan : f;
    };
    int wrongTies = 0, steps = 0;
    for (int period : {1, 2, 3, 7, 15, 20, 26, 200})
        for (int kind = 0; kind < 6; ++kind)
            for (int round = 0; round < 12; ++round) {
                const double k = 2.0 / (double(period) + 1.0);
                std::vector<float> source = Series(), want = Series(-1.0f);
                const float scales[] = {1.0f, 64.0f, 3e38f, 2e-38f, 1e-41f, -0.001f};
                float v = 0.0f, walk = scales[round % 6];
                for (int i = 1; i <= 2000; ++i) {
                    const uint32_t r = next();
                    float s;
                    if (kind == 0) {  // a few float units from the last value: ties
                        const float base = i == 1 ? walk : v;
                        uint32_t bits;
                        std::memcpy(&bits, &base, 4);
                        bits += (r >> 28) - 8;
                        std::memcpy(&s, &bits, 4);
                    } else if (kind == 1) {  // a walk up and down across powers of two
                        walk = walk * (1.0f + float(int(r >> 24) - 128) / 512.0f);
                        s = walk;
                    } else if (kind == 2) {  // oscillating around one power of two
                        s = walk * ((r & 1) ? 1.0f + float(r >> 20) * 1e-7f : 1.0f - float(r >> 20) * 1e-7f);
                    } else if (kind == 3) {
                        s = anyFloat();
                    } else if (kind == 4) {  // mostly a walk, now and then an odd value
                        walk = walk * (1.0f + float(int(r >> 24) - 128) / 4096.0f);
                        s = (r & 15) == 3 ? odd[(r >> 4) % (sizeof odd / sizeof *odd)] : walk;
                    } else {  // stretches of zeros, of one value, and of halves of it
                        s = (i / 100) % 3 == 0 ? 0.0f : (i / 100) % 3 == 1 ? walk : walk / float(1 << (r & 7));
                    }
                    source[size_t(i)] = s;
                    if (i == 1) v = s;
                    const double exact = s * k + v * (1.0 - k);
                    uint64_t bits;
                    std::memcpy(&bits, &exact, 8);
                    if ((bits & 0x3FFFFFFF) == 0x10000000 && std::fabs(exact) > 1.2e-38 && std::fabs(exact) < 3e38)
                        ++wrongTies;
                    want[size_t(i)] = v = EmaStep(s, v, k);
                }
                SCOPED_TRACE(testing::Message() << "period " << period << ", kind " << kind << ", round " << round);
                for (bool fused : {false, true}) {
                    if (fused && !KWProcessorHasFma()) continue;
                    std::vector<float> got = Series(-1.0f);
                    ExponentialAverageBars(source.data(), got.data(), 2000, k, fused);
                    got[0] = want[0];
                    ExpectSame(want, got, fused ? "fused guesses" : "guesses");
                    steps += 2000;
                }
            }
    EXPECT_GT(wrongTies, 1000);
    EXPECT_GE(steps, 1000000);
}

// The MACD's and the TRIX's averages, one step at a time and side by side in lanes, on closes
// that make the lanes' guesses miss: factors of one half, where the sum of two floats of a
// few bits more than float's falls on ties; closes of every sign and exponent, zeros,
// infinities and the processor's NaN; lengths around the lags between the lanes; and for
// the MACD's stretches side by side, lengths around the least they take, a walk in cents
// and the same walk held level for runs of bars, on which averages that come from apart can
// settle a float unit or two apart and a stretch must be worked again; and closes of both
// signs far apart (whose averages cross zero, so that the products' rounding shows) held
// level for runs of bars.
TEST(ExactKernels, MACDAndTRIXAveragesOnClosesThatMissTheGuesses) {
    uint32_t nanBits = 0xFFC00000u;
    float nan;
    std::memcpy(&nan, &nanBits, 4);
    const float odd[] = {0.0f, -0.0f, INFINITY, -INFINITY, nan, 1e-45f, -1e-40f, 3.4028235e38f};
    const bool lanes = KWProcessorHasAvx2() && KWProcessorHasFma();
    uint32_t x = 4242;
    for (auto [a, b, s] : {std::tuple{3, 3, 3}, {1, 3, 3}, {12, 26, 9}, {5, 4, 30}})
        for (int kind = 0; kind < 6; ++kind)
            for (int bars : {1, 2, 6, 7, 8, 12, 13, 14, 700, 1624, 1999, 2000}) {
                std::vector<float> close = Series();
                float walk = 50.0f;
                for (int i = 1; i <= bars; ++i) {
                    x = x * 1664525u + 1013904223u;
                    uint32_t bits = kind == 0 ? 0x3F800000u + (x >> 8) + ((x & 1) << 23) : x;
                    float c;
                    std::memcpy(&c, &bits, 4);
                    if (kind == 2)
                        c = (x & 7) == 1 ? odd[(x >> 4) % (sizeof odd / sizeof *odd)] : float(x >> 12) * 0.001f;
                    if (kind >= 3 && (kind == 3 || (i / 150) % 3 != 2))
                        walk = std::max(1.0f, walk + float(int(x >> 24) - 128) / 100.0f);
                    if (kind >= 3) c = walk;
                    if (kind == 5) c = (i / 150) % 3 == 2 ? close[size_t(i - 1)] : float(int(x >> 15) - 65536) * 0.37f;
                    close[size_t(i)] = c != c ? nan : c;
                }
                const double ka = 2.0 / (a + 1.0), kb = 2.0 / (b + 1.0), ks = 2.0 / (s + 1.0);
                std::vector<float> want[3] = {Series(-1.0f), Series(-1.0f), Series(-1.0f)};
                float fast = close[1], slow = close[1], sig = 0.0f;
                for (int i = 1; i <= bars; ++i) {
                    fast = EmaStep(close[size_t(i)], fast, ka);
                    slow = EmaStep(close[size_t(i)], slow, kb);
                    const float line = fast - slow;
                    sig = EmaStep(line, i == 1 ? line : sig, ks);
                    want[1][size_t(i)] = line, want[2][size_t(i)] = sig, want[0][size_t(i)] = line - sig;
                }
                std::vector<float> wantTrix = Series(-1.0f), wantE3 = Series(-1.0f), wantSignal;
                float e1 = close[1], e2 = 0, e3 = 0, previous = 100.0f, value = 100.0f;
                for (int i = 1; i <= bars; ++i) {
                    e1 = EmaStep(close[size_t(i)], e1, ka);
                    e2 = EmaStep(e1, i == 1 ? e1 : e2, ka);
                    e3 = EmaStep(e2, i == 1 ? e2 : e3, ka);
                    if (previous != 0.0f) value = Trix(e3, previous, i);
                    wantTrix[size_t(i)] = value, wantE3[size_t(i)] = previous = e3;
                }
                wantSignal = wantE3;
                if (bars >= 2) {
                    wantSignal[1] = wantTrix[2];
                    for (int i = 2; i <= bars; ++i)
                        wantSignal[size_t(i)] = EmaStep(wantTrix[size_t(i)], wantSignal[size_t(i - 1)], ks);
                }
                for (bool inLanes : {false, true}) {
                    if (inLanes && !lanes) continue;
                    SCOPED_TRACE(testing::Message() << "periods " << a << " " << b << " " << s << ", kind " << kind
                                                    << ", bars " << bars << (inLanes ? ", lanes" : ""));
                    std::vector<float> got[3] = {Series(-1.0f), Series(-1.0f), Series(-1.0f)};
                    MacdAverages(close.data(), bars, ka, kb, ks, got[0].data(), got[1].data(), got[2].data(), inLanes);
                    for (int k = 0; k < 3; ++k) ExpectSame(want[k], got[k], "macd");
                    for (bool signalOn : {false, true}) {
                        std::vector<float> trix = Series(-1.0f), signal = Series(-1.0f);
                        TrixAverages(close.data(), bars, ka, ks, signalOn, trix.data(), signal.data(), inLanes);
                        ExpectSame(wantTrix, trix, "trix");
                        ExpectSame(signalOn ? wantSignal : wantE3, signal, signalOn ? "trix signal" : "smoothed price");
                    }
                }
            }
    if (!lanes) GTEST_SKIP() << "no vectors of four doubles with fused multiply-adds on this processor";
}

TEST(ExactKernels, RateOfChange) {
    for (const Case& c : kCases)
        for (int p : {-3, 0, 1, 10, 60})
            for (int first : {1, 40}) {
                Bars b = Walk(c.bars, c.seed, c.zeros);
                std::vector<float> want = Series(-1.0f), got = Series(-1.0f);
                EXPECT_EQ(ComputeROC(b.close.data(), first, c.bars, p, got.data()), first);
                if (first <= c.bars) want[size_t(first - 1)] = 100.0f;
                for (int i = first; i <= c.bars; ++i) {
                    const int j = i - p;
                    if (j < 1 || j > c.bars) want[size_t(i)] = 100.0f;
                    else if (b.close[size_t(j)] == 0.0f) want[size_t(i)] = want[size_t(i - 1)];
                    else want[size_t(i)] = Hundredth(b.close[size_t(i)], b.close[size_t(j)]);
                }
                ExpectSame(want, got, "roc");
            }
}

// Both paths, four bars at a time and one at a time, against the formulas; a period of one
// makes every flat bar a zero average, which holds the ratio before it.
TEST(ExactKernels, AverageTrueRangeAndTrueRangeRatio) {
    for (const Case& c : kCases)
        for (int n : {1, 10, 14, 33})
            for (int variant : {1, 2}) {
                Bars b = Walk(c.bars, c.seed, c.zeros);
                std::vector<float> want = Series(-1.0f), wantTr = Series();
                for (int i = 2; i <= c.bars; ++i)
                    wantTr[size_t(i)] = StudyTrueRange(b.high.data(), b.low.data(), b.close.data(), i);
                for (int i = n + 2; i <= c.bars; ++i) {
                    float sum = 0.0f;
                    for (int j = i - n; j <= i - 1; ++j) sum += wantTr[size_t(j)];  // the n before the bar
                    const float average = sum / float(n);
                    if (variant == 2) want[size_t(i)] = average;
                    else want[size_t(i)] = average == 0.0f ? want[size_t(i - 1)] : wantTr[size_t(i)] / average;
                }
                for (bool lanes : {false, true}) {
                    SCOPED_TRACE(testing::Message() << c.bars << " bars, n " << n << (lanes ? ", in lanes" : ""));
                    std::vector<float> got = Series(-1.0f), gotTr = Series();
                    TrueRangeBars(b.high.data(), b.low.data(), b.close.data(), c.bars, n, variant, got.data(),
                                  gotTr.data(), lanes);
                    ExpectSame(wantTr, gotTr, "true range");
                    ExpectSame(want, got, variant == 2 ? "average true range" : "true range ratio");
                }
            }
}

// %R eight and four bars at a time against one bar at a time, from first bars that leave
// every length of tail, on the walks and on a chart with flat windows and a close at the
// window's low throughout a stretch (-100 exactly).
TEST(ExactKernels, PercentRInVectors) {
    std::vector<std::pair<Bars, int>> charts;
    for (const Case& c : kCases) charts.emplace_back(Walk(c.bars, c.seed, c.zeros), c.bars);
    Bars b = Walk(2000, 17, false);
    for (int i = 300; i < 340; ++i) b.high[size_t(i)] = b.low[size_t(i)] = b.close[size_t(i)] = 12.5f;
    for (int i = 900; i < 960; ++i) b.close[size_t(i)] = b.low[size_t(i)] = 3.0f - float(i) * 0.001f;
    charts.emplace_back(b, 2000);
    for (const auto& [bars, count] : charts)
        for (int p : {1, 2, 3, 13, 40})
            for (int first : {1, 30, 1990, 1993, 1996, 1999}) {
                SCOPED_TRACE(testing::Message() << count << " bars, p " << p << ", first bar " << first);
                std::vector<float> want = Series(-1.0f);
                PercentRBars(bars.high.data(), bars.low.data(), bars.close.data(), first, count, p, want.data(), 1);
                for (int width : {4, 8}) {
                    if (width == 8 && !KWProcessorHasAvx2()) continue;
                    std::vector<float> got = Series(-1.0f);
                    PercentRBars(bars.high.data(), bars.low.data(), bars.close.data(), first, count, p, got.data(),
                                 width);
                    ExpectSame(want, got, width == 8 ? "%R, eight bars at a time" : "%R, four bars at a time");
                }
            }
    if (!KWProcessorHasAvx2()) GTEST_SKIP() << "no eight-lane vectors on this processor";
}

TEST(ExactKernels, RSIAndKSI) {
    for (const Case& c : kCases)
        for (int n : {1, 11, 14}) {
            Bars b = Walk(c.bars, c.seed, false);
            std::vector<float> got = Series(-1.0f), want = Series(-1.0f);
            ComputeRSI(b.close.data(), c.bars, n, got.data());
            float gain = 0, loss = 0;
            int i = 2;
            for (; i <= n + 1 && i <= c.bars; ++i) {
                const float d = b.close[size_t(i)] - b.close[size_t(i - 1)];
                if (d > 0.0f) gain += d;
                if (d < 0.0f) loss += -d;
                want[size_t(i)] = 0.0f;
            }
            if (n + 1 <= c.bars) {
                gain /= float(n);
                loss /= float(n);
                want[size_t(n + 1)] = (gain + loss == 0.0f) ? 50.0f : Index(gain, loss);
                for (i = n + 2; i <= c.bars; ++i) {
                    const float d = b.close[size_t(i)] - b.close[size_t(i - 1)];
                    if (d > 0.0f) {
                        gain = (float(n - 1) * gain + d) / float(n);
                        loss = float(n - 1) * loss / float(n);
                    } else {
                        loss = (float(n - 1) * loss - d) / float(n);
                        gain = float(n - 1) * gain / float(n);
                    }
                    // An unmoved close shrinks both averages alike: the index holds.
                    const bool holds = gain + loss == 0.0f || d == 0.0f;
                    want[size_t(i)] = holds ? want[size_t(i - 1)] : Index(gain, loss);
                }
            }
            ExpectSame(want, got, "rsi");
        }
}

// The carried averages cut into stretches side by side land on the plain chain's values bit
// for bit: with lanes that start too close to their stretch to settle (and are stepped again
// from the exact value), without a guess, on moves that jump a million-fold, run flat to zero,
// or hold a NaN or an infinity from one bar on; a chart too short for the stretches is left
// untouched.
TEST(ExactKernels, ChainStretchesLandOnThePlainChain) {
    if (!KWProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
    using chainstretches::Form;
    const float kNaN = std::nanf(""), kInf = INFINITY;
    struct Moves {
        const char* what;
        int jumpAt;
        float jump;
    };
    const Moves kMoves[] = {{"walk", 0, 1.0f},
                            {"million-fold", 900, 1e6f},
                            {"flat", 700, 0.0f},
                            {"nan", 1300, kNaN},
                            {"infinite", 400, kInf}};
    for (const Moves& m : kMoves)
        for (int n : {2, 11, 30})
            for (auto [settle, warm] : {std::pair{3 * n, 16 * n}, {1, 0}, {n, 8}})
                for (Form form : {Form::kAverage, Form::kWilderSum}) {
                    std::vector<float> moves(kSeriesEntries + 8, 0.0f);
                    uint32_t x = uint32_t(n * 7 + settle);
                    for (int b = 1; b < kSeriesEntries; ++b) {
                        x = x * 1664525u + 1013904223u;
                        float v = float(x >> 20) / 4096.0f;
                        if (m.jumpAt && b >= m.jumpAt)
                            v = m.jump == 0.0f ? 0.0f : b == m.jumpAt || m.jump == 1e6f ? v * m.jump : v;
                        moves[size_t(b)] = v;
                    }
                    const float fn = float(n), keep = fn - 1.0f, start = 3.5f;
                    std::vector<float> want = Series(-1.0f), got = Series(-1.0f);
                    float value = start;
                    for (int b = 5; b <= 2000; ++b) {
                        value = form == Form::kAverage ? (keep * value + moves[size_t(b)]) / fn
                                                       : value - value / fn + moves[size_t(b)];
                        want[size_t(b)] = value;
                    }
                    const float* const in[1] = {moves.data()};
                    float* const out[1] = {got.data()};
                    const bool ran = form == Form::kAverage ? chainstretches::ChainInStretches<Form::kAverage, 1>(
                                                                  in, 5, 2000, &start, keep, fn, settle, warm, out)
                                                            : chainstretches::ChainInStretches<Form::kWilderSum, 1>(
                                                                  in, 5, 2000, &start, keep, fn, settle, warm, out);
                    ASSERT_TRUE(ran) << m.what << " n " << n;
                    SCOPED_TRACE(::testing::Message() << m.what << " n " << n << " settle " << settle << " warm "
                                                      << warm << " form " << int(form));
                    ExpectSame(want, got, "chain");
                }
    // Too short: nothing written.
    std::vector<float> moves(kSeriesEntries + 8, 1.0f), got = Series(-1.0f);
    const float* const in[1] = {moves.data()};
    float* const out[1] = {got.data()};
    const float start = 0.0f;
    EXPECT_FALSE((chainstretches::ChainInStretches<Form::kAverage, 1>(in, 1, 300, &start, 10.0f, 11.0f, 33, 176, out)));
    ExpectSame(Series(-1.0f), got, "short chart");
}

// Three components in one call, each with moves of its own (a walk, a million-fold jump, a NaN
// from one bar on), land each on its own plain chain, whatever the last block's count of steps:
// charts ending on every bar of a block.
TEST(ExactKernels, ChainStretchesKeepTheirComponentsApart) {
    if (!KWProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
    using chainstretches::Form;
    const float kNaN = std::nanf("");
    std::vector<float> moves[3];
    for (int c = 0; c < 3; ++c) {
        moves[c].assign(kSeriesEntries + 8, 0.0f);
        uint32_t x = uint32_t(17 + c);
        for (int b = 1; b < kSeriesEntries; ++b) {
            x = x * 1664525u + 1013904223u;
            float v = float(x >> 20) / 4096.0f;
            if (c == 1 && b >= 1100) v *= 1e6f;
            if (c == 2 && b >= 1500) v = kNaN;
            moves[c][size_t(b)] = v;
        }
    }
    const float* const in[3] = {moves[0].data(), moves[1].data(), moves[2].data()};
    const int n = 11, settle = 3 * n, warm = 16 * n;
    const float fn = float(n), keep = fn - 1.0f, start[3] = {3.5f, 40.0f, 0.25f};
    for (int to = 1992; to <= 2000; ++to)
        for (Form form : {Form::kAverage, Form::kWilderSum}) {
            std::vector<float> want[3], got[3];
            for (int c = 0; c < 3; ++c) {
                want[c] = got[c] = Series(-1.0f);
                float value = start[c];
                for (int b = 5; b <= to; ++b) {
                    const float m = moves[c][size_t(b)];
                    value = form == Form::kAverage ? (keep * value + m) / fn : value - value / fn + m;
                    want[c][size_t(b)] = value;
                }
            }
            float* const out[3] = {got[0].data(), got[1].data(), got[2].data()};
            const bool ran = form == Form::kAverage ? chainstretches::ChainInStretches<Form::kAverage, 3>(
                                                          in, 5, to, start, keep, fn, settle, warm, out)
                                                    : chainstretches::ChainInStretches<Form::kWilderSum, 3>(
                                                          in, 5, to, start, keep, fn, settle, warm, out);
            ASSERT_TRUE(ran) << "to " << to;
            SCOPED_TRACE(::testing::Message() << "to " << to << " form " << int(form));
            ExpectSame(want[0], got[0], "walk");
            ExpectSame(want[1], got[1], "million-fold");
            ExpectSame(want[2], got[2], "nan");
        }
}

// The RSI through its stretches, and the directional movement through its stretches and its
// four lanes, give what their plain loops give, on the charts above and on charts whose closes
// jump, run flat for hundreds of bars, or hold a NaN.
TEST(ExactKernels, RSIAndDirectionalMovementStretchesAgreeWithTheirLoops) {
    const bool avx2 = KWProcessorHasAvx2();
    std::vector<std::pair<Bars, int>> charts;
    for (const Case& c : kCases) charts.emplace_back(Walk(c.bars, c.seed, c.zeros), c.bars);
    for (int kind = 0; kind < 3; ++kind) {
        Bars b = Walk(2000, 40u + uint32_t(kind), false);
        for (int i = 1; i <= 2000; ++i)
            for (std::vector<float>* field : {&b.high, &b.low, &b.close}) {
                float& f = (*field)[size_t(i)];
                if (kind == 0 && i >= 1200) f *= 4096.0f;          // a jump
                if (kind == 1 && i >= 500 && i < 1400) f = 40.0f;  // flat for 900 bars
                if (kind == 2 && i == 1500) f = std::nanf("");     // a NaN
            }
        charts.emplace_back(b, 2000);
    }
    for (const auto& [b, bars] : charts)
        for (int n : {1, 2, 11, 14, 40}) {
            SCOPED_TRACE(testing::Message() << bars << " bars, n " << n);
            if (avx2) {
                std::vector<float> want = Series(-1.0f), got = Series(-1.0f);
                ComputeRSIBars(b.close.data(), bars, n, want.data(), false);
                ComputeRSIBars(b.close.data(), bars, n, got.data(), true);
                ExpectSame(want, got, "rsi");
            }
            std::vector<float> w[4] = {Series(-1.0f), Series(-1.0f), Series(-1.0f), Series(-1.0f)};
            ComputeDMIBars(b.high.data(), b.low.data(), b.close.data(), bars, n, w[0].data(), w[1].data(), w[2].data(),
                           w[3].data(), 1);
            for (int width : {4, 8}) {
                if (width == 8 && !avx2) continue;
                std::vector<float> g[4] = {Series(-1.0f), Series(-1.0f), Series(-1.0f), Series(-1.0f)};
                ComputeDMIBars(b.high.data(), b.low.data(), b.close.data(), bars, n, g[0].data(), g[1].data(),
                               g[2].data(), g[3].data(), width);
                for (int k = 0; k < 4; ++k) ExpectSame(w[k], g[k], width == 8 ? "dmi, stretches" : "dmi, four lanes");
            }
        }
    if (!avx2) GTEST_SKIP() << "no AVX2 here";
}

// The ultimate oscillator's quotients, divided apart from the running sums, are the plain
// loop's; a flat stretch (every range sum zero for a while) holds the value before it.
TEST(ExactKernels, UltimateOscillator) {
    std::vector<std::pair<Bars, int>> charts;
    for (const Case& c : kCases) charts.emplace_back(Walk(c.bars, c.seed, c.zeros), c.bars);
    Bars flat = Walk(2000, 5, false);
    for (int i = 600; i < 660; ++i)
        for (std::vector<float>* field : {&flat.high, &flat.low, &flat.close}) (*field)[size_t(i)] = 40.0f;
    charts.emplace_back(flat, 2000);
    for (const auto& [b, bars] : charts) {
        std::vector<float> want = Series(-1.0f), wantTr = Series(-1.0f), wantBp = Series(-1.0f);
        std::vector<float> got = Series(-1.0f), gotTr = Series(-1.0f), gotBp = Series(-1.0f);
        ComputeUltimate(b.high.data(), b.low.data(), b.close.data(), bars, got.data(), gotTr.data(), gotBp.data());
        float bp7 = 0, tr7 = 0, bp14 = 0, tr14 = 0, bp28 = 0, tr28 = 0;
        for (int i = 2; i <= bars; ++i) {
            const float tr = StudyTrueRange(b.high.data(), b.low.data(), b.close.data(), i);
            const float bp = b.close[size_t(i)] - std::min(b.low[size_t(i)], b.close[size_t(i - 1)]);
            wantTr[size_t(i)] = tr, wantBp[size_t(i)] = bp;
            bp7 += bp, tr7 += tr, bp14 += bp, tr14 += tr, bp28 += bp, tr28 += tr;
            if (i > 8) bp7 -= wantBp[size_t(i - 7)], tr7 -= wantTr[size_t(i - 7)];
            if (i > 15) bp14 -= wantBp[size_t(i - 14)], tr14 -= wantTr[size_t(i - 14)];
            if (i > 29) bp28 -= wantBp[size_t(i - 28)], tr28 -= wantTr[size_t(i - 28)];
            if (i < 30) want[size_t(i)] = 0.0f;
            else if (tr7 == 0.0f || tr14 == 0.0f || tr28 == 0.0f) want[size_t(i)] = want[size_t(i - 1)];
            else want[size_t(i)] = 100.0f * (4.0f * bp7 / tr7 + 2.0f * bp14 / tr14 + bp28 / tr28) / 7.0f;
        }
        ExpectSame(want, got, "ultimate");
        ExpectSame(wantTr, gotTr, "true range");
        ExpectSame(wantBp, gotBp, "buying pressure");
    }
}

TEST(ExactKernels, DirectionalMovementAndOnBalanceVolume) {
    for (const Case& c : kCases)
        for (int n : {1, 2, 11}) {
            Bars b = Walk(c.bars, c.seed, c.zeros);
            std::vector<float> want[4] = {Series(-1.0f), Series(-1.0f), Series(-1.0f), Series(-1.0f)};
            float *adx = want[0].data(), *plusDI = want[1].data(), *minusDI = want[2].data(), *adxr = want[3].data();
            const float fn = float(n);
            float sTR = 0, sPlus = 0, sMinus = 0, dx = 0, dxSum = 0;
            for (int i = 2; i <= c.bars; ++i) {
                const float *high = b.high.data(), *low = b.low.data();
                const float tr = StudyTrueRange(high, low, b.close.data(), i);
                const float up = high[i] - high[i - 1], down = low[i] - low[i - 1];
                float plusDM = 0, minusDM = 0;
                if (up > 0 && down >= 0) plusDM = up;
                else if (up <= 0 && down < 0) minusDM = -down;
                else if (up > 0 && down < 0) {
                    if (up > -down) plusDM = up;
                    else if (-down > up) minusDM = -down;
                }
                if (i < n) {
                    sTR += tr, sPlus += plusDM, sMinus += minusDM;
                    continue;
                }
                sTR = sTR - sTR / fn + tr;
                sPlus = sPlus - sPlus / fn + plusDM;
                sMinus = sMinus - sMinus / fn + minusDM;
                // A bar that moved nothing (after the first smoothed one) shrinks the sums alike.
                const bool still = i > std::max(n, 2) && tr == 0.0f && plusDM == 0.0f && minusDM == 0.0f;
                if (sTR == 0.0f) {
                    plusDI[i] = plusDI[i - 1], minusDI[i] = minusDI[i - 1];
                } else {
                    plusDI[i] = still ? plusDI[i - 1] : Hundredth(sPlus, sTR);
                    minusDI[i] = still ? minusDI[i - 1] : Hundredth(sMinus, sTR);
                    const float sum = plusDI[i] + minusDI[i];
                    if (sum != 0.0f) dx = Dx(plusDI[i], minusDI[i]), dxSum += dx;
                }
                if (i < 2 * n) adx[i] = adx[i - 1];
                else if (i == 2 * n) adx[i] = dxSum / fn;
                else adx[i] = ((fn - 1.0f) * adx[i - 1] + dx) / fn;
                adxr[i] = (adx[i] + adx[i - n]) / 2.0f;
            }
            for (int width : {1, 4, 8}) {
                std::vector<float> got[4] = {Series(-1.0f), Series(-1.0f), Series(-1.0f), Series(-1.0f)};
                if (width == 8)
                    ComputeDMI(b.high.data(), b.low.data(), b.close.data(), c.bars, n, got[0].data(), got[1].data(),
                               got[2].data(), got[3].data());
                else
                    ComputeDMIBars(b.high.data(), b.low.data(), b.close.data(), c.bars, n, got[0].data(), got[1].data(),
                                   got[2].data(), got[3].data(), width);
                for (int k = 0; k < 4; ++k) ExpectSame(want[k], got[k], "dmi");
            }
        }
    // Small volumes take 32-bit running totals. Volumes at the limit of their field on a
    // steady rise or fall (totals far past 32 bits), or one volume just past the narrow
    // bound, must give the same figures.
    for (const Case& c : kCases)
        for (int32_t large : {0, 2147483600, -2147483600, 107374182}) {
            Bars b = Walk(c.bars, c.seed, c.zeros);
            if (large == 107374182) b.volume[size_t(c.bars)] = large;
            else if (large != 0)
                for (int i = 1; i <= c.bars; ++i) b.close[size_t(i)] = float(i), b.volume[size_t(i)] = large;
            std::vector<float> want = Series(-1.0f);
            int64_t total = 0;
            for (int i = 2; i <= c.bars; ++i) {
                if (b.close[size_t(i)] > b.close[size_t(i - 1)]) total += b.volume[size_t(i)] / 100;
                if (b.close[size_t(i)] < b.close[size_t(i - 1)]) total -= b.volume[size_t(i)] / 100;
                want[size_t(i)] = float(total);
            }
            for (bool wide : {false, true}) {
                if (wide && !KWProcessorHasAvx2()) continue;
                std::vector<float> got = Series(-1.0f);
                ComputeOBVBars(b.close.data(), b.volume.data(), c.bars, got.data(), wide);
                ExpectSame(want, got, wide ? "obv, eight bars at a time" : "obv, four bars at a time");
            }
        }
}

// %K from the windows' extremes in vectors of eight and of four bars against the block
// extremes one bar at a time: random walks with flat bars, runs of flat windows and ties,
// then the same strewn with values where the order of comparison could show: zeros of both
// signs, infinities, subnormals and (which send the vectors back to the block extremes) NaN.
// Periods around the powers of two, stretches of every length around the vector widths.
TEST(ExactKernels, StochasticsKInVectors) {
    uint32_t nanBits = 0xFFC00000u;
    float nan;
    std::memcpy(&nan, &nanBits, 4);
    const float odd[] = {0.0f, -0.0f, INFINITY, -INFINITY, 1e-40f, -1e-40f, 3e38f, -3e38f};
    for (int kind = 0; kind < 4; ++kind) {
        Bars b = Walk(2000, 9 + uint32_t(kind), kind == 1);
        uint32_t x = 31;
        for (int i = 1; i <= 2000; ++i) {
            x = x * 1664525u + 1013904223u;
            float* bar[] = {&b.high[size_t(i)], &b.low[size_t(i)], &b.close[size_t(i)]};
            if (kind == 0 && i >= 700 && i < 760) *bar[0] = *bar[1] = *bar[2] = 12.5f;  // flat windows
            if (kind >= 2 && (x >> 24) < 24) *bar[(x >> 4) % 3] = odd[(x >> 8) % (sizeof odd / sizeof *odd)];
            if (kind == 3 && (x >> 24) < 6 && i > 1900) *bar[(x >> 4) % 3] = nan;
        }
        for (int n : {1, 2, 3, 4, 5, 7, 8, 9, 13, 16, 17, 64, 250, 1999})
            for (int from : {n + 1, n + 6, 1400, 1991})
                for (int count : {1, 3, 4, 5, 8, 9, 15, 17, 2000}) {
                    const int first = std::max(from, n + 1), last = std::min(2000, first + count - 1);
                    if (first > last) continue;
                    SCOPED_TRACE(testing::Message()
                                 << "kind " << kind << ", n " << n << ", bars " << first << " to " << last);
                    std::vector<float> want = Series(-1.0f);
                    StochasticsK(b.high.data(), b.low.data(), b.close.data(), first, last, n, want.data(), 1);
                    for (int width : {4, 8}) {
                        if (width == 8 && !KWProcessorHasAvx2()) continue;
                        std::vector<float> got = Series(-1.0f);
                        StochasticsK(b.high.data(), b.low.data(), b.close.data(), first, last, n, got.data(), width);
                        ExpectSame(want, got, width == 8 ? "%K, eight bars at a time" : "%K, four bars at a time");
                    }
                }
    }
    if (!KWProcessorHasAvx2()) GTEST_SKIP() << "no eight-lane vectors on this processor";
}

// Both smoothings of the smoothed stochastics, seeds included, for %D and slow %D periods
// alike or apart; zero closes put %K below zero, which the whole-number steps do not take.
// Besides the random walks, charts of steady falls, rises and level stretches: %K stays at
// 0, 100 or 50 for runs of bars, on which a smoothing that comes from below settles a
// little short of the right value (every whole number up to a period below the run's value
// repeats itself), for runs shorter and longer than the stretches of bars that are
// smoothed side by side.
TEST(ExactKernels, SmoothedStochasticsBothLines) {
    std::vector<std::pair<Bars, int>> charts;
    for (const Case& c : kCases) charts.push_back({Walk(c.bars, c.seed, c.zeros), c.bars});
    for (int run : {90, 150, 700}) {
        // A fall, a rise, a level stretch (%K 50) and so on, each `run` bars long.
        Bars b = Walk(2000, 5, false);
        float c = 500.0f;
        for (int i = 1; i <= 2000; ++i) {
            const int phase = (i / run) % 3;
            c += phase == 0 ? -0.25f : phase == 1 ? 0.25f : 0.0f;
            b.high[size_t(i)] = phase == 1 ? c : c + 1.0f;
            b.low[size_t(i)] = phase == 0 ? c : c - 1.0f;
            b.close[size_t(i)] = c;
        }
        charts.push_back({b, 2000});
    }
    for (const auto& [b, bars] : charts)
        for (auto [p2, p3] : {std::pair{3, 3}, {2, 7}, {7, 2}, {1, 5}, {8, 8}, {13, 1}}) {
            std::vector<float> k = Series(), d = Series(-1.0f), slow = Series(-1.0f);
            const int first = ComputeStochastics({.high = b.high.data(),
                                                  .low = b.low.data(),
                                                  .close = b.close.data(),
                                                  .first = 1,
                                                  .last = bars,
                                                  .kPeriod = 13,
                                                  .dPeriod = p2,
                                                  .slowPeriod = p3,
                                                  .variant = 0,
                                                  .k = k.data(),
                                                  .d = d.data(),
                                                  .slowD = slow.data()});
            if (first > bars) continue;
            std::vector<float> wantD = d, wantSlow = slow;
            // Whole numbers toward zero, a zero always +0.
            auto whole = [](float x) { return std::trunc(x) + 0.0f; };
            auto smooth = [&](const std::vector<float>& src, int p, std::vector<float>& dst) {
                float seed = 0.0f;
                for (int j = first; j <= std::min(first + p - 1, bars); ++j) seed += src[size_t(j)];
                dst[size_t(first)] = whole(seed / float(p));
                for (int i = first + 1; i <= bars; ++i)
                    dst[size_t(i)] = whole((float(p - 1) * dst[size_t(i - 1)] + src[size_t(i)]) / float(p));
            };
            smooth(k, p2, wantD);
            smooth(wantD, p3, wantSlow);
            SCOPED_TRACE(testing::Message() << bars << " bars, periods " << p2 << " and " << p3);
            ExpectSame(wantD, d, "%D");
            ExpectSame(wantSlow, slow, "slow %D");
        }
}

// The simple form of both lines: each the whole-number mean of the last p values, here
// summed window by window as written, on random walks with zero closes (%K below zero).
TEST(ExactKernels, SimpleStochasticsBothLines) {
    for (const Case& c : kCases)
        for (auto [p2, p3] : {std::pair{3, 3}, {2, 7}, {1, 5}, {13, 1}, {40, 40}}) {
            Bars b = Walk(c.bars, c.seed, c.zeros);
            std::vector<float> k = Series(), d = Series(), slow = Series();
            const int first = ComputeStochastics({.high = b.high.data(),
                                                  .low = b.low.data(),
                                                  .close = b.close.data(),
                                                  .first = 1,
                                                  .last = c.bars,
                                                  .kPeriod = 13,
                                                  .dPeriod = p2,
                                                  .slowPeriod = p3,
                                                  .variant = 1,
                                                  .k = k.data(),
                                                  .d = d.data(),
                                                  .slowD = slow.data()});
            std::vector<float> wantD = Series(), wantSlow = Series();
            auto mean = [&](const std::vector<float>& src, int p, std::vector<float>& dst) {
                for (int i = first + p - 1; i <= c.bars; ++i) {
                    int32_t sum = 0;
                    for (int j = i - p + 1; j <= i; ++j) sum += int32_t(src[size_t(j)]);
                    dst[size_t(i)] = float(sum / p);
                }
            };
            mean(k, p2, wantD);
            mean(wantD, p3, wantSlow);
            SCOPED_TRACE(testing::Message() << c.bars << " bars, periods " << p2 << " and " << p3);
            ExpectSame(wantD, d, "%D");
            ExpectSame(wantSlow, slow, "slow %D");
        }
}

// MACD and TRIX (with its signal line and without) as three single-precision averages each,
// every one seeded with its own first value; the signal clears whatever lies past the last bar,
// and the MACD's three series are written whole (the pane procedure clears nothing first).
TEST(ExactKernels, MACDAndTRIX) {
    auto step = [](float x, float previous, int n) {
        const double k = 2.0 / (double(n) + 1.0);
        return float(x * k + previous * (1.0 - k));
    };
    for (const Case& c : kCases) {
        Bars b = Walk(c.bars, c.seed, false);
        const float* close = b.close.data();
        std::vector<float> got[3] = {Series(-1.0f), Series(-1.0f), Series(-1.0f)};
        std::vector<float> want[3] = {Series(0.0f), Series(0.0f), Series(0.0f)};
        ComputeMACD(close, c.bars, 12, 26, 9, got[0].data(), got[1].data(), got[2].data());
        float fast = close[1], slow = close[1], sig = 0.0f;
        for (int i = 1; i <= c.bars; ++i) {
            fast = step(close[i], fast, 12);
            slow = step(close[i], slow, 26);
            const float line = fast - slow;
            sig = step(line, i == 1 ? line : sig, 9);
            want[1][size_t(i)] = line, want[2][size_t(i)] = sig, want[0][size_t(i)] = line - sig;
        }
        want[1][0] = want[2][0] = 1.0f;
        for (int k = 0; k < 3; ++k) ExpectSame(want[k], got[k], "macd");
        // No bars: the series an earlier chart left are zeros, markers too.
        ComputeMACD(close, 0, 12, 26, 9, got[0].data(), got[1].data(), got[2].data());
        for (int k = 0; k < 3; ++k) ExpectSame(Series(0.0f), got[k], "macd of no bars");

        for (bool signalOn : {false, true}) {
            std::vector<float> trix = Series(-1.0f), signal = Series(-1.0f), wantTrix = trix, wantSignal = signal;
            ComputeTRIX(close, c.bars, 9, 12, signalOn, trix.data(), signal.data());
            float e1 = close[1], e2 = 0, e3 = 0, previous = 100.0f, value = 100.0f;
            for (int i = 1; i <= c.bars; ++i) {
                e1 = step(close[i], e1, 9);
                e2 = step(e1, i == 1 ? e1 : e2, 9);
                e3 = step(e2, i == 1 ? e2 : e3, 9);
                if (previous != 0.0f) value = Trix(e3, previous, i);
                wantTrix[size_t(i)] = value, wantSignal[size_t(i)] = previous = e3;
            }
            wantTrix[0] = wantSignal[0] = 100.0f;
            if (signalOn) {
                std::fill(wantSignal.begin(), wantSignal.end(), 0.0f);
                if (c.bars >= 2) {
                    wantSignal[1] = wantTrix[2];
                    for (int i = 2; i <= c.bars; ++i)
                        wantSignal[size_t(i)] = step(wantTrix[size_t(i)], wantSignal[size_t(i - 1)], 12);
                    wantSignal[0] = 1.0f;
                }
            }
            ExpectSame(wantTrix, trix, "trix");
            ExpectSame(wantSignal, signal, signalOn ? "trix signal" : "smoothed price");
        }
    }
}
