// The trade-management dialog over the main list: corrected contract values shown and saved
// untouched, the position numbers written back, the step to the next security past the
// general-market entries, the refusal of those entries, a failed save, and a grab.
#include "platform/alerts.h"
#include "platform/bigendian.h"
#include "platform/dialogs.h"
#include "shell/menus/livecommands.h"
#include "shell/menus/menubar.h"
#include "shell/settings/trademanage.h"
#include "tests/shell/mainlist_fixture.h"
#include "tests/trading/trading_fixture.h"
#include "ui/windowprocs.h"

namespace {
using namespace tradetest;

std::string Title(WindowRef w) {
    Str255 t;
    GetWTitle(w, t);
    return Text(t);
}

// SetETMPrefs returns only when its dialog is closed, so a test queues its work in gSteps
// beforehand and RunStep, hung on the dialog's idle call, carries it out while the dialog is up.
// The last step of a test has to close the dialog. Alerts are collected as text for the tests to
// look at.
struct TradeManagement : MainListTest {
    std::vector<std::string> alerts;
    void SetUp() override {
        MainListTest::SetUp();
        ASSERT_EQ(InitMainWindow(), noErr);
        FlushEvents(everyEvent, 0);
        gSteps.clear();
        gWindowProcs.dialogIdle = RunStep;
        // Bounds the idle turns of a modal dialog while these tests run; TearDown sets it back to
        // 0 together with the idle procedure, so neither reaches other tests.
        KWSetModalIdleLimit(40);
        // Stands in for the alert: the text is noted and 1 returned as the button, so a failure
        // message does not wait for a click.
        KWSetMessageBoxHook([this](const std::string& t) {
            alerts.push_back(t);
            return int16_t(1);
        });
    }
    void TearDown() override {
        KWSetModalIdleLimit(0);
        gWindowProcs.dialogIdle = nullptr;
        gSteps.clear();
        MainListTest::TearDown();
    }
    // Fills a list row with sound contract values and makes a data file for it. Rows count from 1.
    // The result refers to the entry inside the list block, so a test can spoil single values
    // before opening the dialog, but a second call for the same row overwrites them.
    SecurityRec& Entry(int16_t row, const std::string& name, int16_t kind = 1) {
        ListBlock* b = Main()->listBlock;
        SecurityRec& e = b->entries[row];
        e = SecurityRec{};
        listtest::SetP(e.name, name);
        listtest::SetP(e.symbol, name);
        e.kind = kind;
        e.priceFormat = 2;
        e.tick = 0.01f;
        e.increment = 0.01f;
        e.pointValue = 1;
        // Kind 7 stays in the list entry only; its file is made as kind 1.
        e.dataFile = listtest::MakeDataFile(home, name, 5, kind == 7 ? 1 : kind, name);
        // The count only grows, so rows may be filled in whatever order. The current row goes back
        // to 1 at each call, so a test that starts elsewhere must set it after its last entry.
        b->entryCount = std::max<int16_t>(b->entryCount, row);
        b->currentRow = 1;
        return e;
    }
    std::vector<uint8_t> Header(const std::string& name) { return ReadBytes(home.Path(name)); }
    static float F(const std::vector<uint8_t>& b, int at) { return GetF32BE(b.data() + at); }
    std::vector<uint8_t> Block1(const FSSpec& f) {
        // Filled with 0xAB and not zeros, so bytes the load did not write cannot pass for stored
        // zeros.
        std::vector<uint8_t> v(200, 0xAB);
        int16_t ref = KWOpenResFile(f);
        EXPECT_EQ(LoadArray(ref, FOUR_CC("GNRL"), 200, 1, v.data()), noErr);
        CloseResFile(ref);
        return v;
    }
};

TEST_F(TradeManagement, CorrectedValuesAreShownAndSavedUntouched) {
    SecurityRec& e = Entry(1, "ACME");
    // Three values the dialog has to correct: a point value of 0 becomes 100, a negative
    // commission becomes 0, and an increment below the tick of 0.01 is raised to the tick.
    e.pointValue = 0;
    e.increment = 0.001f;
    e.commission = -5;
    std::vector<uint8_t> g1(200, 0);
    // The block is an array of 16-bit big-endian words, so word n lies at byte 2 x n. The 25 in
    // word 3 counts increments: 25 x 0.01 is the .25 expected in item 5, which also shows that the
    // corrected increment is the one used.
    PutU16BE(g1.data() + 2 * 3, 25);  // first position's shown distance, in increments
    PutU16BE(g1.data() + 2 * 72, 2);  // its contracts
    int16_t ref = KWOpenResFile(e.dataFile);
    ASSERT_EQ(SaveArray(ref, FOUR_CC("GNRL"), 1, g1.data(), 200), noErr);
    CloseResFile(ref);
    gSteps.push_back([](DialogRef d) {
        EXPECT_EQ(ItemText(d, 14), "100.00");
        EXPECT_EQ(ItemText(d, 15), "0");
        EXPECT_EQ(ItemText(d, 16), ".01") << "the tick, not the smaller increment";
        EXPECT_EQ(ItemText(d, 5), ".25");
        EXPECT_EQ(ItemText(d, 7), "2");
        // The title has to end in the security's name: its last occurrence begins four characters
        // before the end.
        EXPECT_EQ(Title(d).rfind("ACME"), Title(d).size() - 4);
        DrawDialog(d);
        std::string dir = std::string(getenv("ORRAVEL_BINARY_DIR")) + "/grabs";
        std::system(("mkdir -p '" + dir + "'").c_str());
        EXPECT_TRUE(KWGrabWindowToPNG(d, (dir + "/trade_management.png").c_str()));
        // Item 2 saves and closes.
        ClickItem(d, 2);
    });
    EXPECT_EQ(SetETMPrefs(), noErr);
    // An empty queue proves that the step ran; without it the checks inside could have been
    // skipped unnoticed.
    EXPECT_TRUE(gSteps.empty());
    auto h = Header("ACME");
    // The corrected point value is at byte 18 of the file's header and the commission at byte 22,
    // both big-endian floats.
    EXPECT_FLOAT_EQ(F(h, 18), 100.0f) << "saved although nothing was typed";
    EXPECT_FLOAT_EQ(F(h, 4), 0.01f);
    EXPECT_FLOAT_EQ(F(h, 22), 0.0f);
    EXPECT_EQ(GetI16BE(Block1(e.dataFile).data() + 2 * 72), 2);
}

// The same dialog is run twice on one file, first left with item 3, then with item 2. The new file
// has no 'GNRL' 1, so a load that fails after the first run shows that closing stored nothing.
TEST_F(TradeManagement, PositionNumbersAreWrittenBackAndCloseSavesNothing) {
    SecurityRec& e = Entry(1, "ACME");
    gSteps.push_back([](DialogRef d) {
        SetItem(d, 10, "7");
        ClickItem(d, 10);
        ClickItem(d, 3);
    });
    EXPECT_EQ(SetETMPrefs(), noErr);
    int16_t ref = KWOpenResFile(e.dataFile);
    uint8_t probe[200];
    EXPECT_NE(LoadArray(ref, FOUR_CC("GNRL"), 200, 1, probe), noErr) << "close writes nothing";
    CloseResFile(ref);
    gSteps.push_back([](DialogRef d) {
        SetItem(d, 10, "7");
        // 70000 does not fit in 16 bits: 70000 - 65536 = 4464 is what is stored and compared
        // below.
        SetItem(d, 13, "70000");  // low 16 bits
        ClickItem(d, 10);
        ClickItem(d, 2);
    });
    EXPECT_EQ(SetETMPrefs(), noErr);
    auto g1 = Block1(e.dataFile);
    EXPECT_EQ(GetI16BE(g1.data() + 2 * 73), 7);
    EXPECT_EQ(GetI16BE(g1.data() + 2 * 74), int16_t(70000 & 0xFFFF));
    // The first position was not touched, and its word 72 is stored as 0.
    EXPECT_EQ(GetI16BE(g1.data() + 2 * 72), 0);
}

TEST_F(TradeManagement, SaveAndNextGoesOnPastTheLastToTheFirstNotGeneralMarket) {
    Entry(1, "BREADTH", 7);
    Entry(2, "FIRST");
    Entry(3, "LAST");
    // Starts on the last row. Item 1 saves and goes on: from row 3 around to row 1, which is
    // general market and skipped, so FIRST in row 2 comes up, and after it LAST again. The third
    // step closes the dialog.
    Main()->listBlock->currentRow = 3;
    std::vector<std::string> titles;
    for (int i = 0; i < 2; ++i)
        gSteps.push_back([&](DialogRef d) {
            titles.push_back(Title(d));
            ClickItem(d, 1);
        });
    gSteps.push_back([&](DialogRef d) {
        titles.push_back(Title(d));
        ClickItem(d, 3);
    });
    EXPECT_EQ(SetETMPrefs(), noErr);
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_NE(titles[0].find("LAST"), std::string::npos);
    EXPECT_NE(titles[1].find("FIRST"), std::string::npos) << titles[1];
    EXPECT_NE(titles[2].find("LAST"), std::string::npos) << titles[2];
    EXPECT_EQ(titles[1].size(), 15u + 5u) << "the title keeps 15 characters and the file's name";
    EXPECT_EQ(Main()->listBlock->currentRow, 3);
}

TEST_F(TradeManagement, GeneralMarketEntriesAreRefusedWithoutADialog) {
    for (int16_t kind : {7, 8}) {
        Entry(1, "GM", kind);
        bool shown = false;
        // This step should not run. If a dialog does open, it notes the fact and closes it, so the
        // test fails at once and does not sit waiting.
        gSteps.push_back([&](DialogRef d) {
            shown = true;
            ClickItem(d, 3);
        });
        EXPECT_EQ(SetETMPrefs(), errNotForBreadth) << kind;
        EXPECT_FALSE(shown);
        // The step left over refers to this round's variable, so it has to go before the next
        // round begins.
        gSteps.clear();
    }
}

TEST_F(TradeManagement, AFailedSaveIsShownAndTheDialogStaysOnTheSecurity) {
    SecurityRec& e = Entry(1, "GONE");
    Entry(2, "NEXT");
    std::vector<std::string> titles;
    gSteps.push_back([&](DialogRef d) {
        // Both the file and its "._" companion, which holds the resources, are removed while the
        // dialog is open, so the save behind item 1 finds nothing to write to.
        std::remove(home.Path("GONE").c_str());
        std::remove(home.Path("._GONE").c_str());
        SetItem(d, 7, "3");
        ClickItem(d, 7);
        ClickItem(d, 1);
    });
    gSteps.push_back([&](DialogRef d) {
        // The title is taken after the failed save: it must still name GONE and not NEXT, which a
        // successful save would have moved on to.
        titles.push_back(Title(d));
        ClickItem(d, 3);
    });
    EXPECT_EQ(SetETMPrefs(), noErr);
    EXPECT_FALSE(alerts.empty()) << "the failure is shown";
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_NE(titles[0].find("GONE"), std::string::npos) << titles[0];
    EXPECT_EQ(Main()->listBlock->currentRow, 1);
    (void)e;
}
TEST_F(TradeManagement, TheLiveMenuOpensTheTradingWindows) {
    Entry(1, "BREADTH", 7);
    // A menu choice is one 32-bit number, the menu's ID in the upper 16 bits and the item in the
    // lower 16.
    EXPECT_EQ(KWMenuChoice((int32_t(kLiveMenuID) << 16) | kLiveQuickQuoteItem), noErr);
    ASSERT_NE(g.quickQuoteDialog, nullptr);
    EXPECT_TRUE(IsWindowVisible(g.quickQuoteDialog));
    EXPECT_EQ(KWMenuChoice((int32_t(kLiveMenuID) << 16) | kLivePortfolioItem), noErr);
    ASSERT_NE(g.pmDialog, nullptr);
    EXPECT_EQ(GetKWWindowPtr(g.pmDialog)->prevWindow, g.quickQuoteDialog) << "the window it came from";
    bool shown = false;
    gSteps.push_back([&](DialogRef d) {
        shown = true;
        ClickItem(d, 3);
    });
    // The only entry is general market, so the trade command passes on the refusal, while the
    // quote and portfolio windows opened on the same list without trouble.
    EXPECT_EQ(KWMenuChoice((int32_t(kLiveMenuID) << 16) | kLiveTradeItem), errNotForBreadth);
    EXPECT_FALSE(shown);
    CloseTradingDialogs();
}
}  // namespace
