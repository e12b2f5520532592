// The trade editor on a trade list of three trades: a direction edited to neither side drops
// the trade from the profit columns while the others' cumulative profit and drawdown follow,
// typed cells go back padded, Cancel changes nothing, and a grab of the dialog.
#include "foundation/apptexts.h"
#include "foundation/prices.h"
#include "foundation/strings.h"
#include "tests/trading/trading_fixture.h"
#include "trading/tradeedit.h"

namespace {
using namespace tradetest;

// LSetCell gets the bytes with an explicit length, so the cell holds no terminator or length byte.
void PutCell(ListHandle list, int16_t row, int16_t column, const std::string& s) {
    LSetCell(s.data(), int16_t(s.size()), Cell{row, column}, list);
}
// Narrows the value to float before formatting it with two decimals and padding it on the left; an
// expected cell must match blank for blank.
std::string Figure(double v) {
    Str255 s;
    FloatToString(float(v), 2, s);
    PadLeft(s, 10);
    return Text(s);
}

// Row n of the list and node n of the trade chain describe the same trade, and the tests read both
// sides after an edit. The profits come to +200 (100 long, 10 to 12), +100 (50 short, 20 to 18)
// and -50 (10 long, 30 to 25).
struct TradeEditor : TradingTest {
    WindowRef window = nullptr;
    KWWindowRec* rec = nullptr;
    void SetUp() override {
        TradingTest::SetUp();
        rec = new KWWindowRec{};
        rec->windowKind = kindListView;
        rec->signature = kProgramSignature;
        Rect frame{60, 60, 360, 760};
        // The title is a Pascal string whose first byte is its length, 6. The hex escape ends at
        // the T, which is no hex digit; a title starting with a letter from A to F would be
        // swallowed by it. The record travels as the window's reference value.
        window = NewCWindow(nullptr, &frame, reinterpret_cast<const uint8_t*>("\x06Trades"), true, 0, WindowRef(-1),
                            true, rec);
        // No rows and ten columns at first; ten cells 68 wide fill the 680 of the view.
        Rect view{0, 0, 280, 680}, bounds{0, 0, 0, 10};
        rec->listHandle = LNew(&view, &bounds, Point{16, 68}, 0, window, true, false, false, true);
        struct {
            int32_t q;
            int16_t side;
            double entry, exit;
        } trades[] = {{100, 1, 10, 12}, {50, 2, 20, 18}, {10, 1, 30, 25}};
        // Points at the pointer to fill next, so the first trade needs no special case and the
        // chain keeps the order of the rows.
        TradeRecord** link = &rec->tradeList;
        for (const auto& t : trades) {
            *link = new TradeRecord{t.q, t.side, 6990, t.entry, t.exit, 6995, 0, nullptr};
            const int16_t row = LAddRow(1, 32767, rec->listHandle);
            PutCell(rec->listHandle, row, 0, "   " + std::to_string(t.q));
            PutCell(rec->listHandle, row, 1, t.side == 1 ? "Long" : "Short");
            PutCell(rec->listHandle, row, 2, DateText(6990));
            PutCell(rec->listHandle, row, 3, std::to_string(int(t.entry)) + ".00");
            PutCell(rec->listHandle, row, 4, std::to_string(int(t.exit)) + ".00");
            PutCell(rec->listHandle, row, 5, DateText(6995));
            // Columns 7 to 9 stay empty here, which lets a test tell a recomputed row from an
            // untouched one.
            PutCell(rec->listHandle, row, 6, "0.00");
            link = &(*link)->next;
        }
    }
    // The list was made in the window and both hang from the record, so the record is deleted only
    // after them.
    void TearDown() override {
        LDispose(rec->listHandle);
        DisposeTradeList(rec->tradeList);
        DisposeWindow(window);
        delete rec;
        TradingTest::TearDown();
    }
    // Gives null when the chain has n nodes or fewer.
    TradeRecord* Trade(int n) {
        TradeRecord* t = rec->tradeList;
        while (n-- > 0 && t) t = t->next;
        return t;
    }
};

TEST_F(TradeEditor, ADirectionOfNeitherSideLeavesTheProfitColumns) {
    std::string grab;
    // Queued before EditTrade because the step runs inside its modal loop.
    gSteps.push_back([&](DialogRef d) {
        EXPECT_EQ(PopUp(d, 5), 2) << "the row reads Short";
        EXPECT_EQ(ItemText(d, 4), "50") << "leading blanks removed";
        EXPECT_EQ(ItemText(d, 7), "20.00");
        // A column's item number is the column plus 4: the click in column 3 selects item 7.
        EXPECT_EQ(GetDialogKeyboardFocusItem(d), 7) << "the clicked column's item";
        DrawDialog(d);
        grab = Grab(d, "trade_editor.png");
        SetPopUp(d, 5, 3);
        ClickItem(d, 1);
    });
    EditTrade(window, rec, Cell{1, 3});
    // An emptied queue proves the step ran; otherwise its expectations could be skipped unnoticed.
    EXPECT_TRUE(gSteps.empty());
    Str255 none;
    GetAppIndString(none, 199, 18);
    EXPECT_EQ(CellText(rec->listHandle, 1, 1), Text(none));
    EXPECT_EQ(Trade(1)->state, 3);
    EXPECT_EQ(rec->modified, 1);
    for (int16_t c = 7; c <= 9; ++c) EXPECT_EQ(CellText(rec->listHandle, 1, c), "") << c;
    EXPECT_EQ(CellText(rec->listHandle, 0, 7), Figure(200));
    EXPECT_EQ(CellText(rec->listHandle, 0, 8), Figure(200));
    EXPECT_EQ(CellText(rec->listHandle, 0, 9), Figure(0));
    EXPECT_EQ(CellText(rec->listHandle, 2, 7), Figure(-50));
    // The dropped trade's 100 is missing from the running total: 200 - 50 = 150, which is 50 below
    // the peak of 200.
    EXPECT_EQ(CellText(rec->listHandle, 2, 8), Figure(150));
    EXPECT_EQ(CellText(rec->listHandle, 2, 9), Figure(50));
    EXPECT_FALSE(grab.empty());
}

TEST_F(TradeEditor, TypedCellsGoBackPaddedAndCancelChangesNothing) {
    gSteps.push_back([](DialogRef d) {
        SetItem(d, 4, "999");
        SetPopUp(d, 5, 1);
        // Item 2 cancels, item 1 accepts.
        ClickItem(d, 2);
    });
    EditTrade(window, rec, Cell{1, 0});
    EXPECT_EQ(CellText(rec->listHandle, 1, 0), "   50");
    EXPECT_EQ(Trade(1)->quantity, 50);
    EXPECT_EQ(Trade(1)->state, 2);
    EXPECT_EQ(rec->modified, 0);
    EXPECT_EQ(CellText(rec->listHandle, 0, 7), "") << "nothing recomputed";

    gSteps.push_back([](DialogRef d) {
        SetItem(d, 4, "200");
        SetItem(d, 8, "13.00");
        ClickItem(d, 1);
    });
    EditTrade(window, rec, Cell{0, 0});
    EXPECT_EQ(CellText(rec->listHandle, 0, 0), "   200");
    EXPECT_EQ(CellText(rec->listHandle, 0, 4), "   13.00");
    EXPECT_EQ(Trade(0)->quantity, 200);
    EXPECT_DOUBLE_EQ(Trade(0)->exitPrice, 13.0);
    EXPECT_EQ(Trade(0)->entryDay, 6990);
    // (13 - 10) * 200 = 600; the short adds 100 for 700, and the last trade's loss of 50 leaves
    // 650, a drawdown of 50.
    EXPECT_EQ(CellText(rec->listHandle, 0, 7), Figure(600));
    EXPECT_EQ(CellText(rec->listHandle, 1, 8), Figure(700));
    EXPECT_EQ(CellText(rec->listHandle, 2, 9), Figure(50));
}

TEST_F(TradeEditor, ARowPastTheChainGetsAClearedTrade) {
    // The fourth row has no trade behind it, since the chain still ends at the third.
    LAddRow(1, 32767, rec->listHandle);
    gSteps.push_back([](DialogRef d) {
        EXPECT_EQ(PopUp(d, 5), 3);
        ClickItem(d, 2);
    });
    EditTrade(window, rec, Cell{3, 0});
    // The dialog was cancelled, yet the node is there: it joins the chain regardless of the
    // answer.
    ASSERT_NE(Trade(3), nullptr);
    EXPECT_EQ(Trade(3)->quantity, 0);
    EXPECT_EQ(Trade(3)->next, nullptr);
}
}  // namespace
