// The settings a chart needs before it is opened or drawn in a benchmark: text size, bars to
// load, the list font, margins, no preferences file, today, and the study tables.
#pragma once

#include "charts/studytables.h"
#include "platform/quickdraw.h"
#include "records/globals.h"
#include "shell/settings/clock.h"

inline void BenchChartGlobals() {
    g.chartTextSize = 9;
    g.barsToLoad = 999;
    g.genevaFont = kFontIDGeneva;
    g.generalPrefs.rightMarginBars = 3;
    g.generalPrefs.defaultPeriodicity = 1;
    g.prefsResFile = -1;
    g.today = g.tradingDay = GetToday();
    InitStudyTables();
}
