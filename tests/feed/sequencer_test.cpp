// The update sequencer over replies placed in the ring: the budget, the routing by request id,
// the odd-reply restart, the automatic update's walk over the slots, alerts and pivot levels,
// and replies that concern no row.
#include "feed/idstore.h"
#include "feed/sequencer.h"
#include "feed/ticker.h"
#include "platform/windows.h"
#include "foundation/resfile.h"
#include "platform/alerts.h"
#include "platform/sound.h"
#include "tests/feed/feed_fixture.h"
#include "tests/feed/live_fixture.h"
#include "tests/support/qt_app.h"  // after the fixtures: Qt's macros would rename their records' fields

using namespace livetest;

namespace {
struct Sequencer : LiveFixture {};

TEST_F(Sequencer, TwentyVisibleRowsTakeAtMostEightyRepliesACall) {
    Add(1, "IBM");
    EXPECT_EQ(SequencerBudget(main.rec.get()), 80);
    for (int i = 0; i < 100; ++i) QueueBare(23, 1);
    ProcessAmbrel();
    EXPECT_EQ(g.ringCount, 20);
    ProcessAmbrel();
    EXPECT_EQ(g.ringCount, 0);
}

TEST_F(Sequencer, TickIdsRouteToTheirSlotOrAreDropped) {
    SecurityRec& e = Add(5, "IBM", 1, 5);
    e.last = 10;
    QueueTick(7005, 10.05, 100, 600);
    ProcessAmbrel();
    EXPECT_FLOAT_EQ(e.last, 10.05f);
    QueueTick(9005, 10.50, 100, 600);
    QueueTick(6, 10.50, 100, 600);  // slot 6 has no row
    ProcessAmbrel();
    EXPECT_FLOAT_EQ(e.last, 10.05f);
    EXPECT_EQ(g.ringCount, 0);
    EXPECT_EQ(g.oddResponses, 0);
}

// Each band's first and last id, and the ids just outside, reach the owner the band names: a
// router of the sequencer's own that moved an edge by one would route them elsewhere.
TEST_F(Sequencer, IdsAtTheEdgesOfTheBandsReachTheirOwners) {
    SecurityRec* rows[] = {nullptr, &Add(1, "IBM"), &Add(2, "MSFT", 1, 900), &Add(3, "GMA", 1, 901),
                           &Add(4, "GMX", 1, 1000)};
    const struct {
        uint32_t id;
        int row;  // 0: dropped
    } ticks[] = {{0, 0},    {1, 1},    {900, 2},  {901, 3},  {1000, 4}, {1001, 0}, {7000, 0},
                 {7001, 1}, {7900, 2}, {8000, 4}, {8001, 1}, {9000, 4}, {9001, 0}};
    for (const auto& t : ticks) {
        for (int r = 1; r <= 4; ++r) rows[r]->last = 10;
        QueueTick(t.id, 10.5, 100, 600);
        ProcessAmbrel();
        for (int r = 1; r <= 4; ++r)
            EXPECT_EQ(rows[r]->last == 10.5f, r == t.row) << "tick id " << t.id << ", row " << r;
        EXPECT_EQ(g.ringCount, 0) << t.id;
    }
    const struct {
        uint32_t id;
        const char* symbol;  // "" when no row is told
    } closed[] = {{0, ""}, {1, "IBM"}, {901, "GMA"}, {1000, "GMX"}, {1001, ""}, {4001, ""}};
    for (const auto& c : closed) {
        g.lastTickerMessage[0] = 0;
        QueueBare(kFeedTickerClosed, c.id);
        ProcessAmbrel();
        const std::string told(reinterpret_cast<char*>(g.lastTickerMessage + 1), g.lastTickerMessage[0]);
        EXPECT_EQ(told, *c.symbol ? std::string("Ticker Closed... ") + c.symbol : std::string()) << c.id;
    }
    const struct {
        uint32_t id;
        bool beeps;
    } minutes[] = {{2000, false}, {2001, true}, {3000, true}, {3001, false}};
    for (const auto& m : minutes) {
        const int32_t before = KWBeepCount();
        QueueBare(kFeedOneMinute, m.id);
        ProcessAmbrel();
        EXPECT_EQ(KWBeepCount() - before, m.beeps ? 5 : 0) << m.id;
        EXPECT_EQ(g.ringCount, 0) << m.id;
    }
}

TEST_F(Sequencer, AOneMinuteReplyOfTheBeepBandBeepsFiveTimes) {
    Add(1, "IBM");
    int32_t before = KWBeepCount();
    QueueBare(kFeedOneMinute, 2500);
    ProcessAmbrel();
    EXPECT_EQ(KWBeepCount() - before, 5);
    EXPECT_EQ(g.ringCount, 0);
}

TEST_F(Sequencer, TheEleventhOddReplyRestartsTheClient) {
    Add(1, "IBM");
    for (int i = 0; i < 10; ++i) QueueBare(77, 1);
    ProcessAmbrel();
    EXPECT_EQ(g.oddResponses, 10);
    EXPECT_TRUE(g.feedStarted);
    QueueBare(77, 1);
    QueueBare(77, 1);
    ProcessAmbrel();
    EXPECT_EQ(g.oddResponses, 0);
    EXPECT_EQ(g.ringCount, 0);  // the restart began with an empty ring
    EXPECT_TRUE(g.feedStarted);
}

TEST_F(Sequencer, AServerErrorOfCodeNineRepeatsTheStepAndEightStopsTheUpdate) {
    Add(1, "IBM");
    Add(2, "MSFT");
    g.updateIndex = 1;
    int32_t beeps = KWBeepCount();
    QueueError(9);
    ProcessAmbrel();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(g.lastTickerMessage + 1), g.lastTickerMessage[0]), " Error...#9");
    EXPECT_EQ(KWBeepCount(), beeps);
    EXPECT_EQ(g.updateIndex, 0);
    EXPECT_FALSE(UpdateStepDue());  // repeated after a wait, not at once
    gClock += 60;
    EXPECT_TRUE(UpdateStepDue());
    g.updateReady = 1;
    QueueError(8);
    ProcessAmbrel();
    EXPECT_EQ(g.updateReady, 0);
    EXPECT_EQ(g.updateIndex, g.quoteSlotCount);
    EXPECT_EQ(KWBeepCount(), beeps + 1);
}

// Slots 1..3, slot 2 index-like: 1 and 3 are rebuilt, 2 passed over, then the history step,
// once for the update.
TEST_F(Sequencer, TheAutomaticUpdateWalksTheSlotsAndEndsWithTheHistoryCheck) {
    feedtest::RawPeer peer;
    ASSERT_EQ(fdConnect("127.0.0.1", peer.port), kFeedOK);
    peer.Accept();
    OpenStore(3);
    Add(1, "IBM");
    Add(2, "$SPX", 4).allowNegative = 1;
    Add(3, "MSFT");
    g.updateReady = 1;
    std::vector<uint32_t> asked;
    // Every message the client sent so far, framed by its length; the one-minute ids kept.
    auto sentIds = [&] {
        for (;;) {
            std::vector<uint8_t> prefix = peer.Read(2);
            if (prefix.size() < 2) return;
            std::vector<uint8_t> b = peer.Read(size_t(prefix[0] << 8 | prefix[1]));
            if (b.size() >= 8 && fdGet16(b.data()) == kFeedOneMinute) asked.push_back(fdGet32(b.data() + 4));
        }
    };
    auto finish = [&](uint32_t id) {
        OneMinuteReply m{};
        m.date = 7000;
        m.hour = 10;
        m.minute = 0;
        m.priceCode = 2;
        m.open = m.high = m.low = m.close = 1000;
        m.lastOfDay = 1;
        QueueMinute(id, m);
    };
    g.generalPrefs.intradayDays = 0;
    ProcessAmbrel();  // asks slot 1
    ASSERT_EQ(g.pendingRequestType, 29);
    finish(3001);
    ProcessAmbrel();  // slot 1 done; slot 2 is passed over in the same call's step
    ProcessAmbrel();  // asks slot 3
    finish(3003);
    ProcessAmbrel();
    sentIds();
    EXPECT_EQ(asked, (std::vector<uint32_t>{3001, 3003}));
    EXPECT_EQ(g.updateIndex, 3);
    EXPECT_EQ(g.pendingRequestType, 0);
    EXPECT_EQ(g.slotRecordCount[1], 1);
    EXPECT_EQ(g.slotRecordCount[2], 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(g.lastTickerMessage + 1), g.lastTickerMessage[0]),
              " Intraday Updates Completed - Checking Histories ");
    // A rebuild that is still under way when the walk ends says it is done when it completes,
    // and the update's end is not told again.
    auto underWay = [] {  // slot 1's rebuild, its last day to come
        RebuildBlock* b = GetRebuildBlock(true);
        ASSERT_NE(b, nullptr);
        b->slot = 1;
        b->count = b->daysLeft = b->threshold = b->daysDone = 0;
    };
    underWay();
    g.pendingRequestType = 29;
    finish(3001);
    ProcessAmbrel();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(g.lastTickerMessage + 1), g.lastTickerMessage[0]), " Done");
    // A second one adds no second "Done" to the message line: the ticker's picture stays.
    KWTestApp();
    Rect strip{0, 0, 30, 400};
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &strip, &g.tickerWindow), noErr);
    g.tickerBounds = Rect{15, 0, 30, 400};
    auto line = [] {
        std::vector<uint16_t> px;
        for (int16_t v = 0; v < 13; ++v)
            for (int16_t h = 0; h < 400; ++h) {
                RGBColor c;
                KWGetPixel(GetWindowPort(g.tickerWindow), h, v, &c);
                px.push_back(c.red);
            }
        return px;
    };
    MessageTickerC("Updating...", nullptr, false);
    MessageTickerC(" Done", nullptr, false);
    const std::vector<uint16_t> before = line();
    underWay();
    g.pendingRequestType = 29;
    finish(3001);
    ProcessAmbrel();
    EXPECT_TRUE(line() == before) << "the line scrolled for another Done";
    DisposeWindow(g.tickerWindow);
    g.tickerWindow = nullptr;
}

TEST_F(Sequencer, ATradeAboveTheUpperAlertFiresOnceAndStoresTheLevel) {
    SecurityRec& e = Add(1, "IBM");
    e.dataFile = MakeDataFile(home, "IBM", 3, 1, "IBM");
    e.last = 10;
    e.high = 10.5f;
    e.upperAlert = 10.2f;
    QueueTick(1, 10.3, 100, 600);
    QueueTick(1, 10.4, 100, 600);
    ProcessAmbrel();
    EXPECT_EQ(Calls("TriggerAlert", 1), 1);
    EXPECT_EQ(e.upperAlert, 0.0f);
    int16_t res = KWOpenResFile(e.dataFile);
    uint8_t gn[28] = {0};
    ASSERT_EQ(LoadArray(res, FOUR_CC("GNRL"), 28, 1997, gn), noErr);
    CloseResFile(res);
    EXPECT_FLOAT_EQ(BEf(gn + 4), 0.0f);
}

// A spent level that cannot be stored would fire again next session: the failure is told,
// once a session, and the feed goes on.
TEST_F(Sequencer, AnAlertLevelThatCannotBeStoredIsToldOnceASession) {
    std::vector<std::string> shown;
    KWSetMessageBoxHook([&shown](const std::string& s) {
        shown.push_back(s);
        return int16_t(1);
    });
    g.inBackground = 0;
    ForgetStoreFailure();
    SecurityRec& e = Add(1, "IBM");
    e.dataFile = Spec(home, "Missing");  // no file: its alert store cannot open
    e.last = 10;
    e.high = 10.5f;
    e.low = 9.5f;
    e.upperAlert = 10.2f;
    e.lowerAlert = 9.8f;
    QueueTick(1, 10.3, 100, 600);
    QueueTick(1, 9.7, 100, 600);
    ProcessAmbrel();
    EXPECT_EQ(Calls("TriggerAlert", 1), 1);
    EXPECT_EQ(Calls("TriggerAlert", 2), 1);
    EXPECT_EQ(shown.size(), 1u);
    ForgetStoreFailure();  // a new session tells it again
    e.upperAlert = 9.8f;
    QueueTick(1, 9.9, 100, 600);
    ProcessAmbrel();
    EXPECT_EQ(shown.size(), 2u);
    KWSetMessageBoxHook(nullptr);
}

TEST_F(Sequencer, ANewHighAboveLevelThreeSwitchesOffThreeAndOneAndFiresOnlyKindSix) {
    SecurityRec& e = Add(1, "IBM");
    e.last = 10;
    e.high = 10;
    e.low = 9.58f;
    const float levels[5] = {9.8f, 10.1f, 9.6f, 10.2f, 9.4f};
    std::memcpy(e.pivots, levels, sizeof levels);
    QueueTick(1, 10.3, 100, 600);
    ProcessAmbrel();
    EXPECT_EQ(Calls("TriggerAlert", 6), 1);
    EXPECT_EQ(Calls("TriggerAlert"), 1);
    EXPECT_FLOAT_EQ(e.pivots[3], -10.2f);
    EXPECT_FLOAT_EQ(e.pivots[1], -10.1f);
    QueueTick(1, 9.55, 100, 600);  // falls below level 2 (9.6), and a new low
    ProcessAmbrel();
    EXPECT_EQ(Calls("TriggerAlert", 5), 1);
    EXPECT_FLOAT_EQ(e.pivots[2], -9.6f);
}

TEST_F(Sequencer, ATradeUpdatesCellsRingAndStore) {
    OpenStore(1);
    SecurityRec& e = Add(1, "IBM");
    e.last = 10;
    e.prevClose = 9.5f;
    e.open = 9.9f;
    e.minuteBar = BarRecord{10, 10, 10, 0, g.tradingDay, 10, 599};
    QueueTick(1, 10.25, 300, 600);
    ProcessAmbrel();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(e.cells[kLiveLast] + 1), e.cells[kLiveLast][0]), "10.25");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(e.cells[kLiveTradeSize] + 1), e.cells[kLiveTradeSize][0]), "300");
    EXPECT_EQ(e.tickRing.nextIndex, 1);
    EXPECT_FLOAT_EQ(e.tickRing.prices[0], 10.25f);
    EXPECT_EQ(g.slotRecordCount[1], 1);
    EXPECT_EQ(Stored(1, 1).minute, 599);
    EXPECT_EQ(main.block->lastQuotedRow, 1);
    EXPECT_EQ(Calls("UpdateTheCharts"), 0);  // no chart open on it
}

// An index's day volume comes from its quotes, never from its trades; its minutes, stored and
// charted, hold what its trades traded, as the server's minutes of the day do.
std::vector<int32_t> gChartedSizes;
void RecordChartedSize(SecurityRec* e, int16_t*) { gChartedSizes.push_back(e->tradeSize); }

TEST_F(Sequencer, AnIndexsTradesFillItsMinutesButNotItsDayVolume) {
    OpenStore(1);
    SecurityRec& e = Add(1, "DJI", kKindIndex);
    e.last = 48000;
    e.prevClose = 47900;
    e.open = 47950;
    e.volume = 123456;
    SetP(e.cells[kLiveVolume], "123456");
    ChartWindowNode chart{nullptr, nullptr};
    e.chartWindowChain = &chart;
    gChartedSizes.clear();
    gFeedLive.updateTheCharts = RecordChartedSize;
    e.minuteBar = BarRecord{48000, 48000, 48000, 0, g.tradingDay, 48000, 600};  // as the start's quote left it
    QueueTick(1, 48010, 100, 600);
    QueueTick(1, 48020, 250, 600);
    QueueTick(1, 48005, 650, 600);
    QueueTick(1, 48030, 40, 601);  // closes minute 600
    ProcessAmbrel();
    e.chartWindowChain = nullptr;
    EXPECT_EQ(g.slotRecordCount[1], 1);
    const StoredBar b = Stored(1, 1);
    EXPECT_EQ(b.minute, 600);
    EXPECT_EQ(b.volume, 1000.0f);
    EXPECT_EQ(b.close, 48005.0f);
    EXPECT_EQ(gChartedSizes, (std::vector<int32_t>{100, 250, 650, 40}));
    EXPECT_EQ(e.volume, 123456);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(e.cells[kLiveVolume] + 1), e.cells[kLiveVolume][0]), "123456");
    EXPECT_EQ(e.cells[kLiveTradeSize][0], 0) << "an index's row shows no trade size";
    EXPECT_EQ(e.tradeSize, 0) << "nor does a quote's redraw of the row";
    // The stop stores the minute in progress with its trades' sizes too.
    ASSERT_EQ(UpdateIDOnStop(1, &e), noErr);
    EXPECT_EQ(Stored(1, 2).minute, 601);
    EXPECT_EQ(Stored(1, 2).volume, 40.0f);
}

TEST_F(Sequencer, TheDaysVolumeStopsAtItsLargestFigure) {
    OpenStore(1);
    SecurityRec& e = Add(1, "IBM");
    e.last = 10;
    e.volume = INT32_MAX - 10;
    e.minuteBar = BarRecord{10, 10, 10, 0, g.tradingDay, 10, 599};
    QueueTick(1, 10.25, 1000, 600);
    ProcessAmbrel();
    EXPECT_EQ(e.volume, INT32_MAX);
}

TEST_F(Sequencer, DamagedRepliesAreDropped) {
    SecurityRec& e = Add(1, "IBM");
    e.last = 10;
    uint8_t msg[kFeedMaxMessage] = {0};
    Queue(kFeedTick, 1, msg, 12);  // too short for a tick
    OneMinuteReply m{};
    m.priceCode = 2;
    QueueMinute(3001, m);         // dated nowhere
    QueueBare(kFeedQuote, 1499);  // past the list
    QueueTick(1, 10.1, 10, 600);
    ProcessAmbrel();
    EXPECT_EQ(g.ringCount, 0);
    EXPECT_FLOAT_EQ(e.last, 10.1f);
}

TEST_F(Sequencer, WithoutTheMainListNothingIsTaken) {
    RegisterMainListRecord(nullptr);
    QueueBare(23, 1);
    ProcessAmbrel();
    EXPECT_EQ(g.ringCount, 1);
    RegisterMainListRecord(main.rec.get());
}
}  // namespace

namespace {
// Replies that arrived before the link dropped are applied before the reconnect, which
// would start the new link with an empty ring.
TEST_F(Sequencer, RepliesLeftFromADroppedLinkAreTakenBeforeTheReconnect) {
    SecurityRec& e = Add(1, "IBM");
    e.last = 10;
    g.quoteMonitorOn = 1;
    QueueTick(1, 10.05, 100, 600);
    QueueTick(1, 10.10, 100, 600);
    ProcessAmbrel();
    EXPECT_FLOAT_EQ(e.last, 10.10f);
    EXPECT_EQ(g.ringCount, 0);
    g.quoteMonitorOn = 0;
}
}  // namespace
