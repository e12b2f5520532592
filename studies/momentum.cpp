// Momentum oscillators: stochastics, the RSI with its one-sided KSI variant, Williams %R and
// the ultimate oscillator, computed over the chart's high, low and close arrays.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/processor.h"
#include "studies/chainstretches.h"
#include "studies/studykernels.h"

namespace {

// Highest high and lowest low of bars i - n + 1 .. i (never below bar 1) for each i in
// from .. to. Block prefix and suffix extremes (blocks of n bars from the first bar read):
// a window spans at most two blocks, so three comparisons per bar whatever the period.
void SlideHighLow(const float* high, const float* low, int from, int to, int n, float* hh,
                  float* ll) {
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
float TruncWhole(float x) {
    return std::fabs(x) < 2147483648.0f ? float(int32_t(x)) : std::trunc(x);
}

// %D from %K (or slow %D from %D): integer mean over p bars.
void SmoothSimple(const float* src, int first, int last, int p, float* dst) {
    for (int i = first + p - 1; i <= last; ++i) {
        int32_t sum = 0;
        for (int j = i - p + 1; j <= i; ++j) sum += int32_t(src[j]);
        dst[i] = float(sum / p);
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
        for (int i = first + 1; i <= last; ++i)
            dst[i] = TruncWhole((float(p - 1) * dst[i - 1] + src[i]) / float(p));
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

// %D from %K and slow %D from %D, both the smoothed form, in one pass when both take the
// unsigned whole-number steps: the two chains of multiply, add and shift then overlap.
// Every %D lies between 0 and the largest %K (each is a mean of such values), so the
// conditions of the second smoothing follow from those of the first with p3 for p2.
void SmoothWholeTwice(const float* k, int first, int last, int p2, int p3, float* d,
                      float* slowD) {
    // Unordered values fail `whole` too, and go the separate way.
    float largest = 0.0f;
    bool whole = true;
    for (int i = first + 1; i <= last; ++i) {
        largest = std::max(largest, k[i]);
        whole &= k[i] >= 0.0f;
    }
    float seed = 0.0f;
    for (int j = first; j <= std::min(first + p2 - 1, last); ++j) seed += k[j];
    const float d0 = TruncWhole(seed / float(p2));
    largest = std::max(largest, d0);
    if (!whole || !(d0 >= 0.0f) || !(largest * float(p2) < 16777216.0f) ||
        !(largest * float(p3) < 16777216.0f) || p2 >= 65536 || p3 >= 65536) {
        SmoothWhole(k, first, last, p2, d);
        SmoothWhole(d, first, last, p3, slowD);
        return;
    }
    const uint64_t m2 = ((uint64_t(1) << 40) + uint64_t(p2) - 1) / uint64_t(p2);
    const uint64_t m3 = ((uint64_t(1) << 40) + uint64_t(p3) - 1) / uint64_t(p3);
    const uint64_t keep2 = uint64_t(p2 - 1) * m2, keep3 = uint64_t(p3 - 1) * m3;
    d[first] = d0;
    uint64_t previousD = uint64_t(d0);
    // %D alone up to the last bar the seed of slow %D reads, then both.
    const int seeded = std::min(first + p3 - 1, last);
    int i = first + 1;
    for (; i <= seeded; ++i) {
        previousD = (previousD * keep2 + uint64_t(k[i]) * m2) >> 40;
        d[i] = float(previousD);
    }
    float seed3 = 0.0f;
    for (int j = first; j <= seeded; ++j) seed3 += d[j];
    slowD[first] = TruncWhole(seed3 / float(p3));
    uint64_t previousSlow = uint64_t(slowD[first]);
    for (int j = first + 1; j <= seeded; ++j) {
        previousSlow = (previousSlow * keep3 + uint64_t(d[j]) * m3) >> 40;
        slowD[j] = float(previousSlow);
    }
    for (; i <= last; ++i) {
        previousD = (previousD * keep2 + uint64_t(k[i]) * m2) >> 40;
        d[i] = float(previousD);
        previousSlow = (previousSlow * keep3 + previousD * m3) >> 40;
        slowD[i] = float(previousSlow);
    }
}

}  // namespace

int ComputeStochastics(const float* high, const float* low, const float* close, int first,
                       int last, int n, int p2, int p3, int variant, float* k, float* d,
                       float* slowD) {
    n = std::max(n, 1);
    p2 = std::max(p2, 1);
    p3 = std::max(p3, 1);
    last = StudyLastBar(last);
    if (first < n + 1) first = n + 1;
    if (first > last) return first;
    float hh[kSeriesEntries], ll[kSeriesEntries];
    SlideHighLow(high, low, first, last, n, hh, ll);
    k[first - 1] = 0.0f;
    for (int i = first; i <= last; ++i) {
        if (hh[i] == ll[i])
            k[i] = k[i - 1];
        else
            k[i] = TruncWhole(100.0f * (close[i] - ll[i]) / (hh[i] - ll[i]));
    }
    if (variant == 1) {
        SmoothSimple(k, first, last, p2, d);
        SmoothSimple(d, first, last, p3, slowD);
    } else {
        SmoothWholeTwice(k, first, last, p2, p3, d, slowD);
    }
    return first;
}

namespace {

// The RSI's gain and loss from bar `from` on, as eight stretches side by side (see
// chainstretches.h), and the index from them; false, leaving everything as it was, where the
// chart is too short for the stretches to gain.
__attribute__((target("avx2"))) bool RSIInStretches(const float* close, int from, int last, int n,
                                                    float gain, float loss, float previous,
                                                    float* index) {
    // The moves padded past the chart's end for the stretches' last block.
    float gains[kSeriesEntries + 8], losses[kSeriesEntries + 8];
    float g[kSeriesEntries], l[kSeriesEntries];
    for (int b = from; b <= last; ++b) {
        const float d = close[b] - close[b - 1];
        gains[b] = d > 0.0f ? d : -0.0f;
        losses[b] = d > 0.0f ? -0.0f : -d;
    }
    std::fill(gains + last + 1, gains + last + 8, 0.0f);
    std::fill(losses + last + 1, losses + last + 8, 0.0f);
    const float seed[2] = {gain, loss};
    const float* const moves[2] = {gains, losses};
    float* const held[2] = {g, l};
    if (!chainstretches::ChainInStretches<chainstretches::Form::kAverage, 2>(
            moves, from, last, seed, float(n - 1), float(n), 3 * n, 16 * n, held))
        return false;
    // The index divided in one pass; a bar whose gain and loss are both zero holds the value
    // before it, mended in order where one was found.
    using chainstretches::Floats8;
    using chainstretches::LoadEight;
    typedef int32_t FloatBits8 __attribute__((vector_size(32)));
    FloatBits8 zeros{};
    int b = from;
    for (; b + 7 <= last; b += 8) {
        const Floats8 up = LoadEight(g + b), sum = up + LoadEight(l + b), value = 100.0f * up / sum;
        zeros |= sum == 0.0f;
        std::memcpy(index + b, &value, sizeof value);
    }
    bool zero = false;
    for (int lane = 0; lane < 8; ++lane) zero |= zeros[lane] != 0;
    for (; b <= last; ++b) {
        const float sum = g[b] + l[b];
        zero |= sum == 0.0f;
        index[b] = 100.0f * g[b] / sum;
    }
    if (zero)
        for (int b = from; b <= last; ++b) {
            if (g[b] + l[b] == 0.0f) index[b] = previous;
            previous = index[b];
        }
    return true;
}

}  // namespace

void ComputeRSI(const float* close, int last, int n, int mode, float* index) {
    ComputeRSIBars(close, last, n, mode, index, KWProcessorHasAvx2());
}

void ComputeRSIBars(const float* close, int last, int n, int mode, float* index, bool stretches) {
    n = std::max(n, 1);
    last = StudyLastBar(last);
    float gain = 0.0f, loss = 0.0f;
    int i = 2;
    if (mode == 1) {
        for (; i <= n + 1 && i <= last; ++i) {
            const float d = close[i] - close[i - 1];
            if (d > 0.0f) gain += d;
            if (d < 0.0f) loss += -d;
            index[i] = 0.0f;
        }
        if (n + 1 > last) return;
        gain /= float(n);
        loss /= float(n);
        index[n + 1] = (gain + loss == 0.0f) ? 50.0f : 100.0f * gain / (gain + loss);
        i = n + 2;
    } else {
        int up = 1, down = 1;
        for (; up <= n && down <= n && i < last; ++i) {
            const float d = close[i] - close[i - 1];
            if (d > 0.0f) { gain += d; ++up; }
            if (d < 0.0f) { loss += -d; ++down; }
        }
        if (i == 2) return;  // no seed bar inside the chart
        gain /= float(up);
        loss /= float(down);
        index[i - 1] = (gain + loss == 0.0f) ? 50.0f : 100.0f * gain / (gain + loss);
    }
    const float keep = float(n - 1), fn = float(n);
    float previous = index[i - 1];
    // Gain and loss side by side in one vector: each lane takes exactly the scalar steps and
    // one division serves both. The direction of a close, a coin toss on a chart seen once,
    // only picks by a lane mask which lane the move joins (a plain choice here became a
    // branch); the other lane adds -0, which leaves every value as it is.
    if (mode == 1) {
        if (stretches && RSIInStretches(close, i, last, n, gain, loss, previous, index)) return;
        const Lanes4 minusZero{-0.0f, -0.0f, -0.0f, -0.0f};
        const Lanes4Mask otherLane{0, -1, 0, 0}, twoLanes{-1, -1, 0, 0};
        Lanes4 state{gain, loss, 0.0f, 0.0f};
        for (; i <= last; ++i) {
            const float d = close[i] - close[i - 1];
            const Lanes4Mask joins = ((Lanes4{d, d, 0.0f, 0.0f} > 0.0f) ^ otherLane) & twoLanes;
            const Lanes4 move = (Lanes4)(((Lanes4Mask)Lanes4{d, -d, 0.0f, 0.0f} & joins) |
                                         ((Lanes4Mask)minusZero & ~joins));
            state = (keep * state + move) / fn;
            gain = state[0];
            loss = state[1];
            index[i] = previous = (gain + loss == 0.0f) ? previous : 100.0f * gain / (gain + loss);
        }
    } else {
        for (; i <= last; ++i) {
            const float d = close[i] - close[i - 1];
            const float g = (keep * gain + d) / fn, l = (keep * loss - d) / fn;
            gain = d > 0.0f ? g : gain;
            loss = d < 0.0f ? l : loss;
            index[i] = previous = (gain + loss == 0.0f) ? previous : 100.0f * gain / (gain + loss);
        }
    }
}

void ComputePctR(const float* high, const float* low, const float* close, int firstBar,
                 int last, int p, float* pctR) {
    p = std::max(p, 1);
    last = StudyLastBar(last);
    const int w = p + 2;
    const int start = std::max(firstBar - w, w);
    if (start + 1 > last) return;
    float hh[kSeriesEntries], ll[kSeriesEntries];
    SlideHighLow(high, low, start + 1, last, p, hh, ll);
    for (int i = start + 1; i <= last; ++i) {
        if (hh[i] == ll[i])
            pctR[i] = pctR[i - 1];
        else
            pctR[i] = -100.0f * (hh[i] - close[i]) / (hh[i] - ll[i]);
    }
}

void ComputeUltimate(const float* high, const float* low, const float* close, int last,
                     float* ultimate, float* tr, float* bp) {
    last = StudyLastBar(last);
    // The running sums carry from bar to bar; each bar's quotients do not, so they are kept
    // apart and divided four bars at a time afterwards.
    float sums[6][kSeriesEntries];  // bp7, tr7, bp14, tr14, bp28, tr28
    float bp7 = 0, tr7 = 0, bp14 = 0, tr14 = 0, bp28 = 0, tr28 = 0;
    for (int i = 2; i <= last; ++i) {
        tr[i] = StudyTrueRange(high, low, close, i);
        bp[i] = close[i] - std::min(low[i], close[i - 1]);
        bp7 += bp[i]; tr7 += tr[i];
        bp14 += bp[i]; tr14 += tr[i];
        bp28 += bp[i]; tr28 += tr[i];
        if (i > 8) { bp7 -= bp[i - 7]; tr7 -= tr[i - 7]; }
        if (i > 15) { bp14 -= bp[i - 14]; tr14 -= tr[i - 14]; }
        if (i > 29) { bp28 -= bp[i - 28]; tr28 -= tr[i - 28]; }
        sums[0][i] = bp7, sums[1][i] = tr7, sums[2][i] = bp14;
        sums[3][i] = tr14, sums[4][i] = bp28, sums[5][i] = tr28;
    }
    for (int i = 2; i < 30 && i <= last; ++i) ultimate[i] = 0.0f;
    // A bar where a range sum is zero holds the value before it, mended in order where one
    // was found.
    Lanes4Mask zeros{};
    int i = 30;
    for (; i + 3 <= last; i += 4) {
        const Lanes4 t7 = LoadLanes(sums[1] + i), t14 = LoadLanes(sums[3] + i), t28 = LoadLanes(sums[5] + i);
        zeros |= (t7 == 0.0f) | (t14 == 0.0f) | (t28 == 0.0f);
        const Lanes4 u = 100.0f *
                         (4.0f * LoadLanes(sums[0] + i) / t7 + 2.0f * LoadLanes(sums[2] + i) / t14 +
                          LoadLanes(sums[4] + i) / t28) /
                         7.0f;
        StoreLanes(ultimate + i, u);
    }
    bool zero = (zeros[0] | zeros[1] | zeros[2] | zeros[3]) != 0;
    for (; i <= last; ++i) {
        zero |= sums[1][i] == 0.0f || sums[3][i] == 0.0f || sums[5][i] == 0.0f;
        ultimate[i] = 100.0f * (4.0f * sums[0][i] / sums[1][i] + 2.0f * sums[2][i] / sums[3][i] +
                                sums[4][i] / sums[5][i]) /
                      7.0f;
    }
    if (zero)
        for (int bar = 30; bar <= last; ++bar)
            if (sums[1][bar] == 0.0f || sums[3][bar] == 0.0f || sums[5][bar] == 0.0f)
                ultimate[bar] = ultimate[bar - 1];
}
