// Range and power studies: true range against its average, the average true range, KMI
// (the sum of two smoothed ranges' ratio) and bull power, bear power and KRay.
#include <algorithm>
#include <cstring>

#include "studies/studykernels.h"

void ComputeTrueRange(const float* high, const float* low, const float* close, int last, int n, int variant,
                      float* value, float* tr) {
    if (n < 1) n = 10;
    last = StudyLastBar(last);
    CheckKernelSpan(1, last, high, low, close, value, tr);
    // The ranges four bars at a time, each picked as StudyTrueRange picks it.
    int i = 2;
    for (; i + 3 <= last; i += 4) {
        const Lanes4 h = LoadLanes(high + i), l = LoadLanes(low + i), c1 = LoadLanes(close + i - 1);
        StoreLanes(tr + i, PickLarger(PickLarger(h - l, h - c1), c1 - l));
    }
    for (; i <= last; ++i) tr[i] = StudyTrueRange(high, low, close, i);
    // The mean of the n ranges before the bar, TR[i - n] .. TR[i - 1]; the first bar with n
    // ranges before it is n + 2, the first range being bar 2's.
    // Each bar's sum runs oldest first as one bar at a time would; 32 bars are summed side
    // by side in vectors so that their chains of additions overlap, and divided four at once.
    const float fn = float(n);
    bool flat = false;
    auto finishOne = [&](int bar, float sum) {
        const float average = sum / fn;
        if (variant == 2) {
            value[bar] = average;
        } else {
            value[bar] = tr[bar] / average;
            flat |= average == 0.0f;
        }
    };
    Lanes4Mask flats{};
    auto finish = [&](int bar, Lanes4 sum) {
        const Lanes4 average = sum / fn;
        if (variant == 2) {
            StoreLanes(value + bar, average);
        } else {
            StoreLanes(value + bar, LoadLanes(tr + bar) / average);
            flats |= average == 0.0f;
        }
    };
    constexpr int kVectors = 8;
    i = n + 2;
    for (; i + 4 * kVectors - 1 <= last; i += 4 * kVectors) {
        Lanes4 sums[kVectors] = {};
        for (int j = i - n; j <= i - 1; ++j) {
#pragma GCC unroll 8
            for (int v = 0; v < kVectors; ++v) sums[v] += LoadLanes(tr + j + 4 * v);
        }
#pragma GCC unroll 8
        for (int v = 0; v < kVectors; ++v) finish(i + 4 * v, sums[v]);
    }
    for (; i + 3 <= last; i += 4) {
        Lanes4 sum{};
        for (int j = i - n; j <= i - 1; ++j) sum += LoadLanes(tr + j);
        finish(i, sum);
    }
    flat = AnyLane(flats);
    for (; i <= last; ++i) {
        float sum = 0.0f;
        for (int j = i - n; j <= i - 1; ++j) sum += tr[j];
        finishOne(i, sum);
    }
    if (flat)  // flat bars before: no ratio exists, the last one stands
        for (int k = n + 2; k <= last; ++k) {
            float sum = 0.0f;
            for (int j = k - n; j <= k - 1; ++j) sum += tr[j];
            if (sum / fn == 0.0f) value[k] = value[k - 1];
        }
}

void ComputeKMI(const float* high, const float* low, int last, int n, float* index, float* e1, float* e2,
                float* ratio) {
    n = std::max(n, 1);
    last = StudyLastBar(last);
    CheckKernelSpan(0, last, high, low, index, e1, e2, ratio);
    if (last < 1) return;  // the seeds come from bar 1
    e1[0] = high[1] - low[1];
    e2[0] = float(0.8 * (high[1] - low[1]));
    ratio[0] = 1.0f;
    for (int i = 1; i <= last; ++i) {
        e1[i] = float(0.8 * e1[i - 1] + 0.2 * (high[i] - low[i]));
        e2[i] = float(0.8 * e2[i - 1] + 0.2 * e1[i]);
        ratio[i] = e2[i] == 0.0f ? ratio[i - 1] : e1[i] / e2[i];
    }
    float sum = 25.0f;  // placeholder for bars before a whole period
    for (int i = 1; i <= last; ++i) {
        if (i == n) {
            sum = 0.0f;
            for (int j = 1; j <= n; ++j) sum += ratio[j];
        } else if (i > n) {
            sum = sum + ratio[i] - ratio[i - n];
        }
        index[i] = (sum - 23.0f) * 25.0f;
    }
}

void ComputePower(const float* high, const float* low, const float* close, int first, int last, int period, int type,
                  const float* overlayAverage, int mode, float* power, float* average) {
    last = StudyLastBar(last);
    if (first < 1) first = 1;
    CheckKernelSpan(first - 1, last, high, low, close, power, average);  // (no overlay average: its own)
    if (overlayAverage) {
        std::memcpy(average, overlayAverage, sizeof(float) * kSeriesEntries);
    } else {
        average[0] = 0.0f;
        GetMovingAverage(close, average, int16_t(std::clamp(period, -32768, 32767)), int16_t(type), int16_t(first),
                         int16_t(last));
    }
    for (int i = first; i <= last; ++i) {
        const float a = average[i];
        if (mode == 3) {
            power[i] = a <= 0.0f ? 0.0f : (high[i] - a) + (low[i] - a);
        } else if (mode == 2) {  // bear power alone: the low's distance, its own meaning
            power[i] = a <= 0.0f ? 0.0f : low[i] - a;
        } else {
            power[i] = a <= 0.0f ? 0.0f : high[i] - a;
            average[i] = a <= 0.0f ? 0.0f : low[i] - a;
        }
    }
}
