// Bar blocks and result series for the study tests: bars given as short rows, every unused
// bar entry (0 and past the last bar) poisoned with NaN so a read outside the bars shows.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// Prices in cents, so that most are not binary fractions and the single-precision formulas
// round; volumes in the millions, so that sums of volumes round too.
struct PriceWalk {
    std::vector<FixtureBar> rows;
    uint32_t x;
    long cents = 3495;
    explicit PriceWalk(uint32_t seed) : x(seed) {}
    uint32_t Next() { return x = x * 1664525u + 1013904223u; }
    float Price(long c) const { return float(double(c) / 100.0); }
    void Moves(int n) {
        for (int i = 0; i < n; ++i) {
            const uint32_t r = Next();
            cents = std::max(500L, cents + (long(r >> 26) - 31) * ((r & 48) == 48 ? 37 : 1));  // some gaps
            const float c = Price(cents), h = Price(cents + long((r >> 8) % 40)),
                        l = Price(cents - long((r >> 16) % 40));
            rows.push_back({h, l, (r & 7) == 0 ? h : (r & 7) == 1 ? l : c, int32_t(100000 + r % 3000000), l});
        }
    }
    void Unchanged(int n) {  // the last bar again and again
        for (int i = 0; i < n; ++i) rows.push_back(rows.back());
    }
    void Flat(int n, int32_t volume) {  // no range, at the last close
        const float c = rows.empty() ? Price(cents) : rows.back().close;
        for (int i = 0; i < n; ++i) rows.push_back({c, c, c, volume, c});
    }
    void Locked(int n, int up) {  // a limit move a day, no range, the close at the limit
        for (int i = 0; i < n; ++i) {
            cents += up * cents / 10;
            const float c = Price(cents);
            rows.push_back({c, c, c, 5000, c});
        }
    }
};
