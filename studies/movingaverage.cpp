// The moving-average engine every study uses: simple, exponential and weighted averages of
// one bar-indexed series into another, with the start marker kept in entry 0.
#include <algorithm>

#include "studies/studykernels.h"

int StudyLastBar(int last) { return std::clamp(last, 0, kSeriesEntries - 1); }

void GetMovingAverage(const float* source, float* destination, int16_t period, int16_t type,
                      int16_t first, int16_t last) {
    const int n = period < 1 ? 1 : period;
    const int end = StudyLastBar(last);
    const int s = int16_t(first - n - 1);  // 16-bit, as stored callers expect
    if (destination[0] > 0.0f && destination[0] <= float(s)) return;

    if (type == 2) {
        // Always from bar 1, seeded with bar 1: the result never depends on `first`.
        const double k = 2.0 / (double(n) + 1.0);
        // The running value stays in a register: through memory each step would wait on the
        // store of the one before.
        float value = source[1];
        for (int i = 1; i <= end; ++i) destination[i] = value = EmaStep(source[i], value, k);
        destination[0] = 1.0f;
        return;
    }
    const int start = s < 1 ? 1 : s;
    if (type == 3) {
        const float divisor = float(double(n) * (double(n) + 1.0) / 2.0);
        // Forty-eight bars at a time, each summed oldest first as the formula reads: the same
        // results as one bar at a time, in twelve four-lane vectors of independent chains
        // (with fewer, each step waits on the add before it instead of on the adder).
        constexpr int kChains = 12;
        int i = start + n;
        for (; i + 4 * kChains - 1 <= end; i += 4 * kChains) {
            Lanes4 sums[kChains] = {};
            const float* x = source + (i - n);
            for (int w = 1; w <= n; ++w) {
                const float weight = float(w);
                for (int k = 0; k < kChains; ++k) sums[k] += weight * LoadLanes(x + w + 4 * k);
            }
            for (int k = 0; k < kChains; ++k) StoreLanes(destination + i + 4 * k, sums[k] / divisor);
        }
        for (; i + 3 <= end; i += 4) {
            Lanes4 sum{};
            for (int w = 1; w <= n; ++w) sum += float(w) * LoadLanes(source + i - n + w);
            StoreLanes(destination + i, sum / divisor);
        }
        for (; i <= end; ++i) {
            float sum = 0.0f;
            for (int w = 1; w <= n; ++w) sum += float(w) * source[i - n + w];
            destination[i] = sum / divisor;
        }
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
