// A security's trades and audit settings as a user reaches them on the demo list: Special >
// Trade List… shows the closed trades, a click edits one, File > Save stores it and the list
// opened again shows it; List > Audit Security… stores the three time frames.
#include <gtest/gtest.h>

#include <string>

#include "foundation/dates.h"
#include "foundation/resfile.h"
#include "platform/files.h"
#include "platform/lists.h"
#include "platform/pstring.h"
#include "platform/resources.h"
#include "records/traderec.h"
#include "tests/shell/session_fixture.h"
#include "tests/support/dialog_steps.h"

namespace {
// Rows count from 1, so 0 can stand for "not found"; it is also the answer when there is no list.
// The names are Pascal strings and are compared whole, by their length byte.
int16_t RowNamed(const char* name) {
    ListBlock* b = MainListBlock();
    for (int16_t r = 1; b && r <= b->entryCount; ++r)
        if (std::string(reinterpret_cast<const char*>(b->entries[r].name + 1), b->entries[r].name[0]) == name) return r;
    return 0;
}
int16_t Day(const char* text) {
    Str255 t;
    SetPString(t, text);
    return MakeJulian(t);
}
// Gives an empty string when the front window has no list, so a wrong window shows up as a failed
// comparison and not as a crash.
std::string CellText(int16_t row, int16_t column) {
    const KWWindowRec* rec = SessionRun::Front();
    if (!rec || !rec->listHandle) return "";
    char text[64] = {};
    // LGetCell takes the room there is and gives back the length it used, so longer cells are cut
    // at 63 characters.
    int16_t len = 63;
    LGetCell(text, &len, Cell{row, column}, rec->listHandle);
    std::string s(text, size_t(len));
    // Drops the blanks that pad a number on the left. For a cell of blanks only, the search gives
    // npos; the min turns that into the length, so substr returns an empty string where npos would
    // throw.
    return s.substr(std::min(s.find_first_not_of(' '), s.size()));
}
// A click in the middle of a cell of the front list view.
void ClickCell(int16_t row, int16_t column) {
    Rect view;
    GetListViewBounds(SessionRun::Front()->listHandle, &view);
    // Columns are 82 wide and rows 16 high, and 41 and 8 lead to the middle of the cell. Row 1,
    // column 4 is clicked 369 to the right and 24 below the view's corner. This holds only while
    // the list is not scrolled.
    KWTestClick(FrontWindow()->widget->content, QPoint(view.left + column * 82 + 41, view.top + row * 16 + 8));
}
bool DialogUp() { return KWModalRunDialog() && KWModalRunDialog() == FrontWindow(); }

struct TradesRun : SessionRun {
    std::string File(const char* name) const { return Demo(name); }
    // A failed load is reported but does not stop the test; the bytes are zeroed first, so what is
    // then unpacked is a record of zeros and not chance contents.
    static TradeRecord StoredTrade(int16_t ref, int16_t id) {
        uint8_t bytes[kTradeRecordSize] = {};
        EXPECT_EQ(LoadArray(ref, kTradeType, kTradeRecordSize, id, bytes), noErr) << "'trdu' " << id;
        TradeRecord t{};
        UnpackTrade(bytes, &t);
        return t;
    }
};
}  // namespace

TEST_F(TradesRun, ATradeEditedInTheTradeListIsStoredAndShownAgain) {
    FSSpec acme{};
    ASSERT_EQ(KWFSSpecFromPath(File("Acme Industries"), &acme), noErr);
    // The steps run inside the session and only note what they see; most of it is compared after
    // Script has returned, when the program has ended.
    int16_t rows = 0, reopenedRows = 0, kind = 0;
    std::string profit, cumulative, drawdown, editedExit, editedProfit, reopenedExit, direction;
    int status = Script({
        [&] {
            // Two closed trades: a long that gained 200, a short that lost 100.
            const TradeRecord trades[2] = {{100, kTradeLong, Day("11/2/26"), 10.0, 12.0, Day("11/9/26"), 0, nullptr},
                                           {50, kTradeShort, Day("11/16/26"), 20.0, 22.0, Day("11/23/26"), 0, nullptr}};
            // The trades are stored and the file closed before the command opens the list, so the
            // list reads them from the file as it would any others.
            int16_t ref = KWOpenResFile(acme);
            ASSERT_NE(ref, kNoResFile);
            for (int16_t i = 0; i < 2; ++i) {
                uint8_t bytes[kTradeRecordSize];
                PackTrade(trades[i], bytes);
                ASSERT_EQ(SaveArray(ref, kTradeType, int16_t(kFirstTradeID + i), bytes, kTradeRecordSize), noErr);
            }
            CloseResFile(ref);
            const int16_t row = RowNamed("Acme Industries");
            ASSERT_GT(row, 0);
            // Trade List works on the list's current row, so the row is chosen first.
            MainListBlock()->currentRow = row;
            EXPECT_TRUE(Choose("Special", "Trade List…"));
        },
        Until([] { return FrontKind() == kindListView && AtRest(); }, "the trade list"),
        [&] {
            kind = int16_t(FrontKind());
            rows = KWListRows(Front()->listHandle);
            // Row 1 is the second trade, since list rows count from 0. The short sold at 20 and
            // closed at 22 loses (20 - 22) x 50 = -100. The running total is 200 - 100 = 100, and
            // the drawdown is the fall from the peak of 200 to 100.
            direction = CellText(1, 1);
            profit = CellText(1, 7), cumulative = CellText(1, 8), drawdown = CellText(1, 9);
            Grab(FrontWindow(), "trade_list_view.png");
            ClickCell(1, 4);  // the short trade's exit price
        },
        Until(DialogUp, "the trade editor"),
        [] {
            WindowRef d = FrontWindow();
            // Field 8 is the exit price; a price of 18, below the entry at 20, turns the short's
            // loss into a gain.
            dialogsteps::PutField(d, 8, "18");
            dialogsteps::ClickItem(d, 1);
        },
        Until([] { return FrontKind() == kindListView && AtRest(); }, "the trade editor to close"),
        [&] {
            // The edited cell shows the price as it was typed, "18". After saving and opening
            // again it is written from the stored number, which is why "18.00" is expected there.
            editedExit = CellText(1, 4), editedProfit = CellText(1, 7);
            // The edit marks the list as changed, and the step after Save waits for this flag to
            // clear. Checking it here makes sure that wait is not met by a list that was unchanged
            // to begin with.
            EXPECT_EQ(Front()->modified, 1);
            EXPECT_TRUE(Choose("File", "Save"));
        },
        Until([] { return AtRest() && Front() && !Front()->modified; }, "the trades to be saved"),
        [] { EXPECT_TRUE(Choose("File", "Close")); },
        Until([] { return FrontKind() == kindMainList && AtRest(); }, "the trade list to close"),
        [] { EXPECT_TRUE(Choose("Special", "Trade List…")); },
        Until([] { return FrontKind() == kindListView && AtRest(); }, "the trade list again"),
        [&] {
            // A second opening, after the first window was closed, so these values come from the
            // file and not from the edited window.
            reopenedRows = KWListRows(Front()->listHandle);
            reopenedExit = CellText(1, 4);
        },
    });
    ASSERT_EQ(status, 0);
    EXPECT_EQ(kind, kindListView);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(direction, "Short");
    EXPECT_EQ(profit, "-100.00");
    EXPECT_EQ(cumulative, "100.00");
    EXPECT_EQ(drawdown, "100.00");
    EXPECT_EQ(editedExit, "18");
    EXPECT_EQ(editedProfit, "100.00") << "(20 - 18) x 50 for the short";
    EXPECT_EQ(reopenedRows, 2);
    EXPECT_EQ(reopenedExit, "18.00");

    int16_t ref = KWOpenResFile(acme);
    ASSERT_NE(ref, kNoResFile);
    // Count1Resources looks only in the current resource file, so the security's file has to be
    // made current first.
    UseResFile(ref);
    EXPECT_EQ(Count1Resources(kTradeType), 2);
    // The trades have consecutive IDs from 128 on, in the order they were stored, so 129 is the
    // edited short. Two records and not three show that the edit replaced it.
    const TradeRecord first = StoredTrade(ref, 128), second = StoredTrade(ref, 129);
    uint8_t s103[40] = {}, s104[80] = {};
    EXPECT_EQ(LoadArray(ref, kGNRLType, 40, kPositionStateID, s103), noErr);
    EXPECT_EQ(LoadArray(ref, kGNRLType, 80, kPositionPricesID, s104), noErr);
    CloseResFile(ref);
    // The first trade's exit must be as it was written; the edit may reach only the row that was
    // clicked.
    EXPECT_EQ(first.exitPrice, 12.0);
    EXPECT_EQ(second.state, kTradeShort);
    EXPECT_EQ(second.quantity, 50);
    EXPECT_EQ(second.exitPrice, 18.0);
    EXPECT_EQ(second.exitDay, Day("11/23/26"));
    EXPECT_EQ(GetI16BE(s103 + 12), 2) << "two winning trades";
    EXPECT_EQ(GetI16BE(s103 + 14), 0);
    // Both trades now gain: (12 - 10) x 100 = 200 and (20 - 18) x 50 = 100. This total is updated
    // with the trades when the list is saved.
    EXPECT_FLOAT_EQ(GetF32BE(s104 + 12), 300.0f) << "the closed profit";
}

TEST_F(TradesRun, AuditSecurityStoresTheTimeFramesOfTheCurrentSecurity) {
    FSSpec acme{};
    ASSERT_EQ(KWFSSpecFromPath(File("Acme Industries"), &acme), noErr);
    std::string title;
    int status = Script({
        [] {
            const int16_t row = RowNamed("Acme Industries");
            ASSERT_GT(row, 0);
            // As with the trade list, the command takes its security from the current row.
            MainListBlock()->currentRow = row;
            EXPECT_TRUE(Choose("List", "Audit Security…"));
        },
        Until(DialogUp, "the audit dialog"),
        [&] {
            WindowRef d = FrontWindow();
            Str255 t;
            GetWTitle(d, t);
            title.assign(reinterpret_cast<const char*>(t + 1), t[0]);
            Grab(d, "audit_security_206.png");
            // Three different values, so that two fields stored in each other's place would be
            // noticed.
            dialogsteps::PutField(d, 4, "10");
            dialogsteps::PutField(d, 5, "20");
            dialogsteps::PutField(d, 6, "30");
            dialogsteps::ClickItem(d, 4);
            dialogsteps::ClickItem(d, 1);
        },
        Until([] { return !DialogUp() && AtRest(); }, "the audit dialog to close"),
    });
    ASSERT_EQ(status, 0);
    int16_t ref = KWOpenResFile(acme);
    ASSERT_NE(ref, kNoResFile);
    uint8_t g1[200] = {};
    EXPECT_EQ(LoadArray(ref, kGNRLType, 200, kOrderSettingsID, g1), noErr);
    CloseResFile(ref);
    // The time frames are words 72, 73 and 74 of the 200-byte block, that is bytes 144, 146 and
    // 148, in the order of the dialog's fields 4, 5 and 6.
    EXPECT_EQ(GetI16BE(g1 + 2 * 72), 10);
    EXPECT_EQ(GetI16BE(g1 + 2 * 73), 20);
    EXPECT_EQ(GetI16BE(g1 + 2 * 74), 30);
}
