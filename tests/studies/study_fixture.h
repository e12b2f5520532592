// Bar blocks and result series for the study tests: bars given as short rows, every unused
// bar entry (0 and past the last bar) poisoned with NaN so a read outside the bars shows.
#pragma once

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "records/studyrec.h"
#include "records/barblock.h"

struct FixtureBar {
    float high, low, close;
    int32_t volume = 1000;
    float open = 0.0f;
    int32_t openInterest = 0;
};

struct StudyFixture {
    std::unique_ptr<BarBlock> bars = std::make_unique<BarBlock>();
    std::vector<float> s[4] = {std::vector<float>(kSeriesEntries), std::vector<float>(kSeriesEntries),
                               std::vector<float>(kSeriesEntries), std::vector<float>(kSeriesEntries)};
    int last = 0;

    StudyFixture() { Poison(0); }
    explicit StudyFixture(const std::vector<FixtureBar>& rows) { Set(rows); }

    void Set(const std::vector<FixtureBar>& rows) {
        Poison(0);
        last = int(rows.size());
        for (int i = 1; i <= last; ++i) {
            const FixtureBar& r = rows[size_t(i - 1)];
            bars->high[i] = r.high;
            bars->low[i] = r.low;
            bars->close[i] = r.close;
            bars->volume[i] = r.volume;
            bars->open[i] = r.open;
            bars->openInterest[i] = r.openInterest;
        }
    }
    // Flat bars of one close: high = low = close.
    static std::vector<FixtureBar> Closes(const std::vector<float>& closes) {
        std::vector<FixtureBar> rows;
        for (float c : closes) rows.push_back({c, c, c});
        return rows;
    }
    void Poison(int from) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        for (int i = from; i < kBarBlockEntries; ++i) {
            bars->high[i] = bars->low[i] = bars->close[i] = bars->open[i] = nan;
            bars->volume[i] = bars->openInterest[i] = -1;
        }
    }
    void ClearSeries() {
        for (auto& v : s) std::fill(v.begin(), v.end(), 0.0f);
    }
    float* S(int i) { return s[i].data(); }
};
