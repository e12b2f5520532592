// Live updates of the open charts of a security: the trade goes into the newest bar or starts
// one, then only that bar is drawn, or the chart is rendered whole when the bar does not fit.
#include "trading/livecharts.h"

#include <algorithm>
#include <cstdint>

#include "charts/chartdefs.h"
#include "charts/datalist.h"
#include "charts/geometry.h"
#include "charts/quoteline.h"
#include "database/intraday.h"
#include "feed/idstore.h"
#include "platform/quickdraw.h"
#include "platform/windows.h"
#include "records/elements.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/studyrec.h"
#include "records/windowrec.h"
#include "trading/alerts.h"
#include "trading/newestbar.h"
#include "ui/windows.h"

namespace {
constexpr int16_t kFullRedrawPass = 1000;
constexpr int16_t kBarsBeforeShift = 1999;  // a block above this makes room before a new bar

// A trade's size added to a bar's volume: a long bar's count (a month of an index's volume) may
// stand at the largest the block holds already, and stays there.
void AddVolume(int32_t* volume, int32_t size) {
    const int64_t sum = int64_t(*volume) + size;
    *volume = int32_t(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

void DiscardPicture(KWWindowRec* c) {
    if (c->picture) KillPicture(c->picture);
    c->picture = nullptr;
}

void FullRedraw(WindowRef window, int16_t* passCount) {
    if (passCount) *passCount = kFullRedrawPass;
    RefreshWindow(window);
    // The rendering drew the newest close: the next live segment replaces that one.
    KWWindowRec* c = GetKWWindowPtr(window);
    if (c && c->bars && c->lastBar >= 1 && c->lastBar <= kMaxChartBars)
        c->lastCloseY = ChartPriceY(c, c->bars->close[c->lastBar]);
}

// The intraday loader's correction: a bar length below one minute is one minute, so the
// boundary loops always end.
int16_t BarMinutes(const KWWindowRec* c) { return c->minutesPerBar < 1 ? 1 : c->minutesPerBar; }

// A bar's minute as minutes into the chart window, where the bars of a day rise.
int32_t BarInto(const BarBlock* b, int16_t n) {
    return MinutesIntoWindow(b->openInterest[n], g.sessionTimes[2], g.sessionTimes[3]);
}

void SetBar(BarBlock* b, int16_t n, float high, float low, float open, float close, int32_t volume) {
    b->high[n] = high, b->low[n] = low, b->open[n] = open, b->close[n] = close, b->volume[n] = volume;
}

void MergePrice(BarBlock* b, int16_t n, float p) {
    if (p > b->high[n]) b->high[n] = p;
    if (p < b->low[n]) b->low[n] = p;
    b->close[n] = p;
}

// Room for one more bar: a full block drops its oldest bars and must be drawn again whole.
void MakeRoom(KWWindowRec* c, int16_t drop, Boolean* redraw) {
    if (c->lastBar > kBarsBeforeShift) {
        ShiftChartData(c, drop);
        *redraw = 1;
    }
}

bool SamePeriod(int16_t periodicity, DayNumber barDay, DayNumber day) {
    if (barDay == day) return true;
    if (barDay > day) return false;
    if (periodicity == periodWeekly) return barDay - WeekdayIndex(barDay) == day - WeekdayIndex(day);
    if (periodicity == periodMonthly) {
        CivilDate a = DayToCivil(barDay), b = DayToCivil(day);
        return a.year == b.year && a.month == b.month;
    }
    return false;
}

// The last price and the day's volume scroll into the chart's control strip, right to left.
void ScrollPriceIn(const SecurityRec* e, const KWWindowRec* c) {
    Rect r = c->controlRect;
    if (EmptyRect(&r)) return;
    PmBackColor(0);
    PmForeColor(e->prevLast <= e->last ? 1 : 35);
    if (e->cells[kLiveVolume][0] > 0 && e->cells[kLiveVolume][1] != '0') {
        TextSize(9);
        int16_t w = StringWidth(e->cells[kLiveVolume]);
        ScrollRect(&r, int16_t(-(9 + w)), 0, nullptr);
        MoveTo(int16_t(r.right - 9 - w), int16_t(r.bottom - 1));
        DrawString(e->cells[kLiveVolume]);
        DrawChar('s');
        TextSize(10);
    }
    int16_t w = StringWidth(e->cells[kLiveLast]);
    ScrollRect(&r, int16_t(-(6 + w)), 0, nullptr);
    MoveTo(int16_t(r.right - 6 - w), int16_t(r.bottom - 2));
    DrawString(e->cells[kLiveLast]);
    KWPmBackColor(g.elemColor[elemBackground]);
}

// A new intraday bar: the data list takes a row, point and figure moves on itself, the other
// styles ask whether the chart still fits. True when the caller is done (data list).
bool AfterNewBar(KWWindowRec* c, float price, Boolean* redraw) {
    if (c->windowKind == kindChartDataList) {
        AddToDataList(c, 1);
        return true;
    }
    if (c->chartStyle != stylePointFigure) {
        CheckCurrentTools(redraw, price, c);
    } else {
        c->lastBarX = int16_t(c->lastBarX - c->barSpacing);
        UpdatePF(c, 1);
    }
    return false;
}

// The automatic lines, Fibonacci, Gann, speed lines and trident keep a search distance or the
// user's anchors where the others keep their recompute marker, and are drawn afresh from the
// bars on every rendering anyway.
bool FollowsBars(int overlay) {
    return overlay != overLines && overlay != overFibonacci && overlay != overGann && overlay != overSpeedLines &&
           overlay != overTrident;
}

// The newest bar changed: each study computed from the bars is computed again at the next
// rendering, or that bar keeps the value of the rendering before the change (none at all, 0,
// for a bar the rendering did not have). True when the chart has such a study.
bool RecomputeStudies(KWWindowRec* c, bool volumePane) {
    bool any = false;
    for (int k = 0; k < kPaneSlots; ++k) {
        StudyRec* pane = c->underStudies[k];
        if (pane && (volumePane || k != underVolume)) pane->computedFrom = 0, any = true;
        StudyRec* over = c->overStudies[k];
        if (over && FollowsBars(k)) over->computedFrom = 0, any = true;
    }
    return any;
}

// The studies' lines and the legend follow the newest bar at the next update event, which
// comes once however many trades change the bar before it.
void RenderLater(KWWindowRec* c, WindowRef w) {
    if (c->windowKind == kindChartDataList || c->chartStyle == stylePointFigure) return;
    Rect port;
    GetPortBounds(GetWindowPort(w), &port);
    (void)InvalWindowRect(w, &port);
}
// `changed`: the newest bar took the trade in place, so its studies are computed again.
void FinishIntraday(SecurityRec* e, KWWindowRec* c, WindowRef w, Boolean redraw, bool changed, int16_t* passCount) {
    if (c->windowKind == kindChartDataList) return;
    DiscardPicture(c);
    const bool studies = changed && RecomputeStudies(c, true);
    if (!redraw) {
        UpdateMostRecent(e, c, w);
        if (studies) RenderLater(c, w);
    } else {
        FullRedraw(w, passCount);
        AlertPatterns(e, c, w);
    }
}

bool OutsideScale(const KWWindowRec* c, float high, float low) { return high > c->scaleTop || low < c->scaleBottom; }

}  // namespace

void UpdateTheCharts(SecurityRec* e, int16_t* passCount) {
    if (!e) return;
    KWPortKeeper keep;
    for (ChartWindowNode* node = e->chartWindowChain; node; node = node->next) {
        WindowRef w = node->window;
        if (!w) continue;
        KWWindowRec* c = GetKWWindowPtr(w);
        if (!c) break;
        if (!c->bars) continue;  // a chart still loading has nothing to extend
        SetPortWindowPort(w);
        g.targetWindow = w;
        if (c->windowKind == kindChart || c->periodicity < periodTick) ScrollPriceIn(e, c);
        switch (c->periodicity) {
            case periodDaily:
            case periodWeekly:
            case periodMonthly: UpDateDaily(e, c, w, passCount); break;
            case period5Min:
            case period15Min:
            case period30Min:
            case period60Min: UpDate5Min(e, c, w, passCount); break;
            case periodTick: UpDateTickChart(e, c, w, passCount); break;
            case periodMinute: UpDateMin(e, c, w, passCount); break;
            default: break;
        }
        // A redraw may have closed or re-pointed the window: take its record again.
        c = GetKWWindowPtr(w);
        if (c && c->quoteLine) UpdateQuoteLine(e, c, w);
    }
}

void UpDateDaily(SecurityRec* e, KWWindowRec* c, WindowRef w, int16_t* passCount) {
    BarBlock* b = c->bars;
    int16_t n = c->lastBar;
    if (!b || n < 1 || n > kMaxChartBars) return;
    SetPortWindowPort(w);
    if (b->date[n] < c->lastFileDate) return;  // scrolled back to an older stretch
    if (e->last == b->close[n] && b->date[n] == g.tradingDay) {
        // Nothing to draw, but the trade's volume still counts: a weekly or monthly bar would
        // otherwise lose it for good.
        if (c->periodicity == periodDaily) b->volume[n] = e->volume;
        else AddVolume(&b->volume[n], e->tradeSize);
        if (RecomputeStudies(c, true)) {
            DiscardPicture(c);
            RenderLater(c, w);
        }
        return;
    }
    Boolean redraw = 0;
    bool merge = false;
    if (b->date[n] == g.tradingDay) {
        redraw = OutsideScale(c, e->high, e->low);
        merge = c->periodicity != periodDaily;
    } else if (SamePeriod(c->periodicity, b->date[n], g.tradingDay)) {
        redraw = OutsideScale(c, e->high, e->low);  // a new day of the week or month so far
        merge = true;
    } else {
        MakeRoom(c, 12, &redraw);
        n = ++c->lastBar;
        b->openInterest[n] = 0;
        redraw = 1;
    }
    b->date[n] = g.tradingDay;
    DiscardPicture(c);
    if (!merge) {
        SetBar(b, n, e->high, e->low, e->open, e->last, e->volume);
    } else {
        if (e->high > b->high[n]) b->high[n] = e->high;
        if (e->low < b->low[n] && e->low != 0) b->low[n] = e->low;
        b->close[n] = e->last;
        AddVolume(&b->volume[n], e->tradeSize);
    }
    const bool studies = RecomputeStudies(c, true);
    if (redraw) {
        FullRedraw(w, passCount);
    } else if (c->chartStyle == stylePointFigure) {
        UpdatePF(c, 0);
    } else {
        UpdateMostRecent(e, c, w);
        if (studies) RenderLater(c, w);
    }
}

void UpDateMin(SecurityRec* e, KWWindowRec* c, WindowRef w, int16_t* passCount) {
    BarBlock* b = c->bars;
    int16_t n = c->lastBar;
    if (!b || n < 1 || n > kMaxChartBars) return;
    int32_t m = e->lastTradeMinute;
    float p = e->minuteBar.close;
    Boolean redraw = 0;
    bool merged = false;
    SetPortWindowPort(w);
    // The bar the trade's minute belongs to, by the rule the chart's bars were built by; a
    // minute outside the chart times has no bar, as it has none in the loaded chart.
    const int32_t end = BarEndIntoWindow(m, BarMinutes(c));
    if (end < 0) return;
    if (e->last == b->close[n] && end <= BarInto(b, n)) return;
    if (end > BarInto(b, n)) {
        MakeRoom(c, 12, &redraw);
        n = ++c->lastBar;
        b->date[n] = g.tradingDay;
        SetBar(b, n, p, p, p, p, e->tradeSize);
        b->openInterest[n] = ChartWindowMinute(end);
        c->lastBarX = int16_t(c->lastBarX + c->barSpacing);
        c->lastCloseY = kNoLiveSegment;
        if (AfterNewBar(c, p, &redraw)) return;
    } else if (b->date[n] == g.tradingDay) {
        MergePrice(b, n, p);
        AddVolume(&b->volume[n], e->tradeSize);
        merged = true;
        if (c->windowKind == kindChartDataList) AddToDataList(c, 0);
        else if (OutsideScale(c, p, p)) redraw = 1;
        if (c->chartStyle == stylePointFigure) UpdatePF(c, 0);
    }
    FinishIntraday(e, c, w, redraw, merged, passCount);
}

void UpDate5Min(SecurityRec* e, KWWindowRec* c, WindowRef w, int16_t* passCount) {
    BarBlock* b = c->bars;
    int16_t n = c->lastBar;
    if (!b || n < 1 || n > kMaxChartBars) return;
    const BarRecord& mb = e->minuteBar;
    int32_t mm = mb.openInterest;
    Boolean redraw = 0;
    SetPortWindowPort(w);
    bool today = b->date[n] == g.tradingDay;
    // The bar the minute belongs to, by the loader's rule, on every day its first bar too.
    const int32_t end = BarEndIntoWindow(mm, BarMinutes(c));
    if (end < 0) return;
    if (e->last == b->close[n] && end <= BarInto(b, n) && today) return;
    const bool newBar = end > BarInto(b, n) || !today;
    if (newBar) {
        if (!today) redraw = 1;
        MakeRoom(c, 12, &redraw);
        n = ++c->lastBar;
        b->date[n] = g.tradingDay;
        SetBar(b, n, mb.high, mb.low, mb.open, mb.close, int32_t(mb.volume));
        b->openInterest[n] = ChartWindowMinute(end);
        c->lastBarX = int16_t(c->lastBarX + c->barSpacing);
        c->lastCloseY = kNoLiveSegment;
        if (AfterNewBar(c, mb.close, &redraw)) return;
    } else {
        if (mb.high > b->high[n]) b->high[n] = mb.high;
        if (mb.low < b->low[n]) b->low[n] = mb.low;
        b->close[n] = mb.close;
        // The bar spans several minutes: each trade adds its size, as the one-minute and tick
        // updaters do, where the minute bar only knows its own minute's volume.
        AddVolume(&b->volume[n], e->tradeSize);
        if (c->windowKind == kindChartDataList) AddToDataList(c, 0);
        else if (OutsideScale(c, mb.high, mb.low)) redraw = 1;
        if (c->chartStyle == stylePointFigure) UpdatePF(c, 0);
    }
    FinishIntraday(e, c, w, redraw, !newBar, passCount);
}

void UpDateTickChart(SecurityRec* e, KWWindowRec* c, WindowRef w, int16_t* passCount) {
    BarBlock* b = c->bars;
    if (!b || c->lastBar < 0 || c->lastBar > kMaxChartBars) return;
    int16_t k = c->minutesPerBar;
    Boolean redraw = 0;
    bool merged = false;  // the trade went into the newest bar, whose studies are computed again
    SetPortWindowPort(w);
    auto newBar = [&] {
        c->lastCloseY = kNoLiveSegment;
        int16_t n = ++c->lastBar;
        b->date[n] = g.tradingDay;
        SetBar(b, n, e->last, e->last, e->last, e->last, e->tradeSize);
        b->openInterest[n] = e->lastTradeMinute;
    };
    if (k < 2) {
        MakeRoom(c, 50, &redraw);
        newBar();
        if (c->windowKind == kindChartDataList) {
            AddToDataList(c, 1);
            return;
        }
        if (c->chartStyle == stylePointFigure) {
            c->lastBarX = int16_t(c->lastBarX - c->barSpacing);
            UpdatePF(c, 1);
            DiscardPicture(c);
            if (!redraw && c->contentHeight != 0) return;
            FullRedraw(w, passCount);
            return;
        }
        if (c->tickMode == 2 && e->last == e->prevLast) return;
        c->lastBarX = int16_t(c->lastBarX + c->barSpacing);
        CheckCurrentTools(&redraw, e->last, c);
    } else if (c->pfReversal < k && c->lastBar >= 1) {
        int16_t n = c->lastBar;
        ++c->pfReversal;
        MergePrice(b, n, e->last);
        AddVolume(&b->volume[n], e->tradeSize);
        if (c->pfReversal >= k) {
            CheckCurrentTools(&redraw, e->last, c);
            if (c->windowKind == kindChartDataList) AddToDataList(c, 1);
        } else {
            merged = RecomputeStudies(c, true);
        }
    } else {
        MakeRoom(c, 50, &redraw);
        c->lastBarX = int16_t(c->lastBarX + c->barSpacing);
        c->pfReversal = 0;
        newBar();
    }
    DiscardPicture(c);
    StudyRec* vol = c->underStudies[underVolume];
    if (vol && !redraw && float(e->tradeSize) > vol->scaleMax) {
        vol->computedFrom = 0;
        redraw = 1;
    }
    if (c->chartStyle == stylePointFigure) UpdatePF(c, 1);
    if (!redraw && c->contentHeight != 0) {
        UpdateMostRecent(e, c, w);
        if (merged) RenderLater(c, w);
    } else {
        FullRedraw(w, passCount);
    }
}

void CheckCurrentTools(Boolean* redraw, float price, KWWindowRec* c) {
    // A study cannot be extended by one bar without computing it again; the volume pane can,
    // its column drawn with the bar.
    if (RecomputeStudies(c, false)) *redraw = 1;
    if (c->lastBarX >= c->plotRight - c->barSpacing) *redraw = 1;
    if (price > c->scaleTop || price < c->scaleBottom) *redraw = 1;
    StudyRec* vol = c->underStudies[underVolume];
    if (vol && (*redraw || vol->computedFrom == 0)) {
        vol->computedFrom = 0;
        *redraw = 1;
    }
}
