// Chart layout and coordinates: GetPTDH computes spacing, plot box, pane bands, the visible
// bars and the price range; the four transforms work in single precision and i16 pixels.
#include "charts/geometry.h"

#include <algorithm>

#include "charts/combine.h"
#include "charts/compareview.h"
#include "charts/pointfigure.h"
#include "charts/scales.h"
#include "records/barblock.h"
#include "records/globals.h"
#include "records/periodicity.h"
#include "records/windowrec.h"


namespace {
// Price share and share of each lower pane by pane count (0..15); every row sums to 1.
constexpr float kPriceShare[16] = {1.0f,  0.6f,  0.5f, 0.4f,  0.4f,  0.3f,  0.28f, 0.3f,
                                   0.28f, 0.28f, 0.3f, 0.23f, 0.16f, 0.22f, 0.16f, 0.25f};
constexpr float kPaneShare[16] = {0.0f,  0.4f,  0.25f, 0.2f,  0.15f, 0.14f, 0.12f, 0.1f,
                                  0.09f, 0.08f, 0.07f, 0.07f, 0.07f, 0.06f, 0.06f, 0.05f};
// The least share the price pane keeps. From five panes up the table gives it less (0.3 and
// down to 0.16), and at a usual window height its plot is then a strip no taller than one
// oscillator's pane; there it keeps this share and the lower panes split the rest evenly.
constexpr float kLeastPriceShare = 0.4f;

int16_t DefaultSpacing(int16_t style) {
    switch (style) {
        case 0: return 4;
        case 1: return 6;
        case 3: return 8;
        default: return 2;
    }
}
}  // namespace

int16_t IndexToPoint(int16_t index, int16_t left, int16_t spacing, int16_t first) {
    return int16_t(left + (index - first + 1) * spacing);
}
int16_t PointToIndex(int16_t x, int16_t left, int16_t spacing, int16_t first) {
    if (spacing == 0) return first;
    return int16_t(first + (x - left) / spacing - 1);
}

float PointToPrice(const ScaleSegmentTable* t, float top, int16_t y, int16_t topY, float ppu) {
    if (!t || t->count <= 1) return ppu != 0 ? top - float(y - topY) / ppu : top;
    int k = t->count;
    while (k > 1 && !(t->yBound[k] >= y)) --k;  // below the lowest segment: segment 1's scale
    float f = t->pixelsPerUnit[k];
    return f != 0 ? t->top[k] - float(y - t->y0[k]) / f : t->top[k];
}

int16_t ChartPriceY(const KWWindowRec* c, float price) {
    return PriceToPoint(ScaleTableOf(c), c->scaleTop, price, c->plotTop, c->pixelsPerUnit);
}
float ChartYPrice(const KWWindowRec* c, int16_t y) {
    return PointToPrice(ScaleTableOf(c), c->scaleTop, y, c->plotTop, c->pixelsPerUnit);
}
int16_t ChartBarX(const KWWindowRec* c, int16_t index) {
    return IndexToPoint(index, c->plotLeft, c->barSpacing, c->firstBar);
}

int16_t ChartRightMargin(const KWWindowRec* c) {
    int m = g.generalPrefs.rightMarginBars;
    if (c->periodicity == periodTick) m = std::max(2 * m, 20);
    return int16_t(m);
}

void GetPTDH(KWWindowRec* c) {
    int16_t style = c->chartStyle;
    const bool freshSpacing = c->barSpacing <= 0 || c->barSpacing > 50;
    if (freshSpacing) {
        c->barSpacing = DefaultSpacing(style);
        if (style == 3 || (style >= 4 && style <= 13) || style > 14) c->paneCount = 0;
    }
    int panes = (style == 3 || style >= 10) ? 0 : c->paneCount;
    c->plotLeft = 0;
    c->textSize = g.chartTextSize > 0 ? g.chartTextSize : 9;
    c->plotRight = int16_t(c->contentWidth - 3 * c->textSize - 12);
    c->plotTop = c->contentHeight <= 149 ? 5 : c->contentHeight <= 199 ? 20 : 40;

    float priceShare = 1.0f, paneShare = 0.0f;
    if (!(c->periodicity == periodTick && c->tickMode == 2) && panes >= 0 && panes <= 15) {
        priceShare = kPriceShare[panes];
        paneShare = kPaneShare[panes];
        if (panes > 0 && priceShare < kLeastPriceShare) {
            priceShare = kLeastPriceShare;
            // The rest less the pixel that parts each pane from the one above.
            const float h = std::max<float>(c->contentHeight, 1.0f);
            paneShare = std::max(((1.0f - kLeastPriceShare) * h - float(panes)) / (float(panes) * h), 0.0f);
        }
    }
    c->paneBottom[0] = int16_t(float(c->contentHeight) * priceShare - 2.0f);
    c->paneTop[0] = int16_t(c->paneBottom[0] - 15);
    for (int k = 1; k < kPaneSlots; ++k) {
        if (c->underStudies[k]) {
            c->paneTop[k] = int16_t(c->paneBottom[k - 1] + 1);
            c->paneBottom[k] = int16_t(float(c->contentHeight) * paneShare + float(c->paneTop[k]));
        } else {
            c->paneTop[k] = c->paneBottom[k] = c->paneBottom[k - 1];
        }
    }

    const int m = ChartRightMargin(c);
    int floor = ChartFirstUsableBar(c);
    // A chart opened on fewer bars than its plot holds at the style's spacing (a monthly chart
    // of a few years) spreads them over the plot, up to bars kKeepSpacing wide, instead of
    // leaving most of it empty. Only the first layout does: a zoom keeps its spacing.
    constexpr int kKeepSpacing = 12;
    if (freshSpacing && (style <= 2 || style == 14) && c->lastBar >= floor) {
        const int bars = c->lastBar - floor + 1 + m;
        const int room = c->plotRight - c->plotLeft;
        if (bars * c->barSpacing < room)
            c->barSpacing = int16_t(std::clamp(room / bars, int(c->barSpacing), kKeepSpacing));
    }
    int start;
    if (style == 15) {
        c->paneTop[0] = int16_t(c->paneTop[0] - 35);
        c->paneBottom[0] = int16_t(c->paneBottom[0] - 35);
        if (c->firstBar < 0) c->firstBar = int16_t(-c->firstBar), start = c->firstBar - 260;
        else start = c->lastBar - 520;
        c->barSpacing = int16_t(std::max((c->plotRight - c->plotLeft) / 260, 1));
        c->userTop = c->userBottom = 0;
    } else {
        start = c->lastBar - (c->plotRight - c->plotLeft - m * c->barSpacing) / c->barSpacing;
    }
    start = std::max(start, floor);
    if (c->firstBar < 0 && -c->firstBar >= start && -c->firstBar <= c->lastBar - 10)
        c->firstBar = int16_t(-c->firstBar);
    else c->firstBar = int16_t(start);
    // A window too small for one bar still shows the last bar.
    if (c->lastBar >= 1 && c->firstBar > c->lastBar) c->firstBar = c->lastBar;
    c->firstBar = int16_t(std::clamp<int>(c->firstBar, 1, kMaxChartBars));

    if (style == 3) {
        PFPreset(c);
        c->noSavePrompt = 1;
    } else if (style == 14) {
        c->paneTop[0] = int16_t(c->paneTop[0] - 35);
        c->paneBottom[0] = int16_t(c->paneBottom[0] - 35);
        MVPreset(c);
        c->noSavePrompt = 1;
        return;
    } else if (c->userTop != 0 && c->userBottom != 0 && !c->scaleTable) {
        c->scaleTop = c->userTop;
        c->scaleBottom = c->userBottom;
    } else if (c->bars && c->lastBar >= 1) {
        const BarBlock* b = c->bars;
        int first = c->firstBar, last = std::min<int>(c->lastBar, kMaxChartBars);
        float hi = b->high[first], lo = b->low[first];
        for (int i = first + 1; i <= last; ++i) {
            hi = std::max(hi, b->high[i]);
            lo = std::min(lo, b->low[i]);
        }
        c->scaleTop = hi;
        c->scaleBottom = lo;
        if (c->scaleTable) LogPreset(c);
        if (c->pivotMode == 2) {
            c->scaleTop = std::max(c->scaleTop, c->pivotLevels[5]);
            if (c->pivotLevels[6] != 0) c->scaleBottom = std::min(c->scaleBottom, c->pivotLevels[6]);
            c->scaleTop = std::max(c->scaleTop, c->pivotLevels[7]);
            if (c->pivotLevels[7] > 0) c->scaleBottom = std::min(c->scaleBottom, c->pivotLevels[7]);
        }
        c->scaleBottom -= (c->scaleTop - c->scaleBottom) * (g.printingChart ? 0.03f : 0.02f);
        c->scaleTop += (c->scaleTop - c->scaleBottom) * 0.02f;
        if (!c->scaleTable) {
            if (c->userTop != 0) c->scaleTop = c->userTop;
            if (c->userBottom != 0) c->scaleBottom = c->userBottom;
        }
    }
    if (c->scaleTop == c->scaleBottom) c->pixelsPerUnit = c->paneTop[0];
    else c->pixelsPerUnit = float(c->paneTop[0] - c->plotTop) / (c->scaleTop - c->scaleBottom);
}
