// The portfolio manager's list: order rows, position rows with their profits, the totals, the
// live row after a trade without a rebuild, the faces, and grabs of the dialog to look at.
#include "foundation/moneytext.h"
#include "foundation/strings.h"
#include "tests/trading/trading_fixture.h"
#include "trading/orderentry.h"
#include "trading/portfolio.h"
#include "trading/quotedialog.h"

namespace {
using namespace tradetest;

// Builds the expected cell text with the program's own money formatter and pads it on the left,
// since cells are compared as whole strings. The profit columns 5 to 7 are 10 wide, the market
// value in column 8 is 11.
std::string Money(double v, int16_t width) {
    Str255 s;
    FloatToDollars(float(v), s);
    PadLeft(s, width);
    return Text(s);
}

// The builders fill entries at fixed places in the list, 1 to 5, and must run before Open, which
// builds the rows from the entries. A later change to an entry reaches the list through
// UpdatePMRow or ResetPMList.
struct Portfolio : TradingTest {
    // Figures picked for easy checking: open profit (12 - 10) * 100 = 200, today's 0.5 * 100 = 50,
    // best of the day (12.5 - 11.5) * 100 = 100.
    SecurityRec* Long() {
        SecurityRec& e = Security(1, "LNG");
        e.positionSide = 1;
        e.positionQty = 100;
        e.positionPrice = 10;
        e.positionDate = 6990;
        e.last = 12;
        e.netChange = 0.5f;
        e.prevClose = 11.5f;
        e.high = 12.5f;
        e.low = 11;
        e.prevLast = 12;
        return &e;
    }
    // Mirror image of the long: a falling price earns. Open profit is (50 - 45) * 100 = 500, and
    // the day's best is measured at the low, (46 - 44.5) * 100 = 150.
    SecurityRec* Short() {
        SecurityRec& e = Security(2, "SHT");
        e.positionSide = 2;
        e.positionQty = 100;
        e.positionPrice = 50;
        e.positionDate = 6990;
        e.last = 45;
        e.netChange = -1;
        e.prevClose = 46;
        e.high = 47;
        e.low = 44.5f;
        e.prevLast = 45;
        return &e;
    }
    // Two contracts with a point value of 50. Because it was opened today, the day's profit counts
    // from the purchase price: (101 - 100) * 2 * 50 = 100. Counted from the previous close of
    // 100.5 it would be 50.
    SecurityRec* Future() {
        SecurityRec& e = Security(3, "ES`Z", 2);
        e.positionSide = 1;
        e.positionQty = 2;
        e.positionPrice = 100;
        e.positionDate = 7000;  // today
        e.last = 101;
        e.netChange = 0.5f;
        e.prevClose = 100.5f;
        e.high = 102;
        e.low = 100;
        e.prevLast = 101;
        return &e;
    }
    // Returns the order that is still pending. The second one, dated the day before today, is
    // there to be left out of the list.
    SecurityRec* Orders() {
        SecurityRec& o = Security(4, "ORD");
        o.orderQty = 10;
        o.orderPrice = 5;
        o.orderType = 2;
        o.orderDate = 7001;
        o.last = 5.25f;
        SecurityRec& old = Security(5, "OLD");
        old.orderQty = 10;
        old.orderPrice = 5;
        old.orderType = 1;
        old.orderDate = 6999;  // before today
        return &o;
    }
    // ASSERT cannot be used in a function that returns a value, so a missing window gives a null
    // list and the caller has to cope with it.
    ListHandle Open() {
        OpenPM();
        KWWindowRec* pm = GetKWWindowPtr(g.pmDialog);
        EXPECT_NE(pm, nullptr);
        return pm ? pm->listHandle : nullptr;
    }
    // The list is drawn separately after the dialog items. On the order-entry face it is skipped,
    // because there the list is hidden and would paint over the fields.
    void Paint() {
        SetPortWindowPort(g.pmDialog);
        DrawDialog(g.pmDialog);
        if (KWWindowRec* pm = GetKWWindowPtr(g.pmDialog); pm->listHandle && pm->tickMode != kPMEntryFace)
            LUpdate(nullptr, pm->listHandle);
    }
};

TEST_F(Portfolio, RowsProfitsAndTotalsOfOrdersAndPositions) {
    SecurityRec* lng = Long();
    SecurityRec* sht = Short();
    SecurityRec* fut = Future();
    SecurityRec* ord = Orders();
    ListHandle list = Open();
    ASSERT_NE(list, nullptr);
    // The nine rows are the header, one order, two label rows, three positions, the row above the
    // totals and the totals.
    ASSERT_EQ(KWListRows(list), 9);
    EXPECT_EQ(CellText(list, 0, 0), "Symbol");
    EXPECT_EQ(CellText(list, 1, 0), "ORD");
    EXPECT_EQ(CellText(list, 1, 2), "  Sell");
    EXPECT_EQ(CellText(list, 1, 1), "    10");
    EXPECT_EQ(CellText(list, 3, 0), "Positions");
    // The sign of portfolioRow tells the kinds apart: -1 is an order in row 1, a positive number
    // is a position's row, and 0 means not in the list.
    EXPECT_EQ(ord->portfolioRow, -1);
    EXPECT_EQ(main.block->entries[5].portfolioRow, 0) << "an order dated before today has no row";
    EXPECT_EQ(lng->portfolioRow, 4);
    EXPECT_EQ(sht->portfolioRow, 5);
    EXPECT_EQ(fut->portfolioRow, 6);
    // Long 100 at 10, last 12, net change 0.5, opened earlier: 200 open, 50 today.
    EXPECT_EQ(CellText(list, 4, 2), "  Long");
    EXPECT_EQ(CellText(list, 4, 3), "  10.00");
    EXPECT_EQ(CellText(list, 4, 5), Money(200, 10));
    EXPECT_EQ(CellText(list, 4, 6), Money(50, 10));
    // The best of the day for a position opened earlier runs from the previous close to the high:
    // (12.5 - 11.5) * 100 = 100.
    EXPECT_EQ(CellText(list, 4, 7), Money(100, 10));
    EXPECT_EQ(CellText(list, 4, 8), Money(1200, 11));
    // The short gains as the price falls.
    EXPECT_EQ(CellText(list, 5, 2), " Short");
    EXPECT_EQ(CellText(list, 5, 5), Money(500, 10));
    EXPECT_EQ(CellText(list, 5, 6), Money(100, 10));
    // For the short the best moment was the low of 44.5, not the high of 47.
    EXPECT_EQ(CellText(list, 5, 7), Money(150, 10));
    // A future: times its point value, opened today, no market value.
    EXPECT_EQ(CellText(list, 6, 5), Money(100, 10));
    EXPECT_EQ(CellText(list, 6, 6), Money(100, 10));
    // Opened today, so the day's best starts at the purchase price: (102 - 100) * 2 * 50 = 200.
    EXPECT_EQ(CellText(list, 6, 7), Money(200, 10));
    EXPECT_EQ(CellText(list, 6, 8), "");
    EXPECT_EQ(CellText(list, 8, 0), "Totals");
    // 200 + 500 + 100 = 800 open, 50 + 100 + 100 = 250 today, 100 + 150 + 200 = 450 at best. The
    // market value is 1,200 + 4,500 = 5,700 without the future.
    EXPECT_EQ(CellText(list, 8, 5), Money(800, 10));
    EXPECT_EQ(CellText(list, 8, 6), Money(250, 10));
    EXPECT_EQ(CellText(list, 8, 7), Money(450, 10));
    EXPECT_EQ(CellText(list, 8, 8), Money(5700, 11));
    EXPECT_NE(CellText(list, 7, 5), "");
    Paint();
    Grab(g.pmDialog, "portfolio_list.png");
}

TEST_F(Portfolio, WithoutPendingOrdersThereAreNoPositionRowsLabel) {
    Long();
    ListHandle list = Open();
    // Header, position, the row above the totals and the totals. The labels that part orders from
    // positions appear only when there are orders, so positions start at row 1.
    ASSERT_EQ(KWListRows(list), 4);
    EXPECT_EQ(CellText(list, 1, 0), "LNG");
    EXPECT_EQ(CellText(list, 3, 0), "Totals");
    for (int16_t r = 0; r < 4; ++r) EXPECT_NE(CellText(list, r, 0), "Positions");
}

// UpdatePMRow rewrites a single row and moves the totals along with it. The rebuild at the end
// must arrive at the same totals, or the two ways of reckoning have drifted apart.
TEST_F(Portfolio, ATradeMovesItsRowAndTheTotalsWithoutARebuild) {
    SecurityRec* lng = Long();
    Short();
    SecurityRec* ord = Orders();
    ListHandle list = Open();
    const int16_t rows = KWListRows(list);
    // The totals are the last row, addressed as rows - 1 so that the test does not depend on the
    // number of orders and positions.
    const std::string totalsBefore = CellText(list, int16_t(rows - 1), 5);
    // An order row: only its price.
    ord->prevLast = ord->last;
    ord->last = 5.5f;
    UpdatePMRow(ord);
    EXPECT_EQ(CellText(list, 1, 4), "   5.50");
    // An order holds no shares yet, so its price must not move the totals.
    EXPECT_EQ(CellText(list, int16_t(rows - 1), 5), totalsBefore);
    // A trade to a new high of the long position.
    lng->prevLast = 12;
    lng->last = 12.75f;
    lng->netChange = 1.25f;
    // The entry still says 12.5 for the high, so the row has to use the new last price as the high
    // itself: (12.75 - 11.5) * 100 = 125. From the stored high it would stay at 100.
    UpdatePMRow(lng);  // the day's high (12.5) is raised after the portfolio row
    EXPECT_EQ(KWListRows(list), rows) << "no rebuild";
    EXPECT_EQ(CellText(list, 4, 4), "  12.75");
    EXPECT_EQ(CellText(list, 4, 5), Money(275, 10));
    EXPECT_EQ(CellText(list, 4, 6), Money(125, 10));
    EXPECT_EQ(CellText(list, 4, 7), Money(125, 10));
    EXPECT_EQ(CellText(list, 4, 8), Money(1275, 11));
    const std::string open = CellText(list, int16_t(rows - 1), 5), value = CellText(list, int16_t(rows - 1), 8),
                      today = CellText(list, int16_t(rows - 1), 6);
    // 275 from the long and an unchanged 500 from the short.
    EXPECT_EQ(open, Money(775, 10));
    // The totals equal a recomputation from the entries.
    lng->high = 12.75f;
    ResetPMList();
    EXPECT_EQ(CellText(list, int16_t(rows - 1), 5), open);
    EXPECT_EQ(CellText(list, int16_t(rows - 1), 6), today);
    EXPECT_EQ(CellText(list, int16_t(rows - 1), 8), value);
}

// A history brought in after the list was built gives a position its previous close: the
// row's day figure and the day's total move with it, though the last price did not.
TEST_F(Portfolio, APreviousCloseArrivingLaterMovesTheDaysTotal) {
    SecurityRec* lng = Long();
    Short();
    ListHandle list = Open();
    const int16_t rows = KWListRows(list);
    // Last and prevLast both stay 12, so an update that looked only at the price difference would
    // see nothing to do. The day figure must still go from 0.5 * 100 = 50 to 1 * 100 = 100.
    lng->prevClose = 11;
    lng->netChange = 1;  // last 12 against the new previous close
    UpdatePMRow(lng);
    EXPECT_EQ(CellText(list, lng->portfolioRow, 6), Money(100, 10));
    const std::string today = CellText(list, int16_t(rows - 1), 6);
    EXPECT_EQ(today, Money(100 + 100, 10)) << "the short's 100 and the long's new 100";
    // A rebuild from the entries confirms the adjusted total of 200; without the adjustment the
    // old 150 would have stood until now.
    ResetPMList();
    EXPECT_EQ(CellText(list, int16_t(rows - 1), 6), today);
}

TEST_F(Portfolio, FacesSwitchBetweenTheListOrdersAndOrderEntry) {
    Long();
    SecurityRec* fut = Future();
    Orders();
    ListHandle list = Open();
    DialogRef d = g.pmDialog;
    KWWindowRec* pm = GetKWWindowPtr(d);
    SetPopUp(d, kPMFaceItem, kPMOrdersFace);
    HandlePManager(kPMFaceItem);
    EXPECT_EQ(pm->tickMode, kPMOrdersFace);
    // The two positions and the outdated order are left out, and so are the totals. The header has
    // no text in column 5, where the list face shows profits.
    ASSERT_EQ(KWListRows(list), 2) << "the header and the one order";
    EXPECT_EQ(CellText(list, 0, 5), "");
    SetPopUp(d, kPMFaceItem, kPMEntryFace);
    HandlePManager(kPMFaceItem);
    ASSERT_EQ(pm->tickMode, kPMEntryFace);
    // Order entry appends its items to the dialog, which has two on the list face, and hides item
    // 1. Item numbers such as 28 or 34 exist only while this face is up.
    EXPECT_GE(CountDITL(d), 58);
    EXPECT_TRUE(KWIsDialogItemHidden(d, 1));
    SetItem(d, kOESymbolItem, "LNG");
    HandlePManager(kPMSymbolLeft);
    EXPECT_EQ(ItemText(d, kPMNameItem), "LNG Corp");
    // Offline the quote items come from the entry in the list: last, net change and high are known
    // there, while the bid stays empty.
    EXPECT_EQ(ItemText(d, 28), "12.00");
    EXPECT_EQ(ItemText(d, 29), ".50");
    EXPECT_EQ(ItemText(d, 30), "") << "no bid offline";
    EXPECT_EQ(ItemText(d, 34), "12.50");
    // A search that must match at position 0 is a test for the beginning; the date that follows is
    // not compared.
    EXPECT_EQ(ItemText(d, kPMPositionLabelItem).rfind("Long since ", 0), 0u);
    EXPECT_TRUE(KWIsDialogItemHidden(d, kOEPointValueItem));
    Paint();
    Grab(d, "portfolio_entry_stock.png");
    // Typed in lower case, the symbol is still found. Going from a stock to a future must bring
    // back the point value item that the stock had hidden.
    SetItem(d, kOESymbolItem, "es`z");
    HandlePManager(kPMSymbolLeft);
    EXPECT_EQ(pm->securityKind, 2);
    EXPECT_FLOAT_EQ(pm->pointValue, fut->pointValue);
    EXPECT_FALSE(KWIsDialogItemHidden(d, kOEPointValueItem));
    Str255 money;
    FloatToDollars(50, money);
    EXPECT_EQ(ItemText(d, kOEPointValueItem), Text(money));
    Paint();
    Grab(d, "portfolio_entry_future.png");
    HandlePManager(kOEClearItem);
    EXPECT_EQ(ItemText(d, kOESymbolItem), "");
    EXPECT_EQ(ItemText(d, kPMNameItem), "");
    SetPopUp(d, kPMFaceItem, kPMListFace);
    // Going back removes the appended items and builds the list anew, so the face can be switched
    // any number of times without the dialog growing.
    HandlePManager(kPMFaceItem);
    EXPECT_EQ(CountDITL(d), 2);
    EXPECT_EQ(pm->tickMode, kPMListFace);
    EXPECT_EQ(KWListRows(list), 8) << "header, order, two label rows, two positions, totals";
}
TEST_F(Portfolio, OrderEntryStartsWithTheSymbolOfTheWindowInFront) {
    Long();
    Open();
    DialogRef d = g.pmDialog;
    SetPopUp(d, kPMFaceItem, kPMEntryFace);
    HandlePManager(kPMFaceItem);
    EXPECT_EQ(ItemText(d, kOESymbolItem), "") << "nothing was in front";
    // The quick quote window is now in front with a symbol typed in. Calling OpenPM again with the
    // dialog already open takes that symbol over.
    QuickQuote();
    SetItem(g.quickQuoteDialog, 2, "lng");
    OpenPM();
    EXPECT_EQ(ItemText(d, kOESymbolItem), "lng");
    // The symbol is not just copied into the field: the window record, the name and the list index
    // show that the lookup ran as well, with "lng" finding LNG at place 1.
    EXPECT_EQ(Text(GetKWWindowPtr(d)->symbolText), "lng");
    EXPECT_EQ(ItemText(d, kPMNameItem), "LNG Corp");
    EXPECT_EQ(GetKWWindowPtr(d)->auxIndex, 1);
}
}  // namespace
