// Market-breadth studies over a general-market security's bars: advance-decline line, up
// minus down volume, TRIN and the McClellan oscillator with its summation index.
#include <algorithm>
#include <cstring>

#include "studies/studykernels.h"

namespace {

// Series 1 of a breadth study: the simple average of the raw series, or the raw series
// itself when the period is 0 or below.
void AverageOrCopy(float* raw, float* line, int first, int last, int n) {
    // The period is capped before the narrowing to 16 bits, which could otherwise turn a large one
    // negative.
    if (n > 0) {
        line[0] = 0.0f;
        GetMovingAverage(raw, line, int16_t(std::min(n, 32767)), 1, int16_t(first), int16_t(last));
    } else {
        // Copies the whole block, element 0 included, so both arrays must hold kSeriesEntries
        // floats.
        std::memcpy(line, raw, sizeof(float) * kSeriesEntries);
    }
}

// Begins n + 2 bars early so that the average at first has its look-back: first 50 and n 10 start
// at 38. It stays at 1 or above, which keeps raw[i - 1] inside the array.
int BreadthStart(int first, int n) { return std::max(first - n - 2, 1); }

}  // namespace

// The raw value is open less high, fields that act as counts here and not as prices: 1200 and 900
// give 300.
void ComputeADLine(const float* open, const float* high, int first, int last, int n, float* raw, float* line) {
    last = StudyLastBar(last);
    CheckKernelSpan(0, last, open, high, raw, line);
    for (int i = BreadthStart(first, n); i <= last; ++i) raw[i] = open[i] - high[i];
    AverageOrCopy(raw, line, first, last, n);
}

// Same pattern with close less volume, the volume converted to float first.
void ComputeADVol(const float* close, const int32_t* volume, int first, int last, int n, float* raw, float* line) {
    last = StudyLastBar(last);
    CheckKernelSpan(0, last, close, volume, raw, line);
    for (int i = BreadthStart(first, n); i <= last; ++i) raw[i] = close[i] - float(volume[i]);
    AverageOrCopy(raw, line, first, last, n);
}

void ComputeTRIN(const float* open, const float* high, const float* close, const int32_t* volume, int first, int last,
                 int n, float* raw, float* line) {
    last = StudyLastBar(last);
    CheckKernelSpan(0, last, open, high, close, volume, raw, line);
    for (int i = BreadthStart(first, n); i <= last; ++i) {
        // A zero in any of the four would give a division by zero or a meaningless ratio, so the
        // previous bar's value is carried on. Otherwise open 1000, high 500, close 300 and volume
        // 100 give 2 / 3, about 0.67.
        if (open[i] == 0.0f || high[i] == 0.0f || volume[i] == 0 || close[i] == 0.0f) raw[i] = raw[i - 1];
        else raw[i] = (open[i] / high[i]) / (close[i] / float(volume[i]));
    }
    AverageOrCopy(raw, line, first, last, n);
}

// Runs from bar 1 whatever is visible, because both averages and the summation build on the bar
// before.
void ComputeMcClellan(const float* open, const float* high, const int32_t* volume, int last, float startValue,
                      float* oscillator, float* summation, float* slow, float* fast) {
    last = StudyLastBar(last);
    CheckKernelSpan(0, last, open, high, volume, oscillator, summation, slow, fast);
    summation[0] = startValue;
    slow[0] = fast[0] = 0.0f;
    for (int i = 1; i <= last; ++i) {
        // A bar without data keeps both averages, so the oscillator repeats and is still added to
        // the summation.
        if (volume[i] < 1 || high[i] <= 0.0f) {
            slow[i] = slow[i - 1];
            fast[i] = fast[i - 1];
        } else {
            const float d = open[i] - high[i];
            // From zero, a first difference of 100 gives slow 5 and fast 10, so the oscillator is
            // 5 and the summation rises by 5.
            slow[i] = float(slow[i - 1] + 0.05 * (d - slow[i - 1]));
            fast[i] = float(fast[i - 1] + 0.1 * (d - fast[i - 1]));
        }
        oscillator[i] = fast[i] - slow[i];
        summation[i] = summation[i - 1] + oscillator[i];
    }
}
