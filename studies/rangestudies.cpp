// Range and power studies: true range against its average, the average true range, KMI
// (the sum of two smoothed ranges' ratio) and bull power, bear power and KRay.
#include <algorithm>
#include <cstring>

#include "studies/studykernels.h"

namespace {

// The true ranges of bars from .. last and the values of bars first .. last (each the mean of
// the n ranges before the bar, TR[i - n] .. TR[i - 1], summed oldest first, or the bar's range
// against it), one bar at a time: the plain steps the lanes must match. A bar whose average
// is zero (flat bars before) has no ratio: the one before stands.
void TrueRangesOneByOne(const float* high, const float* low, const float* close, int from, int last, float* tr) {
    for (int i = from; i <= last; ++i) tr[i] = StudyTrueRange(high, low, close, i);
}
void TrueRangeValuesOneByOne(const float* tr, int first, int last, int n, int variant, float* value) {
    const float fn = float(n);
    for (int i = first; i <= last; ++i) {
        float sum = 0.0f;
        for (int j = i - n; j <= i - 1; ++j) sum += tr[j];
        const float average = sum / fn;
        if (variant == 2) value[i] = average;
        else value[i] = average == 0.0f ? value[i - 1] : tr[i] / average;
    }
}

// The same four bars at a time while whole vectors last, each range picked as StudyTrueRange
// picks it; return the first bar left.
int TrueRangesInLanes(const float* high, const float* low, const float* close, int from, int last, float* tr) {
    int i = from;
    for (; i + 3 <= last; i += 4) {
        const Lanes4 h = LoadLanes(high + i), l = LoadLanes(low + i), c1 = LoadLanes(close + i - 1);
        StoreLanes(tr + i, PickLarger(PickLarger(h - l, h - c1), c1 - l));
    }
    return i;
}
// Each bar's sum runs oldest first as one bar at a time would; 32 bars are summed side by side
// in vectors so that their chains of additions overlap, and divided four at once. A bar whose
// average is zero is left as its quotient, and noted in `flat`, for the caller to hold in order.
int TrueRangeValuesInLanes(const float* tr, int first, int last, int n, int variant, float* value, bool* flat) {
    const float fn = float(n);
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
    int i = first;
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
    *flat = AnyLane(flats);
    return i;
}

}  // namespace

void ComputeTrueRange(const float* high, const float* low, const float* close, int last, int n, int variant,
                      float* value, float* tr) {
    TrueRangeBars(high, low, close, last, n, variant, value, tr, true);
}

void TrueRangeBars(const float* high, const float* low, const float* close, int last, int n, int variant, float* value,
                   float* tr, bool lanes) {
    if (n < 1) n = 10;
    last = StudyLastBar(last);
    CheckKernelSpan(1, last, high, low, close, value, tr);
    // The first bar with n ranges before it is n + 2, the first range being bar 2's.
    int i = lanes ? TrueRangesInLanes(high, low, close, 2, last, tr) : 2;
    TrueRangesOneByOne(high, low, close, i, last, tr);
    bool flat = false;
    i = lanes ? TrueRangeValuesInLanes(tr, n + 2, last, n, variant, value, &flat) : n + 2;
    if (flat)  // the lanes' flat bars hold in order, before the bars after them are worked
        for (int k = n + 2; k < i; ++k) {
            float sum = 0.0f;
            for (int j = k - n; j <= k - 1; ++j) sum += tr[j];
            if (sum / float(n) == 0.0f) value[k] = value[k - 1];
        }
    TrueRangeValuesOneByOne(tr, i, last, n, variant, value);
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
