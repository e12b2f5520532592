// The intraday store's live writers, read back by the store's layout alone: minute bars with
// their gap copies, the slot's limit, the rebuild's collect window and count, the alert store.
#include "feed/idstore.h"
#include "database/listblock.h"
#include "foundation/resfile.h"
#include "platform/bigendian.h"
#include "tests/support/forkbytes.h"
#include <algorithm>
#include <cstring>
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
    // The journal the open store writes through holds no entry between writes: closed, the
    // store leaves none in its folder. The store is open again afterwards.
    bool NoJournalOnceClosed() {
        FSClose(g.intradayFileRef);
        bool none = true;
        for (const auto& f : std::filesystem::directory_iterator(home.root))
            if (f.path().filename().string().find("journal") != std::string::npos) none = false;
        return FSpOpenDF(&g.intradayFileSpec, fsRdWrPerm, &g.intradayFileRef) == noErr && none;
    }
};

TEST_F(Store, ALaterMinuteWritesTheBarAndZeroVolumeCopiesOfTheGap) {
    e->minuteBar = BarRecord{};
    e->minuteBar.openInterest = 0;
    Trade(10.00f, 100, 571);  // 9:31 starts the first bar
    Trade(10.20f, 50, 571);   // same minute: high and volume, nothing written
    EXPECT_EQ(g.slotRecordCount[1], 0);
    Trade(10.10f, 70, 574);  // 9:34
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
    struct Case {
        int16_t start, end, minute;
        bool in;
    } cases[] = {
        {555, 975, 555, true},   {555, 975, 975, true},   {555, 975, 554, false},   {555, 975, 976, false},
        {1140, 1139, 0, true},   {1140, 1139, 600, true}, {1140, 1139, 1139, true}, {1140, 1139, 1439, true},
        {1320, 120, 1380, true}, {1320, 120, 60, true},   {1320, 120, 121, false},  {1320, 120, 1319, false},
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

// The slot's newest minute, 10:29, came with the rebuild. A live bar of that minute (the bar
// in progress at the stop, or closed by a trade) takes its place; a bar of an earlier minute,
// stamped by a clock behind the one the slot was filled by, is not written after it.
TEST_F(Store, ALiveBarOfAStoredMinuteTakesItsPlaceAndAnEarlierOneIsNotWritten) {
    struct Case {
        const char* name;
        bool atStop;
        int32_t minute;
        int32_t countAfter;
        float closeOfNewest;
    } cases[] = {
        {"the stop's bar of the stored minute", true, 629, 2, 11},
        {"the stop's bar of an earlier minute", true, 628, 2, 9},
        {"the stop's bar of the next minute", true, 630, 3, 11},
        {"a closed bar of the stored minute", false, 629, 2, 11},
        {"a closed bar of an earlier minute", false, 628, 2, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BarRecord held[2] = {{9, 9, 9, 50, g.tradingDay, 9, 628}, {10, 8, 9, 70, g.tradingDay, 9, 629}};
        ASSERT_EQ(WriteIntradayRecords(1, 1, held, 2), noErr);
        ASSERT_EQ(WriteIntradayRecords(1, 3, std::vector<BarRecord>(1).data(), 1), noErr);
        g.slotFirstRecord[1] = 1;
        g.slotRecordCount[1] = 2;
        e->minuteBar = BarRecord{12, 10.5f, 11, 30, g.tradingDay, 10.5f, c.minute};
        if (c.atStop) {
            ASSERT_EQ(UpdateIDOnStop(1, e), noErr);
        } else {
            e->last = 11;
            Trade(11.5f, 100, int16_t(c.minute + 1));
        }
        EXPECT_EQ(g.slotRecordCount[1], c.countAfter);
        const StoredBar newest = Stored(1, g.slotRecordCount[1]);
        EXPECT_FLOAT_EQ(newest.close, c.closeOfNewest);
        if (c.minute == 629) {  // the stored part of the minute came first
            EXPECT_FLOAT_EQ(newest.open, 9);
            EXPECT_FLOAT_EQ(newest.high, 12);
            EXPECT_FLOAT_EQ(newest.low, 8);
            EXPECT_FLOAT_EQ(newest.volume, 70);
        }
        for (int r = 2; r <= g.slotRecordCount[1]; ++r) EXPECT_GT(Stored(1, r).minute, Stored(1, r - 1).minute) << r;
    }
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
    for (int r = 1; r <= 4; ++r)  // the day before, held
        ASSERT_EQ(WriteIntradayRecords(1, r, std::vector<BarRecord>{{9, 9, 9, 1, 6999, 9, 955 + r}}.data(), 1), noErr);
    g.slotFirstRecord[1] = 1;
    g.slotRecordCount[1] = 4;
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

// The store's bytes after a rebuild or a live run, against an image made record by record by
// the documented layout: what writing each record at its own place leaves.
struct StoreImage {
    std::vector<uint8_t> bytes;
    static void PutU32(uint8_t* p, uint32_t v) {
        p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
    }
    static void PutF(uint8_t* p, float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        PutU32(p, u);
    }
    void Put(int slot, int record, const BarRecord& b) {
        const size_t at = size_t((int64_t(slot - 1) * 12000 + record) * 26);
        if (bytes.size() < at + 26) bytes.resize(at + 26, 0);
        uint8_t* p = bytes.data() + at;
        PutF(p, b.high), PutF(p + 4, b.low), PutF(p + 8, b.close), PutF(p + 12, b.volume);
        p[16] = uint8_t(uint16_t(b.date) >> 8), p[17] = uint8_t(b.date);
        PutF(p + 18, b.open);
        PutU32(p + 22, uint32_t(b.openInterest));
    }
};

BarRecord DayBar(int16_t date, int32_t minute, float base) {
    const float p = base + float(minute % 53) * 0.25f;
    return BarRecord{p + 0.5f, p - 0.5f, p, float(100 + minute), date, p - 0.25f, minute};
}

struct ImageStore : Store {
    StoreImage image;
    // The store's data part replaced by the image, reopened as the set-up leaves it.
    void Reopen() {
        FSClose(g.intradayFileRef);
        WriteBytes(storePath, image.bytes);
        ASSERT_EQ(FSpOpenDF(&g.intradayFileSpec, fsRdWrPerm, &g.intradayFileRef), noErr);
    }
    std::vector<uint8_t> Bytes() {
        FSFlushFile(g.intradayFileRef);
        return ReadBytes(storePath);
    }
};

TEST_F(ImageStore, ARebuildLeavesTheBytesOfItsRecordsWrittenOneByOne) {
    struct Case {
        const char* name;
        int32_t first, count;      // the slot's tables before
        int32_t held;              // records of earlier days (one a minute from 570 on)
        int32_t liveFrom, liveTo;  // today's minutes stored live, after them
        int32_t bars;              // the rebuild's bars, minutes 570..
        int32_t fileRecords;       // the data part's length, in records of slot 1 (0: two slots)
        OSErr result;
        int32_t countAfter;
    } cases[] = {
        {"an unused slot", 0, 0, 0, 0, -1, 406, 0, noErr, 406},
        {"a day after four", 1, 1624, 1624, 0, -1, 406, 0, noErr, 2030},
        {"live minutes past the rebuild", 1, 1640, 1624, 570, 585, 11, 0, noErr, 1640},
        {"the slot's end", 1, 11800, 11800, 0, -1, 406, 0, noErr, 12000},
        {"a store ending inside the slot", 1, 999, 999, 0, -1, 406, 1001, noErr, 1405},
        // The records a count claims past the file's end are empty: the day follows the last held.
        {"a count past the store's end", 1, 1500, 1000, 0, -1, 406, 1000, noErr, 1406},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image.bytes.assign(c.fileRecords ? size_t(c.fileRecords + 1) * 26 : size_t(2) * 12000 * 26, 0);
        const int16_t oldest = int16_t(g.tradingDay - 1 - (c.held - 1) / 406);  // the days held, in time order
        for (int32_t r = 1; r <= c.held; ++r)
            image.Put(1, r, DayBar(int16_t(oldest + (r - 1) / 406), 570 + (r - 1) % 406, 50));
        for (int32_t m = c.liveFrom; m <= c.liveTo; ++m)
            image.Put(1, c.held + 1 + m - c.liveFrom, DayBar(g.tradingDay, m, 70));
        if (!c.fileRecords) image.Put(2, 1, DayBar(g.tradingDay, 600, 90));  // the next slot's first record
        Reopen();
        g.slotFirstRecord[1] = c.first;
        g.slotRecordCount[1] = c.count;
        RebuildBlock* block = GetRebuildBlock(true);
        block->count = int16_t(c.bars);
        for (int k = 1; k <= c.bars; ++k) block->bars[k] = DayBar(g.tradingDay, 569 + k, 60);
        StoreImage want = image;
        if (c.result == noErr) {
            int32_t r = c.held + 1;
            for (int k = 1; k <= c.bars && r <= 12000; ++k) want.Put(1, r++, DayBar(g.tradingDay, 569 + k, 60));
            for (int32_t m = 570 + c.bars; m <= c.liveTo && r <= 12000; ++m)
                want.Put(1, r++, DayBar(g.tradingDay, m, 70));
        }
        EXPECT_EQ(UpdateFromRebuild(1, e), c.result);
        EXPECT_EQ(g.slotRecordCount[1], c.countAfter);
        EXPECT_EQ(block->count, 0);
        EXPECT_TRUE(Bytes() == want.bytes) << "the store's bytes differ from the records written one by one";
    }
}

// A live minute closed after a gap: the bar and its zero-volume copies, over page boundaries
// of the store, at the slot's end, and over a rebuilt record of the same minute.
TEST_F(ImageStore, ALiveBarAndItsGapLeaveTheBytesOfTheirRecordsWrittenOneByOne) {
    struct Case {
        const char* name;
        int32_t count;  // records held, the newest at minute 599 or 600
        int32_t newestMinute;
        int16_t tradeMinute;  // the trade that closes the 600 bar
        int32_t countAfter;
    } cases[] = {
        {"a gap over two pages", 1650, 599, 940, 1990},
        {"the slot's end", 11950, 599, 940, 12000},
        {"over the rebuilt minute", 1650, 600, 700, 1749},
        {"no gap", 1650, 599, 601, 1651},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image.bytes.assign(size_t(2) * 12000 * 26, 0);
        for (int32_t r = 1; r <= c.count; ++r)
            image.Put(1, r, DayBar(g.tradingDay, c.newestMinute - (c.count - r) % 30, 50));
        image.Put(2, 1, DayBar(g.tradingDay, 600, 90));
        Reopen();
        g.slotFirstRecord[1] = 1;
        g.slotRecordCount[1] = c.count;
        e->minuteBar = BarRecord{10.5f, 9.5f, 10.25f, 300, g.tradingDay, 10.0f, 600};
        BarRecord bar = e->minuteBar;
        int32_t r = c.count + 1;
        if (c.newestMinute == 600) {  // the stored part of the minute came first
            const BarRecord stored = DayBar(g.tradingDay, 600, 50);
            bar.open = stored.open;
            bar.high = std::max(bar.high, stored.high);
            bar.low = std::min(bar.low, stored.low);
            bar.volume = std::max(bar.volume, stored.volume);
            r = c.count;
        }
        StoreImage want = image;
        want.Put(1, r++, bar);
        bar.volume = 0;
        for (int32_t m = 601; m < c.tradeMinute && m <= 975 && r <= 12000; ++m) {
            bar.openInterest = m;
            want.Put(1, r++, bar);
        }
        Trade(11.0f, 10, c.tradeMinute);
        EXPECT_EQ(g.slotRecordCount[1], c.countAfter);
        EXPECT_TRUE(Bytes() == want.bytes) << "the store's bytes differ from the records written one by one";
    }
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
    constexpr int32_t kRecords = 1600;            // over ten page boundaries of the slot
    auto bar = [&](int32_t record, float base) {  // a minute each, in time order over four days
        const float p = base + float(record % 97);
        return BarRecord{
            p + 1, p - 1, p, base, int16_t(g.tradingDay - 3 + (record - 1) / 400), p, 555 + (record - 1) % 400};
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
            int16_t ref = 0;  // the program's open of the store, which finishes a killed write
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
        [&] { return NoJournalOnceClosed(); }, 20000);
}

// A day's rebuild, then a live bar with a long gap, written over and over, killed at random
// moments: each run crosses pages of the store, and none of its records is ever found half old,
// half new once the store is next opened.
TEST_F(Store, AKilledRebuildOrGapRunLeavesEveryRecordOldOrNewWhole) {
    constexpr int32_t kDayFrom = 1625, kDayTo = 2030, kGapFrom = 2101, kGapTo = 2400;
    auto dayBar = [&](int32_t record, float base) {
        const float p = base + float(record % 89);
        return BarRecord{p + 1, p - 1, p, base, g.tradingDay, p + 0.5f, 570 + record - kDayFrom};
    };
    auto gapBar = [&](int32_t record, float base) {
        return BarRecord{base + 2,
                         base - 2,
                         base,
                         record == kGapFrom ? base : 0.0f,
                         g.tradingDay,
                         base + 1,
                         600 + record - kGapFrom};
    };
    auto write = [&](int i) {
        const float base = i % 2 ? 200.0f : 100.0f;
        RebuildBlock* block = GetRebuildBlock(true);
        block->count = int16_t(kDayTo - kDayFrom + 1);
        for (int32_t r = kDayFrom; r <= kDayTo; ++r) block->bars[r - kDayFrom + 1] = dayBar(r, base);
        g.slotFirstRecord[1] = 1;
        g.slotRecordCount[1] = kDayFrom - 1;
        UpdateFromRebuild(1, e);
        g.slotRecordCount[1] = kGapFrom - 1;
        e->minuteBar = gapBar(kGapFrom, base);
        e->last = 1;
        e->tradeSize = 1;
        e->lastTradeMinute = int16_t(600 + kGapTo - kGapFrom + 1);
        UpdateIDFile(1, e);
    };
    std::vector<BarRecord> held;  // the four days before, which the day follows
    for (int32_t r = 1; r < kDayFrom; ++r)
        held.push_back(DayBar(int16_t(g.tradingDay - 4 + (r - 1) / 406), 570 + (r - 1) % 406, 30));
    ASSERT_EQ(WriteIntradayRecords(1, 1, held.data(), int32_t(held.size())), noErr);
    write(0);
    killtest::KillWhileWriting(
        write,
        [&] {
            int16_t ref = 0;  // the program's open of the store, which finishes a killed write
            if (FSpOpenDF(&g.intradayFileSpec, fsRdPerm, &ref) != noErr) return false;
            FSClose(ref);
            auto same = [](const StoredBar& s, const BarRecord& want) {
                return s.high == want.high && s.low == want.low && s.close == want.close && s.volume == want.volume &&
                       s.open == want.open && s.date == want.date && s.minute == want.openInterest;
            };
            for (int32_t r = kDayFrom; r <= kGapTo; ++r) {
                const StoredBar s = ReadStored(storePath, 1, r);
                if (r > kDayTo && r < kGapFrom) {
                    if (s.date != 0) return false;
                    continue;
                }
                const float base = r <= kDayTo ? s.volume : s.close;
                if (base != 100.0f && base != 200.0f) return false;
                if (!same(s, r <= kDayTo ? dayBar(r, base) : gapBar(r, base))) return false;
            }
            return true;
        },
        [&] { return NoJournalOnceClosed(); }, 20000);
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
    for (auto [qty, date, taken] : {std::tuple{50.0f, g.tradingDay, true},
                                    {0.0f, g.tradingDay, false},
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
