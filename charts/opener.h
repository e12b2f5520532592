// Opening, replacing and reloading chart windows of a security data file, the default-study
// template, chart titles and the chain of a list entry's open charts.
#pragma once

#include "charts/chartdefs.h"

[[nodiscard]] OSErr HandleChartsMenu(FSSpec spec, int16_t item, int16_t period, WindowRef window);
void ConvertChoicetoChart(int16_t choice, int16_t* style, int16_t* period);
void CheckDefaultChart(KWWindowRec* chart);
// A new chart's studies: those its security's file kept when a chart of this periodicity last
// closed, else the default template's.
void CheckKeptChart(KWWindowRec* chart);

// The study switches of the default-study template ('GNRL' 5586 + periodicity, 100 bytes:
// word 0 the bar spacing, words 1-20 the panes, 21-34 the overlays, 43-48 the Fibonacci and
// Gann lines, 49 the candle patterns) as a chart has them. PackChartSwitches writes the words
// the chart-settings dialog has controls for and leaves the others as raw holds them.
constexpr int kChartTemplateBytes = 100;
void PackChartSwitches(const KWWindowRec* chart, uint8_t raw[kChartTemplateBytes]);
// The chart's whole study set, in the template's layout, into its security's file (refNum,
// open): the chart opens again with the studies it closed with. Charts without studies of
// their own (breadth, compare and regression views, charts zoomed from another) keep none.
void StoreChartStudies(KWWindowRec* chart, int16_t refNum);
void TitleChart(KWWindowRec* chart, WindowRef window);
void AddWindowToList(WindowRef window);
