// A slot's rebuild through the sequencer, its replies placed in the ring one at a time, from a
// server that answers as asked and from servers that do not: a day sent twice, more days than
// asked, days out of order, replies after the rebuild ended. The slot always ends with each
// minute once, in time order, every day asked for, and the day it held before.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "feed/sequencer.h"
#include "tests/feed/feed_fixture.h"
#include "tests/feed/live_fixture.h"

using namespace livetest;

namespace {
constexpr int16_t kToday = 7000, kHeldDay = 6993;
constexpr int kFirstMinute = 570, kMinutes = 20;  // each day's bars: 9:30 .. 9:49

// Days of one-minute records: each day from its first minute to its last.
struct HeldDay {
    int16_t date;
    int first, last;
};
std::vector<BarRecord> Records(const std::vector<HeldDay>& days) {
    std::vector<BarRecord> out;
    for (const HeldDay& d : days)
        for (int m = d.first; m <= d.last; ++m) out.push_back(BarRecord{5, 5, 5, 10, d.date, 5, m});
    return out;
}

struct Day {
    int16_t date;
    float base;  // the prices of this copy of the day
};

struct Rebuild : LiveFixture {
    SecurityRec* e = nullptr;
    int done = 0, errors = 0;
    void SetUp() override {
        LiveFixture::SetUp();
        done = errors = 0;
        e = &Add(1, "IBM");
        OpenStore(2);
        g.generalPrefs.intradayDays = 2;  // asks two days back, then one, then today
        std::vector<BarRecord> held;      // a day of an earlier week, which must stay
        for (int k = 0; k < 10; ++k) held.push_back(BarRecord{5, 5, 5, 10, kHeldDay, 5, kFirstMinute + k});
        ASSERT_EQ(WriteIntradayRecords(1, 1, held.data(), int32_t(held.size())), noErr);
        g.slotFirstRecord[1] = 1;
        g.slotRecordCount[1] = int32_t(held.size());
    }
    // One reply in the ring, one pass of the sequencer; the ticker's " Done" counted.
    void Reply(const OneMinuteReply& m) {
        QueueMinute(3001, m);
        g.lastTickerMessage[0] = 0;
        ProcessAmbrel();
        const std::string said = Text(g.lastTickerMessage);
        done += said == " Done";
        errors += said.find("Error") != std::string::npos;
    }
    void Send(const Day& d, int first = kFirstMinute, int minutes = kMinutes) {
        for (int k = 0; k < minutes; ++k) {
            OneMinuteReply m{};
            m.date = d.date;
            m.hour = int8_t((first + k) / 60);
            m.minute = int8_t((first + k) % 60);
            m.priceCode = 2;
            m.open = m.high = m.low = m.close = fdEncodePrice(d.base + k * 0.01, 2);
            m.volume = 100;
            m.lastOfDay = k == minutes - 1;
            Reply(m);
        }
    }
    SlotReading Slot() {
        FSFlushFile(g.intradayFileRef);
        return ReadSlot(storePath, 1, g.slotRecordCount[1]);
    }
};

TEST_F(Rebuild, EveryServerLeavesEachDayOnceInTimeOrder) {
    const Day twoBack{6996, 20}, oneBack{6997, 30}, today{kToday, 40};
    struct Case {
        const char* name;
        std::vector<Day> sent;
        bool holdsPart = false;
    } cases[] = {
        {"each day once, as asked", {twoBack, oneBack, today}},
        {"a day twice", {twoBack, {6996, 25}, oneBack, today}},
        {"every day to today for each request", {twoBack, oneBack, today, oneBack, today, today}},
        {"days out of order", {today, oneBack, twoBack}},
        {"a day after the rebuild ended", {twoBack, oneBack, today, {6997, 35}}},
        {"a day the slot holds part of", {twoBack, oneBack, today}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.holdsPart) {  // five minutes of the day before, stored by a session that day
            std::vector<BarRecord> part;
            for (int k = 5; k < 10; ++k) part.push_back(BarRecord{1, 1, 1, 10, oneBack.date, 1, kFirstMinute + k});
            ASSERT_EQ(WriteIntradayRecords(1, 11, part.data(), int32_t(part.size())), noErr);
            g.slotRecordCount[1] = 15;
        }
        PrepRebuild(1, 1, e);  // the slot's rebuild asks its first day
        for (const Day& d : c.sent) Send(d);
        SlotReading slot = Slot();
        std::map<int16_t, int>& days = slot.days;
        EXPECT_TRUE(slot.faults.empty()) << ::testing::PrintToString(slot.faults);
        EXPECT_EQ(days[kHeldDay], 10) << "the day held before";
        if (c.holdsPart) EXPECT_FLOAT_EQ(Stored(1, 10 + kMinutes + 6).close, 30.05f) << "the stored minute stayed";
        for (int16_t d : {twoBack.date, oneBack.date, today.date}) EXPECT_EQ(days[d], kMinutes) << "day " << d;
        EXPECT_EQ(done, 1) << "the rebuild ended " << done << " times";
        EXPECT_EQ(errors, 0);
        EXPECT_EQ(GetRqnForRebuild(), 0) << "the slot's rebuild is not over";
    }
}

// The days before are asked for a slot of fewer than 180 records, also one whose first live
// minute came in before its turn; a larger slot asks from the oldest of them it does not hold
// whole (today only when it holds them all), and an option always asks today only.
TEST_F(Rebuild, ASlotOfFewerThan180RecordsGetsTheDaysBefore) {
    const std::vector<BarRecord> whole = Records({{6996, 570, 959}, {6997, 570, 959}});  // Thursday, Friday
    ASSERT_EQ(WriteIntradayRecords(1, 1, whole.data(), int32_t(whole.size())), noErr);
    struct Case {
        const char* name;
        int32_t first, count;
        int16_t kind, daysLeft;
    } cases[] = {
        {"no records", 0, 0, 1, 2},
        {"a first live minute", 1, 1, 1, 2},
        {"180 records", 1, 180, 1, 2},
        {"181 records, Thursday in part", 1, 181, 1, 2},
        {"Thursday whole, Friday in part", 1, 400, 1, 1},
        {"Thursday and Friday whole", 1, 780, 1, 0},
        {"an option", 1, 1, kKindOption, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndRebuild();
        g.slotFirstRecord[1] = c.first;
        g.slotRecordCount[1] = c.count;
        e->kind = c.kind;
        PrepRebuild(1, 1, e);
        ASSERT_NE(GetRebuildBlock(false), nullptr);
        EXPECT_EQ(GetRebuildBlock(false)->daysLeft, c.daysLeft);
    }
}

std::set<int> Bits(uint32_t held) {
    std::set<int> out;
    for (int k = 0; k < 32; ++k)
        if (held >> k & 1u) out.insert(k);
    return out;
}

// A stored day within the days asked is held whole when its newest minute is the session's
// last (15:59 with a chart end of 16:00; a record of 16:00 too): the rebuild leaves it out. A
// day a session stopped early, or one the store lacks, is not held; the days counted back are
// trading days, so the weekend between is never one of them.
TEST_F(Rebuild, ADayIsHeldWholeWhenItsNewestMinuteIsTheSessionsLast) {
    // Wednesday 7002; days back: 1 Tuesday 7001, 2 Monday 7000, 3 Friday 6997, 4 Thursday 6996,
    // 5 Wednesday 6995; the weekend 6998 and 6999 lies between Monday and Friday.
    constexpr int16_t wed = 7002, tue = 7001, mon = 7000, fri = 6997, thu = 6996, prevWed = 6995;
    constexpr int kLast = 959, kStop = 639;  // 15:59; a stop at 10:40 leaves 10:39 the newest
    const std::vector<HeldDay> week = {
        {prevWed, 570, kLast}, {thu, 570, kLast}, {fri, 570, kLast}, {mon, 570, kLast}, {tue, 570, kLast}};
    struct Case {
        const char* name;
        std::vector<HeldDay> days;
        int16_t tradingDay, back;
        std::set<int> held;
    } cases[] = {
        {"every day whole", week, wed, 5, {1, 2, 3, 4, 5}},
        {"Monday stopped at 10:40",
         {{prevWed, 570, kLast}, {thu, 570, kLast}, {fri, 570, kLast}, {mon, 570, kStop}, {tue, 570, kLast}},
         wed,
         5,
         {1, 3, 4, 5}},
        {"Monday missing",
         {{prevWed, 570, kLast}, {thu, 570, kLast}, {fri, 570, kLast}, {tue, 570, kLast}},
         wed,
         5,
         {1, 3, 4, 5}},
        {"a day stopped a minute before the session's last", {{fri, 570, kLast - 1}}, wed, 5, {}},
        {"a day stored 9:31 to 16:00", {{fri, 571, 960}}, wed, 5, {3}},
        {"a day collected past the session's end", {{thu, 570, 975}}, wed, 5, {4}},
        {"a whole day older than the days asked", {{6994, 570, kLast}, {fri, 570, kLast}}, wed, 3, {3}},
        {"a whole Saturday and Sunday are no trading days", {{6998, 570, kLast}, {6999, 570, kLast}}, mon, 5, {}},
        {"Monday's day before is Friday", {{fri, 570, kLast}}, mon, 1, {1}},
        {"from a Sunday the newest trading day is Friday", {{thu, 570, kLast}, {fri, 570, kLast}}, 6999, 2, {1}},
        {"no days back asked", week, wed, 0, {}},
        {"an empty store", {}, wed, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Bits(RebuildDaysHeld(Records(c.days), c.tradingDay, c.back)), c.held);
    }
    EXPECT_EQ(RebuildDayBack(wed, 0), wed);
    EXPECT_EQ(RebuildDayBack(mon, 1), fri);
    EXPECT_EQ(RebuildDayBack(6998, 0), fri) << "a Saturday's newest trading day";
}

// The requests of a slot's rebuild as the server reads them: the days asked (how many back) and
// the minute each starts from.
struct RebuildAsks : Rebuild {
    feedtest::RawPeer peer;
    void SetUp() override {
        Rebuild::SetUp();
        ASSERT_EQ(fdConnect("127.0.0.1", peer.port), kFeedOK);
        peer.Accept();
        g.updateIndex = int16_t(g.quoteSlotCount);  // no walk of the slots starts after the rebuild
    }
    std::vector<std::pair<int, int>> Asked() {
        std::vector<std::pair<int, int>> out;
        for (const auto& b : feedtest::SentRequests(peer)) {
            FeedRequest r;
            if (fdDecodeRequest(b.data(), int(b.size()), &r) && r.header.type == kFeedOneMinute)
                out.push_back({r.count, r.startFlag == 0x2C ? int(r.startMinute) : 0});
        }
        return out;
    }
};

// A slot of a whole day and a day a session stopped at 10:40, with today resumed after its
// 10:00: the rebuild asks the stopped day whole and then today from 10:00, and the slot ends
// with the stopped day whole, each minute once in time order. A slot that holds its days whole
// asks today alone.
TEST_F(RebuildAsks, TheDayASessionStoppedEarlyIsAskedAgainWithToday) {
    constexpr int16_t thu = 6996, fri = 6997;  // two and one days back from Monday 7000
    std::vector<BarRecord> held = Records({{thu, 570, 959}, {fri, 570, 639}, {kToday, 570, 600}});
    ASSERT_EQ(WriteIntradayRecords(1, 1, held.data(), int32_t(held.size())), noErr);
    g.slotFirstRecord[1] = 1;
    g.slotRecordCount[1] = int32_t(held.size());
    g.resumeRebuild = 1;
    e->lastIntradayDate = kToday;
    e->lastIntradayMinute = 600;
    PrepRebuild(1, 1, e);
    EXPECT_EQ(Asked(), (std::vector<std::pair<int, int>>{{1, 570}})) << "Friday, whole";
    Send({fri, 30}, 570, 390);
    EXPECT_EQ(Asked(), (std::vector<std::pair<int, int>>{{0, 600}})) << "then today, resumed";
    Send({kToday, 40}, 600, 5);
    EXPECT_EQ(GetRqnForRebuild(), 0) << "the rebuild did not end after today";
    EXPECT_EQ(g.pendingRequestType, 0);
    EXPECT_EQ(Asked(), (std::vector<std::pair<int, int>>{})) << "nothing more asked";
    SlotReading slot = Slot();
    EXPECT_TRUE(slot.faults.empty()) << ::testing::PrintToString(slot.faults);
    EXPECT_EQ(slot.days[thu], 390);
    EXPECT_EQ(slot.days[fri], 390) << "the day stopped at 10:40";
    EXPECT_EQ(slot.days[kToday], 35);

    // Asked again now, every day before today is whole: today alone.
    EndRebuild();
    g.resumeRebuild = 0;
    PrepRebuild(1, 1, e);
    EXPECT_EQ(Asked(), (std::vector<std::pair<int, int>>{{0, 570}}));
}
}  // namespace

namespace {
// A start leaves each slot's newest stored minute as the entry's bar in progress. With Option
// the last modifier held (a Start Live Quotes chosen with it, its question answered No), the
// update's rebuild of the slot is asked, and a stop, another start or the quit comes before its
// answer: the stop's bar, and a trade's minute, go after the slot's records, never over its
// first one; every minute it held stays, in time order.
TEST_F(Rebuild, AStopBeforeTheRebuildAnsweredWithOptionHeldKeepsTheSlotsFirstRecord) {
    struct Case {
        const char* what;
        bool trade;  // a trade in a later minute before the stop
    } cases[] = {{"the stop's bar in progress", false}, {"a trade's minute, then the stop", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<BarRecord> held = Records({{kHeldDay, kFirstMinute, kFirstMinute + 9}});
        ASSERT_EQ(WriteIntradayRecords(1, 1, held.data(), int32_t(held.size())), noErr);
        g.slotFirstRecord[1] = 1;
        g.slotRecordCount[1] = int32_t(held.size());
        EndRebuild();
        e->minuteBar = held.back();
        g.modifierMode = modeOption;
        PrepRebuild(1, 1, e);
        g.modifierMode = 0;
        int32_t records = int32_t(held.size());
        if (c.trade) {
            e->last = 6;
            e->tradeSize = 100;
            e->lastTradeMinute = int16_t(kFirstMinute + 30);
            e->minuteBar = BarRecord{6, 6, 6, 50, kToday, 6, kFirstMinute + 29};
            ASSERT_EQ(UpdateIDFile(1, e), noErr);
            ++records;
        }
        EndRebuild();  // the stop
        ASSERT_EQ(UpdateIDOnStop(1, e), noErr);
        if (c.trade) ++records;
        const StoredBar first = Stored(1, 1);
        EXPECT_EQ(first.date, kHeldDay);
        EXPECT_EQ(first.minute, kFirstMinute) << "the slot's first record written over";
        EXPECT_EQ(g.slotRecordCount[1], records);
        for (int r = 2; r <= records; ++r) {
            const StoredBar b = Stored(1, r), a = Stored(1, r - 1);
            EXPECT_TRUE(b.date > a.date || (b.date == a.date && b.minute > a.minute)) << "record " << r;
        }
        EXPECT_EQ(Stored(1, records + 1).date, 0);
        for (int r = 1; r <= records + 1; ++r)
            ASSERT_EQ(WriteIntradayRecords(1, r, std::vector<BarRecord>(1).data(), 1), noErr);
    }
}
}  // namespace
