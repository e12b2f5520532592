// Opening, replacing and reloading chart windows of a security data file, the default-study
// template, chart titles and the chain of a list entry's open charts.
#pragma once

#include "charts/chartdefs.h"

[[nodiscard]] OSErr HandleChartsMenu(FSSpec spec, int16_t item, int16_t period, WindowRef window);
void ConvertChoicetoChart(int16_t choice, int16_t* style, int16_t* period);
void CheckDefaultChart(KWWindowRec* chart);
void TitleChart(KWWindowRec* chart, WindowRef window);
void AddWindowToList(WindowRef window);
