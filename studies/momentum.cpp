// Momentum oscillators: stochastics, the RSI with its one-sided KSI variant, Williams %R and
// the ultimate oscillator, computed over the chart's high, low and close arrays.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "studies/studykernels.h"

namespace {

// Highest high and lowest low of bars i - n + 1 .. i (never below bar 1) for each i in
// from .. to, by monotonic queues: O(1) per bar whatever the period.
void SlideHighLow(const float* high, const float* low, int from, int to, int n, float* hh,
                  float* ll) {
    int hiQ[kSeriesEntries], loQ[kSeriesEntries];
    int hiHead = 0, hiTail = 0, loHead = 0, loTail = 0;
    for (int j = std::max(1, from - n + 1); j <= to; ++j) {
        while (hiTail > hiHead && high[hiQ[hiTail - 1]] <= high[j]) --hiTail;
        hiQ[hiTail++] = j;
        while (loTail > loHead && low[loQ[loTail - 1]] >= low[j]) --loTail;
        loQ[loTail++] = j;
        if (j < from) continue;
        while (hiQ[hiHead] <= j - n) ++hiHead;
        while (loQ[loHead] <= j - n) ++loHead;
        hh[j] = high[hiQ[hiHead]];
        ll[j] = low[loQ[loHead]];
    }
}

// %D from %K (or slow %D from %D): integer mean over p bars, or the smoothed form seeded
// with the (truncated) mean of the first p values.
void SmoothWhole(const float* src, int first, int last, int p, int variant, float* dst) {
    if (first > last) return;
    if (variant == 1) {
        for (int i = first + p - 1; i <= last; ++i) {
            int32_t sum = 0;
            for (int j = i - p + 1; j <= i; ++j) sum += int32_t(src[j]);
            dst[i] = float(sum / p);
        }
        return;
    }
    float seed = 0.0f;
    for (int j = first; j <= std::min(first + p - 1, last); ++j) seed += src[j];
    dst[first] = std::trunc(seed / float(p));
    for (int i = first + 1; i <= last; ++i)
        dst[i] = std::trunc((float(p - 1) * dst[i - 1] + src[i]) / float(p));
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
            k[i] = std::trunc(100.0f * (close[i] - ll[i]) / (hh[i] - ll[i]));
    }
    SmoothWhole(k, first, last, p2, variant, d);
    SmoothWhole(d, first, last, p3, variant, slowD);
    return first;
}

void ComputeRSI(const float* close, int last, int n, int mode, float* index) {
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
    const float keep = float(n - 1);
    for (; i <= last; ++i) {
        const float d = close[i] - close[i - 1];
        if (mode == 1) {
            if (d > 0.0f) {
                gain = (keep * gain + d) / float(n);
                loss = keep * loss / float(n);
            } else {
                loss = (keep * loss - d) / float(n);
                gain = keep * gain / float(n);
            }
        } else if (d > 0.0f) {
            gain = (keep * gain + d) / float(n);
        } else if (d < 0.0f) {
            loss = (keep * loss - d) / float(n);
        }
        index[i] = (gain + loss == 0.0f) ? index[i - 1] : 100.0f * gain / (gain + loss);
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
        if (i < 30) {
            ultimate[i] = 0.0f;
        } else if (tr7 == 0.0f || tr14 == 0.0f || tr28 == 0.0f) {
            ultimate[i] = ultimate[i - 1];
        } else {
            ultimate[i] = 100.0f * (4.0f * bp7 / tr7 + 2.0f * bp14 / tr14 + bp28 / tr28) / 7.0f;
        }
    }
}
