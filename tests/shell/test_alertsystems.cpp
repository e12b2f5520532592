// Alert systems: the stored record read back whole and clamped when damaged, the stage editor
// driven by steps (dropping invalid stages, adding and removing stages, the special tests,
// Next and Apply to all over the list), and the trading-system test's preflight and options.
#include "records/studyrec.h"  // before Qt, whose signals macro its field names

#include <filesystem>

#include "foundation/status.h"
#include "platform/alerts.h"
#include "platform/bigendian.h"
#include "shell/settings/alertsystems.h"
#include "tests/shell/alertsystem_fixture.h"
#include "ui/dialogkit.h"
#include "ui/windowprocs.h"
#include "tests/shell/dialogs_fixture.h"
#include "tests/support/dialog_steps.h"

using dialogsteps::ClickItem;
using dialogsteps::gSteps;
constexpr auto Text = dialogsteps::FieldText;
constexpr auto Put = dialogsteps::PutField;

namespace {
int16_t gPopUpValue = 0;
void Choose(DialogRef d, int16_t item, int16_t value) {
    gPopUpValue = value;
    ClickItem(d, item);
}
void Grab(DialogRef d, const char* name) { EXPECT_TRUE(dialogsteps::GrabTo(d, name)); }
int16_t Stage(int16_t k, int16_t offset) { return int16_t(13 * k + offset); }

using alerttest::System;
using alerttest::ValidStage;

using alerttest::gRuns;
using alerttest::PutSystem;
using alerttest::ReadSystem;
using alerttest::RecordRun;

struct AlertSystems : DialogsTest {
    void SetUp() override {
        DialogsTest::SetUp();
        KWSetControlTrackHook([](ControlRef, ControlPartCode) { return gPopUpValue; });
        gRuns = 0;
        KWSetTradingTestProc(RecordRun);
    }
    void TearDown() override {
        KWSetTradingTestProc(nullptr);
        DialogsTest::TearDown();
    }
    void Entries(const std::vector<int16_t>& kinds) {
        ListBlock* b = Main()->listBlock;
        b->entryCount = int16_t(kinds.size());
        for (size_t i = 0; i < kinds.size(); ++i) {
            SecurityRec& e = b->entries[i + 1];
            listtest::SetP(e.name, "S" + std::to_string(i + 1));
            e.kind = kinds[i];
            e.dataFile = DataFile("S" + std::to_string(i + 1));
        }
        b->currentRow = 1;
    }
    FSSpec File(int i) { return Main()->listBlock->entries[i].dataFile; }
    static void Put302(const FSSpec& f, OSType type, const std::vector<uint8_t>& bytes) {
        int16_t ref = KWOpenResFile(f);
        EXPECT_EQ(SaveArray(ref, type, 128, bytes.data(), int32_t(bytes.size())), noErr);
        CloseResFile(ref);
    }
};

TEST(AlertSystemRecord, RoundTripsAndClampsWhatADamagedFileHolds) {
    AlertSystemRec r = System(14);  // every stage filled, so that none reads back as none
    r.stageCount = 3;
    r.stageNext[3] = 1;
    r.stageValue[2] = -0.125f;
    r.stageParam2[3] = -7;
    uint8_t bytes[kAlertSystemSize];
    KWEncodeAlertSystem(r, bytes);
    EXPECT_EQ(GetI16BE(bytes), 3);
    EXPECT_EQ(GetI16BE(bytes + 2 + 2 * 2), 2);             // stageTest[2]
    EXPECT_EQ(GetU32BE(bytes + 92 + 4 * 2), 0xBE000000u);  // stageValue[2] = -0.125
    EXPECT_EQ(GetI16BE(bytes + 272 + 2 * 3), 1);           // the last stage
    AlertSystemRec back{};
    KWDecodeAlertSystem(bytes, sizeof bytes, &back);
    EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0);
    // stageCount 300 and values of 999 everywhere: kept inside what the dialog can show.
    uint8_t damaged[400];
    for (int i = 0; i < 400; i += 2) PutU16BE(damaged + i, 999);
    PutU16BE(damaged, 300);
    KWDecodeAlertSystem(damaged, sizeof damaged, &back);
    EXPECT_EQ(back.stageCount, 14);
    EXPECT_EQ(back.stageTest[5], 31);
    EXPECT_EQ(back.stageCompare[5], 8);
    EXPECT_EQ(back.stageJoin[5], 4);
    EXPECT_EQ(back.stageNext[14], 1);
    // A record of 100 bytes: what is missing reads as zeros, shown as none.
    KWEncodeAlertSystem(System(2), bytes);
    KWDecodeAlertSystem(bytes, 100, &back);
    EXPECT_EQ(back.stageCount, 2);
    EXPECT_EQ(back.stageTest[1], 1);
    EXPECT_EQ(back.stageValue[1], 42.0f);  // at 96, inside the 100 bytes
    EXPECT_EQ(back.stageValue[2], 0.0f);   // at 100, beyond them
    EXPECT_EQ(back.stageJoin[1], 4);
}

TEST(AlertSystemRecord, ValidStages) {
    struct Row {
        int16_t test, compare, join, compare2, test2;
        int16_t valid;
    };
    const Row rows[] = {
        {1, 5, 4, 8, 31, 1},   // one condition
        {31, 5, 4, 8, 31, 0},  // no test
        {2, 8, 1, 3, 4, 1},    // no first comparison, a valid second condition
        {2, 8, 1, 3, 31, 0},   // second condition without its test
        {2, 8, 4, 3, 4, 0},    // second condition without its join
        {10, 8, 4, 8, 31, 1},  // a test that takes no comparison
        {12, 8, 4, 8, 31, 0},
    };
    for (const Row& row : rows) {
        AlertSystemRec r{};
        r.stageTest[1] = row.test;
        r.stageCompare[1] = row.compare;
        r.stageJoin[1] = row.join;
        r.stageCompare2[1] = row.compare2;
        r.stageTest2[1] = row.test2;
        EXPECT_EQ(IsValidTest(&r, 1), row.valid) << row.test << " " << row.compare << " " << row.join;
    }
}

TEST_F(AlertSystems, DoneDropsInvalidStagesAndKeepsASecondConditionAlone) {
    Entries({1});
    AlertSystemRec r = System(3);
    r.stageTest[2] = 31;  // left without a test
    r.stageCompare[3] = 8;
    r.stageJoin[3] = 1;
    r.stageCompare2[3] = 3;
    r.stageTest2[3] = 4;
    r.stageParam2[3] = 9;
    PutSystem(File(1), false, r);
    int16_t shown = 0;
    gSteps.push_back([&](DialogRef d) {
        shown = CountDITL(d);
        Grab(d, "dialog150_three_stages.png");
        ClickItem(d, Stage(1, -3));
    });
    gSteps.push_back([](DialogRef d) { ClickItem(d, 2); });
    EXPECT_EQ(SetPAlerts(File(1), kBuySystem, 0), 2);
    EXPECT_EQ(shown, 7 + 3 * 13);
    AlertSystemRec stored = ReadSystem(File(1), false);
    ASSERT_EQ(stored.stageCount, 2);
    EXPECT_EQ(stored.stageTest[1], 1);
    EXPECT_EQ(stored.stageValue[1], 42.0f);
    EXPECT_EQ(stored.stageTest[2], 3);
    EXPECT_EQ(stored.stageTest2[2], 4);
    EXPECT_EQ(stored.stageParam2[2], 9);
    EXPECT_EQ(stored.stageCompare[2], 8);
    EXPECT_EQ(ReadSystem(File(1), true).stageCount, -1);  // the sell system untouched
}

TEST_F(AlertSystems, NextStagePopUpAddsAndRemovesStages) {
    Entries({1});
    PutSystem(File(1), true, System(5));
    int16_t counts[3] = {};
    std::string heading;
    gSteps.push_back([&](DialogRef d) {
        heading = Text(d, 7);
        Choose(d, Stage(3, 7), 1);
    });
    gSteps.push_back([&](DialogRef d) {
        counts[0] = CountDITL(d);
        Choose(d, Stage(3, 7), 2);
    });
    gSteps.push_back([&](DialogRef d) {
        counts[1] = CountDITL(d);
        ClickItem(d, 4);
    });
    EXPECT_EQ(SetPAlerts(File(1), kSellSystem, 0), 4);
    EXPECT_EQ(heading, "Sell if (");
    EXPECT_EQ(counts[0], 7 + 3 * 13);
    EXPECT_EQ(counts[1], 7 + 4 * 13);
    EXPECT_EQ(ReadSystem(File(1), true).stageCount, 5);  // Cancel stores nothing
}

TEST_F(AlertSystems, FourteenStagesAndNoMore) {
    Entries({1});
    PutSystem(File(1), false, System(14));
    int count = 0;
    gSteps.push_back([&](DialogRef d) {
        count = CountDITL(d);
        Grab(d, "dialog150_fourteen_stages.png");
        Choose(d, Stage(14, 7), 2);  // another stage after the last one allowed
    });
    gSteps.push_back([&](DialogRef d) {
        count = count * 1000 + CountDITL(d);
        ClickItem(d, 2);
    });
    EXPECT_EQ(SetPAlerts(File(1), kBuySystem, 0), 2);
    EXPECT_EQ(count, (7 + 14 * 13) * 1001);
    EXPECT_EQ(ReadSystem(File(1), false).stageCount, 14);
}

TEST_F(AlertSystems, SpecialTestsAndFixedComparisons) {
    Entries({1});
    Rect suffix{};
    std::string longText, valueText, back;
    bool hidden = true, shownAgain = false;
    gSteps.push_back([](DialogRef d) { Choose(d, 8, 10); });
    gSteps.push_back([&](DialogRef d) {
        GetDialogItem(d, 9, nullptr, nullptr, &suffix);
        longText = Text(d, 9);
        for (int16_t i = 10; i <= 19; ++i) hidden = hidden && KWIsDialogItemHidden(d, i);
        Grab(d, "dialog150_test10_stage.png");
        Choose(d, 8, 3);
    });
    gSteps.push_back([&](DialogRef d) {
        back = Text(d, 9);
        shownAgain = !KWIsDialogItemHidden(d, 10) && !KWIsDialogItemHidden(d, 12);
        Choose(d, 12, 6);
    });
    gSteps.push_back([&](DialogRef d) {
        valueText = Text(d, 13);
        ClickItem(d, 4);
    });
    SetPAlerts(File(1), kBuySystem, 0);
    EXPECT_EQ(suffix.right - suffix.left, 24 + 240);
    EXPECT_EQ(longText, "makes a new low over the number of bars set");
    EXPECT_TRUE(hidden);
    EXPECT_EQ(back, "of");
    EXPECT_TRUE(shownAgain);
    EXPECT_EQ(valueText, "prior value");
}

TEST_F(AlertSystems, NextShowsTheFollowingSecuritysSystem) {
    Entries({1, 7, 2});
    PutSystem(File(1), false, System(3));
    int16_t before = 0, after = 0;
    int16_t row = 0;
    gSteps.push_back([&](DialogRef d) {
        before = CountDITL(d);
        ClickItem(d, 1);
    });
    gSteps.push_back([&](DialogRef d) {
        after = CountDITL(d);
        row = Main()->listBlock->currentRow;
        ClickItem(d, 4);
    });
    EXPECT_EQ(SetPAlerts(File(1), kBuySystem, 0), 4);
    EXPECT_EQ(before, 7 + 3 * 13);
    EXPECT_EQ(after, 20);
    EXPECT_EQ(row, 3);  // the general-market entry is passed over
}

TEST_F(AlertSystems, ApplyToAllSkipsEntriesWithoutBars) {
    Entries({1, 7, 8, 9, 4});
    gSteps.push_back([](DialogRef d) { Choose(d, 8, 2); });
    gSteps.push_back([](DialogRef d) {
        Put(d, 10, "-14");
        Choose(d, 12, 3);
    });
    gSteps.push_back([](DialogRef d) {
        Put(d, 13, "101.5");
        ClickItem(d, 3);
    });
    EXPECT_EQ(SetPAlerts(File(1), kBuySystem, 0), 3);
    for (int i : {1, 4, 5}) {
        AlertSystemRec r = ReadSystem(File(i), false);
        ASSERT_EQ(r.stageCount, 1) << i;
        EXPECT_EQ(r.stageTest[1], 2);
        EXPECT_EQ(r.stageParam[1], 14);
        EXPECT_EQ(r.stageCompare[1], 3);
        EXPECT_EQ(r.stageValue[1], 101.5f);
    }
    EXPECT_EQ(ReadSystem(File(2), false).stageCount, -1);
    EXPECT_EQ(ReadSystem(File(3), false).stageCount, -1);
}

TEST_F(AlertSystems, EntriesWithoutBarsAreRefused) {
    Entries({7});
    EXPECT_EQ(SetPAlerts(File(1), kBuySystem, 0), 4);
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_EQ(TestAlertDialog(File(1)), errNotForBreadth);
}

TEST_F(AlertSystems, TradingTestPreflightAndOptions) {
    Entries({1});
    EXPECT_EQ(TestAlertDialog(File(1)), errAlertTestFailed);  // no 'trab' at all
    EXPECT_TRUE(alerts.empty());
    FSSpec missing{};
    KWFSSpecFromPath(home.Path("gone"), &missing);
    AlertSystemRec buy{}, sell{};
    EXPECT_EQ(PreflightTest(missing, &buy, &sell), errResFileNotOpen);
    // An empty buy system, the offer declined: nothing runs, no error.
    PutSystem(File(1), false, AlertSystemRec{});
    PutSystem(File(1), true, System(1));
    alertAnswer = 2;
    EXPECT_EQ(TestAlertDialog(File(1)), noErr);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("Testing requires a valid BUY alert system. "), std::string::npos);
    EXPECT_NE(alerts[0].find("Would you like to set this up now?"), std::string::npos);
    EXPECT_EQ(gRuns, 0);
    // Both systems: the options dialog with an empty amount runs with 30,000.
    PutSystem(File(1), false, System(2));
    gSteps.push_back([](DialogRef d) {
        Grab(d, "dialog208_test_options.png");
        Put(d, 6, "");
        ClickItem(d, 5);
    });
    gSteps.push_back([](DialogRef d) { ClickItem(d, 1); });
    g.studyComputeOnly = 1;
    EXPECT_EQ(TestAlertDialog(File(1)), noErr);
    EXPECT_EQ(gRuns, 1);
    EXPECT_EQ(alerttest::RunAmount(), 30000.0f);
    EXPECT_EQ(g.studyComputeOnly, 0);
}

// Both systems empty, the buy offer taken and its dialog left with no stage: no offer of the
// sell system follows, and nothing runs.
TEST_F(AlertSystems, AnEmptyBuySystemIsNotFollowedByTheSellOffer) {
    Entries({1});
    PutSystem(File(1), false, AlertSystemRec{});
    PutSystem(File(1), true, AlertSystemRec{});
    alertAnswer = 1;
    gSteps.push_back([](DialogRef d) { ClickItem(d, 2); });  // Done, nothing entered
    gSteps.push_back([](DialogRef d) { ClickItem(d, 4); });  // a sell dialog, were it shown
    EXPECT_EQ(TestAlertDialog(File(1)), noErr);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("BUY"), std::string::npos);
    EXPECT_EQ(gRuns, 0);
}

// The offer shown as the user sees it, with buttons that say what they do.
TEST_F(AlertSystems, TheOffersButtonsSayWhatTheyDo) {
    Entries({1});
    PutSystem(File(1), false, AlertSystemRec{});
    PutSystem(File(1), true, System(1));
    KWSetMessageBoxHook(nullptr);
    InstallDialogKit();  // the shared filter, which runs the steps, as start-up installs it
    std::string first, second;
    gSteps.push_back([&](DialogRef d) {
        first = dialogsteps::FieldText(d, 1);
        second = dialogsteps::FieldText(d, 2);
        Grab(d, "alert311_set_up_system.png");
        ClickItem(d, 2);
    });
    EXPECT_EQ(TestAlertDialog(File(1)), noErr);
    EXPECT_EQ(first, "Set Up\xC9");  // opens the system's editor
    EXPECT_EQ(second, "Cancel");     // ends the test
    EXPECT_EQ(gRuns, 0);
    KWSetAppModalFilter(nullptr);
}

TEST_F(AlertSystems, TheOfferOpensTheEditorFromTheTest) {
    Entries({1});
    PutSystem(File(1), false, AlertSystemRec{});
    PutSystem(File(1), true, System(1));
    bool nextHidden = false;
    gSteps.push_back([&](DialogRef d) {
        nextHidden = KWIsDialogItemHidden(d, 1) && KWIsDialogItemHidden(d, 3);
        Choose(d, 8, 1);
    });
    gSteps.push_back([](DialogRef d) { Choose(d, 12, 5); });
    gSteps.push_back([](DialogRef d) { ClickItem(d, 2); });
    gSteps.push_back([](DialogRef d) { ClickItem(d, 2); });  // the options dialog, cancelled
    EXPECT_EQ(TestAlertDialog(File(1)), noErr);
    EXPECT_TRUE(nextHidden);
    EXPECT_EQ(ReadSystem(File(1), false).stageCount, 1);
    EXPECT_EQ(gRuns, 0);
}
}  // namespace
