// The moving-average engine every study uses: simple, exponential and weighted averages of
// one bar-indexed series into another, with the start marker kept in entry 0.
#include <algorithm>

#include "platform/processor.h"
#include "studies/studykernels.h"

namespace {

// Weighted averages of the kChains vectors of bars from bar i on, each bar summed oldest
// first as the formula reads, exactly as one bar at a time. The chains are independent, so
// each add waits on the adder and not on the add before it. The first weight is 1, and 1 x
// a value is that value: its product needs no multiply, only the add to the zero sum.
template <typename V, int kChains>
[[gnu::always_inline]] inline void WeightedBlock(const float* source, float* destination, int n, int i, float divisor) {
    constexpr int kWidth = int(sizeof(V) / sizeof(float));
    const float* x = source + (i - n);
    V sums[kChains], v;
    for (int k = 0; k < kChains; ++k) {
        LoadVector(v, x + 1 + kWidth * k);
        sums[k] = V{} + v;
    }
    for (int w = 2; w <= n; ++w) {
        const float weight = float(w);
        for (int k = 0; k < kChains; ++k) {
            LoadVector(v, x + w + kWidth * k);
            sums[k] += weight * v;
        }
    }
    for (int k = 0; k < kChains; ++k) StoreVector(destination + i + kWidth * k, V(sums[k] / divisor));
}

// Bars from .. to in vectors of V, twelve at a time while they last. Every bar's result is
// the same whichever block computes it, so a last short stretch is covered by a block that
// ends at `to` and overlaps bars already done. Returns the first bar left for one at a time
// (only when fewer bars than one vector).
template <typename V>
[[gnu::always_inline]] inline int WeightedVectors(const float* source, float* destination, int n, int from, int to,
                                                  float divisor) {
    constexpr int kWidth = int(sizeof(V) / sizeof(float)), kChains = 12;
    constexpr int kBlock = kWidth * kChains;
    int i = from;
    for (; i + kBlock - 1 <= to; i += kBlock) WeightedBlock<V, kChains>(source, destination, n, i, divisor);
    if (i <= to && to - from + 1 >= kBlock) {
        WeightedBlock<V, kChains>(source, destination, n, to - kBlock + 1, divisor);
        return to + 1;
    }
    for (; i + kWidth - 1 <= to; i += kWidth) WeightedBlock<V, 1>(source, destination, n, i, divisor);
    if (i <= to && to - from + 1 >= kWidth) {
        WeightedBlock<V, 1>(source, destination, n, to - kWidth + 1, divisor);
        return to + 1;
    }
    return i;
}

// AVX2 alone, never FMA: a fused multiply-add rounds once where the average rounds each
// product and then each sum.
__attribute__((target("avx2"))) int WeightedVectorsWide(const float* source, float* destination, int n, int from,
                                                        int to, float divisor) {
    return WeightedVectors<Lanes8>(source, destination, n, from, to, divisor);
}

template <bool>  // one instantiation per instruction set
[[gnu::always_inline]] inline void ExponentialBars(const float* source, float* destination, int last, double k) {
    EmaChain e = EmaChainStart(source[1], k);
    for (int i = 1; i <= last; ++i) destination[i] = EmaChainStep(e, source[i]);
}

__attribute__((target("fma"))) void ExponentialBarsFused(const float* source, float* destination, int last, double k) {
    ExponentialBars<true>(source, destination, last, k);
}

}  // namespace

void ExponentialAverageBars(const float* source, float* destination, int last, double k, bool fused) {
    if (fused) ExponentialBarsFused(source, destination, last, k);
    else ExponentialBars<false>(source, destination, last, k);
}

void WeightedAverageBars(const float* source, float* destination, int n, int from, int to, bool wide) {
    const float divisor = float(double(n) * (double(n) + 1.0) / 2.0);
    int i = wide ? WeightedVectorsWide(source, destination, n, from, to, divisor)
                 : WeightedVectors<Lanes4>(source, destination, n, from, to, divisor);
    for (; i <= to; ++i) {
        float sum = 0.0f;
        for (int w = 1; w <= n; ++w) sum += float(w) * source[i - n + w];
        destination[i] = sum / divisor;
    }
}

int StudyLastBar(int last) { return std::clamp(last, 0, kSeriesEntries - 1); }

void GetMovingAverage(const float* source, float* destination, int16_t period, int16_t type, int16_t first,
                      int16_t last) {
    const int n = period < 1 ? 1 : period;
    const int end = StudyLastBar(last);
    const int s = int16_t(first - n - 1);  // 16-bit, as stored callers expect
    if (destination[0] > 0.0f && destination[0] <= float(s)) return;

    if (type == 2) {
        // Always from bar 1, seeded with bar 1: the result never depends on `first`.
        ExponentialAverageBars(source, destination, end, 2.0 / (double(n) + 1.0), KWProcessorHasFma());
        destination[0] = 1.0f;
        return;
    }
    const int start = s < 1 ? 1 : s;
    if (type == 3) {
        WeightedAverageBars(source, destination, n, start + n, end, KWProcessorHasAvx2());
        destination[0] = float(start + n);
        return;
    }
    // Simple, summed in single precision; the warm-up shows the mean of what is summed so far.
    float sum = 0.0f;
    const int warm = std::min(end, start + n - 1);
    for (int i = start; i <= warm; ++i) {
        sum += source[i];
        destination[i] = sum / float(i - start + 1);
    }
    const float fn = float(n);
    for (int i = std::max(start, warm + 1); i <= end; ++i) {
        sum -= source[i - n];
        sum += source[i];
        destination[i] = sum / fn;
    }
    destination[0] = float(start);
}
