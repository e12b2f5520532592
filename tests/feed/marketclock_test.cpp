// The simulated server on the shared clock over loopback: with ORRAVEL_CLOCK set to a trading
// minute, its trades carry that minute and a size, its quotes add the trades up against the
// demo list's last stored close, and the client's own clock reads the same minute.
#include <chrono>
#include <cstdlib>

#include "feed/messages.h"
#include "feed/requests.h"
#include "platform/timezone.h"
#include "tests/feed/feed_fixture.h"

using namespace feedtest;

namespace {

class MarketClock : public ::testing::Test {
  protected:
    void TearDown() override {
        fdShutdown();
        ::unsetenv("ORRAVEL_CLOCK");
    }
};

TEST_F(MarketClock, TradesCarryTheClocksMinuteAndASizeAndQuotesAddThemUpFromTheStoredClose) {
    const LastBar acme = StoredLastBar("Acme Industries");
    ASSERT_GT(acme.day, 0) << "the demo list is not built";
    ASSERT_GT(acme.closeCents, 0);
    const std::string clock = ClockAfter(acme.day, 11, 0);
    ::setenv("ORRAVEL_CLOCK", clock.c_str(), 1);  // the simulator inherits it
    // The trades come as the day's schedule has them, two a second: ticks at a rate a client
    // reads keep the bid and ask between them from piling up.
    Simulator sim({"--tick-rate", "200"});  // no --data: the demo list beside it
    ASSERT_NE(sim.port, 0);
    StartAndConnect(sim.port);
    LogOn();
    std::vector<Reply> got;
    ASSERT_TRUE(Collect(got, [](auto& r) { return !r.empty(); }));
    ASSERT_EQ(got[0].type(), kFeedLogon);

    // This process reads the same Eastern minute from the same setting.
    const int64_t wall = KWEasternWallSeconds(KWUnixNow());
    const int now = int(wall / 60 % (24 * 60));
    ASSERT_GE(now, 11 * 60);
    ASSERT_LE(now, 11 * 60 + 1);

    // The first quote of the day: against the stored close, the session's first 90 minutes traded.
    QuoteReply q1 = AskQuote(got, 1, "ACME");
    EXPECT_EQ(q1.prevClose, acme.closeCents);
    EXPECT_NEAR(q1.last, acme.closeCents, acme.closeCents / 20) << "the price does not continue from the stored bar";
    EXPECT_GT(q1.volume, 0);
    EXPECT_EQ(q1.hour * 60 + q1.minute, now);

    // Trades: stamped with the minute now, each of some shares; then the stream stopped.
    Str255 s;
    P("ACME", s);
    FeedSymbolField field;
    ASSERT_TRUE(BuildSymbol(s, field));
    ASSERT_EQ(fdIntraDay(1, field, 1), kFeedOK);
    size_t scanned = got.size();
    int trades = 0;
    int64_t sizes = 0;
    int32_t lastPrice = 0;
    auto countTrades = [&](auto& r) {
        for (; scanned < r.size(); ++scanned) {
            if (r[scanned].type() != kFeedTick) continue;
            TickReply t{};
            EXPECT_TRUE(fdDecodeTickReply(r[scanned].bytes.data(), int(r[scanned].bytes.size()), &t));
            if (t.kind != 0) continue;
            if (trades++ == 0) EXPECT_NEAR(t.price, acme.closeCents, acme.closeCents / 20);
            EXPECT_EQ(t.hour * 60 + t.minute, now);
            EXPECT_GT(t.sizeOrAsk, 0);
            sizes += t.sizeOrAsk;
            lastPrice = t.price;
        }
        return trades >= 20;
    };
    ASSERT_TRUE(Collect(got, countTrades));
    ASSERT_EQ(fdIntraDay(1, field, 2), kFeedOK);
    // Every trade the server sent before its answer is counted in the answer's volume.
    QuoteReply q2 = AskQuote(got, 2, "ACME");
    countTrades(got);
    EXPECT_EQ(int64_t(q2.volume), int64_t(q1.volume) + sizes) << trades << " trades";
    EXPECT_EQ(q2.last, lastPrice);
    EXPECT_EQ(q2.prevClose, acme.closeCents);
    EXPECT_EQ(q2.lastTradeHour * 60 + q2.lastTradeMinute, now);
    EXPECT_GE(q2.high, std::max(q2.last, q1.last));
    EXPECT_LE(q2.low, std::min(q2.last, q1.last));
}

// Every kind of the demo list is served from its own file, asked for by the symbol the program
// sends for it; before the open the day has no trades yet, so the quote stands at the stored close.
TEST_F(MarketClock, EachDemoSecurityIsQuotedFromItsOwnStoredClose) {
    struct Row {
        const char* file;
        const char* symbol;
        bool option;
    };
    const Row rows[] = {
        {"Acme Industries", "ACME", false},     {"Dow Industrials", "DJI", false},
        {"Nasdaq Composite", "COMPX", false},   {"E-Mini S&P 500", "ES`H27", false},
        {"Harbor Income Fund", "HRBIX", false}, {"Acme Jan 50 Call", "ACME AJ", true},
    };
    const LastBar acme = StoredLastBar("Acme Industries");
    ASSERT_GT(acme.day, 0);
    ::setenv("ORRAVEL_CLOCK", ClockAfter(acme.day, 8, 10).c_str(), 1);
    Simulator sim({});
    ASSERT_NE(sim.port, 0);
    StartAndConnect(sim.port);
    LogOn();
    std::vector<Reply> got;
    uint32_t id = 10;
    for (const Row& row : rows) {
        const LastBar stored = StoredLastBar(row.file);
        ASSERT_GT(stored.day, 0) << row.file;
        QuoteReply q = AskQuote(got, ++id, row.symbol, row.option);
        EXPECT_EQ(q.prevClose, stored.closeCents) << row.symbol;
        EXPECT_EQ(q.last, stored.closeCents) << row.symbol;
        EXPECT_EQ(q.volume, 0) << row.symbol;
        EXPECT_EQ(q.hour * 60 + q.minute, 8 * 60 + 10) << row.symbol;
        if (!row.option) {  // the year's range is the stored bars', not made up
            DayNumber today = acme.day + 1;
            while (!IsWeekday(today)) ++today;
            const auto [high, low] = StoredYearRange(row.file, today);
            EXPECT_EQ(q.yearHigh, std::max(high, q.last)) << row.symbol;
            EXPECT_EQ(q.yearLow, std::min(low, q.last)) << row.symbol;
        }
    }
}

// A one-minute request asks one day: N trading days before today, today at 0. The server
// answers it with that day once, up to the minute now for today; the all-days and
// days-backwards faults answer it with every day from that one to today, as a server that
// does not keep to the requests does.
TEST_F(MarketClock, AOneMinuteRequestIsAnsweredWithTheDayItAsksOnce) {
    const LastBar acme = StoredLastBar("Acme Industries");
    ASSERT_GT(acme.day, 0);
    ::setenv("ORRAVEL_CLOCK", ClockAfter(acme.day, 10, 30).c_str(), 1);
    DayNumber today = acme.day + 1;
    while (!IsWeekday(today)) ++today;
    auto back = [&](int n) {
        DayNumber d = today;
        for (int k = 0; k < n;)
            if (IsWeekday(--d)) ++k;
        return d;
    };
    struct Case {
        const char* fault;
        uint8_t days;
        std::vector<DayNumber> answered;  // the days of the answer, in the order sent
    } cases[] = {
        {nullptr, 3, {back(3)}},
        {nullptr, 1, {back(1)}},
        {nullptr, 0, {today}},
        {"all-days", 2, {back(2), back(1), today}},
        {"days-backwards", 2, {today, back(1), back(2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fault ? c.fault : "as asked") + " " + std::to_string(c.days));
        Simulator sim(c.fault ? std::vector<std::string>{"--fault", c.fault} : std::vector<std::string>{});
        ASSERT_NE(sim.port, 0);
        StartAndConnect(sim.port);
        LogOn();
        Str255 s;
        P("ACME", s);
        ASSERT_EQ(fdAskForOneMinute(3001, s, c.days, 1, 570), kFeedOK);
        std::vector<DayNumber> days;
        std::vector<int> bars;
        int last = 0;
        std::vector<Reply> got;
        size_t scanned = 0;
        EXPECT_TRUE(Collect(got, [&](auto& r) {
            for (; scanned < r.size(); ++scanned) {
                OneMinuteReply m{};
                if (r[scanned].type() != kFeedOneMinute ||
                    !fdDecodeOneMinuteReply(r[scanned].bytes.data(), int(r[scanned].bytes.size()), &m))
                    continue;
                if (days.empty() || days.back() != m.date) days.push_back(m.date), bars.push_back(0);
                ++bars.back();
                last = m.hour * 60 + m.minute;
                if (m.lastOfDay == 1 && days.size() == c.answered.size()) return true;
            }
            return false;
        }));
        EXPECT_EQ(days, c.answered);
        EXPECT_EQ(bars.back(), last - 570 + 1);
        if (!c.fault && c.days == 0) EXPECT_EQ(last, 10 * 60 + 29) << "today's minutes end before the one now";
        if (!c.fault && c.days > 0) EXPECT_EQ(last, 16 * 60 - 1) << "a past day ends at the close";
        // Nothing follows the answer.
        const size_t answered = got.size();
        Collect(
            got, [](auto&) { return false; }, 300);
        EXPECT_EQ(got.size(), answered);
        fdShutdown();
    }
}

// The mix the simulator is told: in a hundred ticks of a subscription, so many trades, and of
// the quotes so many moved from the one before; trades walk from the day's last price. The
// market's own mix (the default) sends the schedule's few trades and the standing quote.
TEST_F(MarketClock, ATickMixOfTradesAndMovingQuotesIsSentAsToldAndTheMarketsByDefault) {
    const LastBar acme = StoredLastBar("Acme Industries");
    ASSERT_GT(acme.day, 0);
    ::setenv("ORRAVEL_CLOCK", ClockAfter(acme.day, 11, 0).c_str(), 1);
    struct Case {
        const char* mix;  // nullptr: the default
        int trades, moving;
    } cases[] = {{"75,100", 75, 100}, {"20,50", 20, 50}, {nullptr, -1, -1}, {"market", -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mix ? c.mix : "default");
        std::vector<std::string> args{"--tick-rate", "4000"};
        if (c.mix) args.insert(args.end(), {"--mix", c.mix});
        Simulator sim(args);
        ASSERT_NE(sim.port, 0);
        StartAndConnect(sim.port);
        LogOn();
        Str255 s;
        P("ACME", s);
        FeedSymbolField field;
        ASSERT_TRUE(BuildSymbol(s, field));
        ASSERT_EQ(fdIntraDay(1, field, 1), kFeedOK);
        std::vector<Reply> got;
        std::vector<TickReply> ticks;
        ASSERT_TRUE(Collect(got, [&](auto& r) {
            ticks.clear();
            for (const Reply& x : r) {
                TickReply t{};
                if (x.type() == kFeedTick && fdDecodeTickReply(x.bytes.data(), int(x.bytes.size()), &t))
                    ticks.push_back(t);
            }
            return ticks.size() >= 400;
        }));
        int trades = 0, quotes = 0, moved = 0;
        int32_t previousBid = 0;
        for (size_t k = 0; k < 400; ++k) {
            const TickReply& t = ticks[k];
            if (t.kind == 0) {
                ++trades;
                EXPECT_NEAR(t.price, acme.closeCents, acme.closeCents / 10);
                continue;
            }
            moved += quotes++ > 0 && t.price != previousBid;
            previousBid = t.price;
            EXPECT_EQ(t.sizeOrAsk - t.price, 2) << "a cent either side";
        }
        if (c.trades < 0) {
            EXPECT_LT(trades, 20) << "the schedule's trades, two a second";
            EXPECT_LE(moved, trades + 1) << "the standing quote moves only with a trade";
        } else {
            EXPECT_EQ(trades, 4 * c.trades);
            // The first quote after a trade moves with the walk too.
            EXPECT_GE(moved, (quotes - 1) * c.moving / 100 - 1);
            EXPECT_LE(moved, (quotes - 1) * c.moving / 100 + trades + 1);
        }
        fdShutdown();
    }
    // A mix the option does not take: the simulator says so and stops.
    Simulator bad({"--mix", "75"});
    EXPECT_EQ(bad.port, 0);
}
}  // namespace
