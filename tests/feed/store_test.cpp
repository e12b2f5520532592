// The intraday store's live writers, read back by the store's layout alone: minute bars with
// their gap copies, the slot's limit, the rebuild's collect window and count, the alert store.
#include "feed/idstore.h"
#include "database/listblock.h"
#include "foundation/resfile.h"
#include "platform/bigendian.h"
#include <filesystem>
#include <tuple>
#include "tests/database/kill_fixture.h"
#include "tests/feed/live_fixture.h"

using namespace livetest;

namespace {
struct Store : LiveFixture {
    SecurityRec* e = nullptr;
    void SetUp() override {
        LiveFixture::SetUp();
        e = &Add(1, "IBM");
        OpenStore(2);
    }
    void Trade(float price, int32_t size, int16_t minute) {
        e->prevLast = e->last;
        e->last = price;
        e->tradeSize = size;
        e->lastTradeMinute = minute;
        ASSERT_EQ(UpdateIDFile(1, e), noErr);
    }
};

TEST_F(Store, ALaterMinuteWritesTheBarAndZeroVolumeCopiesOfTheGap) {
    e->minuteBar = BarRecord{};
    e->minuteBar.openInterest = 0;
    Trade(10.00f, 100, 571);  // 9:31 starts the first bar
    Trade(10.20f, 50, 571);   // same minute: high and volume, nothing written
    EXPECT_EQ(g.slotRecordCount[1], 0);
    Trade(10.10f, 70, 574);   // 9:34
    ASSERT_EQ(g.slotFirstRecord[1], 1);
    ASSERT_EQ(g.slotRecordCount[1], 3);
    StoredBar b1 = Stored(1, 1), b2 = Stored(1, 2), b3 = Stored(1, 3);
    EXPECT_EQ(b1.minute, 571);
    EXPECT_FLOAT_EQ(b1.high, 10.20f);
    EXPECT_FLOAT_EQ(b1.close, 10.20f);
    EXPECT_FLOAT_EQ(b1.volume, 150.0f);
    EXPECT_EQ(b1.date, g.tradingDay);
    EXPECT_EQ(b2.minute, 572);
    EXPECT_EQ(b3.minute, 573);
    EXPECT_FLOAT_EQ(b2.volume, 0.0f);
    EXPECT_FLOAT_EQ(b3.volume, 0.0f);
    EXPECT_FLOAT_EQ(b3.close, 10.20f);
    EXPECT_EQ(e->minuteBar.openInterest, 574);
    EXPECT_EQ(Stored(1, 4).date, 0);  // the bar in progress is not written yet
}

// Collect windows as the session settings give them, in Eastern minutes. "00:00" to "23:59"
// typed on a clock five hours ahead of Eastern becomes 19:00 to 18:59: the whole day.
TEST_F(Store, ACollectWindowAcrossMidnightHoldsTheMinutesOnBothSides) {
    struct Case { int16_t start, end, minute; bool in; } cases[] = {
        {555, 975, 555, true},  {555, 975, 975, true},  {555, 975, 554, false}, {555, 975, 976, false},
        {1140, 1139, 0, true},  {1140, 1139, 600, true}, {1140, 1139, 1139, true}, {1140, 1139, 1439, true},
        {1320, 120, 1380, true}, {1320, 120, 60, true},  {1320, 120, 121, false}, {1320, 120, 1319, false},
    };
    for (const Case& c : cases) {
        g.sessionTimes[0] = c.start;
        g.sessionTimes[1] = c.end;
        EXPECT_EQ(InCollectWindow(c.minute), c.in) << c.start << ".." << c.end << " at " << c.minute;
    }
}

TEST_F(Store, AWholeLocalDayWindowStoresTheMinuteBarsAndTheirGap) {
    g.sessionTimes[0] = 1140;
    g.sessionTimes[1] = 1139;
    e->minuteBar = BarRecord{};
    Trade(10.00f, 100, 600);
    Trade(10.10f, 70, 603);
    ASSERT_EQ(g.slotRecordCount[1], 3);
    EXPECT_EQ(Stored(1, 1).minute, 600);
    EXPECT_FLOAT_EQ(Stored(1, 1).volume, 100.0f);
    EXPECT_EQ(Stored(1, 3).minute, 602);
    EXPECT_EQ(UpdateIDOnStop(1, e), noErr);
    EXPECT_EQ(Stored(1, 4).minute, 603);
}

TEST_F(Store, AFullSlotWritesNoMore) {
    g.slotFirstRecord[1] = 1;
    g.slotRecordCount[1] = 12000;
    e->minuteBar = BarRecord{10, 10, 10, 5, g.tradingDay, 10, 600};
    Trade(10.5f, 10, 602);
    EXPECT_EQ(g.slotRecordCount[1], 12000);
    EXPECT_EQ(Stored(2, 1).date, 0) << "a write spilled into the next slot";
    EXPECT_EQ(UpdateIDOnStop(1, e), noErr);
    EXPECT_EQ(g.slotRecordCount[1], 12000);
}

TEST_F(Store, WithoutAStoreAWriteFailsAndTheCountStays) {
    FSClose(g.intradayFileRef);
    g.intradayFileRef = -1;
    e->minuteBar = BarRecord{10, 10, 10, 5, g.tradingDay, 10, 600};
    e->last = 10.2f;
    e->lastTradeMinute = 601;
    EXPECT_NE(UpdateIDFile(1, e), noErr);
    EXPECT_EQ(g.slotRecordCount[1], 0);
}

TEST_F(Store, TheBarInProgressIsWrittenAtTheStopOnlyInTheCollectWindow) {
    e->minuteBar = BarRecord{10, 9, 9.5f, 40, g.tradingDay, 9.8f, 975};  // 16:15, the collect end
    ASSERT_EQ(UpdateIDOnStop(1, e), noErr);
    EXPECT_EQ(g.slotRecordCount[1], 1);
    EXPECT_EQ(Stored(1, 1).minute, 975);
    e->minuteBar.openInterest = 976;
    ASSERT_EQ(UpdateIDOnStop(1, e), noErr);
    EXPECT_EQ(g.slotRecordCount[1], 1);
}

TEST_F(Store, ARebuildKeepsItsCollectWindowAndEndsItsCountOnTheLastRecord) {
    RebuildBlock* block = GetRebuildBlock(true);
    ASSERT_NE(block, nullptr);
    block->slot = 1;
    block->daysLeft = 0;
    auto bar = [](int minute, int8_t last = 0) {
        OneMinuteReply m{};
        m.date = 7000;
        m.hour = int8_t(minute / 60);
        m.minute = int8_t(minute % 60);
        m.priceCode = 2;
        m.open = m.high = m.low = m.close = fdEncodePrice(10.0 + minute / 1000.0, 2);
        m.volume = 12300;
        m.lastOfDay = last;
        return m;
    };
    QueueMinute(3001, bar(600));
    EXPECT_EQ(ConvertRebuild(), 0);
    QueueMinute(3001, bar(600));  // the newest bar again: already held
    EXPECT_EQ(ConvertRebuild(), 0);
    QueueMinute(3001, bar(601));
    EXPECT_EQ(ConvertRebuild(), 0);
    QueueMinute(3001, bar(990, 1));  // 16:30, past the collect end; the day's last
    EXPECT_EQ(ConvertRebuild(), 1);
    EXPECT_EQ(block->count, 2);
    EXPECT_FLOAT_EQ(block->bars[1].volume, 123.0f);
    EXPECT_EQ(block->slot, 0);
    g.slotFirstRecord[1] = 1;
    g.slotRecordCount[1] = 4;
    e->lastIntradayIndex = 4;  // today continues at record 5
    ASSERT_EQ(UpdateFromRebuild(1, e), noErr);
    EXPECT_EQ(g.slotRecordCount[1], 6);  // 5 + 2 - 1
    EXPECT_EQ(Stored(1, 5).minute, 600);
    EXPECT_EQ(Stored(1, 6).minute, 601);
    EXPECT_EQ(Stored(1, 7).date, 0);
    EXPECT_EQ(e->ticksRequested, 1);
}

// Trades streamed while the slot's rebuild was asked: their minutes, stored live after the
// newest minute the rebuild brings, follow the rebuilt bars; the older live ones give way.
TEST_F(Store, LiveMinutesNewerThanTheRebuildAreKeptAfterIt) {
    e->minuteBar = BarRecord{};
    Trade(10.00f, 100, 600);
    Trade(10.10f, 100, 601);
    Trade(10.20f, 100, 602);
    Trade(10.30f, 100, 603);  // 600, 601 and 602 stored live
    ASSERT_EQ(g.slotRecordCount[1], 3);
    RebuildBlock* block = GetRebuildBlock(true);
    ASSERT_NE(block, nullptr);
    block->slot = 1;
    block->count = 2;  // the server's bars for 600 and 601
    for (int k = 1; k <= 2; ++k) block->bars[k] = BarRecord{9.5f, 9.5f, 9.5f, 50, g.tradingDay, 9.5f, 599 + k};
    e->lastIntradayIndex = -1;  // the day from its start
    ASSERT_EQ(UpdateFromRebuild(1, e), noErr);
    ASSERT_EQ(g.slotRecordCount[1], 3);
    EXPECT_EQ(Stored(1, 1).minute, 600);
    EXPECT_FLOAT_EQ(Stored(1, 1).close, 9.5f);
    EXPECT_EQ(Stored(1, 2).minute, 601);
    EXPECT_FLOAT_EQ(Stored(1, 2).close, 9.5f);
    EXPECT_EQ(Stored(1, 3).minute, 602) << "the live minute after the rebuild was lost";
    EXPECT_FLOAT_EQ(Stored(1, 3).close, 10.20f);
}

TEST_F(Store, ADayWithoutDataCountsAsDone) {
    RebuildBlock* block = GetRebuildBlock(true);
    block->slot = 1;
    block->daysLeft = 2;
    OneMinuteReply m{};
    m.status = 14;
    QueueMinute(3001, m);
    EXPECT_EQ(ConvertRebuild(), 2);
    EXPECT_EQ(block->daysLeft, 1);
    EXPECT_EQ(block->nextStart, g.sessionTimes[2]);
    m.status = 9;
    QueueMinute(3001, m);
    EXPECT_EQ(ConvertRebuild(), 9);
}

TEST_F(Store, AFullRebuildBlockDropsItsOldestBars) {
    RebuildBlock* block = GetRebuildBlock(true);
    block->count = kRebuildMaxBars;
    for (int k = 1; k <= kRebuildMaxBars; ++k) block->bars[k].openInterest = k;
    ShiftRebuildData(block, kRebuildShift);
    EXPECT_EQ(block->count, kRebuildMaxBars - kRebuildShift + 1);
    EXPECT_EQ(block->bars[1].openInterest, 48);
}

TEST_F(Store, TheAlertStoreOfAStockHoldsItsEarningsAndDividend) {
    FSSpec stock = MakeDataFile(home, "IBM", 3, 1, "IBM");
    FSSpec future = MakeDataFile(home, "ES", 3, 2, "ES");
    for (auto [spec, kind] : {std::pair{stock, int16_t(1)}, {future, int16_t(2)}}) {
        e->dataFile = spec;
        e->kind = kind;
        e->eps = 2.5f;
        e->dividend = 0.75f;
        e->lowerAlert = 95;
        e->upperAlert = 0;
        e->positionQty = 200;
        e->pointValue = 50;
        e->alertSound1 = 3;
        ASSERT_EQ(StoreAlerts(e), noErr);
        int16_t res = KWOpenResFile(spec);
        ASSERT_NE(res, -1);
        uint8_t gn[28] = {0}, sounds[8] = {0}, aprf[200] = {0};
        ASSERT_EQ(LoadArray(res, FOUR_CC("GNRL"), 28, 1997, gn), noErr);
        ASSERT_EQ(LoadArray(res, FOUR_CC("GNRL"), 8, 1996, sounds), noErr);
        OSErr a = LoadArray(res, FOUR_CC("aprf"), 200, 128, aprf);
        CloseResFile(res);
        EXPECT_FLOAT_EQ(BEf(gn), 95.0f);
        EXPECT_FLOAT_EQ(BEf(gn + 4), 0.0f);
        EXPECT_FLOAT_EQ(BEf(gn + 12), 200.0f);
        EXPECT_FLOAT_EQ(BEf(gn + 24), 50.0f);
        EXPECT_EQ(sounds[1], 3);
        if (kind == 1) {
            ASSERT_EQ(a, noErr);
            EXPECT_FLOAT_EQ(BEf(aprf + 160), 2.5f);
            EXPECT_FLOAT_EQ(BEf(aprf + 164), 0.75f);
        } else {
            EXPECT_NE(a, noErr);
        }
    }
}

// Records written one by one at the store's fixed places, killed at random moments: a record
// that crosses a page of the file is never found half old, half new once the store is next
// opened.
TEST_F(Store, AKilledWriterLeavesEveryRecordOldOrNewWhole) {
    constexpr int32_t kRecords = 1600;   // over ten page boundaries of the slot
    auto bar = [&](int32_t record, float base) {
        const float p = base + float(record % 97);
        return BarRecord{p + 1, p - 1, p, base, g.tradingDay, p, 600};
    };
    auto writeAll = [&](int i) {
        for (int32_t r = 1; r <= kRecords; ++r) {
            g.slotFirstRecord[1] = 1;
            g.slotRecordCount[1] = r - 1;
            e->minuteBar = bar(r, i % 2 ? 200.0f : 100.0f);
            UpdateIDOnStop(1, e);
        }
    };
    writeAll(0);
    killtest::KillWhileWriting(
        writeAll,
        [&] {
            int16_t ref = 0;   // the program's open of the store, which finishes a killed write
            if (FSpOpenDF(&g.intradayFileSpec, fsRdPerm, &ref) != noErr) return false;
            FSClose(ref);
            for (int32_t r = 1; r <= kRecords; ++r) {
                StoredBar s = ReadStored(storePath, 1, r);
                const float base = s.volume;
                if (base != 100.0f && base != 200.0f) return false;
                const BarRecord want = bar(r, base);
                if (s.high != want.high || s.low != want.low || s.close != want.close || s.open != want.open ||
                    s.date != want.date || s.minute != want.openInterest)
                    return false;
            }
            return true;
        },
        [&] {
            for (const auto& f : std::filesystem::directory_iterator(home.root))
                if (f.path().filename().string().find("journal") != std::string::npos) return false;
            return true;
        },
        20000);
}
}  // namespace

namespace {
// What the alert store writes reopens as it was written: the position as a position, and a
// pending order ('GNRL' 1995) only when it has a quantity and is not dated after today.
TEST_F(Store, ALoadedEntryReadsThePositionAndTheOrderBackAsWritten) {
    FSSpec spec = MakeDataFile(home, "IBM", 3, 1, "IBM");
    e->dataFile = spec;
    e->lowerAlert = 90;
    e->upperAlert = 120;
    e->positionPrice = 101.5f;
    e->positionQty = 200;
    e->positionSide = 1;
    e->positionDate = int16_t(g.tradingDay - 3);
    e->pointValue = 1;
    ASSERT_EQ(StoreAlerts(e), noErr);
    for (auto [qty, date, taken] : {std::tuple{50.0f, g.tradingDay, true}, {0.0f, g.tradingDay, false},
                                    {50.0f, int16_t(g.tradingDay + 1), false}}) {
        int16_t res = KWOpenResFile(spec);
        uint8_t order[28] = {0};
        const float v[7] = {99.0f, qty, 2.0f, float(date), 0, 0, 0};
        for (int i = 0; i < 7; ++i) PutF32BE(order + 4 * i, v[i]);
        ASSERT_EQ(SaveArray(res, FOUR_CC("GNRL"), 1995, order, 28), noErr);
        CloseResFile(res);
        SecurityRec back{};
        ASSERT_EQ(GetSymbol(spec, &back), noErr);
        EXPECT_FLOAT_EQ(back.lowerAlert, 90.0f);
        EXPECT_FLOAT_EQ(back.upperAlert, 120.0f);
        EXPECT_EQ(back.positionQty, 200);
        EXPECT_FLOAT_EQ(back.positionPrice, 101.5f);
        EXPECT_EQ(back.positionDate, g.tradingDay - 3);
        EXPECT_EQ(back.orderQty, taken ? 50 : 0) << qty << " " << date;
        if (taken) EXPECT_FLOAT_EQ(back.orderPrice, 99.0f);
    }
}
}  // namespace
