// The two chart styles that are not bar charts: the compare chart's per-cent lines of up to
// four securities on one scale, and the regression view of the last year over the one before.
#pragma once

#include "charts/chartdefs.h"

void MVPreset(KWWindowRec* chart);
void CalcMVPct(KWWindowRec* chart, const float* source, float* dest, int16_t lastSource, int16_t visible);
void LineChart(KWWindowRec* chart, const float* series, int16_t x, int16_t first, int16_t last, int16_t element);
void DoChiSquare(KWWindowRec* chart, int16_t x0, int16_t first, int16_t last);
void EViewLegend(KWWindowRec* chart, Str255 text, int16_t firstDay, int16_t lastDay);
void DrawCompare(KWWindowRec* chart);
void DrawRegression(KWWindowRec* chart);
// The regression view's legend for bar index and the matching bar of the year before.
void RegressionLegend(KWWindowRec* chart, int16_t index);
