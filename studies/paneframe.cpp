// The lower-pane frame and its drawing routines: every value goes through the pane's own
// scale (top band of 10 pixels for the label), clamped pixels, non-finite values skipped.
#include "studies/paneframe.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdio>
#include <cstring>
#include <new>

#include "charts/chartdefs.h"
#include "charts/geometry.h"
#include "records/elements.h"
#include "records/barblock.h"
#include "foundation/prices.h"
#include "platform/quickdraw.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/windowrec.h"

namespace {

// Draws one study in its lower pane and holds the helpers its procedure needs for storage,
// settings, labels and levels. BeginPane picks between drawing, where SetUpOsc copies the chart
// geometry into the study record, and compute-only, which touches no port state. Series live in
// the record; the range routines turn them into scaleMax and scaleMin, from which the line,
// histogram and scale routines derive pixels. The range must therefore be settled before anything
// is drawn. Clip and colour saved at set-up come back through EndPane, so the two calls belong in
// pairs.
struct PaneScale {
    int16_t top;   // plotting top: studyTop + 10
    float factor;  // pixels per unit
};
// With studyTop 100, studyBottom 210 and a range of 0 to 50, top is 110 and factor is 100 / 50 = 2
// pixels per unit. A flat or non-finite range takes factor 1 rather than a division by zero.
PaneScale ScaleOf(const StudyRec* s) {
    PaneScale p;
    p.top = int16_t(s->studyTop + 10);
    const float range = s->scaleMax - s->scaleMin;
    const float f = float(s->studyBottom - p.top) / range;
    p.factor = (range == 0.0f || !std::isfinite(f)) ? 1.0f : f;
    return p;
}
int16_t ValueY(const StudyRec* s, const PaneScale& p, float v) {
    return PriceToPoint(nullptr, s->scaleMax, v, p.top, p.factor);
}
// The first bar sits one spacing right of studyLeft: studyLeft 40 and spacing 6 put firstIndex at
// 46. DrawAnalysisLine steps its x the same way, so lines and histogram columns share positions.
int16_t BarX(const StudyRec* s, int i) {
    return ClampToI16(double(s->studyLeft) + double(i - s->firstIndex + 1) * s->studySpacing);
}
// Reference lines fall on odd rows, as the dotted grid pattern expects.
int16_t OddRow(int16_t y) { return (y % 2 == 0) ? int16_t(y - 1) : y; }
void LinePen(const StudyRec* s, int16_t line) {
    // A pen of size 0 draws nothing in QuickDraw, hence the minimum of 1.
    SetPen(s->lineColour[line], s->linePattern[line], std::max<int16_t>(1, s->lineHeight[line]),
           std::max<int16_t>(1, s->lineWidth[line]));
}
void GridLinePen() {
    Pattern p;
    GetIndPattern(&p, kPatternList, 3);
    PenPat(&p);
}
// Expects the grid pen to be set already and sets it again after the text for the next line. The
// label lies right of studyRight, so a clip to studyRect would hide it.
void DrawLevelLine(const StudyRec* s, int16_t y, float value, int16_t format) {
    MoveTo(s->studyLeft, y);
    LineTo(int16_t(s->studyRight - 1), y);
    Str255 text;
    FloatToString(value, format, text);
    PenNormal();
    MoveTo(int16_t(s->studyRight - 1 + 4), int16_t(y + 4));
    DrawString(text);
    GridLinePen();
}
// Guards the series indexing; a chart without bars has lastIndex 0 and fails here.
bool Drawable(const StudyRec* s) {
    return s->firstIndex >= 1 && s->lastIndex <= kMaxChartBars && s->firstIndex <= s->lastIndex;
}
// Truncated toward zero, magnitude lowered or raised to a multiple of 100, sign kept.
double Hundreds(double v, bool raise) {
    // -250 becomes -200 when lowered and -300 when raised, since the rounding works on the
    // magnitude.
    const double m = std::fabs(std::trunc(v)) / 100.0;
    const double r = (raise ? std::ceil(m) : std::floor(m)) * 100.0;
    return v < 0 ? -r : r;
}
double Clamped(double v) { return std::isfinite(v) ? std::clamp(v, -1e12, 1e12) : 0.0; }

}  // namespace

// Must be matched by RestoreOsc with the returned colour. kind selects the pane's top and bottom;
// the indices span all loaded bars until SetFirstX narrows them to the shown ones.
RGBColor SetUpOsc(KWWindowRec* c, StudyRec* s, int16_t kind) {
    s->studyLeft = c->plotLeft;
    s->studyRight = c->plotRight;
    s->firstIndex = 1;
    s->lastIndex = int16_t(StudyLast(c));
    s->studySpacing = c->barSpacing;
    s->studyTop = c->paneTop[kind];
    s->studyBottom = c->paneBottom[kind];
    s->studyTick = c->tick;
    s->studyPriceFormat = c->priceFormat;
    // The caller's clip, kept in g while the study draws (as the price scale does).
    if (g.savedClipRgn) DisposeRgn(g.savedClipRgn);
    g.savedClipRgn = NewRgn();
    GetClip(g.savedClipRgn);
    RGBColor fore;
    GetForeColor(&fore);
    s->studyRect = Rect{s->studyTop, c->plotLeft, s->studyBottom, c->plotRight};
    s->drawn = 1;
    KWPmForeColor(g.elemColor[elemText]);
    MoveTo(c->plotRight, s->studyTop);
    LineTo(c->plotRight, s->studyBottom);
    LineTo(c->plotLeft, s->studyBottom);
    return fore;
}

void RestoreOsc(const RGBColor& fore) {
    if (g.savedClipRgn) {
        SetClip(g.savedClipRgn);
        DisposeRgn(g.savedClipRgn);
        // Cleared so that the next SetUpOsc does not dispose the same region again.
        g.savedClipRgn = nullptr;
    }
    PenNormal();
    RGBForeColor(&fore);
}

// Leading zeros count as bars without a value. studyLeft moves along with firstIndex to keep bars
// aligned with the prices: firstBar 10, plotLeft 40, spacing 6 and zeros at bars 10 and 11 give
// firstIndex 12 and studyLeft 52.
void SetFirstX(KWWindowRec* c, StudyRec* s, const float* series) {
    int i = std::clamp<int>(c->firstBar, 1, kMaxChartBars);
    const int last = StudyLast(c);
    double x = c->plotLeft;
    while (series && series[i] == 0.0f && i < last) {
        ++i;
        x += c->barSpacing;
    }
    s->firstIndex = int16_t(i);
    s->studyLeft = ClampToI16(x);
}

// The order of the arguments selects the mode: 0, 100 fits the range to the data alone, while 100,
// 0 starts from 0 to 100 and only widens it where values go beyond.
void FindRange(StudyRec* s, float top, float bottom) {
    if (top < bottom) {
        DataRangeOf(s, {s->series[0]});
        if (!(s->scaleMax >= s->scaleMin)) s->scaleMax = top, s->scaleMin = bottom;  // no value: as given
        return;
    }
    s->scaleMax = top;
    s->scaleMin = bottom;
    WidenRange(s, s->series[0]);
}

void DataRangeOf(StudyRec* s, std::initializer_list<const float*> series) {
    // Starting inverted lets the first finite value set both ends. With no finite value the range
    // stays inverted, which FindRange and SettleRange test for.
    s->scaleMax = -std::numeric_limits<float>::infinity();
    s->scaleMin = std::numeric_limits<float>::infinity();
    for (const float* v : series) WidenRange(s, v);
}

// Extends the present range without resetting it, so several series can be combined by repeated
// calls.
void WidenRange(StudyRec* s, const float* series) {
    if (!series) return;
    const int from = std::max<int>(1, s->firstIndex), to = std::min<int>(kMaxChartBars, s->lastIndex);
    for (int i = from; i <= to; ++i) {
        const float v = series[i];
        if (!std::isfinite(v)) continue;
        if (v > s->scaleMax) s->scaleMax = v;
        if (v < s->scaleMin) s->scaleMin = v;
    }
}

void SettleRange(StudyRec* s) {
    // The negated comparison also catches NaN, which a plain less-than test would let through.
    if (!(s->scaleMax >= s->scaleMin)) s->scaleMax = s->scaleMin = 0.0f;
}

void ClipToStudy(const StudyRec* s) { ClipRect(&s->studyRect); }

void DrawAnalysisLine(const float* series, StudyRec* s, int16_t line) {
    if (!series || !Drawable(s)) return;
    const PaneScale p = ScaleOf(s);
    LinePen(s, line);
    int x = s->studyLeft;
    bool pen = std::isfinite(series[s->firstIndex]);
    MoveTo(int16_t(x), pen ? ValueY(s, p, series[s->firstIndex]) : p.top);
    for (int i = s->firstIndex; i <= s->lastIndex; ++i) {
        // Advanced before the finite check, so a gap still takes up its width and later bars keep
        // their place.
        x += s->studySpacing;
        const int16_t xs = ClampToI16(x);
        if (!std::isfinite(series[i])) {  // no finite value: the line breaks here
            pen = false;
            continue;
        }
        const int16_t y = ValueY(s, p, series[i]);
        if (pen) LineTo(xs, y);
        else MoveTo(xs, y);
        pen = true;
    }
    PenNormal();
}

namespace {
void Histogram(const float* series, StudyRec* s, int16_t line, float base) {
    if (!series || !Drawable(s)) return;
    const PaneScale p = ScaleOf(s);
    PenNormal();
    ClipToStudy(s);
    LinePen(s, line);
    // Columns leave a one-pixel gap where spacing allows: spacing 6 gives width 5, and starting 2
    // pixels left of the bar centres the column, because the pen hangs to the right of its
    // position.
    const int16_t w = std::max<int16_t>(1, int16_t(s->studySpacing - 1));
    // Has to follow LinePen, which sets the pen size from the line style.
    PenSize(w, 1);
    PenMode(srcOr);
    const int16_t y0 = ValueY(s, p, base);
    for (int i = s->firstIndex; i <= s->lastIndex; ++i) {
        if (!std::isfinite(series[i])) continue;
        const int16_t x = int16_t(BarX(s, i) - w / 2);
        MoveTo(x, y0);
        LineTo(x, ValueY(s, p, series[i]));
    }
    if (y0 > p.top && y0 < s->studyBottom) {
        PenSize(1, 1);
        // Starts at 0 and relies on the clip set above to cut the line at the pane's left edge.
        MoveTo(0, y0);
        LineTo(s->studyRight, y0);
    }
    PenNormal();
}
}  // namespace

void DrawHistogram(const float* series, StudyRec* s, int16_t line) { Histogram(series, s, line, 0.0f); }
void DrawROCHistogram(const float* series, StudyRec* s) { Histogram(series, s, 0, 100.0f); }

void DrawAScale(StudyRec* s) {
    const PaneScale p = ScaleOf(s);
    KWPmForeColor(g.elemColor[elemText]);
    PenSize(1, 1);
    GridLinePen();
    const float range = s->scaleMax == s->scaleMin ? 1.0f : s->scaleMax - s->scaleMin;
    const int16_t format = range < 2.0f ? 2 : 0;
    // SetLevels stores the count negated, so only its magnitude matters here.
    const int n = int(std::fabs(s->levelCount));
    if (n >= 1 && n <= 5) {
        int lastY = 0;
        for (int k = 0; k < n; ++k) {
            const float v = s->levels[k];
            if (!(v > s->scaleMin && v < s->scaleMax)) continue;
            const int16_t y = OddRow(ValueY(s, p, v));
            // Keeps labels from overlapping. As y grows downward, levels need to be ordered from
            // highest to lowest; one above the last drawn line is dropped.
            if (y > lastY + 24) {
                DrawLevelLine(s, y, v, format);
                lastY = y;
            }
        }
    } else if (std::isfinite(range)) {
        // Without usable levels, lines divide the range into sixths: 0 to 60 gives 50, 40, 30, 20
        // and 10.
        for (int k = 1; k < 6; ++k) {
            float v = s->scaleMax - float(k) * (s->scaleMax - s->scaleMin) / 6.0f;
            if (!(v > s->scaleMin)) break;
            const int16_t y = OddRow(ValueY(s, p, v));
            if (!(y < s->studyBottom - 10)) break;
            // Large values are labelled in hundreds, so 250000 reads 2500.
            if (v > 99999.0f) DrawLevelLine(s, y, std::trunc(v / 100.0f), 0);
            else DrawLevelLine(s, y, v, format);
        }
    }
    PenNormal();
}

void DrawHScale(StudyRec* s, int16_t unit) {
    const PaneScale p = ScaleOf(s);
    GridLinePen();
    int lastY = 0;
    auto line = [&](float v, int16_t format) {
        const int16_t y = OddRow(ValueY(s, p, v));
        if (y > lastY + 24 && y < s->studyBottom - 10 && y > s->studyTop) {
            DrawLevelLine(s, y, v, format);
            lastY = y;
        }
    };
    if (unit == 1) {
        // One labelled line at three quarters of the minimum (below the zero line), and the
        // top in the first level entry as the stored scale expects.
        const double top = Hundreds(Clamped(s->scaleMax), false);
        // Rounding goes toward zero: scaleMin -1000 gives -750, and the line is drawn at -700.
        const double low = Hundreds(Clamped(0.75 * double(s->scaleMin)), false);
        s->levels[1] = float(top);
        for (int k = 1; k <= 4; ++k) s->levels[k] = float(low);
        if (low < 0 && float(low) > s->scaleMin) line(float(low), 0);
    } else if (unit > 0) {
        // Rounds in scaled units, then divides back. Unit 1000 with a range of 0.52 to 2.57 gives
        // top 2500 and step 396 raised to 400, so the levels are 2.1, 1.7, 1.3 and 0.9. They are
        // stored even where the line itself is left out.
        const double top = Hundreds(Clamped(double(unit) * s->scaleMax), false);
        const double step = std::fabs(Hundreds(Clamped((top - double(unit) * s->scaleMin) / 5.0), true));
        for (int k = 1; k <= 4; ++k) {
            s->levels[k] = float((top - k * step) / unit);
            line(s->levels[k], 2);
        }
    }
    PenNormal();
}

void OverlayGraph(WindowRef window, int16_t kind) {
    KWWindowRec* c = GetKWWindowPtr(window);
    // The unsigned cast turns a negative kind into a large one, so one comparison rejects both
    // ends.
    if (!c || uint16_t(kind) > kLastStudyKind || !c->overStudies[kind]) return;
    KWPortKeeper keep(window);
    Rect all;
    GetPortBounds(GetWindowPort(window), &all);
    (void)InvalWindowRect(window, &all);
    // BeginUpdate limits drawing to the invalidated area; without the invalidation before it, the
    // study's drawing would be clipped away.
    BeginUpdate(window);
    StudyRec* s = c->overStudies[kind];
    if (s->proc) s->proc(c, s);
    EndUpdate(window);
}

// Allocates on first use, zero-filled, and the record keeps the block. Null means the allocation
// failed; a later call tries again.
float* StudySeries(StudyRec* s, int i) {
    if (!s->series[i]) s->series[i] = new (std::nothrow) float[kSeriesEntries]();
    return s->series[i];
}

// False only when a missing series could not be allocated; a new one is already zeroed.
bool ClearStudySeries(StudyRec* s, int i) {
    if (s->series[i]) {
        std::memset(s->series[i], 0, sizeof(float) * kSeriesEntries);
        return true;
    }
    return StudySeries(s, i) != nullptr;
}

// An element coloured like the background counts as hidden.
bool ElementShown(int16_t e) { return e >= 0 && e < kElementCount && g.elemColor[e] != g.elemColor[elemBackground]; }

void TakeLineStyle(StudyRec* s, int line, int16_t e) {
    if (e < 0 || e >= kElementCount) return;
    s->lineColour[line] = g.elemColor[e];
    s->linePattern[line] = g.elemPattern[e];
    s->lineHeight[line] = g.elemPenHeight[e];
    s->lineWidth[line] = g.elemPenWidth[e];
}

int16_t StudyParam(const KWWindowRec* c, int index) {
    return index >= 0 && index < kStudyParamCount ? c->studyParams[index] : 0;
}

// The replacement is returned as given; only values at or above the floor are capped at
// kMaxChartBars.
int StudyPeriod(int value, int floor, int replacement) {
    if (value < floor) return replacement;
    return std::min(value, kMaxChartBars);
}

void SetStudyLabelText(StudyRec* s, const char* text) {
    const size_t n = std::min<size_t>(std::strlen(text), 32);
    // The label is a Pascal string: length byte first, no terminator, text cut to 32 characters.
    s->label[0] = uint8_t(n);
    std::memcpy(s->label + 1, text, n);
}

// The name brings its own opening bracket: "RSI(" with count 1 and a 14 gives "RSI(14)".
void SetStudyLabel(StudyRec* s, const char* name, int count, int a, int b, int c) {
    char text[64];
    if (count >= 3) std::snprintf(text, sizeof text, "%s%d,%d,%d)", name, a, b, c);
    else if (count == 2) std::snprintf(text, sizeof text, "%s%d,%d)", name, a, b);
    else if (count == 1) std::snprintf(text, sizeof text, "%s%d)", name, a);
    else std::snprintf(text, sizeof text, "%s", name);
    SetStudyLabelText(s, text);
}

// Call after the label text is set, since the width is measured from it in the port's current
// font.
void SetLabelRect(const KWWindowRec* c, StudyRec* s) {
    const int16_t size = c->textSize > 0 ? c->textSize : g.chartTextSize;
    s->labelRect = Rect{s->studyTop, 2, int16_t(s->studyTop + size + 2), int16_t(StringWidth(s->label) + 2)};
}

void SetLevels(StudyRec* s, int count, float a, float b, float c, float d, float e) {
    const float v[5] = {a, b, c, d, e};
    for (int k = 0; k < 5; ++k) s->levels[k] = v[k];
    s->levelCount = float(-count);
}

void SetDefaultLevels(StudyRec* s, int count, float a, float b, float c, float d) {
    // A count of 0 marks levels as not yet set; existing ones are kept.
    if (s->levelCount == 0.0f) SetLevels(s, count, a, b, c, d);
}

int StudyLast(const KWWindowRec* c) { return c->bars ? std::clamp<int>(c->lastBar, 0, kMaxChartBars) : 0; }

// Reaches span bars back but not before bar 1: last bar 300 and span 50 give 250.
int16_t ComputeOnlyFirst(const KWWindowRec* c, int span) {
    if (g.studyComputeOnly == 1000) return 1;
    return int16_t(std::max(1, StudyLast(c) - span));
}

PaneFrame BeginPane(KWWindowRec* c, StudyRec* s, int16_t kind) {
    PaneFrame f{};
    f.drawing = g.studyComputeOnly == 0;
    if (f.drawing) {
        f.fore = SetUpOsc(c, s, kind);
        f.setUp = s->computedFrom == 0;
    } else {
        s->drawn = 0;
        // Forces setUp to be true on the next drawing call, unless computedFrom is changed in
        // between. firstIndex is left for the caller to set.
        s->computedFrom = 0;
        s->lastIndex = int16_t(StudyLast(c));
    }
    return f;
}

void EndPane(const PaneFrame& f) {
    if (f.drawing) RestoreOsc(f.fore);
}

// The result can be zero or negative, so check it before using it as an index.
int16_t BarsBack(int16_t bar, int by) { return int16_t(std::max(-32768, int(bar) - by)); }
