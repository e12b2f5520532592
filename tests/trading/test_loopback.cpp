// The trading windows against the simulated server as a child process: three positions follow
// its trades and their "Totals" row equals a recomputation, quick quotes and backgrounds of a
// stock, an option and an unknown symbol fill the dialog, and under each of the server's
// faults nothing crashes and no position changes.
#include <chrono>
#include <thread>

#include "database/intraday.h"
#include "feed/quickquote.h"
#include "feed/sequencer.h"
#include "feed/session.h"
#include "foundation/apptexts.h"
#include "foundation/fileutil.h"
#include "foundation/resfile.h"
#include "platform/credentials.h"
#include "platform/tcp.h"
#include "tests/shell/shipped_prefs.h"
#include "tests/feed/feed_fixture.h"
#include "tests/feed/live_fixture.h"
#include "tests/trading/trading_fixture.h"
#include "trading/portfolio.h"
#include "trading/quotedialog.h"

namespace {
using namespace livetest;
using tradetest::CellText;
using tradetest::ItemText;

// The figure of a money cell, separators and currency marks left out.
double Figure(const std::string& s) {
    // Keeps digits, point and minus, so "1,234.50" reads as 1234.5. A cell with none of these
    // counts as 0, because std::stod throws on an empty string.
    std::string digits;
    for (char c : s)
        if ((c >= '0' && c <= '9') || c == '.' || c == '-') digits += c;
    return digits.empty() ? 0.0 : std::stod(digits);
}

// Holds three positions in rows 1 to 3 of the block and drives the session by hand: the feed
// advances only inside Turns, so between two calls prices and cells stand still and can be
// compared.
struct LiveTrading : LiveFixture {
    int16_t savedPrefs = 0;
    void SetUp() override {
        LiveFixture::SetUp();
        tradetest::OpenTradingSession();
        // Remembered before the simulator's account is set up, because TearDown closes whatever
        // file g.prefsResFile names by then and puts this one back.
        savedPrefs = g.prefsResFile;
        UseSimulatorAccount(home);
        DayNumber day = 0;
        ASSERT_TRUE(fdDateToDay(2026, 12, 15, &day));
        g.today = g.tradingDay = day;
        g.nowMinute = 960;
        UseShippedGeneralPrefs();
        // Side 2 is a short position, whose gain has the opposite sign. The quantities are
        // repeated in the fault test below, so change both together.
        const struct {
            const char* symbol;
            int16_t side;
            int32_t qty;
            float price;
        } held[] = {{"IBM", 1, 100, 100}, {"MSFT", 2, 50, 200}, {"AAPL", 1, 10, 50}};
        for (int i = 0; i < 3; ++i) {
            SecurityRec& e = Add(int16_t(i + 1), held[i].symbol);
            e.positionSide = held[i].side;
            e.positionQty = held[i].qty;
            e.positionPrice = held[i].price;
            e.positionDate = int16_t(day - 3);
            e.dataFile = MakeDataFile(home, held[i].symbol, 5, 1, held[i].symbol);
        }
        // Connects the feed to the portfolio window, so that a trade updates its row without the
        // list being rebuilt.
        gFeedLive.updatePMRow = UpdatePMRow;
        ForgetQuickQuoteRetries();
    }
    void TearDown() override {
        // The real clock must be back before the log-off: gClock moves only in Turns, so a wait
        // for an echo that never comes would not run out.
        KWSetTickSource(nullptr);
        StopAmbrel(1);
        tradetest::CloseTradingSession();
        TCPSetResolver(nullptr);
        fdSetSessionPort(0);
        LiveFixture::TearDown();
        CloseResFile(g.prefsResFile);
        g.prefsResFile = savedPrefs;
    }
    // Runs the session until the condition holds or the real time is up. It does not tell which,
    // so callers check the outcome themselves. The condition is tested before each turn, so one
    // that already holds costs no turn.
    template <class Done>
    void Turns(int ms, Done done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end && !done()) {
            ProcessAmbrel();
            gClock += 1;
            if (g.ringCount == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    int TradesSeen() const {
        int n = 0;
        for (int i = 1; i <= 3; ++i) n += main.block->entries[i].last != main.block->entries[i].prevLast;
        return n;
    }
    // Writes the request straight into the dialog's record, so QuickQuote must have opened the
    // dialog first. A space in the symbol marks an option: "DELL X" gets kind 6, "DELL" kind 0.
    void AskQuickQuote(const char* symbol) {
        KWWindowRec* q = GetKWWindowPtr(g.quickQuoteDialog);
        SetP(q->symbolText, symbol);
        q->securityKind = std::strchr(symbol, ' ') ? 6 : 0;
        q->modified = 1;
        q->repeatQuote = 1;
        RequestQuickQuote(q, 1001);
    }
};

// Waits for a first price in all three rows, rebuilds the list, then lets trades change it row by
// row. The cells are checked against the entries, and the running totals against a second rebuild.
TEST_F(LiveTrading, ThreePositionsFollowTheTradesAndTheirTotalsAddUp) {
    feedtest::Simulator sim({"--tick-rate", "5000", "--date", "2026-12-15", "--seed", "11"});
    ASSERT_NE(sim.port, 0);
    BeginSession(sim.port);
    OpenPM();
    ASSERT_NE(g.pmDialog, nullptr);
    ListHandle list = GetKWWindowPtr(g.pmDialog)->listHandle;
    // A last price of 0 means that no quote has come for the row yet.
    auto quoted = [&] {
        for (int i = 1; i <= 3; ++i)
            if (main.block->entries[i].last == 0) return false;
        return true;
    };
    Turns(20000, quoted);
    ASSERT_TRUE(quoted());
    ResetPMList();  // the rows from the first quotes; from here on only trades move them
    // Rows count from 0, so the totals are in row KWListRows - 1. The text is kept to show later
    // that the trades changed it.
    const std::string before = CellText(list, int16_t(KWListRows(list) - 1), 5);
    // The start is read from the first security, but all three must trade 20 minutes past it: from
    // 570, each must reach 590.
    const uint32_t start = uint32_t(main.block->entries[1].lastTradeMinute);
    Turns(30000, [&] {
        for (int i = 1; i <= 3; ++i)
            if (main.block->entries[i].lastTradeMinute < int16_t(start + 20)) return false;
        return true;
    });
    const int16_t rows = KWListRows(list);
    ASSERT_EQ(rows, 6) << "header, three positions, rule and totals";
    for (int16_t r = 1; r <= 3; ++r) {
        const SecurityRec& e = main.block->entries[r];
        EXPECT_EQ(e.portfolioRow, r);
        // For the short position, 50 at 200 with a last price of 190, this gives (190 - 200) * 50
        // * -1 = 500, a gain. The tolerances leave room for the rounding in the cells' text.
        const double s = e.positionSide == 2 ? -1 : 1;
        EXPECT_NEAR(Figure(CellText(list, r, 5)), (double(e.last) - e.positionPrice) * e.positionQty * s, 0.011) << r;
        EXPECT_NEAR(Figure(CellText(list, r, 4)), e.last, 0.005) << r;
    }
    // These are the totals as the single row updates left them, so they must be read before the
    // list is rebuilt.
    const double open = Figure(CellText(list, int16_t(rows - 1), 5)),
                 today = Figure(CellText(list, int16_t(rows - 1), 6)),
                 value = Figure(CellText(list, int16_t(rows - 1), 8));
    EXPECT_NE(CellText(list, int16_t(rows - 1), 5), before) << "the trades moved the totals";
    // Rebuilds the list from the entries. No turn runs in between, so prices are unchanged and a
    // difference could only come from totals that drifted during the updates.
    ResetPMList();
    EXPECT_NEAR(Figure(CellText(list, int16_t(rows - 1), 5)), open, 0.05);
    EXPECT_NEAR(Figure(CellText(list, int16_t(rows - 1), 6)), today, 0.05);
    EXPECT_NEAR(Figure(CellText(list, int16_t(rows - 1), 8)), value, 0.05);
}

TEST_F(LiveTrading, QuickQuotesOfAStockAnOptionAndAnUnknownSymbol) {
    feedtest::Simulator sim({"--tick-rate", "200", "--date", "2026-12-15"});
    ASSERT_NE(sim.port, 0);
    BeginSession(sim.port);
    // The session must be up and quoting before the first request, or the waits below would also
    // have to cover the log-on.
    Turns(20000, [&] { return g.feedConnected && main.block->entries[1].last != 0; });
    QuickQuote();
    DialogRef d = g.quickQuoteDialog;
    ASSERT_NE(d, nullptr);
    AskQuickQuote("DELL");
    // Waits for both the name and item 4, since seeing one filled does not prove that the other
    // is.
    Turns(10000, [&] { return ItemText(d, 23) == "DELL Simulated Corp" && !ItemText(d, 4).empty(); });
    EXPECT_EQ(ItemText(d, 23), "DELL Simulated Corp");
    EXPECT_FALSE(ItemText(d, 4).empty());
    EXPECT_EQ(ItemText(d, 25), "SIMEXCHANGE1");
    // The expected label comes from the program's own string list, so the test follows a change of
    // its wording.
    Str255 stock;
    GetAppIndString(stock, kQuoteLabelsList, 3);
    EXPECT_EQ(ItemText(d, 50), Text(stock));
    AskQuickQuote("DELL X");
    // rfind with position 0 looks only at the start of the text, so this asks whether the label
    // begins with "#".
    Turns(10000, [&] { return ItemText(d, 50).rfind("#", 0) == 0; });
    EXPECT_EQ(ItemText(d, 50).rfind("#", 0), 0u) << "the option's labels";
    EXPECT_EQ(GetKWWindowPtr(d)->priceFormat, 1);
    AskQuickQuote("ZZTOP");
    Turns(5000, [&] { return ItemText(d, 23) == "ZZTOP Simulated Corp"; });
    // The condition is never true, so this runs the full 300 ms and lets any late answer be
    // handled before the checks.
    Turns(300, [] { return false; });
    EXPECT_EQ(ItemText(d, 23), "ZZTOP Simulated Corp");
    EXPECT_EQ(QuickQuoteRetryDelay(1001), 60u) << "an unknown symbol is not asked again";
    EXPECT_TRUE(g.feedConnected);
}

// Adds only the parameter interface: TestWithParam would bring in a second ::testing::Test base
// beside the fixture's own.
struct TradingFaults : LiveTrading, ::testing::WithParamInterface<const char*> {};

TEST_P(TradingFaults, NothingCrashesAndNoPositionChanges) {
    feedtest::Simulator sim({"--tick-rate", "2000", "--date", "2026-12-15", "--fault", GetParam(), "--delay", "50"});
    ASSERT_NE(sim.port, 0);
    BeginSession(sim.port);
    OpenPM();
    QuickQuote();
    AskQuickQuote("IBM");
    // Under a fault there is no result to wait for, so the session simply runs for three seconds.
    Turns(3000, [] { return false; });
    EXPECT_LE(g.ringCount, kFeedRingSlots);
    const int32_t qty[3] = {100, 50, 10};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(main.block->entries[i].positionQty, qty[i - 1]) << GetParam();
        // A fault may keep every quote away, so a price still at 0 is accepted.
        EXPECT_GE(main.block->entries[i].last, 0.0f);
    }
    ListHandle list = GetKWWindowPtr(g.pmDialog)->listHandle;
    // Header, three positions, rule and totals make six rows, so "Totals" stands in row 5, counted
    // from 0.
    EXPECT_EQ(KWListRows(list), 6);
    EXPECT_EQ(CellText(list, 5, 0), "Totals");
}

// Without a name function GoogleTest numbers the runs, so the dashes do no harm here.
INSTANTIATE_TEST_SUITE_P(Server, TradingFaults,
                         ::testing::Values("close-mid", "bad-length", "odd-types", "no-echo", "slow", "silent"));
}  // namespace
