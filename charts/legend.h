// The legend line at the top of a chart: the reported bar's date, prices and change, the
// overlay values, each pane's label and values, and the projected price past the last bar.
#pragma once

#include "charts/chartdefs.h"

void buildLegend(KWWindowRec* chart, int16_t index, int16_t x);
void AdjustY(int16_t lineHeight, int16_t* y);
// The legend line of bar index of a bar, candle or line chart, as drawn (tests read it).
void LegendText(const KWWindowRec* chart, int16_t index, Str255 out);
// A figure computed from the bars (a change, a per cent, a study's value) as the legend shows
// it: to the nearest step of its format, where a price is shown as stored.
void LegendFigure(float value, int16_t format, Str255 out);
// The date the legend projects `ahead` bars past the last one.
DayNumber ProjectedDate(const KWWindowRec* chart, int16_t ahead);
