// The periodicity of a chart: which bars it draws. Layouts, suites and the preferences store
// it, so the numbers never change.
#pragma once

#include <cstdint>

// ChartPeriod: above 3 counts as intraday everywhere.
enum ChartPeriod : int16_t {
    periodDaily = 1,
    periodWeekly = 2,
    periodMonthly = 3,
    period5Min = 5,
    period15Min = 6,
    period30Min = 7,
    period60Min = 8,
    periodTick = 10,
    periodMinute = 11,
    periodDataList = 17,
};
