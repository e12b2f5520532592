// The three price scales: grid lines across the plot and labels in the right margin, thinned
// so that no two labels overlap; the log scale's doublings each get the same height.
#include "charts/scales.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "charts/geometry.h"
#include "foundation/prices.h"
#include "platform/quickdraw.h"
#include "records/globals.h"
#include "records/windowrec.h"

namespace {
// Whole part of a price, safe for any float (the label loop never converts out of range).
double Whole(float v) { return std::trunc(double(v)); }
double RaiseToMultiple(double v, double m) { return std::ceil(v / m) * m; }

// Texts of more than four characters are condensed to save width in the margin, and the face is
// set back so later text is not.
void Label(const KWWindowRec* c, int16_t y, float value, int16_t format) {
    Str255 s;
    FloatToString(value, format, s);
    TextFace(s[0] > 4 ? condense : normal);
    MoveTo(int16_t(c->plotRight + 3), int16_t(y + 4));
    DrawString(s);
    TextFace(normal);
}
void GridLine(const KWWindowRec* c, int16_t y) {
    if (c->hideGrid) MoveTo(c->plotLeft, y);
    else {
        MoveTo(c->plotLeft, y);
        LineTo(int16_t(c->plotRight - 1), y);
    }
}
void DrawLogWord(const KWWindowRec* c, int16_t y) {
    static const uint8_t kLog[] =
        "\x03"
        "Log";
    MoveTo(int16_t(c->plotRight + 10), y);
    DrawString(kLog);
}
}  // namespace

// Covers the price range with doublings, trims the first and last in sixteenths to fit, and then
// gives each its share of the plot's height. The table is allocated on first use and stays in the
// chart record.
void LogPreset(KWWindowRec* c) {
    if (!c->scaleTable) {
        c->scaleTable = new uint8_t[sizeof(ScaleSegmentTable)];
        std::memset(c->scaleTable, 0, sizeof(ScaleSegmentTable));
    }
    ScaleSegmentTable* t = ScaleTableOf(c);
    float b = c->scaleBottom, top = c->scaleTop;
    float low = 0.625f;
    // Finds the largest 0.625 * 2^m not above the bottom: 30 gives 20. A bottom under 1.25 keeps
    // 0.625.
    for (int m = 1; m <= 16; ++m) {
        float v = 0.625f * float(1 << m);
        if (v <= b) low = v;
    }
    t->low[1] = low;
    t->top[1] = 2 * low;
    int k = 1;
    // With a top of 100 this builds 20-40, 40-80 and 80-160. It stops early when the table is
    // full.
    while (t->top[k] < top && k < kScaleSegments - 1) {
        ++k;
        t->low[k] = t->top[k - 1];
        t->top[k] = 2 * t->low[k];
    }
    t->count = int16_t(k);
    t->labelStep = t->top[(k + 1) / 2] / 16;
    // A single doubling stays whole: no trimming, no user limits and no pixel bounds are set for
    // it.
    if (k < 2) {
        t->count = 1;
        return;
    }
    int sixteenths = 16 * k;  // units in sixteenths of a doubling
    float s1 = t->low[1] / 16;
    // From 20 in steps of 1.25, the bottom of 30 trims seven sixteenths, to 28.75. The top of 100
    // then trims eleven steps of 5 from 160, to 105. At least one sixteenth of each end remains,
    // and 48 units become 30.
    int bottomShare = 16, topShare = 16;
    while (t->low[1] + s1 < b && bottomShare > 1) t->low[1] += s1, --bottomShare, --sixteenths;
    float s2 = t->low[k] / 16;
    while (top < t->top[k] - s2 && topShare > 1) t->top[k] -= s2, --topShare, --sixteenths;
    c->userTop = t->top[k];
    c->userBottom = t->low[1];
    float u = float(sixteenths) / 16.0f;
    // D is the height of a full doubling. Over 300 pixels, 30 sixteenths make 1.875 doublings of
    // 160 pixels, so the three segments take 90, 160 and 50.
    int D = int(float(c->paneTop[0] - c->plotTop) / u);
    int d = D / 16;
    t->y0[0] = c->paneTop[0];
    // Built from the bottom up while y grows downward: yBound is a segment's lower edge and y0 its
    // upper one, which the next segment starts from.
    for (int i = 1; i <= k; ++i) {
        t->yBound[i] = t->y0[i - 1];
        int h = i == 1 ? d * bottomShare : i == k ? d * topShare : D;
        t->y0[i] = int16_t(t->yBound[i] - h);
        float span = t->top[i] - t->low[i];
        t->pixelsPerUnit[i] = span != 0 ? float(t->yBound[i] - t->y0[i]) / span : 0;
    }
}

ScaleChoice ChooseLinearScale(const KWWindowRec* c, float step) {
    // Aims at one step for each 32 pixels of height, or 64 when a log table exists, and at least
    // one.
    int n = (c->paneTop[0] - c->plotTop) >> 5;
    if (c->scaleTable) n /= 2;
    n = std::max(n, 1);
    float raw = (c->scaleTop - c->scaleBottom) / float(n);
    ScaleChoice r{};
    // A requested step is kept unless it is over three times the computed one; labels then start
    // at the exact top, unrounded.
    if (step > 0 && step <= 3 * raw) {
        r = {step, c->scaleTop, c->priceFormat};
    } else if (raw <= 0.25f) {
        // The tick decides the decimals: 0.125 gives 125, so thousandths and format 3; a tick
        // under 0.001 gives 0, so ten-thousandths and format 4. With thousandths, a raw step of
        // 0.1875 becomes 187, is raised to 190 and ends as 0.19.
        double m = Whole(c->tick * 1000);
        double mult = m == 0 ? 10000 : std::fmod(m, 10) == 0 ? 100 : 1000;
        r.format = int16_t(m == 0 ? 4 : std::fmod(m, 10) == 0 ? 2 : 3);
        r.step = float(RaiseToMultiple(Whole(float(raw * mult)), 5) / mult);
        r.start = float(RaiseToMultiple(Whole(float(c->scaleTop * mult)), 5) / mult);
    } else {
        double w = Whole(c->scaleTop);
        struct Row {
            float upTo;
            float step;
            int16_t format;
            int rule;
        };
        // rule: 0 w, 1 w rounded at .5, 2 multiple of 5, 3 multiple of 50
        static const Row kRows[] = {
            {0.75f, 0.5f, 2, 1}, {1.25f, 1, 0, 0},  {1.75f, 1.5f, 1, 0}, {2.25f, 2, 0, 0}, {4, 2.5f, 1, 2},
            {7.5f, 5, 0, 2},     {12.5f, 10, 0, 3}, {17.5f, 15, 0, 3},   {50, 25, 0, 3},   {75, 50, 0, 3},
            {150, 100, 0, 3},    {225, 200, 0, 3},  {375, 250, 0, 3},    {750, 500, 0, 3}, {1e30f, 1000, 0, 3},
        };
        const Row* row = &kRows[0];
        for (const Row& x : kRows) {
            row = &x;
            // The first row includes its bound and the others do not: a raw step of 4 goes on to
            // the row with step 5.
            bool in = x.upTo == 0.75f ? raw <= 0.75f : raw < x.upTo;
            if (in) break;
        }
        r.step = row->step;
        r.format = row->format;
        // By rules 1, 2 and 3 in turn: 12.6 gives 13, 23 gives 25, 1234 gives 1250.
        double v = w;
        if (row->rule == 1 && double(c->scaleTop) - w >= 0.5) v = w + 1;
        if (row->rule == 2) v = RaiseToMultiple(w, 5);
        if (row->rule == 3) v = RaiseToMultiple(RaiseToMultiple(w, 5), 50);
        r.start = float(v);
    }
    // A step that truncation cut to 0 is lifted to the tick here.
    r.step = std::max(r.step, c->tick);
    if (r.start >= 1000) {
        if (r.step > 0.25f) {
            // The start is raised to a multiple of ten, 1003 to 1010, and an odd step that is not
            // a multiple of five goes up by one, 3 to 4.
            double v = RaiseToMultiple(Whole(r.start), 5);
            if (std::fmod(v, 10) != 0) v += 5;
            r.start = float(v);
            double s = Whole(r.step);
            if (std::fmod(s, 2) != 0 && std::fmod(s, 5) != 0) s += 1;
            r.step = float(std::max(s, 1.0));
            r.format = 0;
        } else {
            r.start = float(Whole(r.start + 1));
            r.step = std::max(0.1f, c->tick);
        }
    }
    return r;
}

void DrawScale(KWWindowRec* c, float step) {
    ScaleChoice ch = ChooseLinearScale(c, step);
    FontInfo fi;
    GetFontInfo(&fi);
    int16_t line = int16_t(fi.ascent + fi.descent + 1);
    if (c->scaleTable) DrawLogWord(c, line);
    float v = ch.start;
    int16_t y = ChartPriceY(c, v);
    if (y > c->plotTop) {
        ElementFore(1);
        MoveTo(c->plotRight, c->plotTop);
        LineTo(c->plotRight, y);
    }
    GridPen();
    int16_t f = ch.format;
    if (c->priceFormat < 0 && f > 0) f = c->priceFormat;
    // The caller's clip, kept in g while the scale draws; a region g kept before (the one the
    // live bars reuse) is given back after, not left behind.
    RgnHandle kept = g.savedClipRgn;
    RgnHandle saved = NewRgn();
    g.savedClipRgn = saved;
    GetClip(saved);
    Rect clip{0, c->plotLeft, c->contentHeight, c->contentWidth};
    ClipRect(&clip);
    int16_t lastY = 0;
    // Counted with an integer: a step far below the range's float precision cannot loop forever.
    int limit = c->paneTop[0] - c->plotTop + 2;
    for (int i = 0; i < limit && v > c->scaleBottom && y < c->paneTop[0] - 10; ++i) {
        if (y > lastY + line) {
            GridLine(c, y);
            Label(c, y, v, f);
            lastY = y;
        }
        // Computed from the start each time, so rounding errors do not add up over the steps.
        v = ch.start - float(i + 1) * ch.step;
        y = ChartPriceY(c, v);
    }
    PenNormal();
    SetClip(saved);
    DisposeRgn(saved);
    g.savedClipRgn = kept;
}

void DrawLogScale(KWWindowRec* c) {
    ScaleSegmentTable* t = ScaleTableOf(c);
    FontInfo fi;
    GetFontInfo(&fi);
    int16_t h = int16_t(fi.ascent + fi.descent + 2);
    GridPen();
    DrawLogWord(c, h);
    int16_t lastY = h;
    bool any = false;
    // Goes from the highest doubling down, so lastY grows and carries over: a price shared by two
    // segments is labelled once. Without a table the loop is empty and the linear scale takes
    // over.
    for (int k = t ? t->count : 0; k >= 1; --k) {
        float L = t->low[k];
        struct Row {
            float below;
            float first;
            float step;
            int16_t format;
        };
        static const Row kRows[] = {
            {1.25f, 1.25f, 0.02f, -99},
            {2.5f, 2.5f, 0.05f, -99},
            {5, 5, 0.1f, -99},
            {10, 10, 1, 1},
            {20, 20, 2, 0},
            {40, 40, 5, 0},
            {80, 80, 10, 0},
            {160, 160, 20, 0},
            {320, 320, 40, 0},
            {640, 640, 80, 0},
            {1280, 1280, 120, 0},
            {2560, 2560, 160, 0},
            {5120, 5120, 240, 0},
        };
        float P = 0, S = 320;
        int16_t F = 0;
        bool found = false;
        // A segment from 20 falls in the row below 40: labels at 40, 35, 30, 25 and 20 where they
        // fit, unless the step is changed further down.
        for (const Row& r : kRows)
            if (L < r.below) {
                P = r.first, S = r.step,
                F = r.format == -99 ? int16_t(c->priceFormat < 0 ? c->priceFormat : 2) : r.format;
                found = true;
                break;
            }
        if (!found) {
            P = 10240;
            while (P <= L && P < 81920) P *= 2;
        }
        float range = c->scaleTop - c->scaleBottom;
        if (range / 10 < c->scaleStep) S = c->scaleStep;
        // A step over a third of the range is cut: 40 over a range of 60 becomes 10.
        if (range / 3 < S) S = S < 5 ? S / 2 : S <= 10 ? 2 : S / 4;
        if (!(S > 0)) continue;
        float start = P;
        for (int i = 0; i < 4000; ++i) {
            float p = start - float(i) * S;
            if (p < L) break;
            int16_t y = ChartPriceY(c, p);
            if (!(y < c->paneTop[0] - 10)) continue;
            if (y > lastY + 1.5f * h) {
                GridLine(c, y);
                Label(c, y, p, F);
                lastY = y;
                any = true;
            }
        }
    }
    PenNormal();
    if (!any) DrawScale(c, c->scaleStep);
}

// Mode 1 shows levels 0 to 4, other modes 5 to 7; levels not above zero are skipped. The lines are
// drawn directly and not by GridLine, so they show with the grid hidden too.
void DrawAlertScale(KWWindowRec* c) {
    GridPen();
    int from = c->pivotMode == 1 ? 0 : 5, to = c->pivotMode == 1 ? 4 : 7;
    for (int i = from; i <= to; ++i) {
        float level = c->pivotLevels[i];
        if (!(level > 0)) continue;
        int16_t y = ChartPriceY(c, level);
        MoveTo(c->plotLeft, y);
        LineTo(int16_t(c->plotRight - 1), y);
        Label(c, y, level, c->priceFormat);
    }
    PenNormal();
}

void CompareTwo(const float* a, const float* b, int16_t first, int16_t last, float* highest, float* lowest,
                int16_t* highIndex, int16_t* lowIndex) {
    if (first > last) {  // an empty range: the sentinels, and no bar
        *highest = -100000;
        *lowest = 100000;
        *highIndex = *lowIndex = 0;
        return;
    }
    // From the first bar's own values, so prices beyond the sentinels still give their bars.
    *highest = a[first];
    *lowest = b[first];
    *highIndex = *lowIndex = first;
    // Strict comparisons keep the earliest bar of a tie.
    for (int i = first + 1; i <= last; ++i) {
        if (a[i] > *highest) *highest = a[i], *highIndex = int16_t(i);
        if (b[i] < *lowest) *lowest = b[i], *lowIndex = int16_t(i);
    }
}
