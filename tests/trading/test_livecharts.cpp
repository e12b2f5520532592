// Live chart updates: a trade extends or starts the newest bar by periodicity, draws only that
// bar while it fits, and renders the chart whole (ending the pass) when it does not.
#include <cmath>
#include <cstdint>
#include <map>
#include <string>

#include "charts/studytables.h"
#include "platform/events.h"
#include "studies/studyprocs.h"
#include "platform/quickdraw.h"
#include "ui/windows.h"

#include "tests/trading/live_fixture.h"

namespace {
struct LiveCharts : LiveTest {};

TEST_F(LiveCharts, DailyBarTakesTheDayAndRedrawsOnlyWhenItDoesNotFit) {
    List("DAILY", 120);
    WindowRef w = Open(entry->dataFile, 0, 1);
    ASSERT_TRUE(w);
    KWWindowRec* c = Chart(w);
    int16_t before = c->lastBar;
    float mid = (c->scaleTop + c->scaleBottom) / 2;
    Trade(mid, 100, 600);  // the first trade of a new day: a new bar, drawn whole
    EXPECT_EQ(c->lastBar, before + 1);
    EXPECT_EQ(c->bars->date[c->lastBar], g.tradingDay);
    EXPECT_EQ(pass, 1000);
    Trade(mid + 0.01f, 50, 601);  // inside the scale: drawn in place
    EXPECT_EQ(pass, 0);
    EXPECT_EQ(c->lastBar, before + 1);
    EXPECT_FLOAT_EQ(c->bars->close[c->lastBar], mid + 0.01f);
    EXPECT_EQ(c->bars->volume[c->lastBar], 150);
    EXPECT_FALSE(c->picture);
    Trade(mid + 0.01f, 10, 602);  // the same price on the same day draws nothing, keeps the volume
    EXPECT_EQ(pass, 0);
    EXPECT_EQ(c->bars->volume[c->lastBar], 160);
    Trade(c->scaleTop + 5, 10, 603);  // outside the scale
    EXPECT_EQ(pass, 1000);
    EXPECT_FLOAT_EQ(c->bars->high[c->lastBar], entry->high);
}

TEST_F(LiveCharts, DailyChartScrolledBackIsLeftAlone) {
    List("BACK", 120);
    WindowRef w = Open(entry->dataFile, 0, 1);
    ASSERT_TRUE(w);
    KWWindowRec* c = Chart(w);
    c->lastFileDate = int16_t(c->bars->date[c->lastBar] + 10);
    BarBlock copy = *c->bars;
    int16_t last = c->lastBar;
    Trade(55, 100, 600);
    EXPECT_EQ(c->lastBar, last);
    EXPECT_EQ(std::memcmp(&copy, c->bars, sizeof copy), 0);
    EXPECT_EQ(pass, 0);
}

TEST_F(LiveCharts, FullDailyBlockDropsElevenBarsAndTakesTheTradeAs1990) {
    List("FULL", 500);
    WindowRef w = Open(entry->dataFile, 0, 1);
    ASSERT_TRUE(w);
    KWWindowRec* c = Chart(w);
    FillBlock(c);
    c->bars->close[2000] = 51.25f;
    float newest = c->bars->close[2000];
    Trade(56, 100, 600);
    EXPECT_EQ(c->lastBar, 1990);
    EXPECT_FLOAT_EQ(c->bars->close[1989], newest);  // the old newest bar survives the shift
    EXPECT_FLOAT_EQ(c->bars->close[1990], 56);
    EXPECT_EQ(pass, 1000);
}

TEST_F(LiveCharts, AWeekOfTradesMakesOneWeeklyBarAndTheNextMondayANewOne) {
    List("WEEKLY", 300);
    WindowRef w = Open(entry->dataFile, 0, 2);
    ASSERT_TRUE(w);
    KWWindowRec* c = Chart(w);
    // Start on the Monday after the last bar's week.
    DayNumber monday = DayNumber(c->bars->date[c->lastBar] - WeekdayIndex(c->bars->date[c->lastBar]) + 7);
    int16_t before = c->lastBar;
    for (int day = 0; day < 5; ++day) {
        g.tradingDay = DayNumber(monday + day);
        NewDay();
        float p = 50.0f + float(day);
        Trade(p, 100, 600);
        Trade(p - 0.5f, 100, 601);
        EXPECT_EQ(c->lastBar, before + 1) << day;
    }
    int16_t n = c->lastBar;
    EXPECT_FLOAT_EQ(c->bars->high[n], 54.0f);
    EXPECT_FLOAT_EQ(c->bars->low[n], 49.5f);
    EXPECT_FLOAT_EQ(c->bars->close[n], 53.5f);
    EXPECT_EQ(c->bars->date[n], monday + 4);
    g.tradingDay = DayNumber(monday + 7);
    NewDay();
    Trade(60, 100, 600);
    EXPECT_EQ(c->lastBar, n + 1);
    EXPECT_FLOAT_EQ(c->bars->open[n + 1], 60);
}

// A weekly bar whose volume stands at the largest the block holds (a long bar of an index's
// volume) keeps it through more trades, at a new price and at the same one.
TEST_F(LiveCharts, AWeeklyBarAtTheLargestVolumeStaysThere) {
    List("FULLWEEK", 300);
    WindowRef w = Open(entry->dataFile, 0, 2);
    ASSERT_TRUE(w);
    KWWindowRec* c = Chart(w);
    g.tradingDay = DayNumber(c->bars->date[c->lastBar] - WeekdayIndex(c->bars->date[c->lastBar]) + 7);
    NewDay();
    Trade(50, 100, 600);
    const int16_t n = c->lastBar;
    c->bars->volume[n] = INT32_MAX - 10;
    Trade(51, 6569, 601);
    EXPECT_EQ(c->bars->volume[n], INT32_MAX);
    Trade(51, 6569, 602);
    EXPECT_EQ(c->bars->volume[n], INT32_MAX);
    EXPECT_EQ(c->lastBar, n);
}

TEST_F(LiveCharts, OneMinuteBarsFollowTheMinuteAndIgnoreARepeat) {
    List("MINUTE", 60);
    WindowRef w = Open(entry->dataFile, 1, 1);
    ASSERT_TRUE(w);
    KWWindowRec* c = Chart(w);
    MakeIntraday(c, 11, 1, 600, 55);
    int16_t n = c->lastBar, x = c->lastBarX;
    entry->last = 55, entry->high = 56, entry->low = 54, entry->open = 55;
    entry->minuteBar = BarRecord{55, 55, 55, 0, g.tradingDay, 55, 600};
    Trade(55, 10, 600);  // same price, same minute
    EXPECT_EQ(c->lastBar, n);
    EXPECT_EQ(c->bars->volume[n], int32_t(c->bars->volume[n]));
    int32_t vol = c->bars->volume[n];
    EXPECT_EQ(pass, 0);
    Trade(55.1f, 10, 600);
    EXPECT_EQ(c->lastBar, n);
    EXPECT_EQ(c->bars->volume[n], vol + 10);
    Trade(55.2f, 10, 603);
    EXPECT_EQ(c->lastBar, n + 1);
    EXPECT_EQ(c->bars->openInterest[n + 1], 603);
    EXPECT_EQ(c->lastBarX, x + c->barSpacing);
    // A bar length below one minute counts as one, so the boundary loop ends.
    c->minutesPerBar = 0;
    Trade(55.3f, 10, 605);
    EXPECT_EQ(c->bars->openInterest[c->lastBar], 605);
}

// A live n-minute bar is the bar the loader builds from the same minutes: the bar ending at E
// holds the minutes E - n .. E - 1 counted from the chart start, the day's first bar too,
// whatever the collect start; the day's last bar ends at the chart end.
TEST_F(LiveCharts, LiveNMinuteBarsEndWhereTheLoadersBarsEnd) {
    struct Step {
        int16_t minute;
        int32_t end;  // the newest bar's minute after the trade
        bool newBar;
    };
    struct Case {
        int16_t period, n, collectStart;
        std::vector<Step> steps;
    } cases[] = {
        {5, 5, 571, {{572, 575, true}, {574, 575, false}, {575, 580, true}, {577, 580, false}}},
        {6, 15, 555, {{570, 585, true}, {584, 585, false}, {585, 600, true}}},
        {8, 60, 555, {{572, 630, true}, {629, 630, false}, {630, 690, true}, {931, 960, true}, {959, 960, false}}},
    };
    List("FIVE", 60);
    WindowRef w = Open(entry->dataFile, 0, 1);
    ASSERT_TRUE(w);
    for (const Case& k : cases) {
        KWWindowRec* c = Chart(w);
        MakeIntraday(c, k.period, k.n, 955, 55);
        c->bars->date[c->lastBar] = DayNumber(g.tradingDay - 1);  // yesterday's last bar
        g.sessionTimes[0] = k.collectStart;
        const int16_t first = c->lastBar;
        pass = 0;
        float price = 55;
        int16_t bars = first;
        for (const Step& s : k.steps) {
            Trade(price += 0.05f, 100, s.minute);
            bars = int16_t(bars + (s.newBar ? 1 : 0));
            EXPECT_EQ(c->lastBar, bars) << k.n << " minutes, trade at " << s.minute;
            EXPECT_EQ(c->bars->openInterest[c->lastBar], s.end) << k.n << " minutes, trade at " << s.minute;
            EXPECT_FLOAT_EQ(c->bars->close[c->lastBar], price);
        }
        EXPECT_EQ(c->bars->volume[first + 1], 100 * (k.steps[1].newBar ? 1 : 2)) << "merged trades add their size";
    }
    g.sessionTimes[0] = 570;
}

TEST_F(LiveCharts, APaneStudyOtherThanVolumeRedrawsEveryNewBar) {
    List("PANE", 60);
    WindowRef w = Open(entry->dataFile, 0, 1);
    ASSERT_TRUE(w);
    KWWindowRec* c = Chart(w);
    MakeIntraday(c, 11, 1, 600, 55);
    entry->last = 55, entry->high = 55, entry->low = 55;
    Trade(55.1f, 10, 601);
    EXPECT_EQ(pass, 0) << "room on the right and inside the scale";
    StudyRec pane{};
    pane.computedFrom = 5;
    c->underStudies[underRSI] = &pane;
    Trade(55.15f, 10, 602);
    EXPECT_EQ(pass, 1000);
    EXPECT_EQ(pane.computedFrom, 0);
    c->underStudies[underRSI] = nullptr;
}

// Every study a chart can carry that is computed from its bars, on daily, weekly, five-minute
// and one-minute charts, through a new bar and trades into it: each trade either renders the
// chart or leaves a rendering due, and that rendering gives the newest bar the values a
// computation from scratch gives it.
TEST_F(LiveCharts, EveryStudyOnTheNewestBarEqualsAComputationFromScratch) {
    struct Case {
        const char* what;
        int16_t period, minutesPerBar;
        int16_t minutes[3];  // of the trades
    } cases[] = {
        {"daily", 1, 0, {601, 602, 603}},
        {"weekly", 2, 0, {601, 602, 603}},
        {"five-minute", 5, 5, {601, 602, 603}},
        {"one-minute", 11, 1, {601, 601, 601}},
    };
    const int16_t overlays[] = {overMovingAverages, overRegression, overKeys,     overVBands, overPBands,
                                overParabolics,     overKeltner,    overDonchian, overCycles, overCandlePatterns};
    InstallStudyProcs();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        List("ALL", 300);
        WindowRef w = Open(entry->dataFile, 0, k.minutesPerBar ? 1 : k.period);  // intraday: made so below
        ASSERT_TRUE(w);
        KWWindowRec* c = Chart(w);
        if (k.minutesPerBar) MakeIntraday(c, k.period, k.minutesPerBar, 600, c->bars->close[c->lastBar]);
        for (int16_t kind : overlays) ASSERT_EQ(MakeOverStudy(c, kind), noErr);
        for (int16_t kind = kFirstUnderKind; kind <= underATR; ++kind)
            if (kind != underBear) ASSERT_EQ(MakeUnderStudy(c, kind), noErr);  // bull power brings bear power
        auto render = [&] {
            if (c->picture) KillPicture(c->picture);
            c->picture = nullptr;
            RefreshWindow(w);
        };
        render();
        // The values at the newest bar of every series of every study, by slot.
        auto newest = [&] {
            std::map<std::string, float> v;
            for (int slot = 0; slot < kPaneSlots; ++slot)
                for (int over = 0; over < 2; ++over)
                    if (const StudyRec* s = over ? c->overStudies[slot] : c->underStudies[slot])
                        for (int line = 0; line < 4; ++line)
                            if (s->series[line])
                                v[(over ? "overlay " : "pane ") + std::to_string(slot) + " line " +
                                  std::to_string(line)] = s->series[line][c->lastBar];
            return v;
        };
        Rect port;
        GetPortBounds(GetWindowPort(w), &port);
        const float mid = (c->scaleTop + c->scaleBottom) / 2;
        const float prices[] = {mid, mid + 0.25f, mid - 0.125f};
        for (int t = 0; t < 3; ++t) {
            SCOPED_TRACE("trade " + std::to_string(t + 1));
            render();  // the window up to date before the trade, no update due
            (void)ValidWindowRect(w, &port);
            Trade(prices[t], 100, k.minutes[t]);
            EXPECT_TRUE(pass == 1000 || KWEventsQueued(updateMask)) << "no rendering done or due";
            if (pass != 1000) render();  // the update event's rendering
            const std::map<std::string, float> live = newest();
            for (int slot = 0; slot < kPaneSlots; ++slot)
                for (StudyRec* s : {c->underStudies[slot], c->overStudies[slot]})
                    if (s) s->computedFrom = 0;
            render();
            const std::map<std::string, float> fresh = newest();
            ASSERT_EQ(live.size(), fresh.size());
            for (const auto& [name, value] : fresh)
                EXPECT_NEAR(live.at(name), value, 1e-4 * std::max(1.0f, std::fabs(value))) << name;
        }
        CloseAnyWindow(w);
    }
    InitStudyTables();  // the other tests of the suite run with empty study procedures
}

TEST_F(LiveCharts, TickChartsCombineAndSkipEqualPrices) {
    List("TICKS", 60);
    WindowRef w = Open(entry->dataFile, 2, 1);
    ASSERT_TRUE(w);
    KWWindowRec* c = Chart(w);
    MakeIntraday(c, 10, 2, 600, 55);
    c->pfReversal = 2;  // the newest bar is full
    int16_t n = c->lastBar;
    for (int i = 0; i < 6; ++i) Trade(55.0f + 0.01f * float(i), 1, 601);
    EXPECT_EQ(c->lastBar, n + 2) << "three trades a bar";
    EXPECT_FLOAT_EQ(c->bars->high[n + 1], 55.02f);
    EXPECT_EQ(c->bars->volume[n + 2], 3);
    // One tick a bar, tickMode 2: an equal price is kept but not drawn.
    c->minutesPerBar = 1;
    c->tickMode = 2;
    int16_t x = c->lastBarX;
    Trade(55.05f, 1, 602);
    EXPECT_EQ(c->lastBar, n + 3);
    EXPECT_EQ(c->lastBarX, x);
}

TEST_F(LiveCharts, DamagedPricesAndMinutesDrawWithoutACrash) {
    List("DAMAGE", 60);
    WindowRef w = Open(entry->dataFile, 2, 1);
    ASSERT_TRUE(w);
    KWWindowRec* c = Chart(w);
    MakeIntraday(c, 5, 5, -2000000000, 55);
    Trade(0, 10, 32000);
    Trade(55, 10, -5);
    MakeIntraday(c, 11, 1, 99999, 55);
    Trade(0, 10, 1500);
    SUCCEED();
}
}  // namespace

namespace {
// A stream of trades into four charts of one security: the one- and five-minute bars must
// equal the trades of their intervals, the daily bar the entry's day values.
struct Stream : LiveTest {
    struct Tick {
        float price;
        int32_t size;
        int16_t minute;
    };
    static std::vector<Tick> Ticks(int count) {
        std::vector<Tick> out;
        uint32_t seed = 12345;
        float p = 55;
        int16_t minute = 600;
        for (int i = 0; i < count; ++i) {
            seed = seed * 1103515245u + 12345u;
            int step = int(seed >> 16) % 7 - 3;
            p = std::max(50.0f, std::min(60.0f, p + 0.05f * float(step)));
            if ((seed >> 8) % 5 == 0) minute = int16_t(minute + 1 + (seed >> 4) % 3);
            out.push_back({p, int32_t(100 + (seed >> 20) % 900), minute});
        }
        return out;
    }
    struct Interval {
        float high = -1e9f, low = 1e9f, close = 0;
    };
    static std::map<int, Interval> ByInterval(const std::vector<Tick>& ticks, int length) {
        std::map<int, Interval> out;
        for (const Tick& t : ticks) {
            // A bar ending at E holds the minutes E - length .. E - 1; a one-minute bar its minute.
            int end = length <= 1 ? t.minute : (t.minute / length + 1) * length;
            Interval& v = out[end];
            v.high = std::max(v.high, t.price), v.low = std::min(v.low, t.price), v.close = t.price;
        }
        return out;
    }
    static void Matches(const KWWindowRec* c, const std::map<int, Interval>& want, const char* what) {
        const BarBlock* b = c->bars;
        size_t seen = 0;
        for (int n = 1; n <= c->lastBar; ++n) {
            auto it = want.find(b->openInterest[n]);
            if (b->date[n] != g.tradingDay || it == want.end()) continue;
            ++seen;
            EXPECT_FLOAT_EQ(b->high[n], it->second.high) << what << " bar " << n;
            EXPECT_FLOAT_EQ(b->low[n], it->second.low) << what << " bar " << n;
            EXPECT_FLOAT_EQ(b->close[n], it->second.close) << what << " bar " << n;
        }
        EXPECT_EQ(seen, want.size()) << what;
    }
};

TEST_F(Stream, ThreeChartsAndAPointAndFigureChartFollowTheTrades) {
    List("STREAM", 150);
    WindowRef w1 = Open(entry->dataFile, 1, 1);  // one-minute candles
    ASSERT_TRUE(w1);
    MakeIntraday(Chart(w1), 11, 1, 599, 55);
    WindowRef w5 = Open(entry->dataFile, 0, 1);  // five-minute bars
    ASSERT_TRUE(w5 && w5 != w1);
    MakeIntraday(Chart(w5), 5, 5, 595, 55);
    WindowRef wd = Open(entry->dataFile, 2, 1);  // daily line
    ASSERT_TRUE(wd && wd != w5);
    WindowRef wp = Open(entry->dataFile, 3, 1);  // tick point and figure
    ASSERT_TRUE(wp && wp != wd);
    MakeIntraday(Chart(wp), 10, 1, 599, 55);
    std::vector<Tick> ticks = Ticks(500);
    int full = 0;
    for (const Tick& t : ticks) {
        Trade(t.price, t.size, t.minute);
        full += pass == 1000;
    }
    Matches(GetKWWindowPtr(w1), ByInterval(ticks, 1), "one-minute");
    Matches(GetKWWindowPtr(w5), ByInterval(ticks, 5), "five-minute");
    KWWindowRec* d = GetKWWindowPtr(wd);
    int16_t n = d->lastBar;
    EXPECT_EQ(d->bars->date[n], g.tradingDay);
    EXPECT_FLOAT_EQ(d->bars->high[n], entry->high);
    EXPECT_FLOAT_EQ(d->bars->low[n], entry->low);
    EXPECT_FLOAT_EQ(d->bars->close[n], entry->last);
    EXPECT_EQ(d->bars->volume[n], entry->volume);
    EXPECT_LT(full, 500) << "most trades draw in place";
    Grab(w1, "live_1min_candles.png");
    Grab(w5, "live_5min_bars.png");
    Grab(wd, "live_daily_line.png");
    Grab(wp, "live_tick_pf.png");
}
}  // namespace

namespace {
// The legend line of a chart window, pixel by pixel.
std::vector<uint32_t> LegendPixels(WindowRef w, const KWWindowRec* c) {
    std::vector<uint32_t> out;
    for (int16_t y = 1; y < std::max<int16_t>(int16_t(c->plotTop), 12); ++y)
        for (int16_t x = 2; x < c->plotRight; ++x) {
            RGBColor px;
            KWGetPixel(GetWindowPort(w), x, y, &px);
            out.push_back(uint32_t(px.red >> 8) << 16 | uint32_t(px.green >> 8) << 8 | uint32_t(px.blue >> 8));
        }
    return out;
}

// A live trade that changes the newest bar in place leaves the legend reporting that bar as it
// now stands, the figures a rendering of the chart shows, on every kind of bar chart.
TEST_F(LiveCharts, TheLegendReportsTheNewestBarAsTradesChangeIt) {
    struct Case {
        const char* what;
        int16_t period, n;
    } cases[] = {{"daily", 1, 1}, {"5 minutes", 5, 5}, {"60 minutes", 8, 60}, {"one minute", 11, 1}};
    List("LEGEND", 60);
    for (const Case& k : cases) {
        WindowRef w = Open(entry->dataFile, 0, 1);
        ASSERT_TRUE(w) << k.what;
        KWWindowRec* c = Chart(w);
        if (k.period != 1) MakeIntraday(c, k.period, k.n, 600, 55);
        auto render = [&] {
            if (c->picture) KillPicture(c->picture);
            c->picture = nullptr;
            RefreshWindow(w);
        };
        const float mid = std::round((c->scaleTop + c->scaleBottom) * 50) / 100;
        const float step = std::max(0.01f, std::round(c->scaleTop - c->scaleBottom) / 50);
        Trade(mid, 100, 601);  // a new bar
        render();
        const std::vector<uint32_t> before = LegendPixels(w, c);
        Trade(mid + step, 100, 601);  // the same bar, drawn in place
        ASSERT_EQ(pass, 0) << k.what << ": the trade fits the chart";
        const std::vector<uint32_t> live = LegendPixels(w, c);
        EXPECT_TRUE(live != before) << k.what << ": the close changed";
        render();
        EXPECT_TRUE(live == LegendPixels(w, c)) << k.what << ": the legend a rendering shows";
        c->hasFile = 0, c->modified = 0;
        CloseAnyWindow(w);
    }
}
}  // namespace
