// Momentum oscillators: stochastics, the RSI with its one-sided KSI variant, Williams %R and
// the ultimate oscillator, computed over the chart's high, low and close arrays.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include <immintrin.h>

#include "platform/processor.h"
#include "studies/chainstretches.h"
#include "studies/studykernels.h"

namespace {

// Highest high and lowest low of bars i - n + 1 .. i (never below bar 1) for each i in
// from .. to. Block prefix and suffix extremes (blocks of n bars from the first bar read):
// a window spans at most two blocks, so three comparisons per bar whatever the period.
void SlideHighLow(const float* high, const float* low, int from, int to, int n, float* hh, float* ll) {
    const int base = std::max(1, from - n + 1);
    float preH[kSeriesEntries], preL[kSeriesEntries], sufH[kSeriesEntries], sufL[kSeriesEntries];
    for (int b = base; b <= to; b += n) {
        const int e = std::min(b + n - 1, to);
        // The running extremes stay in registers: read back from the arrays, each step
        // became a compare and a branch, which a fresh chart mispredicts half the time.
        float h = preH[b] = high[b], l = preL[b] = low[b];
        for (int j = b + 1; j <= e; ++j) {
            preH[j] = h = std::max(h, high[j]);
            preL[j] = l = std::min(l, low[j]);
        }
        h = sufH[e] = high[e];
        l = sufL[e] = low[e];
        for (int j = e - 1; j >= b; --j) {
            sufH[j] = h = std::max(h, high[j]);
            sufL[j] = l = std::min(l, low[j]);
        }
    }
    for (int i = from; i <= to; ++i) {
        const int w = i - n + 1;
        if (w < base) {  // the window is clipped at bar 1: all of it lies in the first block
            hh[i] = preH[i];
            ll[i] = preL[i];
        } else {
            hh[i] = std::max(sufH[w], preH[i]);
            ll[i] = std::min(sufL[w], preL[i]);
        }
    }
}

// Truncation toward zero by conversion (the baseline instruction set has no rounding
// instruction, and std::trunc becomes a call); huge values keep std::trunc.
float TruncWhole(float x) { return std::fabs(x) < 2147483648.0f ? float(int32_t(x)) : std::trunc(x); }

// %K is whole, and where the quotient itself is a whole number that number is %K: a close at
// the window's high is 100, not 99. The product and the quotient are rounded each, so the
// float quotient can fall a unit short of a whole number and truncate to the one below; a
// quotient that close to the next whole number away from zero is put to the exact test, in
// double, where the differences of the prices and their products are exact. Everywhere
// else the truncated float quotient stands.
constexpr float kShortOfWhole = 0x1p-18f;  // relative: some 30 units of the rounding

// q is the float quotient; its sign picks the next whole number.
float ExactWholeK(float q, float close, float hh, float ll) {
    const float whole = TruncWhole(q), next = whole + (q < 0.0f ? -1.0f : 1.0f);
    if (!(std::fabs(next - q) <= std::fabs(next) * kShortOfWhole)) return whole;
    const double num = 100.0 * (double(close) - double(ll)), den = double(hh) - double(ll);
    return num == double(next) * den ? next : whole;
}
float PercentKOf(float close, float hh, float ll) {
    return ExactWholeK(100.0f * (close - ll) / (hh - ll), close, hh, ll);
}

// The vector forms below take a reference or a pointer, never a 32-byte vector by value:
// outside AVX code that would change the calling convention.
template <typename V>
using MaskOf = decltype(V{} > V{});  // a lane comparison's vector

// The lanes of a comparison as bits, lane 0 lowest: their sign bits four at once. Eight lanes
// are taken as two halves: clang refuses an AVX builtin in an always-inline function that is
// not itself compiled for AVX, whatever it is inlined into.
template <typename M>
[[gnu::always_inline]] inline unsigned LaneBits(const M& m) {
    if constexpr (sizeof(M) == 32)
        return unsigned(__builtin_ia32_movmskps(__v4sf(__builtin_shufflevector(m, m, 0, 1, 2, 3)))) |
               unsigned(__builtin_ia32_movmskps(__v4sf(__builtin_shufflevector(m, m, 4, 5, 6, 7)))) << 4;
    else return unsigned(__builtin_ia32_movmskps(__v4sf(m)));
}

// The larger highs and the smaller lows, lane by lane.
template <typename V>
[[gnu::always_inline]] inline void LargerSmaller(V& high, V& low, const V& high2, const V& low2) {
    using M = MaskOf<V>;
    const M up = high2 > high, down = low2 < low;
    high = (V)(((M)high2 & up) | ((M)high & ~up));
    low = (V)(((M)low2 & down) | ((M)low & ~down));
}

// One round over entries lo .. to of hh and ll: each takes in the entry `span` below it,
// read from the bars themselves in the first round (then `unordered` collects their NaNs).
template <typename V, bool kFirst>
[[gnu::always_inline]] inline void ExtremesRound(const float* high, const float* low, float* hh, float* ll, int lo,
                                                 int to, int span, MaskOf<V>& unordered) {
    constexpr int kWidth = int(sizeof(V) / sizeof(float));
    const float* h = kFirst ? high : hh;
    const float* l = kFirst ? low : ll;
    int j = to - kWidth + 1;
    for (; j >= lo; j -= kWidth) {
        V a, b, c, d;
        LoadVector(a, h + j);
        LoadVector(b, l + j);
        LoadVector(c, h + j - span);
        LoadVector(d, l + j - span);
        if constexpr (kFirst) unordered |= (a != a) | (b != b) | (c != c) | (d != d);
        LargerSmaller(a, b, c, d);
        StoreVector(hh + j, a);
        StoreVector(ll + j, b);
    }
    for (j += kWidth - 1; j >= lo; --j) {
        float a = h[j], b = l[j];
        const float c = h[j - span], d = l[j - span];
        if constexpr (kFirst)
            if (a != a || b != b || c != c || d != d) unordered[0] = -1;
        a = c > a ? c : a;
        b = d < b ? d : b;
        hh[j] = a;
        ll[j] = b;
    }
}

// The extremes of whole windows of n bars (bars i - n + 1 .. i for i in from .. to, with
// from - n + 1 >= 1), a vector of bars at a time: after round r, entry j of hh holds the
// highest of the 2^r highs ending at bar j (ll likewise); two spans of the largest power of
// two not above n, ending at i and at i - n + 2^r, then cover the window. Each round goes
// down the bars in place: an entry reads only itself and entries below it, which that round
// has not yet written. Without NaN among the bars every order of comparison gives the same
// extremes (a zero may come out with either sign, which the %K formula cannot tell apart:
// it takes differences of the extremes, and whole numbers of them); a NaN makes the order
// matter, and the caller then takes the block extremes. Returns false where it found one.
template <typename V>
[[gnu::always_inline]] inline bool WindowExtremes(const float* high, const float* low, int from, int to, int n,
                                                  float* hh, float* ll) {
    const int base = from - n + 1;
    if (n == 1) {
        for (int i = from; i <= to; ++i) hh[i] = high[i], ll[i] = low[i];
        return true;
    }
    MaskOf<V> unordered{};
    ExtremesRound<V, true>(high, low, hh, ll, base + 1, to, 1, unordered);
    if (AnyLane(unordered)) return false;
    int span = 2;
    for (; 2 * span <= n; span *= 2)
        ExtremesRound<V, false>(high, low, hh, ll, base + 2 * span - 1, to, span, unordered);
    if (span < n) ExtremesRound<V, false>(high, low, hh, ll, from, to, n - span, unordered);
    return true;
}

// What SmoothWholeTwice asks of the %K it smooths: the largest value (at least 0) and whether
// every value is 0 or more (not a number is not), gathered as %K is worked out.
struct KSpan {
    float largest = 0.0f;
    bool whole = true;
    void Take(float v) {
        largest = v > largest ? v : largest;
        whole &= v >= 0.0f;
    }
};

// %K of bars from .. to from the extremes, a vector of bars at a time, each lane with the
// scalar operations. Truncation toward zero is TruncWhole's: the conversion where |value| <
// 2^31, else the value itself, which is then whole already (or not a number). A flat window
// (highest equal to lowest) repeats the bar before, and a quotient just short of a whole
// number takes the exact test of ExactWholeK: whether a group of eight vectors holds either is
// gathered in a vector, and only such a group is gone through again, bar by bar and in order
// (few are: prices in binary fractions give exact quotients).
template <typename V>
[[gnu::always_inline]] inline void PercentK(const float* close, const float* hh, const float* ll, int from, int to,
                                            float* k, KSpan& span) {
    using M = MaskOf<V>;
    constexpr int kWidth = int(sizeof(V) / sizeof(float)), kGroup = 8 * kWidth;
    // One bar of a group gone through again, in order.
    auto again = [&](int bar) {
        k[bar] = hh[bar] == ll[bar] ? k[bar - 1] : PercentKOf(close[bar], hh[bar], ll[bar]);
        span.Take(k[bar]);
    };
    int i = from;
    while (i + kWidth - 1 <= to) {
        const int group = i;
        M odd{}, below{};
        V top{};
        for (; i + kWidth - 1 <= to && i < group + kGroup; i += kWidth) {
            V c, h, l;
            LoadVector(c, close + i);
            LoadVector(h, hh + i);
            LoadVector(l, ll + i);
            const V q = 100.0f * (c - l) / (h - l);
            const M small = (V)((M)q & 0x7FFFFFFF) < 2147483648.0f;
            const M truncated = __builtin_convertvector((V)((M)q & small), M);
            const V whole = __builtin_convertvector(truncated, V);
            const V value = (V)(((M)whole & small) | ((M)q & ~small));
            StoreVector(k + i, value);
            const M up = value > top;
            top = (V)(((M)value & up) | ((M)top & ~up));
            below |= ~(value >= 0.0f);
            // A flat window, or a quotient near the next whole number away from zero: q moved
            // away from zero by twice ExactWholeK's reach truncates to another whole number
            // (every lane it tests, with room to spare; beyond 2^31 a lane is taken too).
            odd |= (h == l) | (__builtin_convertvector(q * (1.0f + 2.0f * kShortOfWhole), M) != truncated);
        }
        if (__builtin_expect(LaneBits(odd) != 0, 0)) {
            for (int bar = group; bar < i; ++bar) again(bar);
            continue;
        }
        for (int lane = 0; lane < kWidth; ++lane) span.largest = std::max(span.largest, top[lane]);
        span.whole &= LaneBits(below) == 0;
    }
    for (; i <= to; ++i) again(i);
}

// AVX2 alone, never FMA: nothing here may be fused.
__attribute__((target("avx2"))) bool StochasticsKWide(const float* high, const float* low, const float* close,
                                                      int first, int last, int n, float* k, float* hh, float* ll,
                                                      KSpan& span) {
    if (!WindowExtremes<Lanes8>(high, low, first, last, n, hh, ll)) return false;
    PercentK<Lanes8>(close, hh, ll, first, last, k, span);
    return true;
}

// %D from %K (or slow %D from %D): integer mean over p bars. The sum of each window is
// carried from the one before, each value taken in and let go once, in 32-bit arithmetic
// that wraps as the window's own sum would.
void SmoothSimple(const float* src, int first, int last, int p, float* dst) {
    if (first + p - 1 > last) return;
    uint32_t sum = 0;
    for (int j = first; j < first + p - 1; ++j) sum += uint32_t(int32_t(src[j]));
    for (int i = first + p - 1; i <= last; ++i) {
        sum += uint32_t(int32_t(src[i]));
        dst[i] = float(int32_t(sum) / p);
        sum -= uint32_t(int32_t(src[i - p + 1]));
    }
}

// The smoothed form: seeded with the truncated mean of the first p values (bars past the
// last one are not read), then trunc(((p - 1) x previous + value) / p) per bar. While every
// |value| x p stays below 2^24 the single-precision quotient of those whole numbers equals
// the integer quotient, so the chain runs in integers with a reciprocal multiply instead of
// a division per bar; anything larger takes the float steps as written.
void SmoothWhole(const float* src, int first, int last, int p, float* dst) {
    float seed = 0.0f;
    for (int j = first; j <= std::min(first + p - 1, last); ++j) seed += src[j];
    dst[first] = TruncWhole(seed / float(p));
    float largest = std::fabs(dst[first]);
    for (int i = first + 1; i <= last; ++i) largest = std::max(largest, std::fabs(src[i]));
    if (!(largest * float(p) < 16777216.0f) || p >= 65536) {
        for (int i = first + 1; i <= last; ++i) dst[i] = TruncWhole((float(p - 1) * dst[i - 1] + src[i]) / float(p));
        return;
    }
    // floor(a x m / 2^40) = floor(a / p) for 0 <= a, a x p < 2^40, with m = ceil(2^40 / p);
    // a < 2^24 keeps a x m below 2^64.
    const uint64_t m = ((uint64_t(1) << 40) + uint64_t(p) - 1) / uint64_t(p);
    float smallest = dst[first];
    for (int i = first + 1; i <= last; ++i) smallest = std::min(smallest, src[i]);
    if (smallest >= 0.0f) {  // the usual case: only a multiply, an add and a shift per step
        const uint64_t mKeep = uint64_t(p - 1) * m;
        uint64_t previous = uint64_t(dst[first]);
        for (int i = first + 1; i <= last; ++i) {
            previous = (previous * mKeep + uint64_t(src[i]) * m) >> 40;
            dst[i] = float(previous);
        }
        return;
    }
    int64_t previous = int64_t(dst[first]);
    for (int i = first + 1; i <= last; ++i) {
        const int64_t a = int64_t(p - 1) * previous + int64_t(src[i]);
        const int64_t q = int64_t((uint64_t(a < 0 ? -a : a) * m) >> 40);
        previous = a < 0 ? -q : q;
        dst[i] = float(previous);
    }
}

// The two chains of SmoothWholeTwice for bars from `from` on, eight stretches of the bars
// side by side (AVX2): each step of a smoothing is a mean of the step before and the new
// value, so a chain started from a wrong value soon runs into the right one, and stays on
// it. Lane L starts at bar from + L x S from the values at bar from - 1 and runs kWarm bars
// before its own stretch of S bars; lane 0 starts right. Each lane's values at the bar
// before its stretch are then checked against the end of the stretch before it (mended
// first), and where they differ the stretch is worked again one bar at a time from the
// right values, until it meets the lane's. So the values are the chains' own whatever the
// bars, and only bars that hold a chain away from the right one cost the steps twice.
// The quotients take a multiply and a shift sized for 32 x 32-bit multiplies:
// floor(a x m / 2^s) = floor(a / p) for 0 <= a < 2^24, s = 24 + the bit length of p and
// m = ceil(2^s / p), with (p - 1) x m below 2^32 for the periods taken here. Returns the
// first bar left, with both chains' values at the bar before it.
constexpr int kSmoothLanesPeriod = 8;
constexpr int kWarm = 64;  // a multiple of 8

// The whole-number steps of both smoothings (as in SmoothWhole): m = ceil(2^40 / p) and
// keep = (p - 1) x m for the periods p2 of %D and p3 of slow %D.
struct WholeSteps {
    uint64_t m2, keep2, m3, keep3;

    // Both chains one bar on, %D taking the %K value k and slow %D the new %D.
    void Next(uint64_t& d, uint64_t& slow, float k) const {
        d = (d * keep2 + uint64_t(k) * m2) >> 40;
        slow = (slow * keep3 + d * m3) >> 40;
    }
};

__attribute__((target("avx2"))) int SmoothWholeLanes(const float* k, int from, int last, int p2, int p3,
                                                     const WholeSteps& steps40, uint64_t& previousD,
                                                     uint64_t& previousSlow, float* d, float* slowD) {
    const int stretch = ((last - from + 1 - kWarm) / 8) & ~7;  // S, a multiple of 8
    if (stretch < 32) return from;
    const int steps = kWarm + stretch;
    auto shiftFor = [](int p) { return 24 + (32 - __builtin_clz(uint32_t(p))); };
    const int s2 = shiftFor(p2), s3 = shiftFor(p3);
    const uint32_t m2 = uint32_t(((uint64_t(1) << s2) + uint64_t(p2) - 1) / uint64_t(p2));
    const uint32_t m3 = uint32_t(((uint64_t(1) << s3) + uint64_t(p3) - 1) / uint64_t(p3));
    // Step t of lane L is bar from + L x S + t; each row holds one step of all eight lanes.
    alignas(32) uint32_t shares[kSeriesEntries + 8 * kWarm];
    alignas(32) uint32_t rowsD[kSeriesEntries + 8 * kWarm];
    alignas(32) uint32_t rowsSlow[kSeriesEntries + 8 * kWarm];
    int starts[8];
    for (int lane = 0; lane < 8; ++lane) starts[lane] = from + lane * stretch;
    for (int t = 0; t < steps; t += 8) {
        __m256 block[8];
        chainstretches::LoadTurned(k, starts, t, block);
        for (int j = 0; j < 8; ++j)
            _mm256_store_si256(reinterpret_cast<__m256i*>(shares + 8 * (t + j)), _mm256_cvttps_epi32(block[j]));
    }
    // Even lanes in the low halves of one vector, odd lanes in another.
    const __m256i mul2 = _mm256_set1_epi64x(m2), mul3 = _mm256_set1_epi64x(m3);
    const __m256i keep2 = _mm256_set1_epi64x(int64_t(uint64_t(p2 - 1) * m2));
    const __m256i keep3 = _mm256_set1_epi64x(int64_t(uint64_t(p3 - 1) * m3));
    const __m256i shift2 = _mm256_set1_epi64x(s2), shift3 = _mm256_set1_epi64x(s3);
    __m256i dEven = _mm256_set1_epi64x(int64_t(previousD)), dOdd = dEven;
    __m256i slowEven = _mm256_set1_epi64x(int64_t(previousSlow)), slowOdd = slowEven;
    for (int t = 0; t < steps; ++t) {
        const __m256i x = _mm256_load_si256(reinterpret_cast<const __m256i*>(shares + 8 * t));
        const __m256i xOdd = _mm256_srli_epi64(x, 32);
        dEven = _mm256_srlv_epi64(_mm256_add_epi64(_mm256_mul_epu32(dEven, keep2), _mm256_mul_epu32(x, mul2)), shift2);
        dOdd = _mm256_srlv_epi64(_mm256_add_epi64(_mm256_mul_epu32(dOdd, keep2), _mm256_mul_epu32(xOdd, mul2)), shift2);
        slowEven = _mm256_srlv_epi64(_mm256_add_epi64(_mm256_mul_epu32(slowEven, keep3), _mm256_mul_epu32(dEven, mul3)),
                                     shift3);
        slowOdd =
            _mm256_srlv_epi64(_mm256_add_epi64(_mm256_mul_epu32(slowOdd, keep3), _mm256_mul_epu32(dOdd, mul3)), shift3);
        _mm256_store_si256(reinterpret_cast<__m256i*>(rowsD + 8 * t),
                           _mm256_or_si256(dEven, _mm256_slli_epi64(dOdd, 32)));
        _mm256_store_si256(reinterpret_cast<__m256i*>(rowsSlow + 8 * t),
                           _mm256_or_si256(slowEven, _mm256_slli_epi64(slowOdd, 32)));
    }
    // Each lane's stretch into the series; lane 0's warm-up bars are right too.
    for (uint32_t* rows : {rowsD, rowsSlow}) {
        float* out = rows == rowsD ? d : slowD;
        for (int t = 0; t < kWarm; ++t) out[from + t] = float(int32_t(rows[8 * t]));
        for (int t = kWarm; t < steps; t += 8) {
            __m256 block[8];
            for (int j = 0; j < 8; ++j)
                block[j] = _mm256_cvtepi32_ps(_mm256_load_si256(reinterpret_cast<const __m256i*>(rows + 8 * (t + j))));
            chainstretches::StoreTurned(block, out, starts, t);
        }
    }
    // The checks, in order, and the stretches worked again where they fail.
    uint64_t rightD = rowsD[8 * (steps - 1)], rightSlow = rowsSlow[8 * (steps - 1)];
    for (int lane = 1; lane < 8; ++lane) {
        int t = kWarm - 1;
        const int bar0 = from + lane * stretch;
        while (t < steps && (rowsD[8 * t + lane] != rightD || rowsSlow[8 * t + lane] != rightSlow)) {
            if (++t == steps) break;
            steps40.Next(rightD, rightSlow, k[bar0 + t]);
            d[bar0 + t] = float(rightD);
            slowD[bar0 + t] = float(rightSlow);
        }
        if (t < steps) rightD = rowsD[8 * (steps - 1) + lane], rightSlow = rowsSlow[8 * (steps - 1) + lane];
    }
    previousD = rightD;
    previousSlow = rightSlow;
    return from + 8 * stretch + kWarm;
}

// %D from %K and slow %D from %D, both the smoothed form, in one pass when both take the
// unsigned whole-number steps: the two chains of multiply, add and shift then overlap.
// Every %D lies between 0 and the largest %K (each is a mean of such values), so the
// conditions of the second smoothing follow from those of the first with p3 for p2.
// `span` is the %K's (KSpan): unordered values fail `whole` too, and go the separate way (what
// `largest` then is does not matter, nor the sign of a zero in it).
void SmoothWholeTwice(const float* k, int first, int last, int p2, int p3, float* d, float* slowD, const KSpan& span) {
    float largest = span.largest;
    const bool whole = span.whole;
    float seed = 0.0f;
    for (int j = first; j <= std::min(first + p2 - 1, last); ++j) seed += k[j];
    const float d0 = TruncWhole(seed / float(p2));
    largest = std::max(largest, d0);
    if (!whole || !(d0 >= 0.0f) || !(largest * float(p2) < 16777216.0f) || !(largest * float(p3) < 16777216.0f) ||
        p2 >= 65536 || p3 >= 65536) {
        SmoothWhole(k, first, last, p2, d);
        SmoothWhole(d, first, last, p3, slowD);
        return;
    }
    const uint64_t m2 = ((uint64_t(1) << 40) + uint64_t(p2) - 1) / uint64_t(p2);
    const uint64_t m3 = ((uint64_t(1) << 40) + uint64_t(p3) - 1) / uint64_t(p3);
    const WholeSteps steps40{m2, uint64_t(p2 - 1) * m2, m3, uint64_t(p3 - 1) * m3};
    d[first] = d0;
    uint64_t previousD = uint64_t(d0);
    // %D alone up to the last bar the seed of slow %D reads, then both.
    const int seeded = std::min(first + p3 - 1, last);
    int i = first + 1;
    for (; i <= seeded; ++i) {
        previousD = (previousD * steps40.keep2 + uint64_t(k[i]) * m2) >> 40;
        d[i] = float(previousD);
    }
    float seed3 = 0.0f;
    for (int j = first; j <= seeded; ++j) seed3 += d[j];
    slowD[first] = TruncWhole(seed3 / float(p3));
    uint64_t previousSlow = uint64_t(slowD[first]);
    for (int j = first + 1; j <= seeded; ++j) {
        previousSlow = (previousSlow * steps40.keep3 + uint64_t(d[j]) * m3) >> 40;
        slowD[j] = float(previousSlow);
    }
    if (p2 <= kSmoothLanesPeriod && p3 <= kSmoothLanesPeriod && KWProcessorHasAvx2())
        i = SmoothWholeLanes(k, i, last, p2, p3, steps40, previousD, previousSlow, d, slowD);
    for (; i <= last; ++i) {
        steps40.Next(previousD, previousSlow, k[i]);
        d[i] = float(previousD);
        slowD[i] = float(previousSlow);
    }
}

}  // namespace

namespace {
void StochasticsKSpan(const float* high, const float* low, const float* close, int first, int last, int n, float* k,
                      int width, KSpan& span) {
    float hh[kSeriesEntries], ll[kSeriesEntries];
    k[first - 1] = 0.0f;
    if (width == 8 && StochasticsKWide(high, low, close, first, last, n, k, hh, ll, span)) return;
    if (width == 4 && WindowExtremes<Lanes4>(high, low, first, last, n, hh, ll)) {
        PercentK<Lanes4>(close, hh, ll, first, last, k, span);
        return;
    }
    SlideHighLow(high, low, first, last, n, hh, ll);
    for (int i = first; i <= last; ++i) {
        if (hh[i] == ll[i]) k[i] = k[i - 1];
        else k[i] = PercentKOf(close[i], hh[i], ll[i]);
        span.Take(k[i]);
    }
}
}  // namespace

void StochasticsK(const float* high, const float* low, const float* close, int first, int last, int n, float* k,
                  int width) {
    CheckKernelPeriod(n);
    KW_ASSERT(first > n);
    CheckKernelSpan(first - n, last, high, low, close, k);
    KSpan span;
    StochasticsKSpan(high, low, close, first, last, n, k, width, span);
}

int ComputeStochastics(const StochasticsRun& run) {
    const int n = std::max(run.kPeriod, 1);
    const int p2 = std::max(run.dPeriod, 1);
    const int p3 = std::max(run.slowPeriod, 1);
    const int last = StudyLastBar(run.last);
    const int first = std::max(run.first, n + 1);
    CheckKernelSpan(first - n, last, run.high, run.low, run.close, run.k, run.d, run.slowD);
    if (first > last) return first;
    KSpan span;
    StochasticsKSpan(run.high, run.low, run.close, first, last, n, run.k, KWProcessorHasAvx2() ? 8 : 4, span);
    if (run.variant == 1) {
        SmoothSimple(run.k, first, last, p2, run.d);
        SmoothSimple(run.d, first, last, p3, run.slowD);
    } else {
        SmoothWholeTwice(run.k, first, last, p2, p3, run.d, run.slowD, span);
    }
    return first;
}

namespace {

// Whether any index of bars from .. to lies within a few units of 100 or 50 (where IndexOf's
// exact ends could differ from the plain quotient): | |v - 75| - 25 | small, a vector of bars
// at a time.
template <typename V>
[[gnu::always_inline]] inline bool NearIndexEndsIn(const float* index, int from, int to) {
    using M = decltype(V{} == V{});
    constexpr int kWidth = int(sizeof(V) / sizeof(float));
    M near{};
    int bar = from;
    for (; bar + kWidth - 1 <= to; bar += kWidth) {
        V v;
        LoadVector(v, index + bar);
        const V apart = (V)((M)(v - 75.0f) & 0x7FFFFFFF) - 25.0f;
        near |= (V)((M)apart & 0x7FFFFFFF) <= 0x1p-14f;
    }
    bool any = AnyLane(near);
    for (; bar <= to; ++bar) any |= std::fabs(std::fabs(index[bar] - 75.0f) - 25.0f) <= 0x1p-14f;
    return any;
}
__attribute__((target("avx2"))) bool NearIndexEndsWide(const float* index, int from, int to) {
    return NearIndexEndsIn<Lanes8>(index, from, to);
}
bool NearIndexEnds(const float* index, int from, int to) {
    return KWProcessorHasAvx2() ? NearIndexEndsWide(index, from, to) : NearIndexEndsIn<Lanes4>(index, from, to);
}

// The RSI's gain and loss from bar `from` on, as eight stretches side by side (see
// chainstretches.h), and the index from them; false, leaving everything as it was, where the
// chart is too short for the stretches to gain.
__attribute__((target("avx2"))) bool RSIInStretches(const float* close, int from, int last, int n, float gain,
                                                    float loss, float* index) {
    const int settle = 3 * n, warm = 16 * n;
    if (!chainstretches::StretchesPay(from, last, settle)) return false;
    // The moves padded past the chart's end for the stretches' last block. A bar whose close
    // did not move holds the index before it (both averages shrink by one factor, so their
    // ratio stands): marked here, mended in order at the end.
    float gains[kSeriesEntries + 8], losses[kSeriesEntries + 8];
    float g[kSeriesEntries], l[kSeriesEntries];
    // (Whether a group of 64 bars holds one is gathered in a vector; only such a group is
    // gone through again to tell its bars apart.)
    HeldBars marked(from);
    const Lanes8 minusZero = Lanes8{} - 0.0f;
    int b = from;
    for (; b + 63 <= last; b += 64) {
        Lanes8Mask still{};
        for (int at = b; at < b + 64; at += 8) {
            Lanes8 now, before;
            LoadVector(now, close + at);
            LoadVector(before, close + at - 1);
            const Lanes8 d = now - before;
            const Lanes8Mask rose = d > 0.0f;
            StoreVector(gains + at, rose ? d : minusZero);
            StoreVector(losses + at, rose ? minusZero : -d);
            still |= d == 0.0f;
        }
        if (__builtin_expect(_mm256_testz_ps(__m256(still), __m256(still)), 1)) continue;
        for (int at = b; at < b + 64; at += 8) {
            Lanes8 now, before;
            LoadVector(now, close + at);
            LoadVector(before, close + at - 1);
            marked.MarkEight(at, unsigned(_mm256_movemask_ps(__m256((now - before) == 0.0f))));
        }
    }
    for (; b <= last; ++b) {
        const float d = close[b] - close[b - 1];
        gains[b] = d > 0.0f ? d : -0.0f;
        losses[b] = d > 0.0f ? -0.0f : -d;
        if (d == 0.0f) marked.Mark(b);
    }
    std::fill(gains + last + 1, gains + last + 8, 0.0f);
    std::fill(losses + last + 1, losses + last + 8, 0.0f);
    const float seed[2] = {gain, loss};
    const float* const moves[2] = {gains, losses};
    float* const held[2] = {g, l};
    if (!chainstretches::ChainInStretches<chainstretches::Form::kAverage, 2>(moves, from, last, seed, float(n - 1),
                                                                             float(n), settle, warm, held))
        return false;
    // The index divided in one pass; bars whose gain and loss are both zero (which hold the
    // value before them too), or that meet an exact end of IndexOf, are marked and mended in
    // order with the unmoved ones.
    b = from;
    Lanes8Mask ends{};
    for (; b + 7 <= last; b += 8) {
        Lanes8 up, down;
        LoadVector(up, g + b);
        LoadVector(down, l + b);
        const Lanes8 sum = up + down;
        StoreVector(index + b, Lanes8(100.0f * up / sum));
        ends |= (down == 0.0f) | (up == down);
    }
    bool end = AnyLane(ends);
    for (; b <= last; ++b) {
        const float sum = g[b] + l[b];
        index[b] = 100.0f * g[b] / sum;
        end |= g[b] == l[b] || l[b] == 0.0f;
    }
    // Rare (a loss still zero, or the averages alike): then every such bar is marked too.
    if (end)
        for (b = from; b <= last; ++b)
            if (g[b] == l[b] || l[b] == 0.0f) marked.Mark(b);
    marked.ForEach(last, [&](int bar) {
        const float sum = g[bar] + l[bar];
        index[bar] = sum == 0.0f || close[bar] - close[bar - 1] == 0.0f ? index[bar - 1] : IndexOf(g[bar], l[bar], sum);
    });
    return true;
}

// The RSI's Wilder smoothing of gain and loss one bar at a time from bar `from` on, after the
// seed: the loop the stretches are checked against. Gain and loss side by side in one vector:
// each lane takes exactly the scalar steps and one division serves both. The direction of a
// close, a coin toss on a chart seen once, only picks by a lane mask which lane the move joins
// (a plain choice here became a branch); the other lane adds -0, which leaves every value as
// it is.
void RSISmoothed(const float* close, int from, int last, int n, float gain, float loss, float* index) {
    const float keep = float(n - 1), fn = float(n);
    float previous = index[from - 1];
    const Lanes4 minusZero{-0.0f, -0.0f, -0.0f, -0.0f};
    const Lanes4Mask otherLane{0, -1, 0, 0}, twoLanes{-1, -1, 0, 0};
    Lanes4 state{gain, loss, 0.0f, 0.0f};
    for (int i = from; i <= last; ++i) {
        const float d = close[i] - close[i - 1];
        const Lanes4Mask joins = ((Lanes4{d, d, 0.0f, 0.0f} > 0.0f) ^ otherLane) & twoLanes;
        const Lanes4 move =
            (Lanes4)(((Lanes4Mask)Lanes4{d, -d, 0.0f, 0.0f} & joins) | ((Lanes4Mask)minusZero & ~joins));
        state = (keep * state + move) / fn;
        gain = state[0];
        loss = state[1];
        // An unmoved close shrinks both averages by one factor: their ratio stands.
        const bool holds = gain + loss == 0.0f || d == 0.0f;
        index[i] = previous = holds ? previous : IndexOf(gain, loss, gain + loss);
    }
}

}  // namespace

void ComputeRSI(const float* close, int last, int n, float* index) {
    ComputeRSIBars(close, last, n, index, KWProcessorHasAvx2());
}

void ComputeRSIBars(const float* close, int last, int n, float* index, bool stretches) {
    n = std::max(n, 1);
    last = StudyLastBar(last);
    CheckKernelSpan(1, last, close, index);
    float gain = 0.0f, loss = 0.0f;
    for (int i = 2; i <= n + 1 && i <= last; ++i) {
        const float d = close[i] - close[i - 1];
        if (d > 0.0f) gain += d;
        if (d < 0.0f) loss += -d;
        index[i] = 0.0f;
    }
    if (n + 1 > last) return;
    gain /= float(n);
    loss /= float(n);
    index[n + 1] = (gain + loss == 0.0f) ? 50.0f : IndexOf(gain, loss, gain + loss);
    if (stretches && RSIInStretches(close, n + 2, last, n, gain, loss, index)) return;
    RSISmoothed(close, n + 2, last, n, gain, loss, index);
}

void ComputeKSI(const float* close, int last, int n, float* index) {
    n = std::max(n, 1);
    last = StudyLastBar(last);
    CheckKernelSpan(1, last, close, index);
    float gain = 0.0f, loss = 0.0f;
    int i = 2;
    int up = 1, down = 1;
    for (; up <= n && down <= n && i < last; ++i) {
        const float d = close[i] - close[i - 1];
        if (d > 0.0f) {
            gain += d;
            ++up;
        }
        if (d < 0.0f) {
            loss += -d;
            ++down;
        }
    }
    if (i == 2) return;  // no seed bar inside the chart
    gain /= float(up);
    loss /= float(down);
    index[i - 1] = (gain + loss == 0.0f) ? 50.0f : IndexOf(gain, loss, gain + loss);
    const float keep = float(n - 1), fn = float(n);
    // The exact ends (IndexOf) are rare here (a loss still zero, or the averages alike), and an
    // index a unit or two from 100 or 50 is rarer still without them: the bars are worked again
    // with the ends only where the index came that near one, so that the loop keeps no test
    // beside the two on each close's direction.
    auto run = [&]<bool kEnds>(int bar, float up, float down, float before) {
        for (; bar <= last; ++bar) {
            const float d = close[bar] - close[bar - 1];
            const float g = (keep * up + d) / fn, l = (keep * down - d) / fn;
            up = d > 0.0f ? g : up;
            down = d < 0.0f ? l : down;
            const float sum = up + down;
            if constexpr (kEnds) index[bar] = before = sum == 0.0f ? before : IndexOf(up, down, sum);
            else index[bar] = before = sum == 0.0f ? before : 100.0f * up / sum;
        }
    };
    run.template operator()<false>(i, gain, loss, index[i - 1]);
    if (NearIndexEnds(index, i, last)) run.template operator()<true>(i, gain, loss, index[i - 1]);
}

namespace {

// %R of bars from .. to from the extremes one bar at a time, a close at the window's low -100
// exactly (which the rounded product and quotient can miss by a unit, the spread being
// finite); returns whether a flat window was found, which holds the value before it.
bool PercentROneByOne(const float* close, const float* hh, const float* ll, int from, int to, float* pctR) {
    bool flat = false;
    for (int i = from; i <= to; ++i) {
        flat |= hh[i] == ll[i];
        pctR[i] = close[i] == ll[i] && std::fabs(hh[i] - ll[i]) <= 3.4028235e38f
                      ? -100.0f
                      : -100.0f * (hh[i] - close[i]) / (hh[i] - ll[i]);
    }
    return flat;
}

// The same a vector of bars at a time, each lane as one bar at a time takes it, while whole
// vectors last; returns the first bar left, and notes whether a flat window was found.
template <typename V>
[[gnu::always_inline]] inline int PercentRVectors(const float* close, const float* hh, const float* ll, int from,
                                                  int to, float* pctR, bool* flat) {
    using M = MaskOf<V>;
    constexpr int kWidth = int(sizeof(V) / sizeof(float));
    const V hundred = V{} - 100.0f, most = V{} + 3.4028235e38f;
    M flats{};
    int i = from;
    for (; i + kWidth - 1 <= to; i += kWidth) {
        V c, h, l;
        LoadVector(c, close + i);
        LoadVector(h, hh + i);
        LoadVector(l, ll + i);
        const V spread = h - l;
        flats |= h == l;
        const M low = (c == l) & ((V)((M)spread & 0x7FFFFFFF) <= most);
        StoreVector(pctR + i, low ? hundred : V(-100.0f * (h - c) / spread));
    }
    *flat = AnyLane(flats);
    return i;
}

__attribute__((target("avx2"))) int PercentRWide(const float* close, const float* hh, const float* ll, int from, int to,
                                                 float* pctR, bool* flat) {
    return PercentRVectors<Lanes8>(close, hh, ll, from, to, pctR, flat);
}

}  // namespace

void ComputePctR(const float* high, const float* low, const float* close, int firstBar, int last, int p, float* pctR) {
    PercentRBars(high, low, close, firstBar, last, p, pctR, KWProcessorHasAvx2() ? 8 : 4);
}

void PercentRBars(const float* high, const float* low, const float* close, int firstBar, int last, int p, float* pctR,
                  int width) {
    p = std::max(p, 1);
    last = StudyLastBar(last);
    const int w = p + 2;
    const int start = std::max(firstBar - w, w);
    CheckKernelSpan(start - p + 1, last, high, low, close, pctR);
    if (start + 1 > last) return;
    float hh[kSeriesEntries], ll[kSeriesEntries];
    SlideHighLow(high, low, start + 1, last, p, hh, ll);
    bool flat = false;
    int i = start + 1;
    if (width == 8) i = PercentRWide(close, hh, ll, i, last, pctR, &flat);
    else if (width == 4) i = PercentRVectors<Lanes4>(close, hh, ll, i, last, pctR, &flat);
    flat |= PercentROneByOne(close, hh, ll, i, last, pctR);
    if (flat)
        for (int bar = start + 1; bar <= last; ++bar)
            if (hh[bar] == ll[bar]) pctR[bar] = pctR[bar - 1];
}

namespace {

// The ultimate oscillator from its six sums (bp7, tr7, bp14, tr14, bp28, tr28) at one bar.
inline float UltimateOf(float bp7, float tr7, float bp14, float tr14, float bp28, float tr28) {
    return 100.0f * (4.0f * bp7 / tr7 + 2.0f * bp14 / tr14 + bp28 / tr28) / 7.0f;
}


// The quotients of bars 30 .. last, a vector of bars at a time (a bar with a zero range sum
// is then mended in order), and the marks of the bars 2 .. last with no range, no buying
// pressure or the pressure equal to the range. Returns whether a zero range sum was found.
template <typename V>
[[gnu::always_inline]] inline bool UltimateVectors(const float (*sums)[kSeriesEntries], const float* tr,
                                                   const float* bp, int last, float* ultimate, HeldBars& marks) {
    using M = decltype(V{} == V{});
    constexpr int kWidth = int(sizeof(V) / sizeof(float));
    auto special = [&](int bar) { return tr[bar] == 0.0f || bp[bar] == 0.0f || bp[bar] == tr[bar]; };
    for (int bar = 2; bar < 30 && bar <= last; ++bar)
        if (special(bar)) marks.Mark(bar);
    M zeros{};
    int i = 30;
    for (; i + kWidth - 1 <= last; i += kWidth) {
        V t7, t14, t28, b7, b14, b28, range, pressure;
        LoadVector(t7, sums[1] + i), LoadVector(t14, sums[3] + i), LoadVector(t28, sums[5] + i);
        LoadVector(b7, sums[0] + i), LoadVector(b14, sums[2] + i), LoadVector(b28, sums[4] + i);
        zeros |= (t7 == 0.0f) | (t14 == 0.0f) | (t28 == 0.0f);
        StoreVector(ultimate + i, V(100.0f * (4.0f * b7 / t7 + 2.0f * b14 / t14 + b28 / t28) / 7.0f));
        LoadVector(range, tr + i), LoadVector(pressure, bp + i);
        marks.AlsoMark(i, LaneBits((range == 0.0f) | (pressure == 0.0f) | (pressure == range)));
    }
    bool zero = AnyLane(zeros);
    for (; i <= last; ++i) {
        zero |= sums[1][i] == 0.0f || sums[3][i] == 0.0f || sums[5][i] == 0.0f;
        ultimate[i] = UltimateOf(sums[0][i], sums[1][i], sums[2][i], sums[3][i], sums[4][i], sums[5][i]);
        if (special(i)) marks.Mark(i);
    }
    return zero;
}

__attribute__((target("avx2"))) bool UltimateWide(const float (*sums)[kSeriesEntries], const float* tr, const float* bp,
                                                  int last, float* ultimate, HeldBars& marks) {
    return UltimateVectors<Lanes8>(sums, tr, bp, last, ultimate, marks);
}

}  // namespace

void ComputeUltimate(const float* high, const float* low, const float* close, int last, float* ultimate, float* tr,
                     float* bp) {
    last = StudyLastBar(last);
    CheckKernelSpan(1, last, high, low, close, ultimate, tr, bp);
    // The running sums carry from bar to bar; each bar's quotients do not, so they are kept
    // apart and divided a vector of bars at a time afterwards.
    float sums[6][kSeriesEntries];  // bp7, tr7, bp14, tr14, bp28, tr28
    float bp7 = 0, tr7 = 0, bp14 = 0, tr14 = 0, bp28 = 0, tr28 = 0;
    for (int i = 2; i <= last; ++i) {
        tr[i] = StudyTrueRange(high, low, close, i);
        bp[i] = close[i] - std::min(low[i], close[i - 1]);
        bp7 += bp[i];
        tr7 += tr[i];
        bp14 += bp[i];
        tr14 += tr[i];
        bp28 += bp[i];
        tr28 += tr[i];
        if (i > 8) {
            bp7 -= bp[i - 7];
            tr7 -= tr[i - 7];
        }
        if (i > 15) {
            bp14 -= bp[i - 14];
            tr14 -= tr[i - 14];
        }
        if (i > 29) {
            bp28 -= bp[i - 28];
            tr28 -= tr[i - 28];
        }
        sums[0][i] = bp7, sums[1][i] = tr7, sums[2][i] = bp14;
        sums[3][i] = tr14, sums[4][i] = bp28, sums[5][i] = tr28;
    }
    for (int i = 2; i < 30 && i <= last; ++i) ultimate[i] = 0.0f;
    if (last < 2) return;
    HeldBars marks(-2);  // bar 30 begins a byte
    const bool zero = KWProcessorHasAvx2() ? UltimateWide(sums, tr, bp, last, ultimate, marks)
                                           : UltimateVectors<Lanes4>(sums, tr, bp, last, ultimate, marks);
    // A window wholly of bars with no range, no buying pressure, or the pressure equal to
    // the range has an exact sum the running sums can miss by what they carry: zero (a flat
    // stretch then holds the value before it, a fall locked at its limit reads 0), or the
    // pressure's sum equal to the range's (a rise locked at its limit reads 100). Where the
    // marks hold seven such bars in a row, the bars are worked again with those sums exact;
    // the running sums keep their own values, so every other bar is as it was.
    if (MarksHoldRun(marks.marks, last - marks.from + 1, 7)) {
        int flat = 0, none = 0, full = 0;
        for (int i = 2; i <= last; ++i) {
            flat = tr[i] == 0.0f ? flat + 1 : 0;
            none = bp[i] == 0.0f ? none + 1 : 0;
            full = bp[i] == tr[i] ? full + 1 : 0;
            if (i < 30) continue;
            float s[6];
            for (int w = 0; w < 3; ++w) {
                const int window = 7 << w;
                s[2 * w + 1] = flat >= window ? 0.0f : sums[2 * w + 1][i];
                s[2 * w] = none >= window ? 0.0f : full >= window ? s[2 * w + 1] : sums[2 * w][i];
            }
            ultimate[i] = s[1] == 0.0f || s[3] == 0.0f || s[5] == 0.0f ? ultimate[i - 1]
                                                                       : UltimateOf(s[0], s[1], s[2], s[3], s[4], s[5]);
        }
        return;
    }
    // A bar where a range sum is zero holds the value before it, mended in order where one
    // was found.
    if (zero)
        for (int bar = 30; bar <= last; ++bar)
            if (sums[1][bar] == 0.0f || sums[3][bar] == 0.0f || sums[5][bar] == 0.0f) ultimate[bar] = ultimate[bar - 1];
}
