// Speed of one live trade through the open charts of its security: a one-minute candle chart,
// a five-minute bar chart and a daily line chart on their incremental path, against one full
// rendering of a 1,000-bar daily chart in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "bench/bench_app.h"
#include "bench/bench_chartglobals.h"
#include "charts/graph.h"
#include "charts/studytables.h"
#include "platform/quickdraw.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/periodicity.h"
#include "records/securityrec.h"
#include "shell/settings/clock.h"
#include "trading/livecharts.h"
#include "ui/windows.h"

namespace {
// Called before a Chart is built, since the constructor dates its bars from g.tradingDay and draws
// with the settings in place.
void Globals() {
    BenchChartGlobals();
    g.sessionTimes[0] = 570;
}

// A window, its record and its bars, tied by plain pointers: the record points at bars, and the
// window's reference constant at the record. Both blocks must therefore outlive the window's use
// of them.
struct Chart {
    WindowRef w = nullptr;
    std::unique_ptr<KWWindowRec> rec = std::make_unique<KWWindowRec>();
    std::unique_ptr<BarBlock> bars = std::make_unique<BarBlock>();
    Chart(int16_t style, int16_t period, int16_t minutes, int count) {
        BenchApp();
        Rect r{40, 40, 640, 1040};
        CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &r, &w);
        SizeWindow(w, 1020, 620, false);
        rec->bars = bars.get();
        rec->windowKind = kindChart;
        rec->chartStyle = style;
        rec->periodicity = period;
        rec->minutesPerBar = minutes;
        rec->priceFormat = 2;
        rec->tick = 0.01f;
        rec->securityKind = 1;
        rec->lastBar = rec->loadedBars = int16_t(count);
        float p = 50;
        for (int i = 1; i <= count; ++i) {
            // The steps run from -0.5 to 0.5 and add up to zero over 21 bars, so the price keeps
            // returning to about 50 however many bars are asked for.
            p += float((i * 7919) % 21 - 10) / 20.0f;
            bars->open[i] = p, bars->close[i] = p + 0.3f, bars->high[i] = p + 1, bars->low[i] = p - 1;
            bars->volume[i] = 1000 + i;
            bool intraday = period > periodMonthly;
            // Five daily bars span seven days, the last one dated the day before the trading day:
            // the bar five back from the end falls 7 days before it.
            bars->date[i] = intraday ? g.tradingDay : int16_t(g.tradingDay - 1 - (count - i) * 7 / 5);
            // An intraday bar keeps its minute here: bar 150 of a one-minute chart has 570 + 150 =
            // 720.
            bars->openInterest[i] = intraday ? 570 + i * std::max<int>(minutes, 1) : 0;
        }
        SetWRefCon(w, rec.get());
        Graph(w);
    }
    ~Chart() {
        if (rec->picture) KillPicture(rec->picture);
        rec->picture = nullptr;
        // Cleared before the window goes, so that it holds no pointer to the record during
        // disposal.
        SetWRefCon(w, nullptr);
        DisposeWindow(w);
    }
};

void BM_GraphDaily1000Baseline(benchmark::State& state) {
    BenchApp();
    Globals();
    Chart c(0, 1, 0, 1000);
    for (auto _ : state) {
        c.rec->barSpacing = 1;
        c.rec->firstBar = 0;
        Graph(c.w);
    }
}
BENCHMARK(BM_GraphDaily1000Baseline)->Unit(benchmark::kMillisecond);

// One trade a loop turn; a new minute every 20 trades (a busy stock), prices inside the scale.
void BM_TradeThroughThreeCharts(benchmark::State& state) {
    BenchApp();
    Globals();
    Chart one(1, 11, 1, 150), five(0, 5, 5, 150), daily(2, 1, 0, 150);
    // Linked from the last node back, as each takes the address of the next.
    ChartWindowNode n3{daily.w, nullptr}, n2{five.w, &n3}, n1{one.w, &n2};
    auto e = std::make_unique<SecurityRec>();
    e->chartWindowChain = &n1;
    // The three charts share one price walk and length, so this close, about 49.4, is the last
    // close of each.
    float base = one.bars->close[150];
    e->last = e->open = e->high = e->low = base;
    int16_t minute = int16_t(one.bars->openInterest[150]);
    e->minuteBar = BarRecord{base, base, base, 0, g.tradingDay, base, minute};
    int64_t trades = 0, full = 0;
    for (auto _ : state) {
        ++trades;
        // Cycles through 13 prices from base - 0.06 to base + 0.06, well inside the last bar's
        // range.
        float p = base + 0.01f * float(trades % 13) - 0.06f;
        if (trades % 20 == 0) {
            ++minute;
            e->minuteBar = BarRecord{p, p, p, 0, g.tradingDay, p, minute};
        }
        // Taken before last is overwritten below.
        e->prevLast = e->last;
        e->last = p;
        e->high = std::max(e->high, p), e->low = std::min(e->low, p);
        e->tradeSize = 100;
        e->volume += 100;
        e->lastTradeMinute = minute;
        e->minuteBar.high = std::max(e->minuteBar.high, p), e->minuteBar.low = std::min(e->minuteBar.low, p);
        e->minuteBar.close = p;
        e->minuteBar.volume += 100;
        // Zeroed for each trade, so a 1000 found afterwards was set by this call.
        int16_t pass = 0;
        UpdateTheCharts(e.get(), &pass);
        full += pass == 1000;
    }
    state.counters["fullRedrawShare"] = double(full) / double(trades);
}
BENCHMARK(BM_TradeThroughThreeCharts)->Unit(benchmark::kMicrosecond);
}  // namespace
