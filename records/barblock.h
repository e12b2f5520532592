// A chart's working copy of its bars: seven parallel arrays in the order of the stored bar,
// entry 0 a work entry, bars in entries 1 .. lastBar (never more than 2,000).
#pragma once

#include <cstdint>

constexpr int kBarBlockEntries = 2001;  // entries 0 .. 2000
constexpr int kMaxChartBars = 2000;

struct BarBlock {
    float high[kBarBlockEntries];
    float low[kBarBlockEntries];
    float close[kBarBlockEntries];
    int32_t volume[kBarBlockEntries];  // futures: already swapped back from the file
    int16_t date[kBarBlockEntries];    // DayNumber; weekly/monthly: last day combined
    float open[kBarBlockEntries];
    int32_t openInterest[kBarBlockEntries];  // funds: distribution in thousandths; n-minute: minute
};
