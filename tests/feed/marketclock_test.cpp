// The simulated server on the shared clock over loopback: with ORRAVEL_CLOCK set to a trading
// minute, its trades carry that minute and a size, its quotes add the trades up against the
// demo list's last stored close, and the client's own clock reads the same minute.
#include <chrono>
#include <cstdlib>

#include "feed/messages.h"
#include "platform/timezone.h"
#include "tests/feed/feed_fixture.h"

using namespace feedtest;

namespace {

// Asks for the quote of symbol as request id and waits for its answer.
QuoteReply AskQuote(std::vector<Reply>& got, uint32_t id, const char* symbol, bool option = false) {
    Str255 s;
    P(symbol, s);
    FeedSymbolField field;
    QuoteReply q{};
    EXPECT_TRUE(option ? BuildOptionSymbol(s, field) : BuildSymbol(s, field)) << symbol;
    EXPECT_EQ(fdAskForQuote(id, field), kFeedOK);
    EXPECT_TRUE(Collect(
        got,
        [&](auto& r) {
            for (const Reply& x : r)
                if (x.type() == kFeedQuote && x.id() == id)
                    return fdDecodeQuoteReply(x.bytes.data(), int(x.bytes.size()), &q);
            return false;
        },
        10000))
        << symbol;
    return q;
}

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
    Simulator sim({"--tick-rate", "0"});          // no --data: the demo list beside it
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

    // Trades: stamped with the minute now, each a round lot; then the stream stopped.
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
            EXPECT_EQ(t.sizeOrAsk % 100, 0) << t.sizeOrAsk;
            sizes += t.sizeOrAsk;
            lastPrice = t.price;
        }
        return trades >= 300;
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

}  // namespace
