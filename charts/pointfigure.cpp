// Point and figure: columns of X's and O's built from the chart's bars, kept in its column
// block between renderings, a scale fitted so that a box is at least 11 pixels high.
#include "charts/pointfigure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "charts/axes.h"
#include "database/datafile.h"
#include "foundation/dates.h"
#include "foundation/prices.h"
#include "foundation/status.h"
#include "foundation/strings.h"
#include "platform/lists.h"
#include "platform/quickdraw.h"
#include "platform/windows.h"
#include "records/barblock.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "ui/windows.h"

namespace {
// Lowers (or raises) a price to a multiple of the box, counted in whole thousandths as the
// stored columns always have been; a box under a thousandth is used as it stands.
double ToBoxMultiple(double price, double box, bool up) {
    int64_t p = int64_t(price * 1000), b = int64_t(box * 1000);
    if (b <= 0 || !std::isfinite(price) || std::fabs(price) > 1e12) return price;
    int64_t r = p - p % b;
    if (up && r < p) r += b;
    return double(r) / 1000.0;
}

// v raised by whole boxes while one more box still fits under high. Counted, not stepped, so
// that a wild high (a damaged bar) costs no more than a sane one.
double GrowUp(double v, double box, double high) {
    if (!std::isfinite(high) || !(v + box <= high)) return v;
    double k = std::floor((high - v) / box);
    if (k > 1) v += (k - 1) * box;
    while (v + box <= high && v + box != v) v += box;
    return v;
}
double GrowDown(double v, double box, double low) {
    if (!std::isfinite(low) || !(low <= v - box)) return v;
    double k = std::floor((v - low) / box);
    if (k > 1) v -= (k - 1) * box;
    while (low <= v - box && v - box != v) v -= box;
    return v;
}

double AutomaticBox(const KWWindowRec* c, double m) {
    double box;
    if (c->securityKind == kKindStock) {
        if (m > 100) box = 2;
        else if (m > 50) box = 1;
        else if (m > 20) box = 0.5;
        else if (m > 5) box = 0.25;
        else box = std::max(m / 50, double(c->tick));
        if (c->periodicity == periodTick) box /= 50;
        else if (c->periodicity >= period5Min) box /= 10;
    } else {
        double b = (double(c->scaleTop) - double(c->scaleBottom)) / 50;
        if (b > 2) box = std::trunc(b);
        else if (b > 1.25) box = 1.5;
        else if (b > 0.75) box = 1;
        else if (b > 0.55) box = 0.75;
        else if (b > 0.35) box = 0.5;
        else if (b > 0.15) box = 0.25;
        else box = b;
    }
    // A flat range or a price of 0 gives no box at all: every loop below would stand still.
    if (!(box > 0) || !std::isfinite(box)) box = c->tick > 0 ? c->tick : 0.01;
    return box;
}

int16_t MinuteOf(const BarBlock* b, int i) { return int16_t(b->openInterest[i] & 0xFFFF); }

void EndColumn(PFColumnBlock* p, int k, const KWWindowRec* c, int bar) {
    p->colDate[k] = c->bars->date[bar];
    p->colMinute[k] = IsIntraday(c->periodicity) ? MinuteOf(c->bars, bar) : 0;
}

// Opens column k + 1 at bar i, dropping the oldest column when the block is full.
int StartColumn(PFColumnBlock* p, int k, int i, float start) {
    if (k == kPFMaxColumns) {
        for (int j = 1; j < kPFMaxColumns; ++j) {
            p->colBar[j] = p->colBar[j + 1];
            p->colDate[j] = p->colDate[j + 1];
            p->colStart[j] = p->colStart[j + 1];
            p->colEnd[j] = p->colEnd[j + 1];
            p->colMinute[j] = p->colMinute[j + 1];
        }
        --k;
    }
    ++k;
    p->colBar[k] = int16_t(i);
    p->colStart[k] = start;
    p->colDate[k] = p->colMinute[k] = 0;
    return k;
}

void BuildColumns(KWWindowRec* c, PFColumnBlock* p, double box) {
    const BarBlock* b = c->bars;
    int last = std::min<int>(c->lastBar, kMaxChartBars);
    double r = c->pfReversal * box;
    double v = ToBoxMultiple(b->low[1], box, false);
    int k = 1;
    p->colBar[1] = 1;
    p->colStart[1] = float(v);
    bool rising = true;
    for (int i = 1; i <= last; ++i) {
        double high = b->high[i], low = b->low[i];
        if (rising) {
            double grown = GrowUp(v, box, high);
            if (grown == v && low <= v - r && i > 1) {
                EndColumn(p, k, c, i - 1);
                k = StartColumn(p, k, i, p->colEnd[k] - float(box));
                v -= box;
                v = GrowDown(v, box, low);
                rising = false;
            } else {
                v = grown;
            }
        } else if (low <= v - box) {
            v = GrowDown(v, box, low);
        } else if (high >= v + r) {
            EndColumn(p, k, c, i - 1);
            k = StartColumn(p, k, i, p->colEnd[k] + float(box));
            v += box;
            v = GrowUp(v, box, high);
            rising = true;
        }
        p->colEnd[k] = float(v);
    }
    EndColumn(p, k, c, last);
    p->columnCount = int16_t(k);
    p->boxReversal = c->pfReversal;
    p->lastColumnUp = rising ? 1 : 0;
}

int16_t PixelsPerBox(const KWWindowRec* c, double box) {
    int p = int(double(c->pixelsPerUnit) * box + 1e-6);
    if (p % 2) --p;
    return int16_t(std::clamp(p, 0, 32000));
}

// The scale fitted to the visible columns: whole boxes, at least 11 pixels each.
// The top and bottom of columns f..n in whole boxes.
void ColumnRange(const PFColumnBlock* p, int f, double* top, double* bottom) {
    // The first visible column's own start is part of the range: a falling first column
    // starts above every end it has.
    double t = std::max(p->colEnd[f], p->colStart[f]), u = std::min(p->colEnd[f], p->colStart[f]);
    for (int k = f; k <= p->columnCount; ++k)
        t = std::max(t, double(p->colEnd[k])), u = std::min(u, double(p->colEnd[k]));
    if (u > 1) u = ToBoxMultiple(u, p->boxSize, false), t = ToBoxMultiple(t, p->boxSize, true);
    *top = t;
    *bottom = u;
}

void FitScale(KWWindowRec* c, PFColumnBlock* p) {
    int f = p->firstColumn, n = p->columnCount;
    double box = p->boxSize;
    double h = c->paneTop[0] - c->plotTop;
    double t = 0, u = 0;
    ColumnRange(p, f, &t, &u);
    // Columns that span more boxes than the plot holds would run off its top or bottom: the
    // oldest give way until the newest fit, as a chart of bars shows its newest bars. When the
    // newest alone is taller than the plot, none gives way and the rule below cuts the scale.
    auto tooTall = [&] { return h > 0 && (t - u) / box * 11 > h; };
    int fitting = f;
    while (fitting < n && tooTall()) ColumnRange(p, ++fitting, &t, &u);
    if (tooTall()) ColumnRange(p, f, &t, &u);
    else f = fitting;
    p->firstColumn = int16_t(f);
    c->firstBar = std::clamp<int16_t>(p->colBar[f], 1, kMaxChartBars);
    p->colStart[0] = float(f);
    p->colDate[0] = int16_t(n);
    int rule = p->colEnd[0] < 0 ? -1 : p->colEnd[0] >= 0.5f ? 1 : 0;
    const BarBlock* b = c->bars;
    if (rule < 0 && IsIntraday(c->periodicity)) {
        int last = c->lastBar;
        rule = t - b->high[last] < b->low[last] - u ? 1 : 0;
        p->colEnd[0] = float(rule);
    }
    double boxes = (t - u) / box;
    if (boxes * 11 > h && h > 0) {
        // As many whole boxes as fit, counted from the end the rule keeps.
        double fit = std::max(std::floor(h / 11), 1.0) * box;
        if (rule == 1) u = t - fit;
        else t = u + fit;
    }
    bool floorAtZero = c->scaleBottom > 0;
    while ((t - u) / box * 11 < h) {
        t += box;
        u -= box;
        if (floorAtZero && u < 0) u = 0;
    }
    if (!(t > u)) t = u + box;  // no height at all: one box, never a division by nothing
    c->scaleTop = float(t);
    c->scaleBottom = float(u);
    int px = int(h / (t - u) * box);
    if (px % 2) --px;
    c->pixelsPerUnit = float(px / box);
    c->pfBoxSize = float(box);
    p->columnRect = Rect{c->plotTop, c->plotLeft, c->paneTop[0], c->plotRight};
    c->scaleStep = float(3 * box);
}
}  // namespace

PFColumnBlock* PFBlockOf(KWWindowRec* c) {
    if (!c) return nullptr;
    if (!c->pfBlock) {
        c->pfBlock = new uint8_t[sizeof(PFColumnBlock)]();
        reinterpret_cast<PFColumnBlock*>(c->pfBlock)->colEnd[0] = -1;
        reinterpret_cast<PFColumnBlock*>(c->pfBlock)->colBar[0] = 1;
    }
    return reinterpret_cast<PFColumnBlock*>(c->pfBlock);
}

namespace {
// How many of the newest columns, at most `room`, fit the plot's height at 11 pixels a box.
int ColumnsThatFit(const KWWindowRec* c, const PFColumnBlock* p, int room) {
    const double h = c->paneTop[0] - c->plotTop;
    if (!(h > 0) || p->columnCount < 1 || !(p->boxSize > 0)) return p->columnCount;
    int fit = 0;
    for (int f = p->columnCount; f >= 1 && fit < room; --f, ++fit) {
        double t = 0, u = 0;
        ColumnRange(p, f, &t, &u);
        if ((t - u) / p->boxSize * 11 > h) break;
    }
    return fit;
}

// The automatic box one step larger: its steps a quarter to two, halving below them and
// whole numbers above.
double NextBoxStep(double box) {
    static const double kSteps[] = {0.25, 0.5, 0.75, 1, 1.5, 2};
    if (box < kSteps[0]) return box * 2;
    for (double s : kSteps)
        if (s > box + 1e-9) return s;
    return std::ceil(box * 1.25);
}

// Columns that all fit stand wider apart than the 9-pixel pitch, at most twice a box's height,
// instead of crowding into the left of the plot.
void SpreadColumns(KWWindowRec* c, const PFColumnBlock* p, int room) {
    const int shown = p->columnCount - p->firstColumn + 1;
    if (p->columnCount < 1 || shown < 1 || (p->firstColumn != 1 && shown >= room)) return;
    const int boxPixels = PixelsPerBox(c, p->boxSize);
    const int pitch = std::clamp(c->plotRight / (shown + 3), 9, std::max(9, 2 * boxPixels));
    c->barSpacing = int16_t(pitch - 1);
}
}  // namespace

void PFPreset(KWWindowRec* c) {
    PFColumnBlock* p = PFBlockOf(c);
    c->barSpacing = 8;
    c->plotRight = int16_t(c->contentWidth - 3 * g.chartTextSize - 25);
    int w = std::max(c->plotRight / 9 - 3, 1);
    if (p->boxSize == c->pfBoxSize && p->boxSize > 0 && p->boxReversal == c->pfReversal && p->columnCount > 0) {
        int n = std::min<int>(p->colDate[0], p->columnCount);
        n = std::max(n, 1);
        p->firstColumn = int16_t(std::clamp(w <= n ? n - w + 1 : 1, 1, n));
        FitScale(c, p);
        SpreadColumns(c, p, w);
        return;
    }
    p->boxSize = c->pfBoxSize;
    const BarBlock* b = c->bars;
    int last = std::min<int>(c->lastBar, kMaxChartBars);
    if (!b || last < 1) {
        p->columnCount = 0;
        p->firstColumn = 1;
        return;
    }
    float hi = b->high[1], lo = b->low[1];
    for (int i = 2; i <= last; ++i) hi = std::max(hi, b->high[i]), lo = std::min(lo, b->low[i]);
    c->scaleBottom = lo - (hi - lo) * 0.02f;
    c->scaleTop = hi + (hi - c->scaleBottom) * 0.02f;
    if (p->colEnd[0] < 0) p->colEnd[0] = b->low[last] - c->scaleBottom > c->scaleTop - b->high[last] ? 1 : 0;
    double box = p->boxSize;
    if (int(box * 100) < 1) box = AutomaticBox(c, (double(b->high[last]) + b->low[last]) / 2);
    p->boxSize = float(box);
    if (c->pfReversal < 1 || c->pfReversal > 5) c->pfReversal = 3;
    BuildColumns(c, p, p->boxSize);
    // A monthly or weekly chart can swing so far within each column that, at the automatic
    // box, only its newest column fits the plot: the box grows by the automatic steps until
    // two or more do. A box the user set stays.
    if (int(c->pfBoxSize * 100) < 1) {
        for (int step = 0; step < 64 && p->columnCount >= 2 && ColumnsThatFit(c, p, 2) < 2; ++step) {
            p->boxSize = float(NextBoxStep(p->boxSize));
            BuildColumns(c, p, p->boxSize);
        }
    }
    p->firstColumn = int16_t(w <= p->columnCount ? p->columnCount - w + 1 : 1);
    FitScale(c, p);
    SpreadColumns(c, p, w);
}

void DrawPF(KWWindowRec* c) {
    c->noSavePrompt = 1;
    PFColumnBlock* p = PFBlockOf(c);
    double box = p->boxSize;
    int f = std::max<int>(p->firstColumn, 1), lastDrawn = f - 1;
    if (p->columnCount >= 1 && box > 0) {
        int16_t r = int16_t(PixelsPerBox(c, box) / 2);
        ElementPen(91);
        int x = c->plotLeft + c->barSpacing / 2;
        double v = p->colStart[f];
        double top = p->columnRect.top;
        auto y = [&](double price) { return ClampToI16((double(c->scaleTop) - price) * c->pixelsPerUnit + top); };
        // Only the levels that can reach the plot are visited.
        double span = std::min((double(c->scaleTop) - double(c->scaleBottom)) / box + 2, 4000.0);
        for (int k = f; x < c->plotRight - c->barSpacing && k <= p->columnCount; ++k, x += c->barSpacing + 1) {
            c->lastBarX = int16_t(x);
            lastDrawn = k;
            double end = p->colEnd[k];
            bool falling = !(end > v);
            double levels = std::floor(std::fabs(v - end) / box + 0.5);
            double from = falling ? std::max(0.0, std::floor((v - c->scaleTop) / box) - 1)
                                  : std::max(0.0, std::floor((c->scaleBottom - v) / box) - 1);
            for (int step = 0; step <= span && from + step <= levels; ++step) {
                double j = from + step;
                double level = falling ? v - j * box : v + j * box;
                int16_t yy = y(level), xs = int16_t(x);
                if (falling) {
                    Circle(xs, yy, r);
                } else {
                    // The two diagonals: an upright cross reads as "+", not as the X of a
                    // rising column.
                    MoveTo(int16_t(xs - r), int16_t(yy - r));
                    LineTo(int16_t(xs + r), int16_t(yy + r));
                    MoveTo(int16_t(xs - r), int16_t(yy + r));
                    LineTo(int16_t(xs + r), int16_t(yy - r));
                }
            }
            v = falling ? end + box : end - box;
        }
    }
    PenNormal();
    ElementFore(1);
    g.legendRect = Rect{int16_t(c->paneTop[0] + 1), c->plotLeft, int16_t(c->paneBottom[0] - 1), c->plotRight};
    ClipRect(&g.legendRect);
    Str255 text;
    FloatToString(p->boxSize, c->priceFormat, text);
    char tail[80];
    std::snprintf(tail, sizeof tail, " X %d  Columns %d  to %d", c->pfReversal, p->firstColumn, lastDrawn);
    CatText(text, tail);
    TETextBox(text + 1, text[0], &g.legendRect, teCenter);
}

int16_t PFColumnAt(const KWWindowRec* c, int16_t x) {
    if (!c->pfBlock) return 0;
    const auto* p = reinterpret_cast<const PFColumnBlock*>(c->pfBlock);
    if (p->columnCount < 1) return 0;
    int first = int(p->colStart[0]);
    int col = (x + c->barSpacing / 2 - c->plotLeft) / (c->barSpacing + 1) + first;
    col = std::max<int>(col, p->firstColumn);
    col = std::min(col, c->plotRight / 9 + first - 2);
    col = std::min<int>(col, p->colDate[0]);
    return int16_t(std::clamp<int>(col, 1, p->columnCount));
}

void PFLegendText(const KWWindowRec* c, int16_t col, Str255 out) {
    out[0] = 0;
    if (!c->pfBlock || col < 1) return;
    const auto* p = reinterpret_cast<const PFColumnBlock*>(c->pfBlock);
    Str255 t;
    if (c->periodicity != periodTick) ReDate(p->colDate[col], out);
    if (IsIntraday(c->periodicity)) {
        ChartTimeText(p->colMinute[col], t);
        if (out[0]) CatText(out, " ");
        CatenatePStrings(out, t);
    }
    CatText(out, " P=");
    FloatToString(p->colEnd[col], c->priceFormat, t);
    CatenatePStrings(out, t);
}

void TogglePFDirectionRule(KWWindowRec* c) {
    PFColumnBlock* p = PFBlockOf(c);
    if (p) p->colEnd[0] = 1.0f - (p->colEnd[0] < 0 ? 0.0f : p->colEnd[0]);
}

OSErr MakeDataListPF(WindowRef window) {
    KWWindowRec* c = GetKWWindowPtr(window);
    if (!c || !c->pfBlock) return noErr;
    const auto* p = reinterpret_cast<const PFColumnBlock*>(c->pfBlock);
    if (c->listHandle) LDispose(c->listHandle);
    c->listHandle = nullptr;
    Rect view = DataListView(c->contentHeight, c->contentWidth);
    Rect data{0, 0, 0, 2};
    ListHandle list = LNew(&view, &data, Point{16, 82}, 0, window, false, true, true, true);
    if (!list) return errNotAvailable;
    SetListSelectionFlags(list, 6);
    for (int k = p->columnCount; k >= std::max<int>(p->firstColumn, 1); --k) {
        int16_t row = LAddRow(1, 32767, list);
        Str255 t;
        if (IsIntraday(c->periodicity)) ChartTimeText(p->colMinute[k], t);
        else ReDate(p->colDate[k], t);
        LSetCell(t + 1, t[0], Cell{row, 0}, list);
        FloatToString(p->colEnd[k], c->priceFormat, t);
        LSetCell(t + 1, t[0], Cell{row, 1}, list);
    }
    LSetDrawingMode(true, list);
    c->listHandle = list;
    c->modified = 0;
    return noErr;
}
