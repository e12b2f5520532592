// Chart layout (spacing, plot, panes, visible bars, price range) and the transforms between
// bar indexes, prices and pixels, linear or over a log scale's segments.
#pragma once

#include "charts/chartdefs.h"

void GetPTDH(KWWindowRec* chart);
// Bars left empty right of the newest bar: the margin setting, on tick charts twice it and at least 20.
int16_t ChartRightMargin(const KWWindowRec* chart);
int16_t IndexToPoint(int16_t index, int16_t left, int16_t spacing, int16_t first);
int16_t PointToIndex(int16_t x, int16_t left, int16_t spacing, int16_t first);
// Inline: every point of every line drawn over a chart goes through it.
inline int16_t PriceToPoint(const ScaleSegmentTable* t, float top, float price, int16_t topY, float ppu) {
    if (!t || t->count <= 1) return ClampToI16((top - price) * ppu + float(topY));
    int k = t->count;
    while (k > 1 && t->low[k] > price) --k;
    if (price < t->low[1]) return t->yBound[1];
    return ClampToI16((t->top[k] - price) * t->pixelsPerUnit[k] + float(t->y0[k]));
}
float PointToPrice(const ScaleSegmentTable* table, float top, int16_t y, int16_t topY, float pixelsPerUnit);
// The price pane's transforms of a chart.
int16_t ChartPriceY(const KWWindowRec* chart, float price);
float ChartYPrice(const KWWindowRec* chart, int16_t y);
int16_t ChartBarX(const KWWindowRec* chart, int16_t index);

// Hooks of the views whose drawings come later (point and figure, compare); null = none.
