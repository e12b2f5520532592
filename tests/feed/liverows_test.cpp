// The live row's cells as the feed moves them: every column of the quote monitor follows a
// trade, a bid/ask change and a correcting quote.
#include "feed/sequencer.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "database/listrows.h"
#include "platform/timezone.h"
#include "records/windowrec.h"
#include "tests/feed/feed_fixture.h"
#include "tests/feed/live_fixture.h"

using namespace livetest;

namespace {
struct LiveRows : LiveFixture {
    void SetUp() override {
        LiveFixture::SetUp();
        // The live set is shown; the replies come straight into the ring, with no link up,
        // as those left from a dropped link are taken before the reconnect.
        g.quoteMonitorOn = 1;
        g.hoursFromEastern = 0;
    }
    static std::vector<std::string> Cells(const SecurityRec& e) {
        std::vector<std::string> v;
        for (int k = 0; k <= 13; ++k) v.push_back(Text(e.cells[k]));
        return v;
    }
};

// A first quote, then a trade and a bid/ask change: each column as the monitor's table has it.
TEST_F(LiveRows, EveryColumnFollowsTheQuoteTheTradeAndTheBidAsk) {
    SecurityRec& e = Add(1, "IBM");
    QueueQuote(1, FullQuote(50, 49, 51, 48, 49.5, 9, 58));
    ProcessAmbrel();
    EXPECT_EQ(Cells(e), (std::vector<std::string>{"09:58", "IBM", "50.00", "1.00", "2.04", "51.00", "48.00", "49.50",
                                                  "1000", "0", "0", "0", "0", "0"}));
    QueueTick(1, 51.25, 300, 601);
    QueueBidAsk(1, 51.20, 51.30, 12, 100);
    ProcessAmbrel();
    EXPECT_EQ(Cells(e), (std::vector<std::string>{"10:01", "IBM", "51.25", "2.25", "4.59", "51.25", "48.00", "49.50",
                                                  "1300", "300", "51.20", "51.30", "12", "100"}));
    // A trade outside the bid and ask is refused: the size shown stays the last taken trade's,
    // also once the correcting quote asked for it has formatted the row again.
    QueueTick(1, 60.00, 999, 602);
    ProcessAmbrel();
    QueueQuote(4501, FullQuote(51.25, 0, 51.25, 48, 49.5, 10, 2));
    ProcessAmbrel();
    EXPECT_EQ(e.tradeSize, 300);
    EXPECT_EQ(Text(e.cells[kLiveTradeSize]), "300");
}

// A previous close kept to more places than the price shows (a stored day's close): a trade a
// fraction of a cent below it is no change on the row, "0" as an unchanged security shows,
// in the change and the per cent alike, and the row counts as rising; a cent's fall shows and
// falls.
TEST_F(LiveRows, AFallTooSmallToShowIsNoChange) {
    SecurityRec& e = Add(1, "IBM");
    QueueQuote(1, FullQuote(50.5, 49, 51, 48, 49.5, 9, 58));
    ProcessAmbrel();
    e.prevClose = 50.004f;
    QueueTick(1, 50.00, 100, 601);
    ProcessAmbrel();
    EXPECT_LT(e.netChange, 0);
    EXPECT_EQ(Text(e.cells[kLiveNetChange]), "0");
    EXPECT_EQ(Text(e.cells[kLivePercent]), "0") << "the per cent agrees with the change";
    EXPECT_TRUE(RowRises(e));
    QueueTick(1, 49.99, 100, 602);
    ProcessAmbrel();
    EXPECT_EQ(Text(e.cells[kLiveNetChange]), "-.01");
    EXPECT_EQ(Text(e.cells[kLivePercent]), "-.02");
    EXPECT_FALSE(RowRises(e));
}

// Trades the plausibility test refuses leave the row to the correcting quote asked for them;
// that quote moves the change and the time as a first quote does.
TEST_F(LiveRows, ACorrectingQuoteSetsTheChangeAndTheTime) {
    SecurityRec& e = Add(1, "IBM");
    QueueQuote(1, FullQuote(50, 49, 51, 48, 49.5, 9, 58));
    ProcessAmbrel();
    QueueTick(1, 150.0, 300, 601);  // three times the last: refused
    ProcessAmbrel();
    EXPECT_EQ(Text(e.cells[kLiveTime]), "09:58");
    QuoteReply fix = FullQuote(47.5, 0, 51, 47, 49.5, 10, 4);
    fix.lastTradeHour = 10;
    fix.lastTradeMinute = 3;
    QueueQuote(4501, fix);
    ProcessAmbrel();
    EXPECT_FLOAT_EQ(e.prevClose, 49.0f) << "a correction keeps the previous close";
    EXPECT_FLOAT_EQ(e.netChange, -1.5f);
    EXPECT_EQ(Text(e.cells[kLiveLast]), "47.50");
    EXPECT_EQ(Text(e.cells[kLiveNetChange]), "-1.50");
    EXPECT_EQ(Text(e.cells[kLivePercent]), "-3.06");
    EXPECT_EQ(Text(e.cells[kLiveLow]), "47.00");
    EXPECT_EQ(Text(e.cells[kLiveTime]), "10:03");
}
// With the portfolio open, a position's row follows the last price whatever moves it: a trade,
// and the correcting quote asked for after refused trades.
TEST_F(LiveRows, APositionsRowFollowsTradesAndCorrectingQuotes) {
    SecurityRec& e = Add(1, "IBM");
    e.portfolioRow = 1;
    KWWindowRec pm{};
    g.pmDialog = reinterpret_cast<WindowRef>(&pm);  // open; the recorded routine never draws it
    QueueQuote(1, FullQuote(50, 49, 51, 48, 49.5, 9, 58));
    ProcessAmbrel();
    QueueTick(1, 50.25, 300, 601);
    ProcessAmbrel();
    EXPECT_EQ(Calls("UpdatePMRow"), 2);
    QueueQuote(4501, FullQuote(47.5, 0, 51, 47, 49.5, 10, 4));
    ProcessAmbrel();
    EXPECT_FLOAT_EQ(e.last, 47.5f);
    EXPECT_EQ(Calls("UpdatePMRow"), 3) << "the portfolio kept the price before the correction";
    g.pmDialog = nullptr;
}

// The time column on a machine set to another zone than the market's: a trade's minute shows
// on the local clock; a security quoted before any trade of the day, at minute 0, shows "00:00",
// not Eastern midnight on the local clock.
TEST_F(LiveRows, AnUntradedSecurityShowsMidnightOnAnyClock) {
    const char* saved = std::getenv("TZ");
    const std::string before = saved ? saved : "";
    for (const char* zone : {"UTC", "Asia/Tokyo", "America/New_York"}) {
        SCOPED_TRACE(zone);
        setenv("TZ", zone, 1);
        tzset();
        g.hoursFromEastern = int16_t(KWHoursFromEasternNow());
        SecurityRec& e = Add(1, "IBM");
        QuoteReply none = FullQuote(50, 49, 51, 48, 49.5, 0, 0);  // no last trade today
        QueueQuote(1, none);
        ProcessAmbrel();
        EXPECT_EQ(Text(e.cells[kLiveTime]), "00:00");
        QuoteReply traded = none;
        traded.lastTradeHour = 10;
        traded.lastTradeMinute = 3;
        QueueQuote(1, traded);
        ProcessAmbrel();
        char local[8];
        std::snprintf(local, sizeof local, "%02d:03", ((10 + g.hoursFromEastern) % 24 + 24) % 24);
        EXPECT_EQ(Text(e.cells[kLiveTime]), local);
    }
    if (saved) setenv("TZ", before.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}
}  // namespace
