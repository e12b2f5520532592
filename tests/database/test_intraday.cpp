// The intraday store: a new store's size and tables, the rebuild carrying records by name,
// n-minute bar ends, the day start, and edits written back only to used slots.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <map>

#include "records/barblock.h"
#include "database/datafile.h"
#include "database/intraday.h"
#include "database/listfile.h"
#include "foundation/fileutil.h"
#include "foundation/resfile.h"
#include "platform/appledouble.h"
#include "platform/resources.h"
#include "platform/files.h"
#include "tests/database/list_fixture.h"

using namespace listtest;

class IntradayTest : public ::testing::Test {
  protected:
    ScratchHome home;
    MainList main;
    void SetUp() override {
        PinGlobals();
        ResetListServices();
        g.intradayFileRef = -1;
        g.modifierMode = 0;
        g.sessionTimes[0] = 570;
        g.sessionTimes[1] = 960;
        g.sessionTimes[2] = 570;
        g.sessionTimes[3] = 960;
        g.nowMinute = 600;
        FSSpec folder = Spec(home, "x");
        PathNameFromDirID(folder.vRefNum, folder.parID, g.appFolderPath);
        for (int i = 1; i <= 3; ++i) SetP(main.block->entries[i].name, "Sec" + std::to_string(i));
        main.block->entryCount = 3;
    }
    void TearDown() override {
        if (g.intradayFileRef != -1) FSClose(g.intradayFileRef);
        g.intradayFileRef = -1;
    }
};

TEST_F(IntradayTest, NewStoreForThreeSecurities) {
    ASSERT_EQ(SetUpIntraDayFile(nullptr, nullptr), errFullUpdateDue);
    EXPECT_EQ(ReadBytes(home.Path("Intraday1")).size(), 936000u);
    EXPECT_EQ(main.block->entries[2].slot, 2);
    EXPECT_EQ(g.slotToRow[3], 3);
    EXPECT_EQ(g.updateIndex, 3);
    EXPECT_NE(g.intradayFileRef, -1);
}

TEST_F(IntradayTest, RebuildFollowsNamesAndReplacesTheStoreWhole) {
    ASSERT_EQ(SetUpIntraDayFile(nullptr, nullptr), errFullUpdateDue);
    // Two records for Sec3 in slot 3, then the list order changes.
    BarRecord r1{10, 9, 9.5f, 100, 6999, 9.2f, 600}, r2{11, 9, 10.5f, 50, 6999, 9.6f, 601};
    uint8_t raw[26];
    for (int k = 0; k < 2; ++k) {
        PackBar(k ? r2 : r1, raw);
        ASSERT_EQ(SetFPos(g.intradayFileRef, fsFromStart, IntradayRecordOffset(3, k + 1)), noErr);
        int32_t n = 26;
        ASSERT_EQ(FSWrite(g.intradayFileRef, &n, raw), noErr);
    }
    g.slotFirstRecord[3] = 1;
    g.slotRecordCount[3] = 2;
    // The stop routine saves the tables into the store's resource part.
    int16_t res = KWOpenResFile(g.intradayFileSpec);
    uint8_t table[4000] = {0};
    PutU32BE(table + 12, 1);
    SaveArray(res, FOUR_CC("GNRL"), 128, table, 4000);
    PutU32BE(table + 12, 2);
    SaveArray(res, FOUR_CC("GNRL"), 129, table, 4000);
    CloseResFile(res);
    FSClose(g.intradayFileRef);
    g.intradayFileRef = -1;
    std::swap(main.block->entries[1], main.block->entries[3]);  // Sec3 is now row 1
    SetP(main.block->entries[2].name, "NewOne");
    OSErr result = SetUpIntraDayFile(nullptr, nullptr);
    EXPECT_TRUE(result == errNotAvailable || result == errFullUpdateDue || result == noErr);
    EXPECT_EQ(g.slotRecordCount[1], 2);
    EXPECT_EQ(g.slotRecordCount[2], 0);
    EXPECT_EQ(main.block->entries[1].lastIntradayMinute, 601);
    std::vector<BarRecord> recs;
    ASSERT_EQ(ReadIntradaySlot(1, &recs), noErr);
    EXPECT_FLOAT_EQ(recs[1].close, 10.5f);
    EXPECT_FALSE(std::filesystem::exists(home.Path("Intraday Temp")));
}

// The start takes a slot's minutes from the data part, not from the tables a session saves
// now and then: a killed session leaves its records past what the tables say (or the tables
// calling the slot unused), and the tables may claim records the data part does not hold. Every
// record that holds a minute is kept, in time order, each minute once (the later record of a
// minute held twice), wherever an older run left it; records that hold no minute are dropped,
// and what follows the minutes is cleared in the rebuilt store, so no later reading takes it
// for records. The 12,000 records of the last slot fit in a store of its slots' length.
TEST_F(IntradayTest, TheStartKeepsEveryMinuteOfASlotsDataPartInTimeOrder) {
    auto at = [](int16_t date, int32_t minute, float close = 9.5f) {
        return BarRecord{10, 9, close, 100, date, 9.2f, minute};
    };
    BarRecord noise = at(6999, 600), nan = at(6999, 573);
    noise.openInterest = 0x41424344;  // no minute of a day
    nan.high = std::numeric_limits<float>::quiet_NaN();
    using Minute = std::pair<int16_t, int32_t>;
    struct Case {
        const char* what;
        std::vector<BarRecord> records;  // slot 3 (Sec3) from record 1
        int32_t first, count;            // what the tables say
        std::vector<Minute> kept;        // the minutes the start keeps, in order
    } cases[] = {
        {"tables saved before the last three records",
         {at(6998, 959), at(6999, 570), at(6999, 571), at(6999, 572)},
         1,
         1,
         {{6998, 959}, {6999, 570}, {6999, 571}, {6999, 572}}},
        {"tables saved before the slot's first record",
         {at(6999, 570), at(6999, 571)},
         0,
         0,
         {{6999, 570}, {6999, 571}}},
        {"tables ahead of a zeroed data part", {}, 1, 5, {}},
        {"a minute held twice is kept once",
         {at(6999, 570), at(6999, 571), at(6999, 571, 7.5f), at(6999, 572)},
         1,
         4,
         {{6999, 570}, {6999, 571}, {6999, 572}}},
        {"an earlier minute takes its place in time",
         {at(6999, 570), at(6999, 575), at(6999, 572)},
         1,
         3,
         {{6999, 570}, {6999, 572}, {6999, 575}}},
        {"a slot's first minute written over with its last",
         {at(6999, 959), at(6998, 571), at(6998, 572), at(6999, 958), at(6999, 959)},
         1,
         5,
         {{6998, 571}, {6998, 572}, {6999, 958}, {6999, 959}}},
        {"records that hold no minute, before and among the minutes",
         {noise, at(6999, 571), nan, BarRecord{}, at(6999, 574)},
         1,
         5,
         {{6999, 571}, {6999, 574}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(home.Path("Intraday1"));
        std::filesystem::remove(home.Path("._Intraday1"));
        for (int i = 1; i <= 3; ++i) SetP(main.block->entries[i].name, "Sec" + std::to_string(i));
        ASSERT_EQ(SetUpIntraDayFile(nullptr, nullptr), errFullUpdateDue);
        if (!c.records.empty())
            ASSERT_EQ(WriteIntradayRecords(3, 1, c.records.data(), int32_t(c.records.size())), noErr);
        g.slotFirstRecord[3] = c.first;
        g.slotRecordCount[3] = c.count;
        ASSERT_EQ(CloseIntradayStore(), noErr);
        std::swap(main.block->entries[1], main.block->entries[3]);  // Sec3 is now row 1, slot 1
        (void)SetUpIntraDayFile(nullptr, nullptr);
        const int32_t found = int32_t(c.kept.size());
        EXPECT_EQ(g.slotRecordCount[1], found);
        EXPECT_EQ(g.slotFirstRecord[1], found ? 1 : 0);
        const SecurityRec& e = main.block->entries[1];
        EXPECT_EQ(e.lastIntradayDate, found ? c.kept.back().first : 0);
        if (found) EXPECT_EQ(e.lastIntradayMinute, c.kept.back().second);
        EXPECT_EQ(ReadBytes(home.Path("Intraday1")).size(), 936000u) << "the store grew past its three slots";
        std::vector<BarRecord> recs;
        ASSERT_EQ(ReadIntradaySlot(1, &recs), noErr);
        std::vector<Minute> stored;
        for (int32_t r = 0; r < found; ++r) stored.push_back({recs[size_t(r)].date, recs[size_t(r)].openInterest});
        EXPECT_EQ(stored, c.kept);
        if (std::string(c.what) == "a minute held twice is kept once") EXPECT_FLOAT_EQ(recs[1].close, 7.5f);
        for (size_t r = size_t(found); r < recs.size(); ++r)
            ASSERT_EQ(recs[r].date, 0) << "record " << r + 1 << " left after the slot's records";
        FSClose(g.intradayFileRef);
        g.intradayFileRef = -1;
    }
}

// A list read while the feed is stopped (the next run's start) finds its securities' slots by
// the names the store keeps, whatever order the list has since, and reads their minutes
// without a session; a security the store does not name has none.
// A list that holds a security twice: each of its rows keeps its own slot's minutes through the
// next start, the first row the first slot of the name, the second row the second.
TEST_F(IntradayTest, ARebuildKeepsBothSlotsOfANameTheListHoldsTwice) {
    SetP(main.block->entries[3].name, "Sec1");
    ASSERT_EQ(SetUpIntraDayFile(nullptr, nullptr), errFullUpdateDue);
    const BarRecord first{10, 9, 9.5f, 100, 6999, 9.2f, 600}, second{11, 9, 10.5f, 50, 6999, 9.6f, 640};
    ASSERT_EQ(WriteIntradayRecords(1, 1, &first, 1), noErr);
    ASSERT_EQ(WriteIntradayRecords(3, 1, &second, 1), noErr);
    for (int s : {1, 3}) g.slotFirstRecord[s] = g.slotRecordCount[s] = 1;
    ASSERT_EQ(CloseIntradayStore(), noErr);  // the stop saves the tables
    (void)SetUpIntraDayFile(nullptr, nullptr);
    for (const auto& [row, minute] : std::map<int, int32_t>{{1, 600}, {3, 640}}) {
        const int32_t slot = main.block->entries[row].slot;
        std::vector<BarRecord> recs;
        ASSERT_EQ(ReadIntradaySlot(slot, &recs), noErr);
        EXPECT_EQ(g.slotRecordCount[slot], 1) << "row " << row;
        EXPECT_EQ(recs[0].openInterest, minute) << "row " << row;
    }
}

TEST_F(IntradayTest, AListReadAfterASessionFindsItsSlotsByName) {
    ASSERT_EQ(SetUpIntraDayFile(nullptr, nullptr), errFullUpdateDue);
    BarRecord r1{10, 9, 9.5f, 100, 6999, 9.2f, 600}, r2{11, 9, 10.5f, 50, 6999, 9.6f, 601};
    ASSERT_EQ(WriteIntradayRecords(3, 1, &r1, 1), noErr);
    ASSERT_EQ(WriteIntradayRecords(3, 2, &r2, 1), noErr);
    g.slotFirstRecord[3] = 1;
    g.slotRecordCount[3] = 2;
    ASSERT_EQ(CloseIntradayStore(), noErr);  // the stop saves the tables
    // The next run: nothing in memory, the list in another order and one security new.
    std::memset(g.slotFirstRecord, 0, sizeof g.slotFirstRecord);
    std::memset(g.slotRecordCount, 0, sizeof g.slotRecordCount);
    g.intradayFileSpec = FSSpec{};
    for (int i = 1; i <= 3; ++i) main.block->entries[i].slot = 0;
    std::swap(main.block->entries[1], main.block->entries[3]);  // Sec3 is now row 1
    SetP(main.block->entries[2].name, "NewOne");
    const FSSpec list = Spec(home, "A List");
    g.feedConnected = 1;
    EXPECT_EQ(LoadStoredSlots(list, main.block.get()), noErr);
    EXPECT_EQ(main.block->entries[1].slot, 0) << "a session's slots are the set-up's to give";
    g.feedConnected = 0;
    EXPECT_EQ(LoadStoredSlots(list, main.block.get()), noErr);
    EXPECT_EQ(main.block->entries[1].slot, 3);
    EXPECT_EQ(g.slotToRow[3], 1);
    EXPECT_EQ(main.block->entries[3].slot, 1);
    EXPECT_EQ(g.slotToRow[1], 3);
    EXPECT_EQ(main.block->entries[2].slot, 0);
    EXPECT_EQ(g.slotRecordCount[3], 2);
    ASSERT_EQ(g.intradayFileRef, -1);
    EXPECT_TRUE(IntradayStoreKnown());
    std::vector<BarRecord> recs;
    ASSERT_EQ(ReadIntradaySlot(3, &recs), noErr);
    EXPECT_FLOAT_EQ(recs[1].close, 10.5f);
    // A list in a folder without a store keeps no slot of the last one.
    std::filesystem::create_directories(home.Path("Other"));
    EXPECT_EQ(LoadStoredSlots(Spec(home, "Other/B List"), main.block.get()), noErr) << "no store";
    EXPECT_EQ(main.block->entries[1].slot, 0);
    EXPECT_EQ(g.slotRecordCount[3], 0);
    EXPECT_FALSE(IntradayStoreKnown());
}

namespace {
int gRewrites = 0;  // safe rewrites put in place
}  // namespace

// The set-up writes a name and a tick ring per slot and the two tables: a new store and a
// rebuild put their files in place in as many rewrites for 60 securities as for 3, the names
// and tables all there (a rewrite a write stalled a live start for seconds on a busy disk).
TEST_F(IntradayTest, ANewStoreAndARebuildRewriteAsOftenForAnyLengthOfList) {
    KWSetSafeWriteHook([](int step) { gRewrites += step == 3; });
    std::map<int16_t, std::vector<int>> rewrites;  // by list length: new store, rebuild
    for (int16_t n : {3, 60}) {
        for (int i = 1; i <= n; ++i) SetP(main.block->entries[i].name, "Sec" + std::to_string(i));
        main.block->entryCount = n;
        std::filesystem::remove(home.Path("Intraday1"));
        std::filesystem::remove(home.Path("._Intraday1"));
        for (int pass = 0; pass < 2; ++pass) {
            gRewrites = 0;
            const OSErr result = SetUpIntraDayFile(nullptr, nullptr);
            EXPECT_TRUE(result == errNotAvailable || result == errFullUpdateDue || result == noErr) << n;
            rewrites[n].push_back(gRewrites);
            FSClose(g.intradayFileRef);
            g.intradayFileRef = -1;
            const int16_t res = KWOpenResFile(g.intradayFileSpec);
            ASSERT_NE(res, kNoResFile);
            Str255 name;
            LoadAnyString(res, n, name);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Sec" + std::to_string(n));
            uint8_t table[4000];
            EXPECT_EQ(LoadArray(res, FOUR_CC("GNRL"), sizeof table, 129, table), noErr) << n;
            CloseResFile(res);
        }
    }
    KWSetSafeWriteHook(nullptr);
    EXPECT_EQ(rewrites[60], rewrites[3]);
}

TEST_F(IntradayTest, BarEndsFollowTheBarLength) {
    std::vector<BarRecord> recs;
    for (int m = 571; m <= 620; ++m) recs.push_back(BarRecord{1, 1, 1, 10, 7000, 1, m});
    auto bars = std::make_unique<BarBlock>();
    // A bar ending at E holds the minutes E - n .. E - 1. The records begin at 9:31, inside the
    // first period (ending 585, 574 or 575), which merges into the work entry 0 as it is not
    // whole; the shown bars end one bar length apart after it.
    struct Case {
        int16_t n;
        std::vector<int32_t> ends;
    } cases[] = {{15, {600, 615, 630}}, {7, {581, 588, 595}}, {5, {580, 585, 590}}};
    for (const Case& c : cases) {
        int16_t b = BuildMinuteBars(recs, int32_t(recs.size()), c.n, bars.get());
        ASSERT_GE(b, int16_t(c.ends.size())) << c.n;
        for (size_t i = 0; i < c.ends.size(); ++i) EXPECT_EQ(bars->openInterest[i + 1], c.ends[i]) << c.n;
    }
}

// The same records under a chart window across midnight (19:00 to 18:59, a whole local day
// on a clock five hours ahead) give the bars the plain window gives, with the same ends.
TEST_F(IntradayTest, AChartWindowAcrossMidnightBuildsTheSameBars) {
    std::vector<BarRecord> recs;
    for (int m = 571; m <= 620; ++m) recs.push_back(BarRecord{float(m), 1, float(m), 10, 7000, 1, m});
    auto plain = std::make_unique<BarBlock>(), crossing = std::make_unique<BarBlock>();
    const int16_t saved[4] = {g.sessionTimes[0], g.sessionTimes[1], g.sessionTimes[2], g.sessionTimes[3]};
    for (int16_t n : {1, 5, 15}) {
        g.sessionTimes[2] = 570, g.sessionTimes[3] = 960;
        int16_t a = BuildMinuteBars(recs, int32_t(recs.size()), n, plain.get());
        g.sessionTimes[2] = 1140, g.sessionTimes[3] = 1139;
        int16_t b = BuildMinuteBars(recs, int32_t(recs.size()), n, crossing.get());
        ASSERT_GT(a, 0) << n;
        ASSERT_EQ(b, a) << n;
        for (int i = 1; i <= a; ++i) {
            EXPECT_EQ(crossing->openInterest[i], plain->openInterest[i]) << n << " bar " << i;
            EXPECT_FLOAT_EQ(crossing->close[i], plain->close[i]) << n << " bar " << i;
        }
    }
    std::copy(saved, saved + 4, g.sessionTimes);
}

TEST_F(IntradayTest, BuildingNeverPassesTheBlock) {
    std::vector<BarRecord> recs;
    for (int d = 0; d < 12; ++d)
        for (int m = 570; m < 960 && recs.size() < 12000; ++m)
            recs.push_back(BarRecord{1, 1, 1, 2e6f, int16_t(6900 + d), 1, m});
    auto bars = std::make_unique<BarBlock>();
    int16_t b = BuildMinuteBars(recs, int32_t(recs.size()), 1, bars.get());
    EXPECT_LE(b, kMaxChartBars);
    EXPECT_EQ(bars->volume[b], 2000000);  // a minute of two million counts whole, as an index's do
}

TEST_F(IntradayTest, UnusedSlotIsNeitherWrittenNorMarked) {
    ASSERT_EQ(SetUpIntraDayFile(nullptr, nullptr), errFullUpdateDue);
    auto bars = std::make_unique<BarBlock>();
    KWWindowRec chart{};
    chart.bars = bars.get();
    chart.lastBar = 5;
    chart.intradaySlot = 2;
    g.slotFirstRecord[2] = 0;
    auto before = ReadBytes(home.Path("Intraday1"));
    WriteIDRecord(&chart, 3);
    EXPECT_EQ(g.slotFirstRecord[2], 0);
    EXPECT_EQ(g.slotRecordCount[2], 0);
    FSFlushFile(g.intradayFileRef);
    EXPECT_EQ(ReadBytes(home.Path("Intraday1")), before);
}

// An edited n-minute bar goes to its own last minute in the store (the 9:35 bar's is 9:34),
// the newest bar too while the feed is stopped; no other minute changes.
TEST_F(IntradayTest, AnEditedBarIsWrittenToItsLastMinute) {
    ASSERT_EQ(SetUpIntraDayFile(nullptr, nullptr), errFullUpdateDue);
    std::vector<BarRecord> minutes;
    for (int m = 570; m < 580; ++m) minutes.push_back(BarRecord{11, 9, 10, 100, 7000, 10, m});
    ASSERT_EQ(WriteIntradayRecords(2, 1, minutes.data(), int32_t(minutes.size())), noErr);
    g.slotFirstRecord[2] = 1, g.slotRecordCount[2] = 10;
    g.quoteMonitorOn = 0;
    auto bars = std::make_unique<BarBlock>();
    KWWindowRec chart{};
    chart.bars = bars.get();
    chart.minutesPerBar = 5;
    chart.intradaySlot = 2;
    ASSERT_EQ(BuildMinuteBars(minutes, 10, 5, bars.get()), 2);
    chart.lastBar = 2;
    bars->close[1] = 10.5f, bars->close[2] = 9.5f;
    WriteIDRecord(&chart, 1);
    WriteIDRecord(&chart, 2);
    std::vector<BarRecord> stored;
    ASSERT_EQ(ReadIntradaySlot(2, &stored), noErr);
    for (int r = 0; r < 10; ++r) {
        const float want = r == 4 ? 10.5f : r == 9 ? 9.5f : 10.0f;
        EXPECT_FLOAT_EQ(stored[size_t(r)].close, want) << "minute " << stored[size_t(r)].openInterest;
    }
}

TEST_F(IntradayTest, ListCutToTheConnectedLimitTellsTheUser) {
    static int messages;
    messages = 0;
    gListServices.stopAlert = [](ConstStr255Param) { ++messages; };
    for (int i = 4; i <= 600; ++i) SetP(main.block->entries[i].name, "S" + std::to_string(i));
    main.block->entryCount = 600;
    EXPECT_EQ(SetUpIntraDayFile(nullptr, nullptr), errFullUpdateDue);
    EXPECT_EQ(main.block->entryCount, 500);
    EXPECT_EQ(messages, 1);
}

// Stored slot counts are outside input: one near 2^31 is taken as a full slot, never an
// overflow, and the rebuild still carries the slot by name.
TEST_F(IntradayTest, HugeStoredCountIsNoOverflow) {
    ASSERT_EQ(SetUpIntraDayFile(nullptr, nullptr), errFullUpdateDue);
    int16_t res = KWOpenResFile(g.intradayFileSpec);
    uint8_t table[4000] = {0};
    PutU32BE(table + 8, 1);
    SaveArray(res, FOUR_CC("GNRL"), 128, table, 4000);
    PutU32BE(table + 8, 0x7FFFFFF0u);
    SaveArray(res, FOUR_CC("GNRL"), 129, table, 4000);
    CloseResFile(res);
    FSClose(g.intradayFileRef);
    g.intradayFileRef = -1;
    g.sessionTimes[1] = 560;  // a session that wraps past midnight shifts by most of a day
    OSErr result = SetUpIntraDayFile(nullptr, nullptr);
    EXPECT_TRUE(result == errNotAvailable || result == errFullUpdateDue || result == noErr) << result;
    EXPECT_GE(g.slotRecordCount[2], 0);
    EXPECT_LE(g.slotRecordCount[2], kSlotRecords);
}

TEST_F(IntradayTest, AListCutForTheSessionIsNotSavedWithoutAsking) {
    for (int i = 1; i <= 501; ++i) SetP(main.block->entries[i].name, "Sec" + std::to_string(i));
    main.block->entryCount = 501;
    main.rec->modified = 0;
    SetUpIntraDayFile(nullptr, nullptr);
    EXPECT_EQ(main.block->entryCount, 500);
    EXPECT_EQ(main.rec->modified, 1);
}
