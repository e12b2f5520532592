// Volume and accumulation studies: the volume pane with its average and open interest,
// on-balance volume, force index, Williams accumulation-distribution and Chaikin's.
#include <algorithm>
#include <cstring>
#include <cstdint>

#include "platform/processor.h"
#include "studies/studykernels.h"

void ComputeVolume(const int32_t* volume, const int32_t* openInterest, const float* close, int first, int last, int n,
                   float* up, float* down, float* average, float* oi) {
    last = StudyLastBar(last);
    if (first < 1) first = 1;
    CheckKernelSpan(first - 1, last, volume, openInterest, close, up, down, average, oi);
    for (int i = first; i <= last; ++i) {
        if (volume[i] < 0) {  // a filled holiday
            up[i] = up[i - 1];
            oi[i] = oi[i - 1];
            continue;
        }
        up[i] = float(volume[i]);
        oi[i] = openInterest[i] < 1 ? oi[i - 1] : float(openInterest[i]);
        // Bar 1 has no previous close: it counts as an up bar.
        if (i > 1 && close[i] < close[i - 1]) down[i] = float(volume[i]);
    }
    if (n >= 1) GetMovingAverage(up, average, int16_t(std::min(n, 32767)), 1, int16_t(first), int16_t(last));
    for (int i = first; i <= last; ++i)
        if (down[i] != 0.0f) up[i] = 0.0f;
}

namespace {
// Signed hundreds of shares of each bar and their running total, a vector of bars at a time:
// each lane adds the lanes before it, then the total so far. While every volume is below
// 2^31 / (100 x 2,000) no running total can leave 32 bits; a larger volume makes the caller
// work the chart again with 64-bit totals. Returns the bar after the last one written, or 0
// when a volume was too large.
constexpr int32_t kNarrowVolume = 107374182;
template <class Ints, class Sums, class Floats>
inline int ObvVectors(const float* close, const int32_t* volume, int last, float* obv, int64_t* total) {
    constexpr int kLanes = int(sizeof(Ints) / sizeof(int32_t));
    // The totals are added unsigned (Sums): a chart found too large for them has wrapped
    // harmlessly by the time it is found, and is worked again.
    const Sums none{};
    Sums carry{};
    Ints wide{};
    int i = 2;
    for (; i + kLanes - 1 <= last; i += kLanes) {
        Ints v, up, down;
        Floats c, p;
        std::memcpy(&v, volume + i, sizeof v);
        std::memcpy(&c, close + i, sizeof c);
        std::memcpy(&p, close + i - 1, sizeof p);
        wide |= (v >= kNarrowVolume) | (v <= -kNarrowVolume);
        const Ints hundreds = v / 100;
        up = c > p;  // -1 in a lane that rose
        down = c < p;
        Sums x = Sums((hundreds & up) - (hundreds & down));
        if constexpr (kLanes == 8) {
            x += __builtin_shufflevector(none, x, 0, 8, 9, 10, 11, 12, 13, 14);
            x += __builtin_shufflevector(none, x, 0, 1, 8, 9, 10, 11, 12, 13);
            x += __builtin_shufflevector(none, x, 0, 1, 2, 3, 8, 9, 10, 11);
        } else {
            x += __builtin_shufflevector(none, x, 0, 4, 5, 6);
            x += __builtin_shufflevector(none, x, 0, 1, 4, 5);
        }
        x += carry;
        if constexpr (kLanes == 8) carry = __builtin_shufflevector(x, x, 7, 7, 7, 7, 7, 7, 7, 7);
        else carry = __builtin_shufflevector(x, x, 3, 3, 3, 3);
        const Floats f = __builtin_convertvector(Ints(x), Floats);
        std::memcpy(obv + i, &f, sizeof f);
    }
    int32_t any = 0;
    for (int k = 0; k < kLanes; ++k) any |= wide[k];
    for (int j = i; j <= last; ++j) any |= int32_t(volume[j] >= kNarrowVolume) | int32_t(volume[j] <= -kNarrowVolume);
    if (any) return 0;
    *total = int32_t(carry[0]);
    return i;  // the first bar the vectors left
}

typedef int32_t Ints4 __attribute__((vector_size(16)));
typedef int32_t Ints8 __attribute__((vector_size(32)));
typedef uint32_t Sums4 __attribute__((vector_size(16)));
typedef uint32_t Sums8 __attribute__((vector_size(32)));
__attribute__((target("avx2"))) int ObvVectorsWide(const float* close, const int32_t* volume, int last, float* obv,
                                                   int64_t* total) {
    return ObvVectors<Ints8, Sums8, Lanes8>(close, volume, last, obv, total);
}
}  // namespace

void ComputeOBVBars(const float* close, const int32_t* volume, int last, float* obv, bool wide) {
    last = StudyLastBar(last);
    CheckKernelSpan(1, last, close, volume, obv);
    int64_t total = 0;  // 64 bits, so a long chart of large volumes cannot overflow
    int i = wide ? ObvVectorsWide(close, volume, last, obv, &total)
                 : ObvVectors<Ints4, Sums4, Lanes4>(close, volume, last, obv, &total);
    if (i == 0) total = 0, i = 2;
    for (; i <= last; ++i) {
        const int32_t hundreds = volume[i] / 100;
        total += (close[i] > close[i - 1] ? hundreds : 0) - (close[i] < close[i - 1] ? hundreds : 0);
        obv[i] = float(total);
    }
}

void ComputeOBV(const float* close, const int32_t* volume, int last, float* obv) {
    ComputeOBVBars(close, volume, last, obv, KWProcessorHasAvx2());
}

void ComputeForce(const int32_t* volume, const float* close, int first, int last, int n, float* force, float* raw) {
    n = std::max(n, 1);
    last = StudyLastBar(last);
    if (first < 1) first = 1;
    CheckKernelSpan(first - 1, last, volume, close, force, raw);
    for (int i = first; i <= last; ++i) {
        if (volume[i] < 1) raw[i] = raw[i - 1];
        else  // bar 1 has no previous close, so no move to weigh
            raw[i] = i == 1 ? 0.0f : float(volume[i]) * (close[i] - close[i - 1]);
    }
    if (n > last) return;
    float sum = 0.0f;
    for (int i = 1; i <= n; ++i) sum += raw[i];
    force[n] = sum / float(n);
    for (int i = n + 1; i <= last; ++i) force[i] = (float(n - 1) * force[i - 1] + raw[i]) / float(n);
}

void ComputeWilliamsAD(const float* high, const float* low, const float* close, int last, float* ad) {
    last = StudyLastBar(last);
    CheckKernelSpan(1, last, high, low, close, ad);
    for (int i = 2; i <= last; ++i) {
        const float prev = close[i - 1];
        const float trueHigh = high[i] > prev ? high[i] : prev;
        const float trueLow = low[i] < prev ? low[i] : prev;
        if (close[i] > prev) ad[i] = ad[i - 1] + (close[i] - trueLow);
        else if (close[i] < prev) ad[i] = ad[i - 1] + (close[i] - trueHigh);
        else ad[i] = ad[i - 1];
    }
}

void ComputeChaiken(const int32_t* volume, const float* close, const float* low, const float* high, int firstBar,
                    int last, int n, float* average, float* raw) {
    n = std::max(n, 1);
    last = StudyLastBar(last);
    const int start = std::max(firstBar - n - 1, 1);
    CheckKernelSpan(start - 1, last, volume, close, low, high, average, raw);
    float sum = 0.0f;
    for (int i = start; i <= last; ++i) {
        if (volume[i] < 1 || high[i] == low[i]) raw[i] = raw[i - 1];
        else raw[i] = ((close[i] - low[i]) - (high[i] - close[i])) / (high[i] - low[i]) * float(volume[i]);
        sum += raw[i];
        if (i < start + n) {
            average[i] = 0.0f;
        } else {
            sum -= raw[i - n];
            average[i] = sum / float(n);
        }
    }
    // A window of one raw value throughout (a run without volume, locked limit days) averages
    // to that value, however far the running sum has drifted from the window's exact total:
    // it is put in where the raw values hold such a run. The sum keeps its own value.
    if (n > 1 && EqualRun(raw, start + 1, last, n - 1)) PutFlatWindows(raw, average, n, start, start + n, last);
}
