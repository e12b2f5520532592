// Order entry through the portfolio manager's order-entry face: positions added to and opened
// with their exit orders, pending orders, closed trades and their statistics, the refusals,
// an unwritable file, damaged blocks, and what a restart reads back.
#include "database/listblock.h"
#include "tests/trading/trading_fixture.h"
#include "trading/orderentry.h"
#include "trading/portfolio.h"
#include "ui/errors.h"

namespace {
using namespace tradetest;

// Resource types of the stored data: GNRL carries the order, price and position blocks under fixed
// ids, trdu one closed trade per id from 128 up.
constexpr ResType kGNRL = FOUR_CC("GNRL"), kTrdu = FOUR_CC("trdu");

// The dialog and its window record stay null until the first LookUp opens them, so a test calls
// LookUp before it touches d or pm. Recording is then driven by LookUp, Fill and RecordOEChanges,
// in that order.
struct OrderEntry : TradingTest {
    DialogRef d = nullptr;
    KWWindowRec* pm = nullptr;
    void SetUp() override {
        TradingTest::SetUp();
        // Both day numbers start equal, so 699x dates are past, 7000 is today and 7001 or more is
        // the future. The recording tests choose their case by these distances.
        g.tradingDay = g.today = 7000;
    }
    // The order-entry face with the symbol typed and its field left.
    void LookUp(const std::string& symbol) {
        // Later calls reuse the open dialog and just change the symbol. A failed ASSERT here ends
        // this helper, not the test that called it.
        if (!g.pmDialog) {
            OpenPM();
            d = g.pmDialog;
            ASSERT_NE(d, nullptr);
            pm = GetKWWindowPtr(d);
            SetPopUp(d, kPMFaceItem, kPMEntryFace);
            HandlePManager(kPMFaceItem);
            ASSERT_EQ(pm->tickMode, kPMEntryFace);
        }
        // Setting the text alone looks nothing up; the symbol-left item has to be handled
        // afterwards. That step also proposes quantity and dates, so Fill must come after LookUp
        // or its values would be overwritten.
        SetItem(d, kOESymbolItem, symbol);
        HandlePManager(kPMSymbolLeft);
    }
    // Overwrites what LookUp proposed. Side 1 is buy or long, 2 is sell or short. A day of 0
    // blanks its date field, which is how a test enters an order without an objective date.
    void Fill(int16_t side, const std::string& qty, const std::string& price, int16_t entryDay, int16_t objectiveDay,
              const std::string& objective = "", const std::string& stop = "") {
        SetPopUp(d, kOEDirectionItem, side);
        SetItem(d, kOEQuantityItem, qty);
        SetItem(d, kOEEntryPriceItem, price);
        SetItem(d, kOEEntryDateItem, entryDay ? DateText(entryDay) : "");
        SetItem(d, kOEObjectiveDateItem, objectiveDay ? DateText(objectiveDay) : "");
        SetItem(d, kOEObjectiveItem, objective);
        SetItem(d, kOEStopItem, stop);
        SetItem(d, kOEAmountItem, "");
    }
    // Builds a block of big-endian 16-bit words, zero where nothing is given. The key is a word
    // index, so key 9 lands at byte 18. The default 40 bytes hold words 0 to 19; a smaller size
    // makes a cut block, and keys must then stay below bytes / 2, as nothing checks them.
    static std::vector<uint8_t> Words(std::initializer_list<std::pair<int, int16_t>> set, size_t bytes = 40) {
        std::vector<uint8_t> b(bytes, 0);
        for (auto [k, v] : set) PutU16BE(b.data() + 2 * k, uint16_t(v));
        return b;
    }
    // Same idea for the price block: 80 bytes are floats 0 to 19, and key 4 lands at byte 16.
    static std::vector<uint8_t> Floats(std::initializer_list<std::pair<int, float>> set) {
        std::vector<uint8_t> b(80, 0);
        for (auto [k, v] : set) PutF32BE(b.data() + 4 * k, v);
        return b;
    }
};

// 100 at 10 plus 100 at 12 is 1,000 + 1,200 = 2,200 for 200 shares, an average of 11. The same
// side as the open position means adding, not closing.
TEST_F(OrderEntry, AddingToALongPositionAveragesItsPrice) {
    SecurityRec& e = Security(1, "ABC");
    e.positionSide = 1;
    e.positionQty = 100;
    e.positionPrice = 10;
    e.positionDate = 6990;
    // The position is set both in the entry and in its file, because looking the symbol up loads
    // the stored blocks. Word 0 is the quantity, word 1 the side and word 2 the opening day; float
    // 0 of block 104 is the price.
    Store(e.dataFile, kGNRL, 103, Words({{0, 100}, {1, 1}, {2, 6990}}));
    Store(e.dataFile, kGNRL, 104, Floats({{0, 10.0f}}));
    LookUp("abc");
    EXPECT_EQ(pm->auxIndex, 1);
    EXPECT_EQ(PopUp(d, kOEDirectionItem), 2) << "a position offers its closing side";
    EXPECT_EQ(ItemText(d, kOEQuantityItem), "100");
    Fill(1, "100", "12", 7000, 7007);
    ASSERT_EQ(RecordOEChanges(pm), 0);
    EXPECT_EQ(e.positionQty, 200);
    EXPECT_FLOAT_EQ(e.positionPrice, 11.0f);
    // The position record is 28 bytes, seven floats, with price at 2, quantity at 3 and side at 4;
    // even the whole numbers are stored as floats.
    auto position = Stored(e.dataFile, kGNRL, 1997);
    ASSERT_EQ(position.size(), 28u);
    EXPECT_FLOAT_EQ(Float(position, 2), 11.0f);
    EXPECT_FLOAT_EQ(Float(position, 3), 200.0f);
    EXPECT_FLOAT_EQ(Float(position, 4), 1.0f);
    EXPECT_TRUE(alerts.empty());
}

// An order quantity can exceed a signed 16-bit word, so the block keeps units in word 0 and
// thousands in word 10. The reader adds them up again: 0 + 40 * 1,000 = 40,000.
TEST_F(OrderEntry, AnEntryDatedTomorrowIsAPendingOrderAndLargeQuantitiesSplit) {
    // 32767 is the largest value that fits word 0, so it is not split; 1500 also stays in units
    // although it holds a full thousand. 40000 no longer fits and goes to the thousands word.
    const struct {
        int32_t qty;
        int16_t units, thousands;
    } rows[] = {{40000, 0, 40}, {32767, 32767, 0}, {1500, 1500, 0}};
    // One entry serves the three rows, so each recording must replace the pending order before it.
    // Adding up would give 72767 on the second row.
    SecurityRec& e = Security(1, "XYZ");
    for (const auto& r : rows) {
        LookUp("XYZ");
        Fill(1, std::to_string(r.qty), "5", 7001, 0);
        ASSERT_EQ(RecordOEChanges(pm), 0) << r.qty;
        auto o = Stored(e.dataFile, kGNRL, 103);
        ASSERT_EQ(o.size(), 40u);
        EXPECT_EQ(Word(o, 0), r.units) << r.qty;
        EXPECT_EQ(Word(o, 10), r.thousands) << r.qty;
        EXPECT_EQ(Word(o, 1), 3) << "pending";
        EXPECT_EQ(Word(o, 9), 7001);
        EXPECT_EQ(e.orderQty, r.qty);
        EXPECT_EQ(e.orderDate, 7001);
        EXPECT_EQ(e.orderType, 1);
        EXPECT_EQ(e.positionSide, 0) << "no position is opened";
        EXPECT_EQ(OEQuantity(pm->orderBlock), r.qty) << "reads back whole";
    }
}

// Entry and objective both before today mean that the trade is already over: it gets its own trdu
// record, and the running statistics in blocks 103 and 104 are updated.
TEST_F(OrderEntry, PastDatesWithAnObjectiveRecordClosedTradesAndTheirStatistics) {
    SecurityRec& e = Security(1, "ABC");
    Store(e.dataFile, kTrdu, 129, std::vector<uint8_t>(38, 0));  // 128 + 1 is taken: the next free id
    LookUp("ABC");
    Fill(1, "100", "20", 6990, 6995, "20");  // break-even: a win
    ASSERT_EQ(RecordOEChanges(pm), 0);
    // A trade takes 38 bytes: a 32-bit quantity at byte 0, the side at byte 4, the entry day at 6,
    // entry and exit prices as doubles at 8 and 16, and the exit day at 24. Word indexes count in
    // twos, the offsets given to Double in bytes.
    auto t = Stored(e.dataFile, kTrdu, 130);
    ASSERT_EQ(t.size(), 38u);
    EXPECT_EQ(GetI32BE(t.data()), 100);
    EXPECT_EQ(Word(t, 2), 1);
    EXPECT_EQ(Word(t, 3), 6990);
    EXPECT_DOUBLE_EQ(Double(t, 8), 20.0);
    EXPECT_DOUBLE_EQ(Double(t, 16), 20.0);
    EXPECT_EQ(Word(t, 12), 6995);
    EXPECT_EQ(GetI32BE(t.data() + 34), 0);
    // Word 6 counts wins and word 7 losses. (20 - 20) * 100 = 0 goes to the wins, so the boundary
    // is "not below zero". Word 1 is 3 with no position open, and word 0 has no quantity left.
    auto o = Stored(e.dataFile, kGNRL, 103);
    EXPECT_EQ(Word(o, 6), 1);
    EXPECT_EQ(Word(o, 7), 0);
    EXPECT_EQ(Word(o, 1), 3);
    EXPECT_EQ(Word(o, 0), 0);

    // A short of 100 from 50 to 40, chosen in the pop-up with no position open, earns 1,000.
    LookUp("ABC");
    // (50 - 40) * 100 = 1,000 on a sale first and purchase later. With no position open the side
    // comes from the pop-up; taken as a long, the same prices would lose 1,000.
    Fill(2, "100", "50", 6991, 6996, "40");
    ASSERT_EQ(RecordOEChanges(pm), 0);
    EXPECT_EQ(Word(Stored(e.dataFile, kTrdu, 131), 2), 2);
    // Float 3 is the running profit: 0 from the break-even trade plus 1,000.
    auto p = Stored(e.dataFile, kGNRL, 104);
    EXPECT_FLOAT_EQ(Float(p, 3), 1000.0f);
    EXPECT_FLOAT_EQ(Float(p, 7), 1000.0f);
    EXPECT_EQ(Word(Stored(e.dataFile, kGNRL, 103), 6), 2);

    // A loss of 300 from a long: counted as a loss, given back from the peak.
    LookUp("ABC");
    Fill(1, "100", "30", 6992, 6997, "27");
    ASSERT_EQ(RecordOEChanges(pm), 0);
    // The block is read again, since p still holds the state after the second trade. (27 - 30) *
    // 100 = -300 brings the running profit from 1,000 to 700; float 10 keeps the loss with its
    // sign, floats 11 and 12 hold 300 as a positive amount.
    p = Stored(e.dataFile, kGNRL, 104);
    EXPECT_FLOAT_EQ(Float(p, 3), 700.0f);
    EXPECT_FLOAT_EQ(Float(p, 10), -300.0f);
    EXPECT_FLOAT_EQ(Float(p, 11), 300.0f);
    EXPECT_FLOAT_EQ(Float(p, 12), 300.0f);
    EXPECT_EQ(Word(Stored(e.dataFile, kGNRL, 103), 7), 1);
    // Three trades of 100 were recorded without a position to take them from; plain subtraction
    // would have left -300 here.
    EXPECT_EQ(e.positionQty, 0) << "never below zero";
}

// With a position open, its own side and opening day go into the trade, whatever the pop-up says,
// and the position is then removed from the entry.
TEST_F(OrderEntry, ATradeClosingAPositionKeepsItsSideAndClearsIt) {
    SecurityRec& e = Security(1, "ABC");
    e.positionSide = 2;
    e.positionQty = 100;
    e.positionPrice = 50;
    e.positionDate = 6990;
    // A pending exit order goes with the position. It must be cleared along with it, or an order
    // would remain for shares no longer held.
    e.orderQty = 100;
    e.orderDate = 7000;
    Store(e.dataFile, kGNRL, 103, Words({{0, 100}, {1, 2}, {2, 6990}}));
    LookUp("ABC");
    // Closing today already counts as closed, so the objective day may equal 7000. As a short the
    // result is (50 - 40) * 100 = 1,000; had the pop-up won, it would be -1,000, so the profit
    // check below also catches a wrong side.
    Fill(1, "100", "50", 6990, 7000, "40");  // the pop-up says long; the position is short
    ASSERT_EQ(RecordOEChanges(pm), 0);
    // With no trade stored before, the first one gets id 128.
    auto t = Stored(e.dataFile, kTrdu, 128);
    ASSERT_EQ(t.size(), 38u);
    EXPECT_EQ(Word(t, 2), 2);
    EXPECT_EQ(Word(t, 3), 6990) << "the position's opening day";
    EXPECT_FLOAT_EQ(Float(Stored(e.dataFile, kGNRL, 104), 3), 1000.0f);
    EXPECT_EQ(e.positionQty, 0);
    EXPECT_EQ(e.positionSide, 0);
    EXPECT_EQ(e.orderDate, 0);
}

TEST_F(OrderEntry, AnEntryTodayWithALaterObjectiveOpensAPositionAndItsExitOrder) {
    SecurityRec& e = Security(1, "ABC");
    LookUp("ABC");
    // For a symbol without position or order the proposed dates are today and a week on, 7000 and
    // 7007.
    EXPECT_EQ(ItemText(d, kOEEntryDateItem), DateText(7000));
    EXPECT_EQ(ItemText(d, kOEObjectiveDateItem), DateText(7007));
    // Entry today and objective later is the case between the other two: the first half is done
    // and becomes a position, the second half is still to come and becomes an order on the
    // opposite side.
    Fill(1, "100", "10", 7000, 7007, "15", "8");
    ASSERT_EQ(RecordOEChanges(pm), 0);
    EXPECT_EQ(e.positionSide, 1);
    EXPECT_EQ(e.positionQty, 100);
    EXPECT_EQ(e.positionDate, 7000);
    EXPECT_FLOAT_EQ(e.positionPrice, 10.0f);
    EXPECT_EQ(e.orderQty, 100);
    EXPECT_EQ(e.orderType, 2) << "the exit sells";
    EXPECT_EQ(e.orderDate, 7007);
    // The exit order takes the objective, 15, as its price, not the stop of 8.
    EXPECT_FLOAT_EQ(e.orderPrice, 15.0f);
    auto o = Stored(e.dataFile, kGNRL, 103);
    EXPECT_EQ(Word(o, 1), 1);
    EXPECT_EQ(Word(o, 2), 7000);
    EXPECT_EQ(Word(o, 9), 7007);
    // The order record has the size of the position record but its own layout: price at 0,
    // quantity at 1, side at 2 and day at 3.
    auto order = Stored(e.dataFile, kGNRL, 1995);
    ASSERT_EQ(order.size(), 28u);
    EXPECT_FLOAT_EQ(Float(order, 0), 15.0f);
    EXPECT_FLOAT_EQ(Float(order, 1), 100.0f);
    EXPECT_FLOAT_EQ(Float(order, 2), 2.0f);
    EXPECT_FLOAT_EQ(Float(order, 3), 7007.0f);
    // Nothing is closed yet, so no trade may be written.
    EXPECT_EQ(Count(e.dataFile, kTrdu), 0);
}

// Input is checked before anything is changed: after a refusal the entry still has no position or
// order and block 103 does not exist. The return value is 1 for a refusal and 0 for a recorded
// entry.
TEST_F(OrderEntry, EachRefusalShowsItsTextSelectsItsItemAndChangesNothing) {
    SecurityRec& e = Security(1, "ABC");
    const struct {
        const char* qty;
        const char* price;
        const char* text;
        int16_t item;
    } rows[] = {
        {"1.5", "10", "Quantity must be in whole numbers, please fix.", kOEQuantityItem},
        {"0", "10", "Quantity must greater than zero, please fix.", kOEQuantityItem},
        {"-5", "10", "Quantity must greater than zero, please fix.", kOEQuantityItem},
        {"100", "", "Need entry price please.", kOEEntryPriceItem},
    };
    for (const auto& r : rows) {
        // A fresh lookup per row puts the fields back, so that what the last refusal left behind
        // cannot affect the next.
        LookUp("ABC");
        Fill(1, r.qty, r.price, 7000, 7007);
        // Cleared after LookUp and Fill, so the single alert counted below comes from recording.
        // The beep count keeps running, hence the comparison with its value before the call.
        alerts.clear();
        const int32_t beeps = Beeps();
        EXPECT_EQ(RecordOEChanges(pm), 1) << r.text;
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_NE(alerts[0].find(r.text), std::string::npos) << alerts[0];
        EXPECT_EQ(Beeps(), beeps + 1);
        EXPECT_EQ(GetDialogKeyboardFocusItem(d), r.item) << r.text;
        EXPECT_EQ(e.positionQty, 0);
        EXPECT_EQ(e.orderQty, 0);
        EXPECT_TRUE(Stored(e.dataFile, kGNRL, 103).empty()) << "nothing written";
    }
    // No security looked up: the symbol is asked for, and recording a symbol not in the list is ignored.
    pm->auxIndex = 0;
    alerts.clear();
    EXPECT_EQ(RecordOEChanges(pm), 1);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("Please enter a symbol that is in your List"), std::string::npos);
    EXPECT_EQ(GetDialogKeyboardFocusItem(d), kOESymbolItem);
    LookUp("NOPE");
    EXPECT_EQ(ItemText(d, kPMNameItem), "Symbol not in active List");
    EXPECT_EQ(pm->auxIndex, kNotListed);
    alerts.clear();
    HandlePManager(kOERecordItem);
    EXPECT_TRUE(alerts.empty());
}

TEST_F(OrderEntry, AFileThatCannotBeOpenedKeepsEntryBlockAndFileAsTheyWere) {
    SecurityRec& e = Security(1, "ABC");
    LookUp("ABC");
    Fill(1, "100", "10", 7000, 7007, "15");
    // Copied after LookUp and Fill, so the comparison at the end shows changes made by recording
    // alone.
    std::vector<uint8_t> before(pm->orderBlock, pm->orderBlock + kOrderBlockSize);
    FSSpec gone = e.dataFile;
    // Only the window's file is pointed at a name that does not exist; the entry keeps its own
    // dataFile. Recording has to open the file before it touches the entry or the order block, or
    // a failure would leave them half changed.
    SetP(gone.name, "Gone");
    pm->fileSpec = gone;
    alerts.clear();
    EXPECT_EQ(RecordOEChanges(pm), 1);
    Str255 text;
    // The expected wording is fetched from the program's error texts, so rewording the message
    // does not break the test.
    ASSERT_TRUE(ErrorAlertText(errResFileNotOpen, text));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find(Text(text)), std::string::npos);
    EXPECT_EQ(e.positionSide, 0);
    EXPECT_EQ(e.orderQty, 0);
    EXPECT_EQ(std::vector<uint8_t>(pm->orderBlock, pm->orderBlock + kOrderBlockSize), before);
}

// FULL is loaded first on purpose. Its dates and prices sit in places the short DMG block does not
// reach, so if loading did not clear the block first, they would show up under DMG.
TEST_F(OrderEntry, DamagedBlocksLoadTheirValidPartAndTheRestReadsAsZeros) {
    SecurityRec& full = Security(1, "FULL");
    // Word 9 is the entry day and word 18 the objective day; float 4 is the entry price shown for
    // a pending order.
    Store(full.dataFile, kGNRL, 103, Words({{0, 7}, {5, 1}, {9, 7003}, {18, 7009}}));
    Store(full.dataFile, kGNRL, 104, Floats({{2, 9.0f}, {4, 33.0f}, {5, 44.0f}, {6, 22.0f}}));
    SecurityRec& damaged = Security(2, "DMG");
    // Ten bytes hold words 0 to 4 out of 20, and block 104 is not stored at all. The quantity of 3
    // is still valid and must survive.
    Store(damaged.dataFile, kGNRL, 103, Words({{0, 3}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, 10));
    Store(damaged.dataFile, kTrdu, 128, std::vector<uint8_t>(20, 0xEE));
    LookUp("FULL");
    EXPECT_EQ(ItemText(d, kOEQuantityItem), "7") << "a pending order is shown";
    EXPECT_EQ(ItemText(d, kOEEntryPriceItem), "33.00");
    EXPECT_EQ(ItemText(d, kOEObjectiveDateItem), DateText(7009));
    LookUp("DMG");
    EXPECT_EQ(OEQuantity(pm->orderBlock), 3);
    // Words from 5 on lie past the ten stored bytes, and the missing price block makes the twenty
    // prices zero.
    for (int k = 5; k < 20; ++k) EXPECT_EQ(OEWord(pm->orderBlock, k), 0) << k;
    for (int k = 0; k < 20; ++k) EXPECT_EQ(OEPrice(pm->orderBlock, k), 0.0f) << k;
    // A trade record of the wrong size still occupies its id. The new trade goes to 129, so the
    // bytes at 128 are not overwritten.
    Fill(1, "10", "5", 6990, 6995, "6");
    ASSERT_EQ(RecordOEChanges(pm), 0);
    EXPECT_EQ(Stored(damaged.dataFile, kTrdu, 128).size(), 20u) << "the damaged trade is left alone";
    EXPECT_EQ(Stored(damaged.dataFile, kTrdu, 129).size(), 38u);
}

TEST_F(OrderEntry, PositionsOrdersAndTradesComeBackAfterARestart) {
    SecurityRec& a = Security(1, "AAA");
    SecurityRec& b = Security(2, "BBB");
    SecurityRec& c = Security(3, "CCC");
    LookUp("AAA");
    Fill(1, "100", "10", 7000, 7007);
    ASSERT_EQ(RecordOEChanges(pm), 0);
    LookUp("BBB");
    Fill(2, "50", "20", 7000, 0);  // today, no objective date: pending
    ASSERT_EQ(RecordOEChanges(pm), 0);
    // Three wins of (12 - 10) * 10 = 20 each, with prices and days moving up by one per round: 10
    // to 12, 11 to 13, 12 to 14.
    for (int i = 0; i < 3; ++i) {
        LookUp("CCC");
        Fill(1, "10", std::to_string(10 + i), int16_t(6990 + i), int16_t(6995 + i), std::to_string(12 + i));
        ASSERT_EQ(RecordOEChanges(pm), 0);
    }
    // A new run reads each entry from its data file.
    SecurityRec ra{}, rb{}, rc{};
    ASSERT_EQ(GetSymbol(a.dataFile, &ra), noErr);
    ASSERT_EQ(GetSymbol(b.dataFile, &rb), noErr);
    ASSERT_EQ(GetSymbol(c.dataFile, &rc), noErr);
    EXPECT_EQ(ra.positionSide, 1);
    EXPECT_EQ(ra.positionQty, 100);
    EXPECT_FLOAT_EQ(ra.positionPrice, 10.0f);
    EXPECT_EQ(ra.positionDate, 7000);
    // BBB has no position, just an order to sell dated today: without an objective date, an entry
    // dated today is still pending.
    EXPECT_EQ(rb.orderQty, 50);
    EXPECT_EQ(rb.orderType, 2);
    EXPECT_EQ(rb.orderDate, 7000);
    EXPECT_FLOAT_EQ(rb.orderPrice, 20.0f);
    EXPECT_EQ(Count(c.dataFile, kTrdu), 3);
    // Three trades in an empty file take the ids 128, 129 and 130 without a gap.
    for (int16_t id = 128; id < 131; ++id) EXPECT_EQ(Stored(c.dataFile, kTrdu, id).size(), 38u) << id;
    EXPECT_EQ(Word(Stored(c.dataFile, kGNRL, 103), 6), 3);
}
}  // namespace

namespace {
// On a Saturday the last trading day is the Friday before; a trade typed in is dated by the
// clock, so the fields start at today, for a new entry and for closing a position alike.
TEST_F(OrderEntry, OnASaturdayTheProposedDatesAreTodayByTheClock) {
    // 7000 is a multiple of 7, so 7005 leaves 5 and 7004 leaves 4.
    constexpr int16_t kSaturday = 7005, kFriday = 7004;  // day numbers modulo 7: 4 Friday, 5 Saturday
    // SetUp makes the two days equal, which would hide a mix-up; here they differ, and a field
    // taken from tradingDay would show 7004.
    g.today = kSaturday;
    g.tradingDay = kFriday;
    Security(1, "ABC");
    SecurityRec& held = Security(2, "XYZ");
    held.positionSide = 1;
    held.positionQty = 10;
    held.positionPrice = 20;
    held.positionDate = 6990;
    LookUp("ABC");
    EXPECT_EQ(ItemText(d, kOEEntryDateItem), DateText(kSaturday));
    // A new entry is proposed with a week to its objective, 7005 + 7 = 7012.
    EXPECT_EQ(ItemText(d, kOEObjectiveDateItem), DateText(kSaturday + 7));
    LookUp("XYZ");
    EXPECT_EQ(ItemText(d, kOEEntryDateItem), DateText(kSaturday));
    // With a position held, the objective date is the day of closing it, so no week is added, and
    // the entry field shows today instead of the opening day 6990.
    EXPECT_EQ(ItemText(d, kOEObjectiveDateItem), DateText(kSaturday));
}
}  // namespace
