// The moving-average engine every study uses: simple, exponential and weighted averages of
// one bar-indexed series into another, with the start marker kept in entry 0.
#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "platform/processor.h"
#include "studies/studykernels.h"

namespace {

// The same for bars from .. to whose window (n >= 2 bars, all loaded) starts on the bar's
// own value: only those can be flat, and a window that is not ends its test at the first bar
// that differs.
void PutFlatBars(const float* source, float* destination, int n, int from, int to) {
    for (int i = from; i <= to; ++i) {
        const float v = source[i];
        if (source[i - n + 1] != v || destination[i] == v) continue;
        int j = i - 1;
        while (j > i - n + 1 && source[j] == v) --j;
        if (j == i - n + 1) destination[i] = v;
    }
}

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
#pragma GCC unroll 12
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

// The lanes of the chain vector at `at` (bars at .. at + 7, flat-window starts
// at - n + 1 ..) whose window could be flat by `mask` take the exact look of PutFlatBars.
__attribute__((target("avx2"), always_inline)) inline void LookAtLanes(const float* source, float* destination, int n,
                                                                       int at, __m256 mask) {
    for (unsigned bits = unsigned(_mm256_movemask_ps(mask)); bits; bits &= bits - 1) {
        const int bar = at + __builtin_ctz(bits);
        PutFlatBars(source, destination, n, bar, bar);
    }
}

// WeightedBlock<Lanes8, 12> written out, the same steps (AVX2 alone, never FMA: a fused
// multiply-add rounds once where the average rounds each product and then each sum), with a
// look for flat windows, which the rounded products and sums can miss by a unit. A flat
// window of more than eight bars holds its first value again eight bars later (and sixteen,
// when it is longer than sixteen): so whether any window of the block could be flat shows
// in the first turn's vectors, still in the sums, a chain apart (every other pair of chains
// where the windows reach sixteen bars on, since such a window holds both pairs), with one
// load for the last chain's partner. Shorter windows compare their first and last bars, for
// a load a chain. Only where one could be flat are the lanes told apart and looked at.
template <int kChains>
__attribute__((target("avx2"), always_inline)) inline void WeightedBlockWide(const float* source, float* destination,
                                                                             int n, int i, float divisor) {
    const float* x = source + (i - n);
    const __m256 zero = _mm256_setzero_ps();
    __m256 sums[kChains];
#pragma GCC unroll 12
    for (int k = 0; k < kChains; ++k) sums[k] = _mm256_add_ps(zero, _mm256_loadu_ps(x + 1 + 8 * k));
    bool could = false;
    if (n > 8) {
        __m256 ties = _mm256_cmp_ps(sums[kChains - 1], _mm256_loadu_ps(x + 1 + 8 * kChains), _CMP_EQ_OQ);
        if (n > 16)
            for (int k = 0; k + 1 < kChains; k += 2)
                ties = _mm256_or_ps(ties, _mm256_cmp_ps(sums[k], sums[k + 1], _CMP_EQ_OQ));
        else
            for (int k = 0; k + 1 < kChains; ++k)
                ties = _mm256_or_ps(ties, _mm256_cmp_ps(sums[k], sums[k + 1], _CMP_EQ_OQ));
        could = !_mm256_testz_ps(ties, ties);
    }
    // (The chains written out, so that the sums stay in registers.)
    for (int w = 2; w <= n; ++w) {
        const __m256 weight = _mm256_set1_ps(float(w));
#pragma GCC unroll 12
        for (int k = 0; k < kChains; ++k)
            sums[k] = _mm256_add_ps(sums[k], _mm256_mul_ps(weight, _mm256_loadu_ps(x + w + 8 * k)));
    }
    const __m256 d = _mm256_set1_ps(divisor);
#pragma GCC unroll 12
    for (int k = 0; k < kChains; ++k) _mm256_storeu_ps(destination + i + 8 * k, _mm256_div_ps(sums[k], d));
    if (n < 2) return;
    // The partner of a window's first bar: its last bar, or the bar eight (and sixteen) on.
    const int partner = n <= 8 ? n : 9;
    if (n <= 8) {
        __m256 ties = zero;
        for (int k = 0; k < kChains; ++k)
            ties = _mm256_or_ps(
                ties, _mm256_cmp_ps(_mm256_loadu_ps(x + 1 + 8 * k), _mm256_loadu_ps(x + partner + 8 * k), _CMP_EQ_OQ));
        could = !_mm256_testz_ps(ties, ties);
    }
    if (__builtin_expect(!could, 1)) return;
    for (int k = 0; k < kChains; ++k) {
        const __m256 first = _mm256_loadu_ps(x + 1 + 8 * k);
        __m256 mask = _mm256_cmp_ps(first, _mm256_loadu_ps(x + partner + 8 * k), _CMP_EQ_OQ);
        if (n > 16) mask = _mm256_and_ps(mask, _mm256_cmp_ps(first, _mm256_loadu_ps(x + 17 + 8 * k), _CMP_EQ_OQ));
        LookAtLanes(source, destination, n, i + 8 * k, mask);
    }
}

// The blocks of WeightedVectors<Lanes8> with their look for flat windows; a chart shorter than
// a block takes one-vector blocks and has every bar looked at.
__attribute__((target("avx2"))) int WeightedVectorsWide(const float* source, float* destination, int n, int from,
                                                        int to, float divisor) {
    constexpr int kBlock = 96;
    int i = from;
    for (; i + kBlock - 1 <= to; i += kBlock) WeightedBlockWide<12>(source, destination, n, i, divisor);
    if (i <= to && to - from + 1 >= kBlock) {
        WeightedBlockWide<12>(source, destination, n, to - kBlock + 1, divisor);
        return to + 1;
    }
    i = WeightedVectors<Lanes8>(source, destination, n, i, to, divisor);
    if (n > 1) PutFlatBars(source, destination, n, from, i - 1);
    return i;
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

void PutFlatWindows(const float* source, float* destination, int n, int start, int from, int end) {
    CheckKernelPeriod(n);
    CheckKernelSpan(start, end, source, destination);
    int level = 0;  // bars in a row whose value equals the one before
    for (int i = start + 1; i <= end; ++i) {
        level = source[i] == source[i - 1] ? level + 1 : 0;
        if (i >= from && level >= std::min(n, i - start + 1) - 1 && destination[i] != source[i])
            destination[i] = source[i];
    }
}

namespace {

// Equal-to-the-bar-before marks of bars from .. to, eight bars at a time (AVX2), else one.
__attribute__((target("avx2"))) void EqualMarksWide(const float* source, int from, int to, uint64_t* words) {
    int j = from;
    for (; j + 63 <= to; j += 64) {  // a word at a time, built in a register
        uint64_t word = 0;
        for (int b = 0; b < 64; b += 8) {
            const __m256 same =
                _mm256_cmp_ps(_mm256_loadu_ps(source + j + b), _mm256_loadu_ps(source + j + b - 1), _CMP_EQ_OQ);
            word |= uint64_t(unsigned(_mm256_movemask_ps(same))) << b;
        }
        words[(j - from) >> 6] = word;
    }
    for (; j + 7 <= to; j += 8) {
        const __m256 same = _mm256_cmp_ps(_mm256_loadu_ps(source + j), _mm256_loadu_ps(source + j - 1), _CMP_EQ_OQ);
        words[(j - from) >> 6] |= uint64_t(unsigned(_mm256_movemask_ps(same))) << ((j - from) & 63);
    }
    for (; j <= to; ++j)
        if (source[j] == source[j - 1]) words[(j - from) >> 6] |= uint64_t(1) << ((j - from) & 63);
}
void EqualMarks(const float* source, int from, int to, uint64_t* words) {
    for (int j = from; j <= to; ++j)
        if (source[j] == source[j - 1]) words[(j - from) >> 6] |= uint64_t(1) << ((j - from) & 63);
}

}  // namespace

bool MarksHoldRun(const uint8_t* marks, int bits, int length) {
    CheckKernelPeriod(length);
    KW_ASSERT(marks && bits >= 0);
    int carried = 0;  // set bits at the end of the words before
    for (int at = 0; at < bits; at += 64) {
        uint64_t word;
        std::memcpy(&word, marks + at / 8, sizeof word);
        if (bits - at < 64) word &= (uint64_t(1) << (bits - at)) - 1;
        if (word == ~uint64_t(0)) {
            if ((carried += 64) >= length) return true;
            continue;
        }
        if (carried + __builtin_ctzll(~word) >= length) return true;
        uint64_t inside = word;  // after k steps: bits that begin a run of `have` set bits
        for (int have = 1; have < length && inside;) {
            const int shift = std::min(have, length - have);
            inside &= inside >> shift;
            have += shift;
        }
        if (inside) return true;
        carried = __builtin_clzll(~word);
    }
    return false;
}

bool EqualRun(const float* source, int from, int to, int length) {
    CheckKernelPeriod(length);
    CheckKernelSpan(from - 1, to, source);
    if (from > to) return false;
    uint64_t words[kSeriesEntries / 64 + 2] = {};
    if (KWProcessorHasAvx2()) EqualMarksWide(source, from, to, words);
    else EqualMarks(source, from, to, words);
    uint8_t marks[sizeof words];
    std::memcpy(marks, words, sizeof words);
    return MarksHoldRun(marks, to - from + 1, length);
}

void ExponentialAverageBars(const float* source, float* destination, int last, double k, bool fused) {
    CheckKernelSpan(1, last, source, destination);
    if (fused) ExponentialBarsFused(source, destination, last, k);
    else ExponentialBars<false>(source, destination, last, k);
}

void WeightedAverageBars(const float* source, float* destination, int n, int from, int to, bool wide) {
    CheckKernelPeriod(n);
    CheckKernelSpan(from - n + 1, to, source, destination);
    const float divisor = float(double(n) * (double(n) + 1.0) / 2.0);
    int i = wide ? WeightedVectorsWide(source, destination, n, from, to, divisor)
                 : WeightedVectors<Lanes4>(source, destination, n, from, to, divisor);
    if (!wide && n > 1) PutFlatBars(source, destination, n, from, i - 1);
    const int tail = i;
    for (; i <= to; ++i) {
        float sum = 0.0f;
        for (int w = 1; w <= n; ++w) sum += float(w) * source[i - n + w];
        destination[i] = sum / divisor;
    }
    if (n >= 2) PutFlatBars(source, destination, n, tail, to);
}

namespace {

// Bit m of kEqualBlocks[b]: whether four marks m (bit k for the k-th bar) hold a whole group,
// in place, of one (b = 0), two (b = 1) or four (b = 2) set marks. A run of length set marks
// holds a group of four where length >= 7, of two where length >= 3.
constexpr unsigned kEqualBlocks[3] = {0xFFFEu, 0xF888u, 0x8000u};

}  // namespace

int StudyLastBar(int last) { return std::clamp(last, 0, kSeriesEntries - 1); }

void GetMovingAverage(const float* source, float* destination, int16_t period, int16_t type, int16_t first,
                      int16_t last) {
    const int n = period < 1 ? 1 : period;
    const int end = StudyLastBar(last);
    CheckKernelSpan(0, end, source, destination);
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
    // A window of one value throughout averages to that value, however far the running sum
    // has drifted from the window's exact total: it is put in where the sum's mean misses it.
    // The sum keeps its own value, so every other bar is as it was.
    // A flat window sends the bars through PutFlatWindows (a window of one bar always is). A
    // window that takes in the first bar needs the first two alike; one that takes in the last
    // two bars of the warm-up, those two; any other is a run of n - 1 bars in a row after the
    // warm-up, each equal to the bar before. Those marks are taken four bars at a time, and a
    // run that long holds a whole group of four, or two, or one, in place (kEqualBlocks).
    float sum = 0.0f;
    const int warm = std::min(end, start + n - 1);
    for (int i = start; i <= warm; ++i) {
        sum += source[i];
        destination[i] = sum / float(i - start + 1);
    }
    const float fn = float(n);
    const unsigned blocks = kEqualBlocks[n >= 8 ? 2 : n >= 4 ? 1 : 0];
    unsigned hit = 0;
    int i = std::max(start, warm + 1);
    const auto step = [&](int k) {
        sum -= source[k - n];
        sum += source[k];
        destination[k] = sum / fn;
    };
    for (; i + 3 <= end; i += 4) {
        for (int k = i; k < i + 4; ++k) step(k);
        hit |= blocks >> _mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(source + i), _mm_loadu_ps(source + i - 1)));
    }
    int marks = 0;
    for (int k = i; k <= end; ++k) {
        step(k);
        marks |= int(source[k] == source[k - 1]) << (k - i);
    }
    hit |= blocks >> marks;
    if (n == 1 || (hit & 1) ||
        (warm > start && (source[start + 1] == source[start] || source[warm] == source[warm - 1])))
        PutFlatWindows(source, destination, n, start, start, end);
    destination[0] = float(start);
}
