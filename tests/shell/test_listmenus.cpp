// The List, Special, Windows and market menus on a scratch main list: stepping by hand and
// on a test clock, Remove Multiple through dialog 538, the market menu's choice of security,
// the bar spacing keys, the items without a command, and grabs of dialogs 212 and 538.
#include "tests/shell/mainlist_fixture.h"
#include "tests/shell/dialog_steps.h"

#include <QWidget>
#include <deque>
#include <filesystem>
#include <functional>

#include "charts/datalist.h"
#include "charts/multipurpose.h"
#include "database/datafile.h"
#include "platform/dialogs.h"
#include "platform/navservices.h"
#include "platform/ticks.h"
#include "platform/windowwidget.h"
#include "shell/menus/filecommands.h"
#include "shell/menus/handlers.h"
#include "shell/menus/listmenus.h"
#include "shell/menus/maintcommands.h"
#include "shell/start/startup.h"
#include "ui/errors.h"
#include "ui/maintdialogs.h"
#include "ui/windowprocs.h"
#include "records/menuitems.h"

namespace {
// The folder is made on each call, which does nothing once it exists, so a test can pass the
// returned path straight to the grab.
std::string Grab(const char* name) {
    std::filesystem::create_directories(Out(""));
    return Out(name);
}
// The test clock stands still between steps; while a dialog runs it moves, so that the
// dialog's waits end.
uint32_t gNow = 1000;
// Dialog() alone switches this, so outside a dialog a test decides the exact tick at which each
// timed step is tried.
bool gClockRuns = false;
// While the clock runs, each reading moves it one tick, so a loop waiting for a later tick ends
// after enough readings, however fast the machine is.
uint32_t Clock() { return gClockRuns ? ++gNow : gNow; }
// Gives the wording the program itself uses for a status, so the tests compare alerts without
// repeating the text. The Str255 holds its length in byte 0 and its characters from byte 1.
std::string AlertText(OSErr status) {
    Str255 t;
    ErrorAlertText(status, t);
    return std::string(reinterpret_cast<const char*>(t + 1), t[0]);
}
}  // namespace

// Puts the program's own dialogs and alerts behind test hooks. A test queues steps in gSteps,
// opens a dialog through Dialog(), and reads the outcome from the list block, the globals and
// `alerts`.
struct ListMenus : MainListTest {
    std::vector<std::string> alerts;
    void SetUp() override {
        MainListTest::SetUp();
        ASSERT_EQ(InitMainWindow(), noErr);
        InstallRewriteProgress();  // as start-up installs the maintenance's routines
        InstallSecurityDialogProcs();
        gListServices.stopAlert = KWStopMessage;
        gListServices.askRemoveCount = KWAskRemoveCount;
        // Steps left by a test that ended early would otherwise answer the first dialog of this
        // one.
        gSteps.clear();
        gWindowProcs.dialogIdle = RunStep;
        KWSetModalIdleLimit(60);
        KWSetTickSource(Clock);
        // Keeps the text of each message and answers 1 at once, so no alert waits for a user.
        KWSetMessageBoxHook([this](const std::string& t) {
            alerts.push_back(t);
            return int16_t(1);
        });
        // Timed stepping remembers the window in front when it starts, so each test begins with
        // the main window there.
        SelectWindow(g.mainWindow);
    }
    // The stepping and modifier globals and the hooks outlive the test object, so they are put
    // back here. The base class goes last, the reverse of SetUp.
    void TearDown() override {
        g.autoAdvance = 0;
        g.modifierMode = 0;
        KWSetTickSource(nullptr);
        KWSetNavHook(nullptr);
        KWSetModalIdleLimit(0);
        ResetListServices();
        ResetWindowProcs();
        MainListTest::TearDown();
    }
    ListBlock* B() { return Main()->listBlock; }
    // Entries of these kinds, named S1.., with entry `current` current.
    void Kinds(std::vector<int16_t> kinds, int16_t current) {
        // Rows count from 1 while the vector counts from 0: {1, 7, 8, 1} makes row 2 of kind 7 and
        // row 3 of kind 8. A `current` of 0 means no current entry.
        FillEntries(int(kinds.size()));
        for (size_t i = 0; i < kinds.size(); ++i) B()->entries[i + 1].kind = kinds[i];
        B()->currentRow = current;
    }
    std::string Name(int16_t row) {
        const uint8_t* n = B()->entries[row].name;
        return std::string(reinterpret_cast<const char*>(n + 1), n[0]);
    }
    // Timed steps until stepping ends by itself (at most `limit`), one tick past each time due.
    int StepsUntilStopped(int limit = 50) {
        int steps = 0;
        // The limit keeps stepping that fails to end from hanging the test; the count of 50 then
        // fails the caller's comparison.
        while (g.autoAdvance && steps < limit) {
            const int16_t before = B()->currentRow;
            gNow = B()->autoAdvanceNextTick + 1;
            KWTimedStepTurn();
            // Only turns that change the current row count, so a turn that merely ends the
            // stepping adds nothing.
            steps += B()->currentRow != before;
        }
        return steps;
    }
    void StartTimed(const std::string& seconds) {
        // The answer is queued before the dialog opens, because the call that opens it returns
        // only after the dialog has closed.
        gSteps.push_back([seconds](DialogRef d) {
            SetText(d, 5, seconds);
            ClickItem(d, 1);
        });
        Dialog([] { HandleListMgmt(kListTimedItem); });
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_EQ(g.autoAdvance, 1);
    }
    // The clock has moved by an unforeseen number of ticks when this returns, so tests read gNow
    // afterwards instead of reckoning from 1000.
    static void Dialog(const std::function<void()>& run) {
        gClockRuns = true;
        run();
        gClockRuns = false;
    }
};

TEST_F(ListMenus, StepsWrapAroundAndPassOverMarketsAndEntriesWithoutBars) {
    struct Row {
        std::vector<int16_t> kinds;
        int16_t from, code, to;
        const char* what;
    };
    // Code 12 steps forward and 13 backward. In {1, 7, 8, 1}, 12 from row 1 passes rows 2 and 3
    // and lands on 4; in {7, 1, 8} the search from row 2 finds no other row and stays.
    const Row rows[] = {
        {{1, 1, 1, 1}, 4, 12, 1, "next from the last is the first"},
        {{1, 1, 1, 1}, 1, 13, 4, "previous from the first is the last"},
        {{1, 7, 8, 1}, 1, 12, 4, "kinds 7 and 8 are passed over"},
        {{1, 7, 8, 1}, 4, 13, 1, "and backwards"},
        {{7, 1, 8}, 2, 12, 2, "only others of kinds 7 and 8: no move"},
        {{7, 1, 8}, 2, 13, 2, "nor backwards"},
        {{1, 1, 1}, 0, 12, 1, "no current entry: the first"},
        {{1, 1, 1}, 0, 13, 3, "or the last"},
        {{1}, 1, 12, 1, "one entry: nothing happens"},
    };
    for (const Row& r : rows) {
        Kinds(r.kinds, r.from);
        HandleListMgmt(r.code);
        EXPECT_EQ(B()->currentRow, r.to) << r.what;
        // Where the row stays, the name is not compared, since g.curName need not have been set
        // for this case's list.
        if (r.to != r.from)
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(g.curName + 1), g.curName[0]), Name(r.to));
    }
}

TEST_F(ListMenus, TimedSteppingOffersThirtySecondsAndEndsAfterOnePass) {
    Kinds({1, 1, 1, 1, 1}, 2);
    // With no interval stored, the dialog has to offer its default, checked below as 30.
    B()->autoAdvanceSeconds = 0;
    std::string offered;
    // This step only reads the field and leaves the dialog open; the next one fills it in and
    // closes it.
    gSteps.push_back([&](DialogRef d) { offered = Text(d, 5); });
    gSteps.push_back([&](DialogRef d) {
        KWGrabWindowToPNG(d, Grab("dialog212_step_interval.png").c_str());
        SetText(d, 5, "2");
        ClickItem(d, 1);
    });
    Dialog([] { HandleListMgmt(kListTimedItem); });
    EXPECT_EQ(offered, "30");
    ASSERT_EQ(g.autoAdvance, 1);
    EXPECT_EQ(B()->autoAdvanceSeconds, 2);
    EXPECT_EQ(B()->autoAdvanceStart, 2);
    EXPECT_EQ(B()->autoAdvanceNextTick, gNow) << "due at once";
    // The first step comes at once, the next 120 ticks later, not before.
    const uint32_t start = gNow;
    gNow = start + 1;
    KWTimedStepTurn();
    EXPECT_EQ(B()->currentRow, 3);
    gNow = start + 120;
    KWTimedStepTurn();
    EXPECT_EQ(B()->currentRow, 3);
    gNow = start + 121;
    KWTimedStepTurn();
    EXPECT_EQ(B()->currentRow, 4);
    EXPECT_EQ(StepsUntilStopped(), 3) << "5, 1 and back at 2";
    EXPECT_EQ(B()->currentRow, 2);
    EXPECT_EQ(g.autoAdvance, 0);
    // Cancel starts nothing.
    gSteps.push_back([](DialogRef d) { ClickItem(d, 2); });
    Dialog([] { HandleListMgmt(kListTimedItem); });
    EXPECT_EQ(g.autoAdvance, 0);
}

TEST_F(ListMenus, TimedSteppingEndsFromNoRowAMarketRowAWindowClosedOrTheItemAgain) {
    struct Case {
        std::vector<int16_t> kinds;
        int16_t start;
        int steps;
        const char* what;
    };
    // Rows of kinds 7 and 8 are passed over, so stepping that starts on one can't end by coming
    // back to it. From row 1 of {7, 1, 1, 1} it visits 2, 3 and 4, three steps; from row 2 of {1,
    // 8, 1, 1} it visits 3, 4 and 1.
    const Case cases[] = {{{1, 1, 1, 1}, 0, 4, "from no current entry: each entry once"},
                          {{7, 1, 1, 1}, 1, 3, "from a general-market row"},
                          {{1, 8, 1, 1}, 2, 3, "from a row without bars"}};
    for (const Case& k : cases) {
        Kinds(k.kinds, k.start);
        B()->autoAdvanceSeconds = 1;
        StartTimed("1");
        EXPECT_EQ(StepsUntilStopped(), k.steps) << k.what;
        EXPECT_EQ(g.autoAdvance, 0) << k.what;
    }
    // Chosen again while it runs: it stops, no dialog.
    Kinds({1, 1, 1}, 1);
    StartTimed("1");
    // No step is queued here, so a dialog opened by this call would find no answer.
    HandleListMgmt(kListTimedItem);
    EXPECT_EQ(g.autoAdvance, 0);
    EXPECT_TRUE(gSteps.empty());
    // The window in front when it started closes: it stops.
    FSSpec spec = listtest::MakeDataFile(home, "Front", 5);
    WindowRef chart = OpenChart(spec);
    // The chart must be in front before stepping starts, as that is when the window to watch is
    // recorded.
    SelectWindow(chart);
    StartTimed("1");
    EXPECT_EQ(B()->autoAdvanceWindow, chart);
    CloseAnyWindow(chart);
    EXPECT_EQ(g.autoAdvance, 0);
}

TEST_F(ListMenus, RemoveMultipleTakesTheCountFromTheCurrentEntry) {
    // The parentheses matter: they give ten entries of kind 1, where braces would give two
    // entries, 10 and 1.
    Kinds(std::vector<int16_t>(10, 1), 4);
    // Mode 8 stands for the Control key held down, which turns the plain removal into the one that
    // asks for a count.
    g.modifierMode = 8;
    std::string offered;
    gSteps.push_back([&](DialogRef d) {
        offered = Text(d, 5);
        SetText(d, 5, "3");
        KWGrabWindowToPNG(d, Grab("dialog538_remove_multiple.png").c_str());
        ClickItem(d, 1);
    });
    Dialog([] { HandleListMgmt(kListRemoveItem); });
    EXPECT_EQ(offered, "0");
    ASSERT_EQ(B()->entryCount, 7);
    EXPECT_EQ(B()->currentRow, 4) << "the first entry after the removed ones";
    // Three entries from row 4 on are gone, S4 to S6, so rows 1 to 3 keep their names and row 4
    // now holds S7, its number plus 3.
    for (int16_t row = 1; row <= 7; ++row) EXPECT_EQ(Name(row), "S" + std::to_string(row <= 3 ? row : row + 3)) << row;
    // Cancel removes nothing; without Control the current entry alone goes.
    gSteps.push_back([](DialogRef d) {
        // A count is typed before Cancel to show that the typed number is not acted on.
        SetText(d, 5, "2");
        ClickItem(d, 2);
    });
    Dialog([] { HandleListMgmt(kListRemoveItem); });
    EXPECT_EQ(B()->entryCount, 7);
    EXPECT_EQ(B()->currentRow, 4);
    g.modifierMode = 0;
    HandleListMgmt(kListRemoveItem);
    EXPECT_EQ(B()->entryCount, 6);
    // Row 4 held S7 after the first removal; with S7 gone, S8 moves up into it.
    EXPECT_EQ(Name(4), "S8");
    EXPECT_TRUE(alerts.empty());
}

TEST_F(ListMenus, TheMarketMenuChartsTheListsMarketOrAsksForOne) {
    // No general-market entry: a file is asked for; a picked stock is refused, and stays current.
    Kinds({1, 1}, 1);
    FSSpec stock = listtest::MakeDataFile(home, "Stock", 5, 1);
    int asked = 0;
    // Counting the requests tells the two halves apart: the first choice must ask once, the second
    // must leave the count at 1.
    KWSetNavHook([&](const KWNavRequest&, std::string* path) {
        ++asked;
        *path = home.Path("Stock");
        return true;
    });
    HandleGMMenu(1);
    EXPECT_EQ(asked, 1);
    // The refusal comes after the picked file has joined the list, so it stays as row 3.
    EXPECT_EQ(B()->entryCount, 3);
    EXPECT_EQ(B()->currentRow, 3);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], AlertText(errNeedsGeneralMarket));
    // The list's market entry is taken without asking.
    B()->entries[2].kind = kKindGeneralMarket;
    // The current row is moved off the market entry, so that finding row 2 current afterwards
    // shows the menu chose it.
    B()->currentRow = 1;
    alerts.clear();
    HandleGMMenu(2);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(B()->currentRow, 2);
    (void)stock;
}

TEST_F(ListMenus, BarSpacingKeysNeverGoBelowOne) {
    FSSpec spec = listtest::MakeDataFile(home, "Spacing", 5);
    WindowRef chart = OpenChart(spec);
    SelectWindow(chart);
    KWWindowRec* c = GetKWWindowPtr(chart);
    c->barSpacing = 2;
    HandleWindowsMenu(kWindowsNarrowerCode);
    EXPECT_EQ(c->barSpacing, 1);
    HandleWindowsMenu(kWindowsNarrowerCode);
    EXPECT_EQ(c->barSpacing, 1);
    // Widening from 1 gives 2 at once, so the narrowing refused at the limit left nothing to make
    // up.
    HandleWindowsMenu(kWindowsWiderCode);
    EXPECT_EQ(c->barSpacing, 2);
}

TEST_F(ListMenus, ItemsWithoutACommandSayNotAvailable) {
    Kinds({1, 1}, 1);
    struct Item {
        void (*handler)(int16_t);
        int16_t item;
        const char* what;
    };
    const Item items[] = {
        {HandleListMgmt, 7, "List 7"},       {HandleListMgmt, 11, "List 11"},       {HandleListMgmt, 15, "List 15"},
        {HandleListMgmt, 17, "List 17"},     {HandleListMgmt, 50, "List 50"},       {HandleListMgmt, 98, "List 98"},
        {HandleSpecialMenu, 3, "Special 3"}, {HandleSpecialMenu, 10, "Special 10"}, {HandleSetup, 6, "Edit 6"},
        {HandleSetup, 11, "Edit 11"},        {HandleSetup, 14, "Edit 14"},          {HandleFileMenu, 10, "File 10"}};
    // Clearing the alerts for each item ties the single alert to that item, and the ASSERT on the
    // size guards the reading of alerts[0].
    for (const Item& it : items) {
        alerts.clear();
        it.handler(it.item);
        ASSERT_EQ(alerts.size(), 1u) << it.what;
        EXPECT_EQ(alerts[0], AlertText(errNotAvailable)) << it.what;
    }
    // Special 9 has no command and says nothing.
    alerts.clear();
    HandleSpecialMenu(kSpecialReportsRuleItem);
    EXPECT_TRUE(alerts.empty());
}

TEST_F(ListMenus, MasterAnalysisStopsQuietlyWhenTheSaveIsCancelled) {
    Kinds({1, 1}, 1);
    // A changed list with no file makes the save ask where to put it, and the hook's false is the
    // user cancelling that dialog.
    Main()->modified = 1;
    Main()->hasFile = 0;
    KWSetNavHook([](const KWNavRequest&, std::string*) { return false; });
    HandleSpecialMenu(kSpecialMasterItem);
    EXPECT_TRUE(alerts.empty()) << "no analysis ran (it would say it is not available)";
}

TEST_F(ListMenus, AChartSwitchesToItsDataListAndBack) {
    FSSpec spec = listtest::MakeDataFile(home, "Listed", 5);
    WindowRef chart = OpenChart(spec);
    KWWindowRec* c = GetKWWindowPtr(chart);
    c->textSize = 10;
    // Without bars no list can be made: the window stays the chart, and the user is told.
    HandleListEdit(chart);
    EXPECT_EQ(c->windowKind, kindChart);
    EXPECT_EQ(c->listHandle, nullptr);
    EXPECT_EQ(alerts.size(), 1u);
    alerts.clear();
    // Bars count from 1, like the list's rows: the loop fills 1 to 3 with closes 11, 12 and 13,
    // and firstBar and lastBar mark that range.
    c->bars = new BarBlock{};
    for (int i = 1; i <= 3; ++i) {
        c->bars->date[i] = int16_t(7000 + i);
        c->bars->close[i] = c->bars->high[i] = c->bars->low[i] = c->bars->open[i] = float(10 + i);
    }
    c->firstBar = 1;
    c->lastBar = 3;
    HandleListEdit(chart);
    EXPECT_EQ(c->windowKind, kindChartDataList);
    ASSERT_NE(c->listHandle, nullptr);
    // The same call goes both ways, by the window's present kind. Going back must also clear the
    // list and text handles, or the chart would keep parts of the data list.
    HandleListEdit(chart);
    EXPECT_EQ(c->windowKind, kindChart);
    EXPECT_EQ(c->listHandle, nullptr);
    EXPECT_EQ(c->textEdit, nullptr);
    EXPECT_TRUE(alerts.empty());
    HandleListEdit(nullptr);  // no window: nothing
}
