// Live charts over loopback: the simulated server's trades reach three charts of one security
// through the whole live engine; the bars must equal the trades in the security's tick ring,
// also while the server misbehaves.
#include <chrono>
#include <map>
#include <thread>

#include "database/intraday.h"
#include "feed/livehooks.h"
#include "feed/sequencer.h"
#include "feed/session.h"
#include "feed/transport.h"
#include "feed/wire.h"
#include "foundation/fileutil.h"
#include "foundation/resfile.h"
#include "platform/credentials.h"
#include "platform/tcp.h"
#include "platform/ticks.h"
#include "tests/shell/shipped_prefs.h"
#include "tests/feed/feed_fixture.h"
#include "tests/trading/live_fixture.h"
#include "trading/alerts.h"
#include "trading/livecharts.h"
#include "trading/portfolio.h"

namespace {
// The feed code's tick clock while a test runs: it stands still except for the one tick each turn
// of the test's loop adds, so a wait measured in ticks is counted in turns, not in real time.
uint32_t gNow = 1000;
uint32_t Now() { return gNow; }
int ToLoopback(const char*, uint32_t* out, int) {
    out[0] = 0x7F000001;
    return 1;
}
SecurityRec* gWatched = nullptr;
int gTrades = 0;
// Stands in for UpdateTheCharts in the hook table and forwards every call, so the charts still
// move. The count ends the test's loop and bounds how many ring entries are checked.
void CountingCharts(SecurityRec* e, int16_t* pass) {
    if (e == gWatched) ++gTrades;
    UpdateTheCharts(e, pass);
}

// The parameter is the fault handed to the simulator. A parameter without characters starts it
// with no fault, and only that run has to deliver trades and leave pictures.
struct LiveChartsLoopback : LiveTest, ::testing::WithParamInterface<const char*> {
    void SetUp() override {
        LiveTest::SetUp();
        KWSetTickSource(Now);
        ASSERT_EQ(fdStartup(), kFeedOK);
        FSSpec prefs = DataFile("Prefs");
        g.prefsResFile = KWOpenResFile(prefs);
        Str255 a, p;
        LiveTest::SetText(a, "tester");
        LiveTest::SetText(p, "s3cret-pw");
        SaveAnyString(g.prefsResFile, 1000, a);
        KWCredentialsUseMemory();
        // The password is stored under the same user name that was just saved in the preferences
        // as string 1000; the two must agree for the log-on to find it.
        KWSetPassword(a, p);
        std::strcpy(g.serverHostName, "feed.example");
        TCPSetResolver(ToLoopback);
        // Only the volume and folder of this spec are used, to get the path of the test's data
        // folder; its file name plays no part.
        FSSpec folder = DataFile("x");
        PathNameFromDirID(folder.vRefNum, folder.parID, g.appFolderPath);
        const int16_t times[4] = {555, 975, 570, 960};
        std::memcpy(g.sessionTimes, times, sizeof times);
        const int16_t metrics[5] = {26, 16, 17, 12, 11};
        std::memcpy(g.listMetrics, metrics, sizeof metrics);
        UseShippedGeneralPrefs();
        // -1 stands for no open file. TearDown closes the file only if the test has replaced this
        // value.
        g.intradayFileRef = -1;
        gFeedLive = FeedLiveProcs{TriggerAlert, UpdateTheCharts, UpdatePMRow};  // as start-up installs them
        // Must follow the assignment of the whole table, which would otherwise put the uncounted
        // UpdateTheCharts back.
        gFeedLive.updateTheCharts = CountingCharts;
        gTrades = 0;
    }
    void TearDown() override {
        // The session is stopped before the feed layer is shut down, and the resolver, port and
        // hooks are reset only after both, so nothing still running loses them.
        StopAmbrel(1);
        fdShutdown();
        TCPSetResolver(nullptr);
        fdSetSessionPort(0);
        gFeedLive = FeedLiveProcs{};
        KWSetTickSource(nullptr);
        if (g.intradayFileRef != -1) FSClose(g.intradayFileRef);
        g.intradayFileRef = -1;
        CloseResFile(g.prefsResFile);
        g.prefsResFile = -1;
        g.quoteMonitorOn = 0;
        LiveTest::TearDown();
    }
};

// The starting values lie beyond any price, so the first trade sets both ends: a trade at 100
// makes high and low 100. An interval gets an entry only when a trade falls in it.
struct Interval {
    float high = -1e9f, low = 1e9f, close = 0;
};

TEST_P(LiveChartsLoopback, BarsEqualTheTradesInTheTickRing) {
    List("IBM", 150);
    DayNumber day = 0;
    // The same date goes to the simulator as --date below. The final comparison skips bars not
    // dated g.tradingDay, so the two must stay equal.
    ASSERT_TRUE(fdDateToDay(2026, 12, 15, &day));
    g.today = g.tradingDay = day;
    g.nowMinute = 960;
    // The security is wired by hand to slot 1, the slot to row 1, and the slot count to one, so
    // the feed has just this security to serve.
    entry->slot = 1;
    entry->lastIntradayIndex = -1;
    entry->tick = 0.01f;
    g.slotToRow[1] = 1;
    g.quoteSlotCount = 1;
    gWatched = entry;
    // Three windows are opened on one data file. The checks that they differ matter: if an open
    // returned an earlier window, two sets of expectations would fall on one chart.
    WindowRef w1 = Open(entry->dataFile, 1, 1);
    ASSERT_TRUE(w1);
    MakeIntraday(Chart(w1), 11, 1, 550, 100);
    WindowRef w5 = Open(entry->dataFile, 0, 1);
    ASSERT_TRUE(w5 && w5 != w1);
    MakeIntraday(Chart(w5), 5, 5, 550, 100);
    WindowRef wd = Open(entry->dataFile, 2, 1);
    ASSERT_TRUE(wd && wd != w5);

    LiveTest::SetText(entry->symbol, "IBM");  // the opener leaves the entry's texts to the list
    std::vector<std::string> args = {"--tick-rate", "20000", "--date", "2026-12-15", "--seed", "11"};
    if (GetParam()[0]) args.insert(args.end(), {"--fault", GetParam()});
    feedtest::Simulator sim(args);
    ASSERT_NE(sim.port, 0);
    // The port is known only once the simulator is running, and has to be set before the first
    // ProcessAmbrel turn can connect.
    fdSetSessionPort(sim.port);
    OSErr setUp = SetUpIntraDayFile(nullptr, nullptr);
    ASSERT_TRUE(setUp == errFullUpdateDue || setUp == noErr) << setUp;
    g.updateIndex = 0;
    g.updateReady = 1;
    g.quoteMonitorOn = 1;
    // A faulty server may send no trade at all: those runs only have to survive a few seconds.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(GetParam()[0] ? 6 : 25);
    // The limit of 400 is tested between turns, so one turn may overshoot it. The thread sleeps
    // only when the ring is empty; with records waiting, it goes straight on to keep up with the
    // server.
    while (std::chrono::steady_clock::now() < end && gTrades < 400) {
        ProcessAmbrel();
        gNow += 1;
        if (g.ringCount == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // The stop's echo wait runs on the real clock: on the test's, which only the loop above
    // moves, a server that never answers the log-off would hold it for ever.
    KWSetTickSource(nullptr);
    StopAmbrel(1);
    if (GetParam()[0] == 0)
        ASSERT_GT(gTrades, 50) << "connected " << int(g.feedConnected) << " update " << g.updateIndex << " last "
                               << entry->last << " minute " << entry->lastTradeMinute << " ticks "
                               << int(entry->ticksRequested) << " symbol " << Text(entry->symbol) << " ring "
                               << entry->tickRing.nextIndex << " rows " << block->entryCount;
    // With more trades than the ring holds, its start would be overwritten and reading from index
    // 0 would no longer give the order of arrival.
    ASSERT_LE(gTrades, kTickRingLength);
    // The ring's trades from its start (it has not wrapped), by the interval they end in.
    std::map<int, Interval> one, five;
    const TickRing& ring = entry->tickRing;
    int count = std::min<int>(gTrades, ring.nextIndex);
    for (int i = 0; i < count; ++i) {
        int m = ring.minutes[i];
        for (auto* by : {&one, &five}) {
            // For five minutes the key is the next multiple of 5 above the minute: 577 gives (115
            // + 1) * 5 = 580, and 580 itself opens the next bar, 585. For one minute, 577 stays
            // 577.
            int len = by == &one ? 1 : 5;
            // A bar ending at E holds the minutes E - len .. E - 1; a one-minute bar its minute.
            Interval& v = (*by)[len == 1 ? m : (m / len + 1) * len];
            // The close is overwritten by each trade, so walking the ring in order leaves the
            // interval's last price there.
            v.high = std::max(v.high, ring.prices[i]), v.low = std::min(v.low, ring.prices[i]),
            v.close = ring.prices[i];
        }
    }
    int compared = 0;
    for (auto [w, want] : {std::pair{w1, &one}, std::pair{w5, &five}}) {
        const KWWindowRec* c = GetKWWindowPtr(w);
        for (int n = 1; n <= c->lastBar; ++n) {
            // In these intraday charts openInterest holds the bar's minute, which is the key of
            // the maps. Bars of other days, or without a trade in the ring, are passed over.
            auto it = want->find(c->bars->openInterest[n]);
            if (c->bars->date[n] != g.tradingDay || it == want->end()) continue;
            ++compared;
            EXPECT_FLOAT_EQ(c->bars->high[n], it->second.high) << n;
            EXPECT_FLOAT_EQ(c->bars->low[n], it->second.low) << n;
            EXPECT_FLOAT_EQ(c->bars->close[n], it->second.close) << n;
        }
    }
    // A missing bar goes unnoticed in the loop above; only this count reveals it. With three
    // one-minute intervals and one five-minute interval, four comparisons are due. With no trades
    // both sides are 0.
    EXPECT_EQ(compared, int(one.size() + five.size())) << "every interval has its bar";
    // The daily chart's last bar is held against the entry's own high, low and last price, not the
    // ring. Without a trade there is nothing to compare.
    if (gTrades > 0) {
        const KWWindowRec* d = GetKWWindowPtr(wd);
        EXPECT_FLOAT_EQ(d->bars->high[d->lastBar], entry->high);
        EXPECT_FLOAT_EQ(d->bars->low[d->lastBar], entry->low);
        EXPECT_FLOAT_EQ(d->bars->close[d->lastBar], entry->last);
    }
    // The picture names do not contain the parameter, so faulty runs would write to the same
    // names.
    if (GetParam()[0] == 0) {
        Grab(w1, "loopback_1min_candles.png");
        Grab(w5, "loopback_5min_bars.png");
        Grab(wd, "loopback_daily_line.png");
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, LiveChartsLoopback,
                         ::testing::Values("", "close-mid", "bad-length", "odd-types", "no-echo", "slow", "silent"),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a test
                             // name, and no empty one: "close-mid" becomes "close_mid", and the
                             // run without a fault gets a name of its own.
                             std::string name = info.param[0] ? info.param : "clean";
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });
}  // namespace
