// Fibonacci and Gann figures hung on a high and a low anchor: fans, time zones, arcs and
// retracements with their price box; the Gann fan of seven angles and its range lines.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "charts/geometry.h"
#include "charts/scales.h"
#include "foundation/prices.h"
#include "records/elements.h"
#include "records/barblock.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "studies/overframe.h"
#include "studies/overlays.h"
#include "studies/paneframe.h"

namespace {
constexpr int kFibRatio = 9;  // ratioTable 9 .. 11: 0.618, 0.5, 0.382
// Read in pairs with kRise: line k climbs kRise[k] units over kRun[k] units, from 8 to 1 at the
// steep end through 1 to 1 at k = 3 down to 1 to 8.
constexpr int16_t kRun[7] = {1, 1, 1, 1, 2, 4, 8};
constexpr int16_t kRise[7] = {8, 4, 2, 1, 1, 1, 1};
constexpr int16_t kAnchorColour = 1;

// The string is a Pascal one: s[0] holds the length and the text starts at s[1]. Text that would
// take it past 255 characters is dropped without notice.
void AppendText(Str255 s, const uint8_t* t, int n) {
    for (int i = 0; i < n && s[0] < 255; ++i) s[++s[0]] = t[i];
}
void AppendC(Str255 s, const char* t) { AppendText(s, reinterpret_cast<const uint8_t*>(t), int(std::strlen(t))); }

// The anchors live in borrowed fields of the study record: the high's bar in variant and price in
// levels[0], the low's bar in auxWords[0] and price in levels[2].
void Anchors(const KWWindowRec* c, const StudyRec* s, int* hx, int* hy, int* lx, int* ly) {
    *hx = OverX(c, s->variant);
    *hy = OverY(c, s->levels[0]);
    *lx = OverX(c, s->auxWords[0]);
    *ly = OverY(c, s->levels[2]);
}

void AnchorCircles(int hx, int hy, int lx, int ly) {
    KWPmForeColor(kAnchorColour);
    Circle(Pix(hx), Pix(hy), 4);
    Circle(Pix(lx), Pix(ly), 4);
}
}  // namespace

// Keeps the anchors as long as both bars lie in the overlay's span and in the chart's visible
// bars. If either has left, both are searched again, so that the pair comes from one span.
void FindFigureAnchors(KWWindowRec* c, StudyRec* s, const float* highs, const float* lows) {
    // With computedFrom at 0 the high's bar counts as 0, which falls outside any span starting at
    // bar 1 or later and so forces a search.
    const int high = s->computedFrom == 0 ? 0 : s->variant;
    const int first = OverFirst(c), last = OverLast(c);
    auto inside = [&](int bar) { return bar >= first && bar <= last && bar >= c->firstBar && bar <= c->lastBar; };
    if (inside(high) && inside(s->auxWords[0])) return;
    CompareTwo(highs, lows, int16_t(first), int16_t(last), &s->levels[0], &s->levels[2], &s->variant, &s->auxWords[0]);
}

// Works out the whole figure and draws nothing; Fibonacci draws from the result. Returns false,
// with the figure reset, when there are no bars to hang it on.
bool MakeFibonacciFigure(KWWindowRec* c, StudyRec* s, FibonacciFigure* f) {
    *f = FibonacciFigure{};
    if (!c->bars || OverLast(c) < 1) return false;
    FindFigureAnchors(c, s, c->bars->high, c->bars->low);
    Anchors(c, s, &f->highX, &f->highY, &f->lowX, &f->lowY);
    const double yHigh = f->highY;
    const double dy = std::abs(f->highY - f->lowY);
    // When both anchors fall on the same x the high counts as the later one; dx is then 0.
    const bool lowLater = f->lowX > f->highX;
    f->laterX = lowLater ? f->lowX : f->highX;
    f->laterY = lowLater ? f->lowY : f->highY;
    f->earlierX = lowLater ? f->highX : f->lowX;
    f->earlierY = lowLater ? f->highY : f->lowY;
    // QuickDraw angles run clockwise from twelve o'clock, so a sweep of 180 from 270 is the upper
    // half and from 90 the lower. The arcs thus open from the later anchor back toward the earlier
    // one's height.
    f->arcStart = lowLater ? 270 : 90;
    const double dx = f->laterX - f->earlierX;
    // The retracements' prices from the anchors' own prices: read back from the lines' pixels
    // they would change with the scale, and a chart printed (its plot of another height and
    // head room) would show other figures than the screen.
    const double earlierPrice = lowLater ? s->levels[0] : s->levels[2];
    const double laterPrice = lowLater ? s->levels[2] : s->levels[0];
    // The fan's slope divides by the horizontal distance between the anchors, so there is no fan
    // when it is 0.
    f->fans = dx != 0;
    for (int k = 0; k < 3; ++k) {
        const double r = g.ratioTable[kFibRatio + k];
        if (f->fans) {
            const double yr = std::trunc(dy * r + yHigh);
            // The line starts at the earlier anchor and is carried on to the plot's right edge.
            // With the high at (50, 100), the low at (250, 300) and r = 0.5, yr is 200 and the
            // slope (200 - 300) / (50 - 250) = 0.5; with plotRight at 450 the line ends at y =
            // 300.
            const double slope = (yr - f->laterY) / double(f->earlierX - f->laterX);
            f->fanEndY[k] = Pix(std::trunc(slope * (c->plotRight - f->earlierX) + f->earlierY));
        }
        // The sides are top, left, bottom, right around the later anchor. Half the height is dy x
        // r and half the width dx x r, so the arcs are parts of ellipses unless dx equals dy.
        f->arcs[k] = Rect{Pix(std::trunc(f->laterY - dy * r)), Pix(std::trunc(f->laterX - dx * r)),
                          Pix(std::trunc(f->laterY + dy * r)), Pix(std::trunc(f->laterX + dx * r))};
        f->retraceY[k] = Pix(std::trunc(f->earlierY - double(f->earlierY - f->laterY) * r));
        // Measured from the earlier anchor toward the later: from 110 down to 90, the ratio 0.618
        // gives 110 - 20 x 0.618 = 97.64.
        f->retracePrice[k] = float(earlierPrice - (earlierPrice - laterPrice) * r);
    }
    // Fibonacci numbers of bars after the earlier anchor: 5, 8, 13, 21, 34 ...
    if (c->barSpacing > 0) {
        // With the earlier anchor at x = 50 and a spacing of 4 the first zones stand at 70, 82 and
        // 102. The product is taken in 64 bits, and the loop ends at the plot's right edge or
        // after 16 zones.
        int64_t a = 3, b = 5;
        while (f->zoneCount < 16) {
            const int64_t x = int64_t(f->earlierX) + b * c->barSpacing;
            if (x >= c->plotRight) break;
            f->zoneX[f->zoneCount++] = int(x);
            const int64_t next = a + b;
            a = b;
            b = next;
        }
    }
    f->label[0] = 0;
    AppendC(f->label, "Ratios ");
    for (int k = 0; k < 3; ++k) {
        Str255 price;
        FloatToString(f->retracePrice[k], 2, price);
        AppendC(f->label, " ");
        AppendText(f->label, price + 1, price[0]);
    }
    // The right side stays 0 here because the label's width depends on the font, which Fibonacci
    // sets just before it measures the text.
    f->box = Rect{int16_t(c->plotTop / 2), 2, c->plotTop, 0};
    return true;
}

// Once SetUpOver has run, every path reaches RestoreOsc with the colour it returned, even when the
// chart has no bars.
void DoFibonacci(KWWindowRec* c, StudyRec* s) {
    if (!c || !s) return;
    s->lineOn[0] = 1;
    const RGBColor fore = SetUpOver(c, s);
    TakeOverStyles(c, s, overFibonacci);
    ClipToStudy(s);
    if (c->bars) Fibonacci(c, s, c->bars->high, c->bars->low);
    RestoreOsc(fore);
}

// The two price arrays are not used: MakeFibonacciFigure reads the chart's own bars. The anchor
// circles are drawn whenever there is a figure, and the other parts each have their own switch,
// with lineOn[k] going with lineColour[k - 1].
void Fibonacci(KWWindowRec* c, StudyRec* s, float*, float*) {
    FibonacciFigure f;
    if (!MakeFibonacciFigure(c, s, &f)) return;
    AnchorCircles(f.highX, f.highY, f.lowX, f.lowY);
    if (s->lineOn[1] && f.fans) {
        KWPmForeColor(s->lineColour[0]);
        for (int k = 0; k < 3; ++k) OverLine(f.earlierX, f.earlierY, c->plotRight, f.fanEndY[k]);
    }
    if (s->lineOn[2]) {
        KWPmForeColor(s->lineColour[1]);
        for (int k = 0; k < f.zoneCount; ++k) OverLine(f.zoneX[k], c->plotTop, f.zoneX[k], c->paneTop[0]);
    }
    if (s->lineOn[3]) {
        KWPmForeColor(s->lineColour[2]);
        for (const Rect& r : f.arcs) FrameArc(&r, f.arcStart, 180);
    }
    if (s->drawn) {
        KWPmForeColor(s->lineColour[3]);
        for (int y : f.retraceY) OverLine(c->plotLeft, y, c->plotRight, y);
        // In the chart's own text size, as its legend: the band above the plot is made for
        // that size, and a larger one ran down over the plot's top.
        TextFont(g.genevaFont);
        TextSize(c->textSize);
        // StringWidth measures in the current font and size, so this must follow the two calls
        // above.
        f.box.right = Pix(StringWidth(f.label) + 10);
        // EraseRect fills with the background colour, so the port's own is saved here and put back
        // after the text.
        RGBColor back;
        GetBackColor(&back);
        KWPmBackColor(g.elemColor[elemBackground]);
        KWPmForeColor(g.elemColor[elemText]);
        EraseRect(&f.box);
        TETextBox(f.label + 1, f.label[0], &f.box, teFlushLeft);
        RGBBackColor(&back);
    }
}

// Turns the price range between the anchors into a number of bars by halving or doubling: 1000
// becomes 500, then 250; 57.3 becomes 57, 114, then 228. Halving a number above 360 cannot go
// below 180, so at most one of the two loops changes it.
int32_t GannUnits(float highPrice, float lowPrice) {
    // The magnitude, so anchors placed upside down still give a fan of 180 .. 360 bars.
    const double range = std::fabs(double(highPrice) - double(lowPrice));
    // The cap keeps the conversion within 64 bits, and a range that is not finite counts as 1.
    int64_t n = std::isfinite(range) ? int64_t(std::min(range, 1e15)) : 1;
    // Doubling 0 would never reach 180 and the loop would not end. Equal prices therefore start
    // from 1 and give 256.
    if (n == 0) n = 1;
    while (n > 360) n >>= 1;
    while (n < 180) n <<= 1;
    return int32_t(n);
}

void DoGann(KWWindowRec* c, StudyRec* s) {
    if (!c || !s) return;
    TakeOverStyles(c, s, overGann);
    s->lineOn[0] = 1;
    const RGBColor fore = BeginPlotClip(c, s);
    if (c->bars) Gann(c, s, c->bars->high, c->bars->low);
    RestoreOsc(fore);
}

// The fan starts at the earlier anchor and opens toward the later one's price. The study's
// firstIndex and lastIndex are overwritten with the two anchors' bars.
void Gann(KWWindowRec* c, StudyRec* s, float* highs, float* lows) {
    if (OverLast(c) < 1) return;
    FindFigureAnchors(c, s, highs, lows);
    int hx, hy, lx, ly;
    Anchors(c, s, &hx, &hy, &lx, &ly);
    const bool highFirst = s->variant < s->auxWords[0];
    const int ox = highFirst ? hx : lx, oy = highFirst ? hy : ly;
    // Signed in pixels, with y growing downward: positive when the high comes first and the fan
    // falls, negative when the low comes first and it rises.
    const int32_t dy = highFirst ? ly - hy : hy - ly;
    s->firstIndex = std::min(s->variant, s->auxWords[0]);
    s->lastIndex = std::max(s->variant, s->auxWords[0]);
    AnchorCircles(hx, hy, lx, ly);
    if (s->lineOn[1]) {
        const int32_t n = GannUnits(s->levels[0], s->levels[2]);
        OverLinePen(s, 0);
        for (int k = 0; k < 7; ++k) {
            const int32_t rise = dy * kRise[k];
            // The 1 to 1 line covers the anchors' height in n bars. With dy = 100, n = 228 and a
            // spacing of 4 its run is 912 pixels; over that distance the steepest line moves 800
            // pixels and the flattest 12.
            const int32_t run = n * c->barSpacing * kRun[k];
            // A spacing of 0 would make the division below one by zero.
            if (run == 0) continue;
            OverLine(ox, oy, c->plotRight, Pix(std::trunc(double(rise) / run * (c->plotRight - ox) + oy)));
        }
    }
    if (s->lineOn[2]) {
        const int16_t height = std::max<int16_t>(1, s->lineHeight[1]);
        SetPen(s->lineColour[1], s->linePattern[1], int16_t(height + 1), std::max<int16_t>(1, s->lineWidth[1]));
        for (int k = 0; k <= 8; ++k) {
            const bool middle = k >= 3 && k <= 5;  // 0.375, 0.5 and 0.625 stand out
            PenSize(std::max<int16_t>(1, s->lineWidth[1]), int16_t(height + (middle ? 2 : 1)));
            // The lines are always measured down from the high, whichever anchor is earlier, so
            // the sign of dy is dropped.
            const int y = Pix(std::trunc(std::abs(dy) * double(g.ratioTable[k]) + hy));
            OverLine(c->plotLeft, y, c->plotRight, y);
        }
    }
    // The fan and the range lines leave their own pen behind, so it is reset for whatever is drawn
    // next.
    PenNormal();
}
