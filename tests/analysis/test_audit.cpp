// The audit dialogs driven by steps: the time-frame rule and its alert, money values taken as
// they are typed, the switches; the automatic audit's one pass over the list from any start.
#include "tests/analysis/analysis_fixture.h"

#include "analysis/audit.h"
#include "platform/alerts.h"
#include "platform/pstring.h"

namespace {
// The list is a static that lasts from test to test, so it is cleared in SetUp and again between
// runs inside a test.
std::vector<int16_t>& Visits() {
    static std::vector<int16_t> v;
    return v;
}
// Stands in for the advance to the next entry. The row is noted before the real procedure moves
// it, so Visits holds the rows the audit worked on, in order, rather than the rows it moved to.
int16_t RecordingBump(KWWindowRec* main, WindowRef dialog) {
    Visits().push_back(main->listBlock->currentRow);
    return BumpSelectforNext(main, dialog);
}
}  // namespace

struct AuditTest : AnalysisTest {
    TradeTestBlock block{};
    KWWindowRec chart{};
    void SetUp() override {
        AnalysisTest::SetUp();
        // Words 72 to 74 get 10, 11 and 12; the dialog shows them in items 4, 5 and 6.
        for (int k = 0; k < 3; ++k) SetTradeManagementWord(block, 72 + k, int16_t(10 + k));
        block.increment = 0.5;
        block.pointValue = 1;
        block.commission = 12.5;
        chart.priceFormat = 2;
        // The chart's increment differs from the block's 0.5, so the .25 expected in item 11 shows
        // that the dialog takes the chart's.
        chart.increment = 0.25f;
        chart.pivotMode = 1;
        Visits().clear();
    }
};

TEST_F(AuditTest, TimeFramesOutsideTheRuleAreRefusedWithTheAlert) {
    using namespace antest;
    // The steps are queued before the dialog opens, because AuditDialog returns only once a step
    // has closed it. Each step sees the fields as the previous one left them.
    Steps().push_back([](DialogRef d) {
        EXPECT_EQ(Text(d, 4), "10");
        EXPECT_EQ(Text(d, 6), "12");
        EXPECT_EQ(Text(d, 9), "12.50");
        EXPECT_EQ(Text(d, 11), ".25");
        EXPECT_EQ(GetItemState(d, 14), 2);
        SetText(d, 7, "0.25");
        ClickItem(d, 7);
    });
    Steps().push_back([](DialogRef d) {
        SetText(d, 8, "50");
        ClickItem(d, 8);
    });
    Steps().push_back([this](DialogRef d) {
        // 20 increments of 0.25 at a point value of 50 come to 20 * 0.25 * 50 = 250. The point
        // value is already in the block here, before OK.
        EXPECT_EQ(Text(d, 10), "250.00") << "the value of 20 increments, at once";
        EXPECT_DOUBLE_EQ(block.pointValue, 50.0);
        EXPECT_TRUE(KWGrabWindowToPNG(d, Grab("audit206.png").c_str()));
        ClickItem(d, 12);
    });
    Steps().push_back([](DialogRef d) {
        // Only the 4 breaks the rule; 10 and 20 are within it. The 7 in item 9 gets no click of
        // its own, yet OK must still store it as the commission.
        SetText(d, 4, "4");
        SetText(d, 5, "10");
        SetText(d, 6, "20");
        SetText(d, 9, "7");
        ClickItem(d, 6);  // as typing into a time frame would
    });
    Steps().push_back([](DialogRef d) { ClickItem(d, 1); });
    // The refused OK leaves the dialog open, so this step still runs in the same dialog and can
    // correct the fields.
    Steps().push_back([this](DialogRef d) {
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0], "Time frames must be between 5 and 52");
        EXPECT_EQ(GetDialogKeyboardFocusItem(d), 4) << "the bad field is selected";
        EXPECT_TRUE(IsWindowVisible(d));
        // 5 and 52 are the limits themselves, and both must be accepted.
        SetText(d, 4, "5");
        SetText(d, 5, "26");
        SetText(d, 6, "52");
        ClickItem(d, 1);
    });
    EXPECT_EQ(AuditDialog(&block, &chart), 1);
    // An empty queue shows that every step ran, and so that the checks inside them were made.
    EXPECT_TRUE(Steps().empty());
    EXPECT_EQ(TradeManagementWord(block, 72), 5);
    EXPECT_EQ(TradeManagementWord(block, 73), 26);
    EXPECT_EQ(TradeManagementWord(block, 74), 52);
    EXPECT_DOUBLE_EQ(block.commission, 7.0);
    EXPECT_DOUBLE_EQ(block.tickRiskValue, 250.0);
    EXPECT_EQ(block.auditEnabled, 1);
    EXPECT_EQ(chart.pivotMode, 1);
    Str255 text;
    // The hook answered the alert without drawing it, so it is built here by hand for the grab.
    // The text must be set with ParamText before the dialog is made.
    SetPString(text, "Time frames must be between 5 and 52");
    ParamText(text, nullptr, nullptr, nullptr);
    DialogRef a = KWNewAlertDialog(kTimeFramesAlertID, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(KWGrabWindowToPNG(a, Grab("alert307.png").c_str()));
    DisposeDialog(a);
}

TEST_F(AuditTest, LeavingWithoutOKStoresNoTimeFrames) {
    using namespace antest;
    Steps().push_back([](DialogRef d) {
        SetText(d, 4, "30");
        SetText(d, 9, "1");
        // Item 13 is the audit switch. Unlike the time frame and the commission typed above, it
        // takes effect at the click, so leaving by item 3 does not undo it.
        ClickItem(d, 13);
    });
    Steps().push_back([](DialogRef d) { ClickItem(d, 3); });
    g.auditOption = 0;
    EXPECT_EQ(AuditDialog(&block, &chart), 3);
    EXPECT_EQ(TradeManagementWord(block, 72), 10);
    EXPECT_DOUBLE_EQ(block.commission, 12.5);
    EXPECT_EQ(g.auditOption, 1) << "the switch is stored when clicked";
}

TEST_F(AuditTest, TheAutomaticAuditMakesOnePassFromAnyStart) {
    using namespace antest;
    gWindowProcs.bumpSelectforNext = RecordingBump;
    FillEntries(10);
    for (int i = 1; i <= 10; ++i) Main()->listBlock->entries[i].kind = 1;
    Main()->listBlock->currentRow = 7;
    g.auditOption = 1;
    Steps().push_back([](DialogRef d) {
        EXPECT_EQ(GetItemState(d, 5), 0);
        EXPECT_TRUE(KWGrabWindowToPNG(d, Grab("autoaudit136.png").c_str()));
        ClickItem(d, 2);
    });
    EXPECT_EQ(AutoAuditDialog(0), noErr);
    // From row 7 the pass runs to 10, wraps to 1 and ends at 6: ten visits, no row twice, and the
    // selection back at 7.
    EXPECT_EQ(Visits(), (std::vector<int16_t>{7, 8, 9, 10, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Main()->listBlock->currentRow, 7);
    EXPECT_EQ(g.autoAdvance, 0);
    EXPECT_EQ(g.auditOption, 0) << "a run leaves the switch cleared";
    // A start on a general-market entry, which the advance skips, still ends after one pass.
    Visits().clear();
    // The advance never lands on row 3 again, so a loop that waited only for its starting row to
    // come round would not end. The limit of ten visits checks this.
    Main()->listBlock->entries[3].kind = 7;
    Main()->listBlock->currentRow = 3;
    Steps().push_back([](DialogRef d) { ClickItem(d, 2); });
    EXPECT_EQ(AutoAuditDialog(0), noErr);
    EXPECT_LE(Visits().size(), 10u);
    EXPECT_EQ(Visits().front(), 3);
    // Cancel puts the switch back.
    g.auditOption = 1;
    Visits().clear();
    Steps().push_back([](DialogRef d) { ClickItem(d, 1); });
    EXPECT_EQ(AutoAuditDialog(0), noErr);
    EXPECT_TRUE(Visits().empty());
    EXPECT_EQ(g.auditOption, 1);
}
