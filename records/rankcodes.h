// The rank codes: what the main list is sorted by and what its rank column (the last column)
// shows. A column label, the sort submenus and the rank pop-up each yield one of these.
#pragma once

#include <cstdint>

enum RankCode : int16_t {
    rankNone = 0,
    rankLast = 92,
    rankNetChangeLabel = 93,  // the net change label: ranks as rankNetChange
    rankPercentLabel = 94,    // the percent label: ranks as rankPercentChange
    rankHigh = 95,
    rankLow = 96,
    rankOpen = 97,
    rankSymbol = 101,
    rankName = 102,
    rankKind = 103,
    rankSector = 104,
    rankDate = 105,    // the last bar's date (the history date while connected)
    rankCandle = 106,  // the last bar's candle pattern
    rankGap = 107,     // the newest open gap
    rankListOrder = 109,
    rankNetChange = 201,
    rankPercentChange = 202,
    rankOfYearHigh = 203,  // the last as a percent of the year's high
    rankOfYearLow = 204,   // the last as a percent of the year's low
    rankYearRange = 206,
    rankVolume = 207,
    rankOpenInterest = 208,
    rankVolumeChange = 209,
    rankAverageVolume = 210,
    rankVolumeRatio = 211,   // the volume as a percent of the average volume
    rankAnalysisBase = 212,  // rankAnalysisBase + k ranks by the analysis value stockAlerts[k]
    rankFirstAnalysis = 213,
    rankVolatility = 224,
    rankLastAnalysis = 261,
    rankUpperAlert = 304,   // live: the alert text stands bold once the high reaches the upper alert
    rankLowerAlert = 305,   // live: the alert text stands bold once the low reaches the lower alert
    rankOrderProfit = 306,  // the open order's profit at the last price
    rankOrderValue = 307,   // the open order's value
    rankPriceEarnings = 412,
    rankClear = 999,  // empties the rank column and keeps the order
};
