// Compare charts and regression views: per-cent series aligned to the last bar, lines drawn
// bar by bar, and least-squares lines with their dispersion and slope in the legend.
#include "charts/compareview.h"

#include <algorithm>
#include <cmath>

#include "charts/axes.h"
#include "charts/geometry.h"
#include "database/dataload.h"
#include "foundation/dates.h"
#include "foundation/prices.h"
#include "foundation/strings.h"
#include "platform/quickdraw.h"
#include "records/barblock.h"
#include "records/globals.h"
#include "records/windowrec.h"

namespace {
// A compare chart has no bars of its own, so its four per-cent series borrow the block's price
// arrays: close, high, low and open for series 0 to 3. Filling and drawing both go through this
// mapping and must keep agreeing on it.
float* CompareDest(BarBlock* b, int s) {
    switch (s) {
        case 0: return b->close;
        case 1: return b->high;
        case 2: return b->low;
        default: return b->open;
    }
}
constexpr int16_t kCompareElements[4] = {2, 3, 4, 55};

// The first bar of series s that has a value: its base bar, whose own value is 0 per cent.
int16_t SeriesStart(const KWWindowRec* c, const float* series, int16_t* x) {
    int16_t start = c->firstBar;
    // Start stops one entry below the first non-zero value, and x moves along with it so the line
    // begins in its own column. With firstBar 10 and entries 11 and 12 zero, start ends at 12 and
    // x has moved two spacings.
    while (start < c->lastBar && series[start + 1] == 0 && start + 1 <= kMaxChartBars) {
        ++start;
        *x = int16_t(*x + c->barSpacing);
    }
    return start;
}

// Appends each number to out through one scratch string. The index is not checked here, so the
// caller must pass a bar that exists.
void BarLegendLine(const KWWindowRec* c, int16_t i, Str255 out) {
    const BarBlock* b = c->bars;
    int16_t f = c->priceFormat;
    ReDate(b->date[i], out);
    Str255 t;
    CatText(out, " C=");
    FloatToString(b->close[i], f, t);
    CatenatePStrings(out, t);
    CatText(out, " H=");
    FloatToString(b->high[i], f, t);
    CatenatePStrings(out, t);
    CatText(out, " L=");
    FloatToString(b->low[i], f, t);
    CatenatePStrings(out, t);
    CatText(out, " O=");
    FloatToString(b->open[i], f, t);
    CatenatePStrings(out, t);
}
}  // namespace

// Writes the change from a base bar in per cent and widens the chart's scale to fit, so the scale
// must be preset before the first series.
void CalcMVPct(KWWindowRec* c, const float* src, float* dst, int16_t lastSource, int16_t visible) {
    int last = std::min<int>(lastSource, kMaxChartBars);
    // The base lies visible bars before the end, or at bar 1 for a shorter series.
    int j = std::max(last - visible, 1);
    if (j > last) return;
    float base = src[j];
    // Lines up the two ends. With last 50, visible 20 and lastBar 60, source bar 30 is the base
    // and lands in entry 40, and source bar 50 lands in entry 60. A base of 50 and a price of 55
    // give 10 per cent.
    int k = j + (c->lastBar - last);
    for (; j <= last; ++j, ++k) {
        // Outside the bar block nothing is stored (a series longer than the chart's own).
        if (k < 1 || k > kMaxChartBars) continue;
        // A zero base cannot be divided by, so the preceding entry is repeated instead.
        float value = base != 0 ? (src[j] - base) / base * 100 : dst[k - 1];
        dst[k] = value;
        c->scaleTop = std::max(c->scaleTop, value);
        c->scaleBottom = std::min(c->scaleBottom, value);
    }
}

// Fills all series and derives one shared scale from them; DrawCompare relies on the arrays it
// leaves.
void MVPreset(KWWindowRec* c) {
    // Top starts below bottom on purpose: the first value stored replaces both, and an unchanged
    // pair shows that nothing was stored.
    c->scaleTop = -10000;
    c->scaleBottom = 10000;
    CompareList* list = c->compareList;
    BarBlock* b = c->bars;
    if (list && b) {
        // d is how many loaded bars lie beyond the last shown one. The same number is cut from the
        // end of each series: with 500 loaded, lastBar 480 and 300 bars in a series, its last
        // source bar is 280.
        int d = c->loadedBars - c->lastBar, v = c->lastBar - c->firstBar;
        for (int s = 0; s < std::min<int>(list->count, kCompareMax); ++s) {
            float* dest = CompareDest(b, s);
            // Cleared even when the series did not load, because SeriesStart reads zeros as bars
            // without a value.
            std::fill(dest, dest + kBarBlockEntries, 0.0f);
            if (!list->series[s]) continue;
            CalcMVPct(c, list->series[s]->closes, dest, int16_t(list->barCount[s] - d), int16_t(v));
        }
    }
    if (c->scaleTop < c->scaleBottom) c->scaleTop = c->scaleBottom = 0;  // nothing loaded
    // A flat scale would divide by zero, so it gets a fixed pixel factor instead.
    if (c->scaleTop == c->scaleBottom) c->pixelsPerUnit = c->paneTop[0];
    else c->pixelsPerUnit = float(c->paneTop[0] - c->plotTop) / (c->scaleTop - c->scaleBottom);
    c->priceFormat = 2;
}

// Draws each bar's value at the right edge of its column, so the line opens with a level piece one
// spacing wide. With x = 50 and spacing 4, the first bar is at 54 and the second at 58. The pen
// may stay at 2 by 2; callers reset it.
void LineChart(KWWindowRec* c, const float* series, int16_t x, int16_t first, int16_t last, int16_t element) {
    if (c->barSpacing > 1) PenSize(2, 2);
    first = std::clamp<int16_t>(first, 0, kMaxChartBars);
    last = std::min<int16_t>(last, kMaxChartBars);
    MoveTo(x, ChartPriceY(c, series[first]));
    ElementFore(element);
    int xs = x;
    for (int i = first; i <= last; ++i) {
        xs += c->barSpacing;
        LineTo(ClampToI16(xs), ChartPriceY(c, series[i]));
    }
}

void DrawCompare(KWWindowRec* c) {
    Rect all{0, 0, c->contentHeight, c->contentWidth};
    ClipRect(&all);
    CompareList* list = c->compareList;
    if (list && c->bars && c->lastBar >= 1) {
        int n = std::min<int>(list->count, kCompareMax);
        int16_t remembered = 0;
        for (int s = 0; s < n; ++s) {
            const float* series = CompareDest(c->bars, s);
            int16_t x = c->plotLeft;
            int16_t start = SeriesStart(c, series, &x);
            LineChart(c, series, x, start, c->lastBar, kCompareElements[s]);
            // Keys form two columns of two. Series 0 and 1 stand at the left; 2 and 3 start 20
            // pixels past the wider of the first two names, which is why the pen position is kept
            // only for those.
            int16_t keyX = s < 2 ? 20 : int16_t(remembered + 20);
            MoveTo(keyX, int16_t(c->paneBottom[0] + (s % 2 ? 25 : 10)));
            Line(20, 0);
            Move(5, 5);
            ElementFore(1);
            DrawString(list->specs[s].name);
            Point pen;
            GetPen(&pen);
            if (s < 2) remembered = std::max(remembered, pen.h);
        }
    }
    PenNormal();
    dateline(c);
    ClipRect(&all);
}

// Fits a least-squares line to the bar midpoints in pixels, not prices, so the result can be drawn
// directly. Bar positions follow the same one-spacing offset as LineChart.
void DoChiSquare(KWWindowRec* c, int16_t x0, int16_t first, int16_t last) {
    first = std::max<int16_t>(first, 1);
    last = std::min<int16_t>(last, kMaxChartBars);
    const BarBlock* b = c->bars;
    // One bar defines no line, and the slope below divides by the width from x0 to plotRight.
    if (!b || last - first + 1 < 2 || x0 == c->plotRight) return;
    double n = 0, sx = 0, sxx = 0, sy = 0, syy = 0, sxy = 0, mean = 0;
    for (int i = first; i <= last; ++i) {
        n += 1;
        double x = x0 + double(i - first + 1) * c->barSpacing;
        double y = std::floor((double(ChartPriceY(c, b->high[i])) + ChartPriceY(c, b->low[i])) / 2);
        sx += x, sxx += x * x, sy += y, syy += y * y, sxy += x * y;
        double mid = (double(b->high[i]) + b->low[i]) / 2;
        // Running mean: after a midpoint of 10, a second one of 12 moves it by 2 / 2 to 11.
        mean += (mid - mean) / n;
    }
    double d = n * sxx - sx * sx;
    // d is zero when all x are equal, as with a bar spacing of 0; the line would then have no
    // slope.
    if (d == 0 || mean == 0) return;
    double a = (sy * sxx - sx * sxy) / d, slope = (n * sxy - sx * sy) / d;
    int16_t y1 = ClampToI16(std::trunc(slope * x0 + a)), y2 = ClampToI16(std::trunc(slope * c->plotRight + a));
    MoveTo(x0, y1);
    LineTo(c->plotRight, y2);
    // Rounding can push the variance of a level series slightly below zero, hence the floor before
    // the root.
    double sd = std::sqrt(std::max(0.0, syy / n - (sy / n) * (sy / n)));
    // Screen y grows downwards, so the sign is turned to make a rising line positive. It is stored
    // as a whole number of hundredths: from y 200 to 150 over 500 pixels gives 10, which the
    // legend shows as 0.10.
    c->studyParams[3] = ClampToI16(std::trunc(-(double(y2 - y1) / (c->plotRight - x0)) * 100));
    c->studyParams[4] = ClampToI16(std::trunc(sd / mean * 100));
}

// Reads the figures left in studyParams by the latest DoChiSquare, so it must be called before the
// next fit overwrites them.
void EViewLegend(KWWindowRec* c, Str255 text, int16_t firstDay, int16_t lastDay) {
    Str255 t;
    ReDate(firstDay, text);
    CatText(text, " to ");
    ReDate(lastDay, t);
    CatenatePStrings(text, t);
    CatText(text, " Std Deviation ");
    FloatToString(float(c->studyParams[4]) / 100, 2, t);
    CatenatePStrings(text, t);
    CatText(text, " Slope ");
    FloatToString(float(c->studyParams[3]) / 100, 2, t);
    CatenatePStrings(text, t);
}

void DrawRegression(KWWindowRec* c) {
    const BarBlock* b = c->bars;
    Rect all{0, 0, c->contentHeight, c->contentWidth};
    Str255 text1, text2;
    // Zero lengths make both legends valid empty strings when there are no bars to fit.
    text1[0] = text2[0] = 0;
    int16_t last = std::min<int16_t>(c->lastBar, kMaxChartBars);
    if (b && last >= 1) {
        int yearAgo = b->date[last] - 365;
        // The search for the bar a year back starts at most 530 bars before the end, then moves k
        // up to the last bar dated on or before yearAgo.
        int16_t k = int16_t(std::max(last - 530, 1));
        while (k < last && b->date[k + 1] <= yearAgo) ++k;
        c->firstBar = int16_t(std::min<int>(k + 1, last));
        // Gives the earlier period as many bars as the later one. With last 600 and k = 348,
        // firstBar is 349 and p is 97, so both spans hold 252 bars. If p falls below 1, the line
        // starts further right instead.
        int p = k - (last - c->firstBar);
        int x = c->plotLeft;
        while (p < 1) ++p, x += c->barSpacing;
        LineChart(c, b->close, ClampToI16(x), int16_t(p), k, 4);
        DoChiSquare(c, ClampToI16(x), int16_t(p), k);
        EViewLegend(c, text1, b->date[p], b->date[std::max(k - 1, 1)]);
        // Starts at plotLeft like the earlier period, so the two spans lie over each other column
        // by column.
        LineChart(c, b->close, c->plotLeft, c->firstBar, last, 3);
        DoChiSquare(c, c->plotLeft, c->firstBar, last);
        EViewLegend(c, text2, b->date[c->firstBar], b->date[last]);
    }
    PenNormal();
    dateline(c);
    ClipRect(&all);
    PenSize(2, 4);
    const Str255* texts[2] = {&text1, &text2};
    for (int line = 0; line < 2; ++line) {
        MoveTo(40, int16_t(c->paneBottom[0] + (line ? 25 : 10)));
        ElementFore(line ? 3 : 4);
        Line(20, 0);
        Move(5, 5);
        ElementFore(1);
        DrawString(*texts[line]);
    }
    PenNormal();
}

void RegressionLegend(KWWindowRec* c, int16_t index) {
    Str255 text;
    BarLegendLine(c, index, text);
    g.legendRect = Rect{1, 2, int16_t(c->plotTop / 2), c->plotRight};
    if (!g.printingChart) EraseRect(&g.legendRect);
    TETextBox(text + 1, text[0], &g.legendRect, teCenter);
    // The counterpart of the shown bar, one span earlier: with bars 349 to 600 shown, index 600
    // gives 348. Zero or less means the chart has no such bar, and only one line is drawn.
    int j = index - (c->lastBar - c->firstBar) - 1;
    if (j > 0) {
        BarLegendLine(c, int16_t(j), text);
        // Moves the shared rectangle itself, so g.legendRect afterwards marks the second line.
        OffsetRect(&g.legendRect, 0, 15);
        if (!g.printingChart) EraseRect(&g.legendRect);
        TETextBox(text + 1, text[0], &g.legendRect, teCenter);
    }
}
