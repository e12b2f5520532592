// A slot's rebuild through the sequencer, its replies placed in the ring one at a time, from a
// server that answers as asked and from servers that do not: a day sent twice, more days than
// asked, days out of order, replies after the rebuild ended. The slot always ends with each
// minute once, in time order, every day asked for, and the day it held before.
#include <map>
#include <string>
#include <vector>

#include "feed/sequencer.h"
#include "tests/feed/live_fixture.h"

using namespace livetest;

namespace {
constexpr int16_t kToday = 7000, kHeldDay = 6993;
constexpr int kFirstMinute = 570, kMinutes = 20;  // each day's bars: 9:30 .. 9:49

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
    void Send(const Day& d) {
        for (int k = 0; k < kMinutes; ++k) {
            OneMinuteReply m{};
            m.date = d.date;
            m.hour = int8_t((kFirstMinute + k) / 60);
            m.minute = int8_t((kFirstMinute + k) % 60);
            m.priceCode = 2;
            m.open = m.high = m.low = m.close = fdEncodePrice(d.base + k * 0.01, 2);
            m.volume = 100;
            m.lastOfDay = k == kMinutes - 1;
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
// minute came in before its turn; a slot of 180 asks today only, and an option always does.
TEST_F(Rebuild, ASlotOfFewerThan180RecordsGetsTheDaysBefore) {
    struct Case {
        int32_t first, count;
        int16_t kind, daysLeft;
    } cases[] = {{0, 0, 1, 2}, {1, 1, 1, 2}, {1, 180, 1, 2}, {1, 181, 1, 0}, {1, 1, kKindOption, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.first << " " << c.count << " kind " << c.kind);
        EndRebuild();
        g.slotFirstRecord[1] = c.first;
        g.slotRecordCount[1] = c.count;
        e->kind = c.kind;
        PrepRebuild(1, 1, e);
        ASSERT_NE(GetRebuildBlock(false), nullptr);
        EXPECT_EQ(GetRebuildBlock(false)->daysLeft, c.daysLeft);
    }
}
}  // namespace
