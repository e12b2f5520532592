// The chart's mouse tools: each polls the mouse until the button is released, draws its
// feedback with an exclusive-or pen and leaves its result in the chart's lists.
#include "charts/charttools.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "charts/axes.h"
#include "charts/geometry.h"
#include "charts/legend.h"
#include "charts/marquee.h"
#include "charts/opener.h"
#include "database/dataload.h"
#include "foundation/dates.h"
#include "foundation/prices.h"
#include "foundation/strings.h"
#include "platform/cursors.h"
#include "platform/events.h"
#include "platform/geometry.h"
#include "platform/quickdraw.h"
#include "platform/windows.h"
#include "records/elements.h"
#include "records/globals.h"
#include "records/studyrec.h"
#include "records/windowrec.h"
#include "ui/windows.h"

namespace {
bool Same(Point a, Point b) { return a.h == b.h && a.v == b.v; }

// An exclusive-or pen restores the pixels when the same figure is drawn twice, so the tools erase
// their feedback by repeating the last figure exactly.
void XorPen() {
    PenNormal();
    PenMode(patXor);
}

// Back to the chart's own colours once a loop ends.
void ChartColours() {
    KWPmBackColor(g.elemColor[elemBackground]);
    KWPmForeColor(g.elemColor[elemText]);
    PenNormal();
}

void Figure(Point a, Point b, int16_t mode) {
    if (mode == 1) {
        MoveTo(a.h, a.v);
        LineTo(b.h, b.v);
        return;
    }
    // The corners are sorted so that a drag up or to the left works too. A rectangle without width
    // or height is skipped both when drawn and when erased, which keeps the exclusive-or passes
    // paired.
    Rect r{std::min(a.v, b.v), std::min(a.h, b.h), std::max(a.v, b.v), std::max(a.h, b.h)};
    if (r.bottom > r.top && r.right > r.left) FrameRect(&r);
}

void Crosshair(const DropLineState& s) {
    MoveTo(s.bounds.left, s.at.v);
    LineTo(s.bounds.right, s.at.v);
    MoveTo(s.at.h, s.bounds.top);
    LineTo(s.at.h, s.bounds.bottom);
}

// The sign of firstBar is dropped here; only its magnitude is a bar index.
int FirstShown(const KWWindowRec* c) { return std::abs(int(c->firstBar)); }
// The result never passes loadedBars or kMaxChartBars, so it can index the bar arrays; 0 means
// there is no bar to use.
int LastShown(const KWWindowRec* c) {
    return std::clamp<int>(c->lastBar, 0, std::min<int>(c->loadedBars, kMaxChartBars));
}

// The bar under x, held within the shown bars.
int16_t ShownBarAt(const KWWindowRec* c, int16_t x) {
    int i = PointToIndex(x, c->plotLeft, c->barSpacing, int16_t(FirstShown(c)));
    // Bars count from 1, so an empty chart still gives 1. LineFromDrag therefore checks LastShown
    // before it reads the bar.
    return int16_t(std::clamp(i, std::max(FirstShown(c), 1), std::max(LastShown(c), 1)));
}

// The low 16 bits of an intraday bar's openInterest hold its minute of the day.
int16_t MinuteOf(const KWWindowRec* c, int i) { return int16_t(c->bars->openInterest[i] & 0xFFFF); }

// Day 0 is a Monday, so remainder 5 is a Saturday and is moved on to Monday: day 4, a Friday,
// gives 5 and then 7. The argument must itself be a weekday, and holidays are not skipped.
DayNumber NextWeekday(DayNumber d) {
    ++d;
    int r = ((d % 7) + 7) % 7;
    return r == 5 ? DayNumber(d + 2) : d;
}
}  // namespace

Point mouseDraw(Point start, int16_t mode) {
    XorPen();
    Point now;
    GetMouse(&now);
    Figure(start, now, mode);
    while (StillDown()) {
        Point next;
        GetMouse(&next);
        if (Same(next, now)) continue;
        // The old figure must be repeated before now changes, since its end point is needed to
        // erase it.
        Figure(start, now, mode);
        now = next;
        Figure(start, now, mode);
    }
    ChartColours();
    // ChartColours has put the pen back to copy mode, so the finished line is drawn solid. A
    // rectangle gets no such pass, and DragAndZoom refreshes the window after it.
    if (mode == 1) Figure(start, now, mode);
    return now;
}

// The crosshair's point lives in the state between calls, so the caller must pass the same state
// until the result is 0 or -1.
int16_t DropLine(DropLineState* s) {
    XorPen();
    Point m;
    GetMouse(&m);
    int16_t result = 1;
    if (!Same(m, s->at)) {
        Crosshair(*s);
        s->at = m;
        Crosshair(*s);
        result = 2;
    }
    if (!StillDown()) {
        KWPmBackColor(g.elemColor[elemBackground]);
        KWPmForeColor(g.elemColor[elemText]);
        const Rect& b = s->bounds;
        const bool inside = b.left < s->at.h && s->at.h <= b.right && b.top < s->at.v && s->at.v < b.bottom;
        // The final Crosshair does two jobs: with the copy pen it leaves the cross standing, while
        // outside the bounds the pen is still exclusive-or and the same call erases it.
        if (inside) PenMode(patCopy);
        result = inside ? -1 : 0;
        Crosshair(*s);
    }
    PenNormal();
    return result;
}

void TipText(const KWWindowRec* c, int16_t index, float price, Str255 out) {
    out[0] = 0;
    const int last = LastShown(c);
    if (!c->bars || last < 1) return;
    const BarBlock& b = *c->bars;
    int i = std::max<int>(index, 1);
    if (i <= last) {
        ReDate(b.date[i], out);
    } else if (!IsIntraday(c->periodicity)) {
        DayNumber d = b.date[last];
        // Each bar past the newest advances one weekday: with last 100 on a Friday, index 102
        // gives Tuesday.
        for (int k = last; k < i; ++k) d = NextWeekday(d);
        ReDate(d, out);
    } else {
        DayNumber d = b.date[last];
        int minute = MinuteOf(c, last);
        for (int k = last; k < i; ++k) {
            // At least one minute is added per bar, so the clock still moves when minutesPerBar is
            // 0.
            minute += std::max<int>(c->minutesPerBar, 1);
            // A bar past the session's end opens the next weekday's session. With sessionTimes[2]
            // at 570, sessionTimes[3] at 960 and 5-minute bars, 955 is followed by 960, then by
            // 570 on the next weekday.
            if (minute > g.sessionTimes[3]) {
                minute = g.sessionTimes[2];
                d = NextWeekday(d);
            }
        }
        ReDate(d, out);
        Str255 t;
        ChartTimeText(minute, t);
        CatText(out, " ");
        CatenatePStrings(out, t);
    }
    Str255 p;
    FloatToString(price, c->priceFormat, p);
    CatText(out, " ");
    CatenatePStrings(out, p);
}

void MouseTrack(KWWindowRec* c) {
    PenNormal();
    KWPmBackColor(g.elemColor[elemBackground]);
    KWPmForeColor(g.elemColor[elemText]);
    Rect box{int16_t(c->plotTop / 2), 2, c->plotTop, 2};
    // No mouse position equals this start value, so the first pass always draws the tip.
    Point last{-32768, -32768};
    while (StillDown()) {
        Point m;
        GetMouse(&m);
        if (Same(m, last)) continue;
        last = m;
        Str255 text;
        TipText(c, PointToIndex(m.h, c->plotLeft, c->barSpacing, int16_t(FirstShown(c))), ChartYPrice(c, m.v), text);
        // The box still has the previous text's width here. Erasing it before the resize removes
        // the tail a shorter text would leave; the second erase clears room for a longer one.
        EraseRect(&box);
        box.right = int16_t(box.left + StringWidth(text) + 10);
        EraseRect(&box);
        MoveTo(int16_t(box.left + 2), int16_t(box.bottom - 2));
        DrawString(text);
    }
}

bool LineFromDrag(const KWWindowRec* c, Point start, Point end, ManualLine* line) {
    if (end.h == start.h || !c->bars || LastShown(c) < 1) return false;
    const int spacing = std::max<int>(c->barSpacing, 1);
    const int16_t i = ShownBarAt(c, start.h);
    *line = ManualLine{};
    // The offset is kept in hundredths of a bar's spacing, so it holds when the spacing changes:
    // bar at 200, click at 198 and spacing 8 give 25.
    line->startOffset = ClampToI16(double(ChartBarX(c, i) - start.h) * 100 / spacing);
    line->startDate = c->bars->date[i];
    line->startPrice = ChartYPrice(c, start.v);
    line->endPrice = ChartYPrice(c, end.v);
    // Whole bars, truncated toward zero and negative for a leftward drag: 45 pixels at spacing 8
    // give 5.
    line->lengthBars = ClampToI16((end.h - start.h) / spacing);
    // Bars of one day share a date, so the minute is needed to tell them apart.
    if (IsIntraday(c->periodicity)) line->startMinute = MinuteOf(c, i);
    return true;
}

void UserDrawsLines(Point start, KWWindowRec* c) {
    Point end = mouseDraw(start, 1);
    ManualLine line;
    if (!LineFromDrag(c, start, end, &line)) return;
    AppendManualLine(c, line);
    int16_t x1, y1, x2, y2;
    if (!PlaceManualLine(c, line, &x1, &y1, &x2, &y2)) return;
    // The trailing parentheses zero the bytes, so upperSet and lowerSet start out as not set.
    if (!c->projection) c->projection = new uint8_t[sizeof(ProjectionRec)]();
    ProjectionRec* pr = ProjectionOf(c);
    const float slope = LineSlope(x1, y1, x2, y2);
    // The line is extended to the newest bar: slope 0.5 from x 300, y 120 to lastBarX 340 gives
    // 140. If the price there is above the last close the line becomes the upper one, otherwise
    // the lower, replacing the earlier line of that side.
    const int16_t py = ClampToI16(double(slope) * (c->lastBarX - x2) + y2);
    if (ChartYPrice(c, py) > c->bars->close[LastShown(c)])
        pr->upperX = x2, pr->upperY = y2, pr->upperSlope = slope, pr->upperSet = 1;
    else pr->lowerX = x2, pr->lowerY = y2, pr->lowerSlope = slope, pr->lowerSet = 1;
}

void UserDropsLines(KWWindowRec* c) {
    if (g.cursors[1]) SetCursor(g.cursors[1]);
    DropLineState s{Point{0, 0}, Rect{c->plotTop, c->plotLeft, c->contentHeight, c->plotRight}};
    int16_t index = int16_t(FirstShown(c));
    for (;;) {
        int16_t r = DropLine(&s);
        if (r == 2) {
            index = PointToIndex(s.at.h, c->plotLeft, c->barSpacing, int16_t(FirstShown(c)));
            buildLegend(c, std::max<int16_t>(index, 1), s.at.h);
        }
        if (r == 0) break;
        if (r != -1) continue;
        if (!c->bars || LastShown(c) < 1) break;
        const int i = std::clamp<int>(index, 1, LastShown(c));
        const int spacing = std::max<int>(c->barSpacing, 1);
        // The word struct is required, because the function DropLine hides the type of the same
        // name.
        struct DropLine d {
            c->bars->date[i], ChartYPrice(c, s.at.v),
                ClampToI16(double(ChartBarX(c, int16_t(i)) - s.at.h) * 100 / spacing)
        };
        // On intraday charts offset carries the bar's minute instead of its horizontal offset.
        if (IsIntraday(c->periodicity)) d.offset = MinuteOf(c, i);
        if (c->periodicity == periodTick) {
            int k = i - 1;
            while (k >= 1 && MinuteOf(c, k) == MinuteOf(c, i)) --k;
            // On tick charts date holds the bar's place among the ticks of its minute: if bars 48
            // to 50 share a minute and 47 does not, bar 50 gets 3.
            d.date = int16_t(i - std::max(k, 0));
        }
        // Read before the append, after which the list no longer shows whether this was the first
        // line.
        const bool had = c->dropLines != nullptr;
        AppendDropLine(c, d);
        if (had) c->contentHeight = 0;
        break;
    }
    InitCursor();
}

void DragAndZoom(WindowRef window, Point start, KWWindowRec* c) {
    Point end = mouseDraw(start, 0);
    if (Same(end, start)) return;
    CreateAChartFromAnother(window, c, std::min(start.h, end.h), std::max(start.h, end.h));
    RefreshWindow(window);
}

void RemoveManualLine(KWWindowRec* c, Point p) {
    // best points at the link and not at the node, so the first node is unlinked like any other.
    ManualLineNode** best = nullptr;
    float bestD = 100.0f;
    for (ManualLineNode** link = &c->manualLines; *link; link = &(*link)->next) {
        int16_t x1, y1, x2, y2;
        if (!PlaceManualLine(c, GetManualLine(*link), &x1, &y1, &x2, &y2)) continue;
        const bool clickVertical = p.h == x1, lineVertical = x2 == x1;
        float d;
        if (clickVertical || lineVertical) {
            if (clickVertical != lineVertical) continue;
            d = 0.0f;  // the click lies on the vertical through the line's start
        } else {
            // Lines are compared by slope from their start. For a line from (100,50) to (200,100)
            // and a click at (150,80), 0.6 against 0.5 gives 0.1. Verticals were handled above, as
            // they would divide by zero.
            d = std::fabs(float(p.v - y1) / float(p.h - x1) - float(y2 - y1) / float(x2 - x1));
        }
        if (d < bestD) bestD = d, best = link;
    }
    if (!best) return;
    ManualLineNode* gone = *best;
    *best = gone->next;
    delete gone;
}

void RemoveADropLine(KWWindowRec* c, Point p) {
    DropLineNode** best = nullptr;
    int bestDx = 1000, bestDy = 1000;
    for (DropLineNode** link = &c->dropLines; *link; link = &(*link)->next) {
        int16_t x, y;
        if (!PlaceDropLine(c, GetDropLine(*link), &x, &y)) continue;
        const int dx = std::abs(p.h - x), dy = std::abs(p.v - y);
        // Horizontal distance decides and vertical distance only breaks ties: 3 across and 90 down
        // beats 4 across and 0 down. On a full tie the later node wins.
        if (dx < bestDx || (dx == bestDx && dy <= bestDy)) bestDx = dx, bestDy = dy, best = link;
    }
    if (!best) return;
    DropLineNode* gone = *best;
    *best = gone->next;
    delete gone;
}

void ResetChartTools(WindowRef window) {
    KWWindowRec* c = GetKWWindowPtr(window);
    if (!c || c->windowKind != kindChart) return;
    // dialogChanged holds a style and periodicity code, 3101 for style 1 and periodicity 2; charts
    // of another code are left alone.
    if (kStudyParamBase + 100 * c->chartStyle + c->periodicity != g.dialogChanged) return;
    KWPortKeeper keep(window);
    for (int k = 0; k < kPaneSlots; ++k) {
        ClearAPointers(c->underStudies[k]);
        ClearAPointers(c->overStudies[k]);
        c->underStudies[k] = c->overStudies[k] = nullptr;
    }
    CheckDefaultChart(c);
    c->contentHeight = 0;
    RefreshWindow(window);
}
