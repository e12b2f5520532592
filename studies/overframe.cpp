// The overlay frame: SetUpOver, the price-plot line drawer, and the kinds table that says
// which procedure, settings, elements and rules each overlay uses.
#include "studies/overframe.h"

#include <algorithm>
#include <cmath>

#include "charts/geometry.h"
#include "records/barblock.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "studies/overlays.h"
#include "studies/paneframe.h"

namespace {
// The index of -1 is what marks an unused place: OverParam tests it first and returns 0, so the
// limits and flags behind it are not read.
constexpr OverParamRule kNone{-1, 0, 0, 0, false, false};
// Settings whose correction the procedure makes itself (periods that switch a line off,
// the types that follow 69, a width in hundredths) read as they stand.
constexpr OverParamRule Raw(int16_t index) { return {index, -32768, 32767, 0, false, false}; }

// One row per overlay kind with a procedure; the empty kinds have none.
// clang-format off
const OverKindInfo kOverKinds[] = {
    {overLines, DoDrawLines, {Raw(slotLinesSpan1), Raw(slotLinesSpan2), Raw(slotLinesSpan3)}, {28, 29, 30, 0}, sizeWhole, stylesWhenFresh, false, true},
    {overMovingAverages, DoMovingAverages, {Raw(slotAveragePeriod1), Raw(slotAveragePeriod2), Raw(slotAveragePeriod3)}, {10, 11, 12, 0}, sizeChartFormat,
     stylesEveryDrawing, true, true},
    {overRegression, DoFindSquares, {Raw(slotRegressionWidth), kNone, kNone}, {31, 0, 0, 0}, sizeWhole, stylesWhenFresh, false, true},
    {overFibonacci, DoFibonacci, {kNone, kNone, kNone}, {46, 47, 48, 49}, sizeUnset, stylesEveryCall, false, false},
    {overGann, DoGann, {kNone, kNone, kNone}, {50, 51, 0, 0}, sizeUnset, stylesEveryCall, false, false},
    {overKeys, DoKeys, {kNone, kNone, kNone}, {32, 32, 0, 0}, sizeTwo, stylesEveryCall, false, false},
    {overVBands, DoVBands, {{slotAveragePeriod1, 1, 32767, 20, false, true}, Raw(slotAverageType), Raw(slotVBandsWidth)}, {10, 33, 0, 0}, sizeTwo,
     stylesOnRecompute, true, false},
    {overPBands, DoPBands, {{slotAveragePeriod1, 1, 32767, 20, false, true}, Raw(slotAverageType), Raw(slotPBandsWidth)}, {10, 34, 0, 0}, sizeTwo,
     stylesOnRecompute, true, false},
    {overParabolics, DoParabolics, {kNone, kNone, kNone}, {13, 0, 0, 0}, sizeChartFormat, stylesWhenFresh, false, true},
    {overSpeedLines, DoSpeedLines, {kNone, kNone, kNone}, {53, 0, 0, 0}, sizeTwo, stylesEveryCall, false, false},
    {overTrident, DoTrident, {kNone, kNone, kNone}, {52, 0, 0, 0}, sizeTwo, stylesEveryCall, false, false},
    {overKeltner, DoKeltner, {{slotKeltnerPeriod, 0, 0, 10, true, true}, {slotKeltnerType, 0, 0, 1, true, false}, kNone}, {64, 0, 0, 0}, sizeTwo,
     stylesEveryCall, false, false},
    {overDonchian, DoDonchian, {{slotDonchianPeriod, 2, 32767, 20, false, false}, kNone, kNone}, {67, 0, 0, 0}, sizeTwo,
     stylesOnRecompute, true, false},
    {overCycles, DoCycles, {Raw(slotCyclePeriod), kNone, kNone}, {61, 0, 0, 0}, sizeWhole, stylesWhenFresh, false, false},
    // The renderer paints coded bars in element 55 itself.
    {overCandlePatterns, FindCandlePatterns, {kNone, kNone, kNone}, {0, 0, 0, 0}, sizeUnset, stylesNone, false, true},
};
// clang-format on

// The kinds whose legend value is one line (trident, speed lines, cycles) size line 0 only.
int SizedLines(int16_t kind) { return kind == overSpeedLines || kind == overTrident || kind == overCycles ? 1 : 3; }
}  // namespace

// A plain search of the table by kind. A kind without a row gives null, which TakeOverStyles and
// OverParam test before they use the row.
const OverKindInfo* OverKind(int16_t kind) {
    for (const OverKindInfo& k : kOverKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

std::span<const OverKindInfo> OverKinds() { return kOverKinds; }

// The clip goes into the one region held in g, the fore colour back to the caller. A region left
// from an earlier call is disposed of first, so calls do not nest: a second one replaces the clip
// the first had saved.
RGBColor SaveOverState() {
    if (g.savedClipRgn) DisposeRgn(g.savedClipRgn);
    g.savedClipRgn = NewRgn();
    GetClip(g.savedClipRgn);
    RGBColor fore{};
    GetForeColor(&fore);
    return fore;
}

void SetPlotRect(const KWWindowRec* c, StudyRec* s) {
    s->studyRect = Rect{c->plotTop, c->plotLeft, c->paneTop[0], c->plotRight};
}

RGBColor BeginPlotClip(const KWWindowRec* c, StudyRec* s) {
    // The save must come before ClipRect; the other way round, the region in g would hold the
    // plot's rectangle and the earlier clip would be lost.
    const RGBColor fore = SaveOverState();
    SetPlotRect(c, s);
    ClipRect(&s->studyRect);
    return fore;
}

// Unlike SetUpOver, this leaves the scale, the top and bottom and the port alone, and it marks the
// study as drawn.
void CopyPlotGeometry(const KWWindowRec* c, StudyRec* s) {
    s->studyLeft = c->plotLeft;
    s->studyRight = c->plotRight;
    s->studySpacing = c->barSpacing;
    s->firstIndex = c->firstBar;
    s->lastIndex = c->lastBar;
    s->drawn = 1;
}

RGBColor SetUpOver(KWWindowRec* c, StudyRec* s) {
    s->scaleMax = c->scaleTop;
    s->scaleMin = c->scaleBottom;
    // DrawAnalysisLineOver adds these 10 pixels back, so the two must change together: a plotTop
    // of 40 is stored as 30 and drawn from 40.
    s->studyTop = int16_t(c->plotTop - 10);
    s->studyBottom = c->paneTop[0];
    s->studyLeft = c->plotLeft;
    s->studyRight = c->plotRight;
    s->firstIndex = c->firstBar;
    s->lastIndex = c->lastBar;
    s->studySpacing = c->barSpacing;
    const RGBColor fore = SaveOverState();
    s->studyRect = Rect{0, c->plotLeft, s->studyBottom, c->plotRight};
    return fore;
}

void OverLinePen(const StudyRec* s, int16_t line) {
    SetPen(s->lineColour[line], s->linePattern[line], std::max<int16_t>(1, s->lineHeight[line]),
           std::max<int16_t>(1, s->lineWidth[line]));
}

// Draws one bar-indexed series as connected lines, with a gap wherever a value is not finite. It
// relies on the scale, edges, spacing and bar range already in the study, as SetUpOver puts them
// there. A null series draws nothing and leaves the pen as it was.
void DrawAnalysisLineOver(const ScaleSegmentTable* scale, const float* series, StudyRec* s, int16_t line) {
    if (!series) return;
    OverLinePen(s, line);
    const int16_t top = int16_t(s->studyTop + 10);
    const float range = s->scaleMax - s->scaleMin;
    // Pixels per unit of price: a top of 40, a bottom of 240 and a range of 50 give 4. An empty
    // range or a factor that is not finite falls back to 1 below.
    float factor = float(s->studyBottom - top) / range;
    if (range == 0.0f || !std::isfinite(factor)) factor = 1.0f;
    // A scale reaching below zero is mapped linearly here instead of through PriceToPoint. With
    // scaleMax 30, scaleMin -20, factor 4 and top 40, y0 is 160, and the value -20 lands on 240,
    // the bottom edge.
    const bool linear = s->scaleMin < 0.0f;
    const double y0 = std::trunc(double(factor) * s->scaleMax + top);
    auto yOf = [&](float v) -> int16_t {
        if (linear) return Pix(std::trunc(y0 - double(factor) * v));
        return PriceToPoint(scale, s->scaleMax, v, top, factor);
    };
    // Entry 0 is no bar, so drawing starts at 1 or later; x is moved on by the bars skipped, so
    // the others keep their places.
    const int first = std::max<int>(1, s->firstIndex), last = std::min<int>(kMaxChartBars, s->lastIndex);
    double x = s->studyLeft + double(first - s->firstIndex) * s->studySpacing;
    // The range test comes first, so that an empty range does not read the series.
    bool pen = first <= last && std::isfinite(series[first]);
    int16_t fromY = pen ? yOf(series[first]) : top;
    MoveTo(Pix(x), fromY);
    // A level stretch goes as one line to its far end: the same pixels, and fewer lines
    // through the port. Not under xor, where the points two lines share would be put back.
    PenState state;
    GetPenState(&state);
    const bool join = state.pnMode != patXor && state.pnMode != notPatXor;
    bool held = false;  // a line to (heldX, heldY) not drawn yet
    int16_t heldX = 0, heldY = 0;
    auto draw = [&] {
        if (held) LineTo(heldX, heldY), fromY = heldY;
        held = false;
    };
    for (int i = first; i <= last; ++i) {
        // The step comes before the finite test, so a missing bar still takes up its width.
        x += s->studySpacing;
        if (!std::isfinite(series[i])) {
            pen = false;
            continue;
        }
        const int16_t y = yOf(series[i]);
        // Only a line that is itself level may be stretched, hence the test of fromY as well as
        // heldY. For heights 50, 50, 50, 60 the held line grows to the third bar, then is drawn,
        // and the slope to 60 is held next.
        if (pen && join && held && heldY == y && fromY == y) {
            heldX = Pix(x);
        } else if (pen) {
            draw();
            held = true, heldX = Pix(x), heldY = y;
        } else {
            // The line held from before a gap must be drawn before the pen moves, or it would
            // start from the wrong point.
            draw();
            MoveTo(Pix(x), y);
            fromY = y;
        }
        pen = true;
    }
    // The last line is still held when the loop ends and would be missing without this.
    draw();
    PenNormal();
}

void TakeOverStyles(const KWWindowRec* c, StudyRec* s, int16_t kind) {
    const OverKindInfo* k = OverKind(kind);
    if (!k) return;
    for (int j = 0; j < 4; ++j)
        if (k->elements[j] > 0) TakeLineStyle(s, j, k->elements[j]);
    int16_t size = 0;
    switch (k->size) {
        case sizeWhole: size = 0; break;
        case sizeTwo: size = 2; break;
        case sizeChartFormat: size = c->priceFormat; break;
        // Leaves every lineSize as it was; the line styles above have been taken all the same.
        case sizeUnset: return;
    }
    for (int j = 0; j < SizedLines(kind); ++j) s->lineSize[j] = size;
}

// Reads setting p (0 to 2) of a kind and replaces a value its rule refuses. A Donchian period of 1
// is below the low limit of 2 and comes back as 20. An unknown kind or unused place gives 0.
int16_t OverParam(KWWindowRec* c, int16_t kind, int p) {
    const OverKindInfo* k = OverKind(kind);
    if (!k || p < 0 || p > 2 || k->params[p].index < 0) return 0;
    const OverParamRule& r = k->params[p];
    int16_t v = StudyParam(c, r.index);
    // With zeroOnly the limits are not consulted, so a negative value passes through.
    const bool wrong = r.zeroOnly ? v == 0 : (v < r.low || v > r.high);
    if (wrong) {
        v = r.replacement;
        // Without writeBack the stored setting keeps its refused value, and each call replaces it
        // afresh.
        if (r.writeBack) c->studyParams[r.index] = v;
    }
    return v;
}

// Values computed from bar 200 serve a view starting at 250 but not one starting at 150. Only the
// start is compared; a later lastIndex does not ask for a recompute.
bool OverNeedsRecompute(const StudyRec* s) { return s->computedFrom < 1 || s->firstIndex < s->computedFrom; }

int16_t OverX(const KWWindowRec* c, int bar) {
    // The first visible bar stands one spacing inside the left edge, as in DrawAnalysisLineOver:
    // with plotLeft 40, spacing 6 and firstBar 100, bar 102 is at 58.
    return Pix(double(c->plotLeft) + double(bar - c->firstBar + 1) * c->barSpacing);
}
int16_t OverY(const KWWindowRec* c, float price) { return ChartPriceY(c, price); }

int OverFirst(const KWWindowRec* c) { return std::max<int>(1, c->firstBar); }
// Without bars the result is 0, below the least OverFirst can give, so a loop between them is
// empty and OverBarLoaded refuses every bar.
int OverLast(const KWWindowRec* c) { return c->bars ? std::min<int>(kMaxChartBars, c->lastBar) : 0; }
bool OverBarLoaded(const KWWindowRec* c, int bar) { return bar >= 1 && bar <= OverLast(c); }

void OverLine(int ax, int ay, int bx, int by) {
    MoveTo(Pix(ax), Pix(ay));
    LineTo(Pix(bx), Pix(by));
}
