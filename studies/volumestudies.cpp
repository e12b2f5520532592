// Volume and accumulation studies: the volume pane with its average and open interest,
// on-balance volume, force index, Williams accumulation-distribution and Chaikin's.
#include <algorithm>
#include <cstring>
#include <cstdint>

#include "studies/studykernels.h"

void ComputeVolume(const int32_t* volume, const int32_t* openInterest, const float* close,
                   int first, int last, int n, float* up, float* down, float* average,
                   float* oi) {
    last = StudyLastBar(last);
    if (first < 1) first = 1;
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
    if (n >= 1)
        GetMovingAverage(up, average, int16_t(std::min(n, 32767)), 1, int16_t(first),
                         int16_t(last));
    for (int i = first; i <= last; ++i)
        if (down[i] != 0.0f) up[i] = 0.0f;
}

void ComputeOBV(const float* close, const int32_t* volume, int last, float* obv) {
    last = StudyLastBar(last);
    // Each bar's signed hundreds of shares in a pass of its own, which the compiler does four
    // bars at a time (a branch on the move is mispredicted every other bar). While every
    // volume is below 2^31 / (100 x 2,000) no running total can leave 32 bits.
    constexpr int32_t kNarrow = 107374182;
    int32_t move[kSeriesEntries];
    int32_t wide = 0;
    for (int i = 2; i <= last; ++i) {
        const int32_t hundreds = volume[i] / 100;
        move[i] = (close[i] > close[i - 1] ? hundreds : 0) - (close[i] < close[i - 1] ? hundreds : 0);
        wide |= int32_t(volume[i] >= kNarrow) | int32_t(volume[i] <= -kNarrow);
    }
    int i = 2;
    int64_t total = 0;  // 64 bits, so a long chart of large volumes cannot overflow
    if (wide == 0) {
        // Running totals four bars at a time: each lane adds the lanes before it, then the
        // total so far.
        typedef int32_t Ints4 __attribute__((vector_size(16)));
        const Ints4 none{};
        Ints4 carry{};
        for (; i + 3 <= last; i += 4) {
            Ints4 x;
            std::memcpy(&x, move + i, sizeof x);
            x += __builtin_shufflevector(none, x, 0, 4, 5, 6);
            x += __builtin_shufflevector(none, x, 0, 1, 4, 5);
            x += carry;
            carry = __builtin_shufflevector(x, x, 3, 3, 3, 3);
            StoreLanes(obv + i, __builtin_convertvector(x, Lanes4));
        }
        total = carry[0];
    }
    for (; i <= last; ++i) {
        total += move[i];
        obv[i] = float(total);
    }
}

void ComputeForce(const int32_t* volume, const float* close, int first, int last, int n,
                  float* force, float* raw) {
    n = std::max(n, 1);
    last = StudyLastBar(last);
    if (first < 1) first = 1;
    for (int i = first; i <= last; ++i) {
        if (volume[i] < 1)
            raw[i] = raw[i - 1];
        else  // bar 1 has no previous close, so no move to weigh
            raw[i] = i == 1 ? 0.0f : float(volume[i]) * (close[i] - close[i - 1]);
    }
    if (n > last) return;
    float sum = 0.0f;
    for (int i = 1; i <= n; ++i) sum += raw[i];
    force[n] = sum / float(n);
    for (int i = n + 1; i <= last; ++i)
        force[i] = (float(n - 1) * force[i - 1] + raw[i]) / float(n);
}

void ComputeWilliamsAD(const float* high, const float* low, const float* close, int last,
                       float* ad) {
    last = StudyLastBar(last);
    for (int i = 2; i <= last; ++i) {
        const float prev = close[i - 1];
        const float trueHigh = high[i] > prev ? high[i] : prev;
        const float trueLow = low[i] < prev ? low[i] : prev;
        if (close[i] > prev)
            ad[i] = ad[i - 1] + (close[i] - trueLow);
        else if (close[i] < prev)
            ad[i] = ad[i - 1] + (close[i] - trueHigh);
        else
            ad[i] = ad[i - 1];
    }
}

void ComputeChaiken(const int32_t* volume, const float* close, const float* low,
                    const float* high, int firstBar, int last, int n, float* average,
                    float* raw) {
    n = std::max(n, 1);
    last = StudyLastBar(last);
    const int start = std::max(firstBar - n - 1, 1);
    float sum = 0.0f;
    for (int i = start; i <= last; ++i) {
        if (volume[i] < 1 || high[i] == low[i])
            raw[i] = raw[i - 1];
        else
            raw[i] = ((close[i] - low[i]) - (high[i] - close[i])) / (high[i] - low[i]) *
                     float(volume[i]);
        sum += raw[i];
        if (i < start + n) {
            average[i] = 0.0f;
        } else {
            sum -= raw[i - n];
            average[i] = sum / float(n);
        }
    }
}
