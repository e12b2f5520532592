// The periodicity of a chart: which bars it draws. Layouts, suites and the preferences store
// it, so the numbers never change.
#pragma once

#include <cstdint>

// ChartPeriod: above periodMonthly counts as intraday everywhere.
enum ChartPeriod : int16_t {
    periodDefault = 0,  // as an opening code: the preferences' default periodicity; never a chart's
    periodDaily = 1,
    periodWeekly = 2,
    periodMonthly = 3,
    // Names no chart (the opener refuses it). It parts the day charts below it from the minute
    // and tick charts above it: tests of a chart's axis, labels and marks are bounded by it.
    periodSplit = 4,
    period5Min = 5,
    period15Min = 6,
    period30Min = 7,
    period60Min = 8,
    periodTick = 10,  // the first code without stored drawn lines
    periodMinute = 11,
    periodDataList = 17,
};

// The periodicity of a security's stored records (its data file's first settings block): one
// record a day, or (any other value) records that are bars as they stand.
enum StoredPeriod : int16_t {
    storedDaily = 0,
};
