// The trade list stored back: closed trades as 'trdu' from 128, leftovers removed, the open
// position and the results in 'GNRL' 103 and 104, a stop on the wrong side cleared.
#include <gtest/gtest.h>

#include <memory>

#include "database/editchanges.h"
#include "foundation/resfile.h"
#include "platform/resources.h"
#include "records/resourceids.h"
#include "records/traderec.h"
#include "records/windowrec.h"
#include "tests/database/datafile_fixture.h"

namespace {
using namespace dftest;

// An 80-byte block, zero but for the stop, which sits at offset 24 as a big-endian float, the same
// place the stop test reads it back from.
std::vector<uint8_t> Prices104(float stop) {
    std::vector<uint8_t> v(80, 0);
    PutF32BE(v.data() + 24, stop);
    return v;
}

// A chart over a scratch data file and sidecar. The chart owns the trades that Add links to it,
// and the destructor frees them while the chart is still alive, since members go only after its
// body has run.
struct Trades {
    ScratchHome home;
    std::unique_ptr<KWWindowRec> chart{new KWWindowRec{}};
    explicit Trades(float stop) {
        PinGlobals();
        WriteBytes(home.Path("Alpha"), Header(0, 0.01f, 0.01f, 2, 1, 1, 0));
        // The ids leave a gap on purpose: storing two closed trades has to overwrite 128, create
        // 129 and remove 130.
        WriteSidecar(home, "Alpha",
                     {{"GNRL", 104, nullptr, 0, Prices104(stop)},
                      {"trdu", 128, nullptr, 0, std::vector<uint8_t>(38, 1)},
                      {"trdu", 130, nullptr, 0, std::vector<uint8_t>(38, 2)}});
        chart->fileSpec = Spec(home, "Alpha");
        // Separates closed from open below: trades leaving on 60 or 80 are stored as closed, one
        // leaving on 120, past this date, as the open position.
        chart->lastFileDate = 100;
    }
    ~Trades() {
        DisposeTradeList(chart->tradeList);
        delete[] chart->orderBlock;
    }
    void Add(int32_t qty, int16_t state, int16_t in, double entry, double exit, int16_t out) {
        // Walking the links rather than the nodes lets an empty list need no special case.
        // Appending keeps the order of the calls, which the ids from 128 on follow.
        TradeRecord** end = &chart->tradeList;
        while (*end) end = &(*end)->next;
        *end = new TradeRecord{qty, state, in, entry, exit, out, 0.0, nullptr};
    }
};

TEST(TradeList, ClosedTradesResultsAndTheOpenPosition) {
    Trades t(0.0f);
    // The long gains (12 - 10) * 100 = 200 and the short loses (22 - 20) * 50 = 100, which leaves
    // the 100 expected at offset 12 of block 104.
    t.Add(100, kTradeLong, 50, 10, 12, 60);
    t.Add(50, kTradeShort, 70, 20, 22, 80);
    t.Add(10, kTradeLong, 90, 15, 18, 120);
    ASSERT_EQ(GetPTTEditChanges(t.chart.get()), noErr);
    int16_t ref = KWOpenResFile(t.chart->fileSpec);
    ASSERT_NE(ref, kNoResFile);
    EXPECT_EQ(Count1Resources(kTradeType), 2);
    uint8_t trade[38];
    ASSERT_EQ(LoadArray(ref, kTradeType, 38, 128, trade), noErr);
    EXPECT_EQ(GetI32BE(trade), 100);
    ASSERT_EQ(LoadArray(ref, kTradeType, 38, 129, trade), noErr);
    EXPECT_EQ(GetI16BE(trade + 4), kTradeShort);
    EXPECT_NE(LoadArray(ref, kTradeType, 38, 130, trade), noErr);
    uint8_t s103[40], s104[80];
    ASSERT_EQ(LoadArray(ref, kGNRLType, 40, 103, s103), noErr);
    ASSERT_EQ(LoadArray(ref, kGNRLType, 80, 104, s104), noErr);
    CloseResFile(ref);
    EXPECT_EQ(GetI16BE(s103 + 2), kTradeLong);
    EXPECT_EQ(GetI16BE(s103 + 4), 90);
    EXPECT_EQ(GetI16BE(s103 + 10), kNoPosition);
    EXPECT_EQ(GetI16BE(s103 + 12), 1);
    EXPECT_EQ(GetI16BE(s103 + 14), 1);
    EXPECT_EQ(GetI16BE(s103 + 18), 120);
    // Entry and exit price of the open trade, not of a closed one.
    EXPECT_FLOAT_EQ(GetF32BE(s104 + 0), 15.0f);
    EXPECT_FLOAT_EQ(GetF32BE(s104 + 12), 100.0f);
    EXPECT_FLOAT_EQ(GetF32BE(s104 + 20), 18.0f);
}

TEST(TradeList, AStopAtOrAboveALongEntryIsCleared) {
    // Against an entry at 10, the stop at 11 comes back as 0 and the one at 9 is kept.
    for (float stop : {11.0f, 9.0f}) {
        Trades t(stop);
        t.Add(10, kTradeLong, 90, 10, 14, 120);
        ASSERT_EQ(GetPTTEditChanges(t.chart.get()), noErr);
        int16_t ref = KWOpenResFile(t.chart->fileSpec);
        uint8_t s104[80];
        ASSERT_EQ(LoadArray(ref, kGNRLType, 80, 104, s104), noErr);
        CloseResFile(ref);
        EXPECT_FLOAT_EQ(GetF32BE(s104 + 24), stop > 10 ? 0.0f : stop);
    }
}

// Closed trades alone leave the open position and pending order the file holds; a list
// with an open trade replaces them.
TEST(TradeList, ClosedTradesAloneKeepTheOpenPosition) {
    for (bool withOpen : {false, true}) {
        Trades t(0.0f);
        uint8_t held[40] = {};
        // Both values differ from what the open trade below stores, long and no position, so a
        // kept field can't pass for a replaced one.
        PutU16BE(held + 2, kTradeShort);
        PutU16BE(held + 10, kTradeLong);
        int16_t ref = KWOpenResFile(t.chart->fileSpec);
        ASSERT_EQ(SaveArray(ref, kGNRLType, 103, held, 40), noErr);
        CloseResFile(ref);
        t.Add(100, kTradeLong, 50, 10, 12, 60);
        if (withOpen) t.Add(10, kTradeLong, 90, 15, 18, 120);
        ASSERT_EQ(GetPTTEditChanges(t.chart.get()), noErr);
        ref = KWOpenResFile(t.chart->fileSpec);
        uint8_t s103[40];
        ASSERT_EQ(LoadArray(ref, kGNRLType, 40, 103, s103), noErr);
        CloseResFile(ref);
        EXPECT_EQ(GetI16BE(s103 + 2), withOpen ? kTradeLong : kTradeShort) << withOpen;
        EXPECT_EQ(GetI16BE(s103 + 10), withOpen ? kNoPosition : kTradeLong) << withOpen;
        // The held block has 0 here, so the count is refreshed even when the position beside it is
        // kept.
        EXPECT_EQ(GetI16BE(s103 + 12), 1) << "the closed trade counted";
    }
}

TEST(TradeList, NoResourcePartIs1044) {
    // A zeroed chart names no file, and even with no trades to store the call must report that
    // instead of noErr.
    KWWindowRec chart{};
    EXPECT_EQ(GetPTTEditChanges(&chart), errResFileNotOpen);
}
}  // namespace
