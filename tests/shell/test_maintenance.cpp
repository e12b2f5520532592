// The maintenance commands run from their menus on a scratch list: split and roll dialogs,
// recovery of a file and of the list, block delete and the list holiday, driven by steps
// on the dialogs' idle events, with grabs of the dialogs and of a recovery's progress.
#include "tests/shell/mainlist_fixture.h"
#include "tests/shell/dialog_steps.h"

#include <QWidget>
#include <deque>
#include <filesystem>
#include <functional>

#include "database/rewrite.h"
#include "platform/bigendian.h"
#include "platform/dialogs.h"
#include "platform/windowwidget.h"
#include "shell/menus/filecommands.h"
#include "shell/menus/handlers.h"
#include "shell/menus/maintcommands.h"
#include "shell/menus/spreaddialog.h"
#include "shell/start/startup.h"
#include "platform/navservices.h"
#include "ui/dialogkit.h"
#include "ui/editdata.h"
#include "ui/maintdialogs.h"
#include "ui/windowprocs.h"
#include "records/menuitems.h"

namespace {
// Holds the installed close routine while GrabAndClose stands in its place. SetUp fills it before
// any progress window can close.
void (*gRealClose)(WindowRef) = nullptr;
int gProgressGrabs = 0;
// The picture is taken before the real close, while the window still exists, and only at the first
// close, so a run over several files keeps its first picture. The counter goes up at every close,
// which lets a test check how many there were.
void GrabAndClose(WindowRef w) {
    if (gProgressGrabs++ == 0) KWGrabWindowToPNG(w, Out("recover_progress.png").c_str());
    gRealClose(w);
}
// The file is a 26-byte header followed by 26-byte bars, with the close as a big-endian float at
// byte 8 of a bar. Five bars make 156 bytes, read at 26, 52, 78, 104 and 130; a cut-off bar at the
// end is left out.
std::vector<float> Closes(const std::string& path) {
    std::vector<uint8_t> b = ReadBytes(path);
    std::vector<float> out;
    for (size_t at = 26; at + 26 <= b.size(); at += 26) out.push_back(GetF32BE(b.data() + at + 8));
    return out;
}
// The bar count is the big-endian word that opens the header. The file must exist and hold at
// least two bytes, as no length is checked here.
int16_t Count(const std::string& path) { return GetI16BE(ReadBytes(path).data()); }
}  // namespace

// A test queues its steps before it calls the menu command, because the modal dialog runs inside
// that call. Message boxes don't wait for a user: they are answered from the answer field, and
// their wording is kept in texts.
struct MaintCommands : MainListTest {
    std::vector<std::string> texts;
    void SetUp() override {
        MainListTest::SetUp();
        ASSERT_EQ(InitMainWindow(), noErr);
        std::filesystem::create_directories(Out(""));
        g.today = g.tradingDay = 7000;
        InstallRewriteProgress();  // as start-up installs the maintenance's routines
        InstallSecurityDialogProcs();
        gListServices.stopAlert = KWStopMessage;
        // The order matters: the real routine must be installed before it is saved, and saved
        // before it is replaced. Otherwise GrabAndClose would call a null pointer or itself, or be
        // overwritten by the install.
        gRealClose = gRewriteProgress.close;
        gRewriteProgress.close = GrabAndClose;
        gProgressGrabs = 0;
        // The queue outlives a test, so steps left by one that failed would otherwise run in the
        // next test's dialogs.
        gSteps.clear();
        gWindowProcs.dialogIdle = RunStep;
        KWSetModalIdleLimit(60);
        // The answer is read when a box appears, not when the hook is set, so a test can change
        // its reply between two commands.
        KWSetMessageBoxHook([this](const std::string& t) {
            texts.push_back(t);
            ++prompts;
            return answer;
        });
        SelectWindow(g.mainWindow);
    }
    // These settings are global. They are put back before the base class tears down, so that no
    // later test meets RunStep or GrabAndClose.
    void TearDown() override {
        KWSetModalIdleLimit(0);
        ResetRewriteProgress();
        ResetListServices();
        ResetWindowProcs();
        MainListTest::TearDown();
    }
};

TEST_F(MaintCommands, SplitFromTheSpecialMenuHalvesTheHistory) {
    Files(1, 5);
    std::vector<float> before = Closes(home.Path("S1"));
    Str255 date;
    ReDate(6994, date);  // the third bar's day (bars from 6990: Wed 6990 .. Tue 6996)
    // A Str255 keeps its length in byte 0 and its text from byte 1, hence the date + 1 and date[0]
    // when it is turned into a std::string. Two new shares for one old give the factor 1/2.
    gSteps.push_back([&](DialogRef d) {
        SetText(d, 5, std::string(reinterpret_cast<char*>(date + 1), date[0]));
        SetText(d, 6, "2");
        SetText(d, 7, "1");
        EXPECT_TRUE(KWIsDialogItemHidden(d, 13)) << "the intraday box only while connected";
    });
    gSteps.push_back([](DialogRef d) {
        KWGrabWindowToPNG(d, Out("split204.png").c_str());
        ClickItem(d, 1);
    });
    HandleSpecialMenu(kSpecialSplitItem);
    std::vector<float> after = Closes(home.Path("S1"));
    ASSERT_EQ(after.size(), 5u);
    // Bars before the split day are scaled and the day's own bar is not: the first close is
    // halved, the third, on day 6994, stays.
    EXPECT_EQ(after[0], before[0] / 2);
    EXPECT_EQ(after[2], before[2]);
    EXPECT_EQ(prompts, 0) << (texts.empty() ? "" : texts[0]);
}

TEST_F(MaintCommands, RollAndCancelledDialogs) {
    Files(1, 5);
    std::vector<uint8_t> data = ReadBytes(home.Path("S1"));
    // Cancel leaves the file byte-identical; old shares of 0 refuse quietly.
    gSteps.push_back([](DialogRef d) { ClickItem(d, 2); });
    HandleSpecialMenu(kSpecialRollItem);
    gSteps.push_back([](DialogRef d) {
        SetText(d, 6, "2");
        SetText(d, 7, "0");
        ClickItem(d, 1);
    });
    HandleSpecialMenu(kSpecialSplitItem);
    // One comparison covers both attempts above, the cancelled roll and the split of 2 for 0,
    // since neither may write to the file.
    EXPECT_EQ(ReadBytes(home.Path("S1")), data);
    EXPECT_EQ(prompts, 0);
    gSteps.push_back([](DialogRef d) {
        SetText(d, 6, "1.5");
        SetText(d, 7, "06/26");
    });
    gSteps.push_back([](DialogRef d) {
        KWGrabWindowToPNG(d, Out("roll205.png").c_str());
        ClickItem(d, 1);
    });
    HandleSpecialMenu(kSpecialRollItem);
    std::vector<float> after = Closes(home.Path("S1"));
    // The backup holds the closes from before the roll, so the new last close must be the old one
    // plus the 1.5 typed in item 6.
    EXPECT_EQ(after.back(), Closes(home.Path("S1 Bak")).back() + 1.5f);
}

TEST_F(MaintCommands, RecoverFromTheFileMenuShowsItsProgress) {
    Files(1, 30);
    // An empty step only uses up a turn, so the dialog has been through an idle event before it is
    // grabbed.
    gSteps.push_back([](DialogRef) {});
    gSteps.push_back([](DialogRef d) {
        KWGrabWindowToPNG(d, Out("recover296.png").c_str());
        ClickItem(d, 1);
    });
    HandleFileMenu(kFileRecoverItem);
    EXPECT_EQ(Count(home.Path("S1")), 30);
    EXPECT_TRUE(std::filesystem::exists(home.Path("S1 Bak")));
    // One close of the progress window for one file, counted by GrabAndClose.
    EXPECT_EQ(gProgressGrabs, 1);
    // A last date before the first is refused with a message, and the dialog stays.
    gSteps.push_back([](DialogRef d) {
        SetText(d, 6, "1/1/90");
        ClickItem(d, 1);
    });
    // The refused dialog is still open, so a second step has to cancel it; without one the command
    // would be left waiting.
    gSteps.push_back([](DialogRef d) { ClickItem(d, 2); });
    answer = 1;
    HandleFileMenu(kFileRecoverItem);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("last"), std::string::npos);
}

TEST_F(MaintCommands, RecoverListAsksTwiceAndBlockDeleteCutsEveryEntry) {
    // A hundred weekday bars from day 6990 end on day 7129, later than the 7000 set in SetUp, so
    // today is moved past them.
    g.today = 7200;
    Files(3, 100);
    Main()->listBlock->latestDate = 7200;
    // Mode 5 turns the File menu's recover item from a single file to the whole list. It is set
    // back to 0 before the block delete, which is run without modifiers.
    g.modifierMode = 5;
    answer = 2;  // not sure: nothing happens
    HandleFileMenu(kFileRecoverItem);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Are you sure you want to Recover each item in the list?");
    EXPECT_FALSE(std::filesystem::exists(home.Path("S1 Bak")));
    answer = 1;
    texts.clear();
    HandleFileMenu(kFileRecoverItem);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], "Do you want me to insert holidays as I recover?");
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(std::filesystem::exists(home.Path("S" + std::to_string(i) + " Bak")));
    g.modifierMode = 0;

    gSteps.push_back([](DialogRef d) { SetText(d, 4, "3"); });
    gSteps.push_back([](DialogRef) {});
    // Here item 2 carries out the delete and item 1 closes the dialog, the reverse of the split,
    // roll and recover dialogs.
    gSteps.push_back([](DialogRef d) {
        KWGrabWindowToPNG(d, Out("blockdelete135.png").c_str());
        ClickItem(d, 2);
    });
    HandleListMgmt(kListDeleteLatestItem);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(Count(home.Path("S" + std::to_string(i))), 97);
    // The list keeps its own copy of the bar count, so it is checked besides the files: 100 - 3 =
    // 97 in both.
    EXPECT_EQ(Main()->listBlock->entries[1].barCount, 97);
    // Zero records is refused; Close changes nothing.
    texts.clear();
    gSteps.push_back([](DialogRef d) {
        SetText(d, 4, "0");
        ClickItem(d, 2);
    });
    gSteps.push_back([](DialogRef d) { ClickItem(d, 1); });
    HandleListMgmt(kListDeleteLatestItem);
    EXPECT_EQ(texts.size(), 1u);
    EXPECT_EQ(Count(home.Path("S1")), 97);
}

TEST_F(MaintCommands, ListHolidayAsksFirstAndCancelLeavesEveryFile) {
    Files(2, 5);
    std::vector<uint8_t> one = ReadBytes(home.Path("S1")), two = ReadBytes(home.Path("S2"));
    // With mode 5 the edit-data item adds a holiday to the whole list instead of opening the
    // data-edit dialog, as it does in mode 0 further down.
    g.modifierMode = 5;
    answer = 2;
    HandleListMgmt(kListEditDataItem);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Are you sure you want to add a holiday to each file in this List? ");
    EXPECT_EQ(ReadBytes(home.Path("S1")), one);
    EXPECT_EQ(ReadBytes(home.Path("S2")), two);
    g.modifierMode = 8;
    texts.clear();
    // Starts at 0 so that the check for 4 items also fails when no dialog opens at all.
    int16_t shown = 0;
    gSteps.push_back([&shown](DialogRef d) {
        shown = CountDITL(d);
        ClickItem(d, 2);
    });
    HandleFileMenu(kFileRecoverItem);  // the intraday-days setting, cancelled
    EXPECT_EQ(shown, 4);
    EXPECT_TRUE(texts.empty());
    g.modifierMode = 0;
    HandleListMgmt(kListEditDataItem);  // without modifiers: the data-edit dialog for the current entry
    ASSERT_NE(g.editDataDialog, nullptr);
    EXPECT_TRUE(IsWindowVisible(g.editDataDialog));
    // The record is looked up before the dialog is disposed, as the lookup needs the window. It is
    // deleted separately, and the global is cleared so that it doesn't point to a dead dialog.
    KWWindowRec* state = GetKWWindowPtr(g.editDataDialog);
    DisposeDialog(g.editDataDialog);
    delete state;
    g.editDataDialog = nullptr;
}

TEST_F(MaintCommands, OptionSeriesAddAndRemoveAndFuturesContracts) {
    FSSpec app{};
    KWFSSpecFromPath(home.Path("Orravel"), &app);
    // The new series' files are looked for in the scratch home folder, so the application's own
    // place is set there first.
    g.appSpec = app;
    g.today = 15110;  // in May 2026
    g.modifierMode = 4;
    // The seven clicks give 2 x 2 x 3 = 12 series: two months, call and put, and three strikes.
    // The symbol typed in small letters comes out in capitals.
    gSteps.push_back([](DialogRef d) {
        SetText(d, 4, "ibm");
        for (int16_t item : {5, 6, 7, 8, 19, 20, 21}) ClickItem(d, item);
    });
    gSteps.push_back([](DialogRef d) {
        KWGrabWindowToPNG(d, Out("options372.png").c_str());
        ClickItem(d, 1);
    });
    HandleListMgmt(kListAddItem);
    ListBlock* list = Main()->listBlock;
    ASSERT_EQ(list->entryCount, 12);
    EXPECT_EQ(listtest::Text(list->entries[1].name), "IBM-Jan5C");
    EXPECT_TRUE(std::filesystem::exists(home.Path("IBM-Feb15P")));
    // A check fails first: the message, then the dialog is cancelled.
    texts.clear();
    gSteps.push_back([](DialogRef d) {
        SetText(d, 4, "TOOLONG");
        ClickItem(d, 1);
    });
    gSteps.push_back([](DialogRef d) { ClickItem(d, 2); });
    HandleListMgmt(kListAddItem);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Base Symbol must be 1 to 3 characters");
    // Delete mode takes the same series off the list and, when agreed, deletes the files.
    g.modifierMode = 0;
    // In this question 2 is the reply that lets the file go, unlike the recover and holiday
    // questions, where 2 declines.
    answer = 2;
    gSteps.push_back([](DialogRef d) {
        SetText(d, 4, "IBM");
        for (int16_t item : {5, 7, 19}) ClickItem(d, item);
        ClickItem(d, 1);
    });
    HandleListMgmt(kListDeleteOptionsItem);
    // One month, one strike and one side name a single series, so 12 entries become 11.
    EXPECT_EQ(list->entryCount, 11);
    EXPECT_FALSE(std::filesystem::exists(home.Path("IBM-Jan5C")));
    // Futures: March and June of a root.
    g.modifierMode = 5;
    gSteps.push_back([](DialogRef d) {
        SetText(d, 4, "ES");
        SetText(d, 5, "0.25");
        for (int16_t item : {10, 13}) ClickItem(d, item);
    });
    gSteps.push_back([](DialogRef d) {
        KWGrabWindowToPNG(d, Out("futures371.png").c_str());
        ClickItem(d, 1);
    });
    HandleListMgmt(kListAddItem);
    g.modifierMode = 0;
    ASSERT_EQ(list->entryCount, 13);
    // Today lies in May 2026, so March has passed and its contract is next year's, 03/27, while
    // June is still this year's, 06/26. The two follow the 11 entries left above.
    EXPECT_EQ(listtest::Text(list->entries[12].contractMonth), "03/27");
    EXPECT_EQ(listtest::Text(list->entries[13].contractMonth), "06/26");
    EXPECT_EQ(listtest::Text(list->entries[13].symbol), "ES`M26");  // the entry shows feed notation
}

TEST_F(MaintCommands, AddEditDataKeepsItsOwnStateAndWritesTypedBars) {
    Files(2, 5);
    ListBlock* list = Main()->listBlock;
    SecurityRec& e = list->entries[1];
    e.lastDate = 6996;  // Tuesday: the files' newest bar
    e.last = 10;
    AddEditRequest();
    DialogRef d = g.editDataDialog;
    ASSERT_NE(d, nullptr);
    KWWindowRec* state = GetKWWindowPtr(d);
    ASSERT_NE(state, Main());
    EXPECT_EQ(state->windowKind, 1002);
    // The dialog has its own window record but shares the main window's list block, so the list
    // must outlive the dialog and is not freed with it.
    EXPECT_EQ(state->listBlock, list);
    EXPECT_EQ(state->plotTop, 1);
    // Add mode proposes the next weekday; a high below the low is refused, values kept.
    SwitchAddOrEdit(&e, 20);
    Str255 t, want;
    GetDialogItemText(d, 5, t);
    ReDate(6997, want);
    EXPECT_EQ(listtest::Text(t), listtest::Text(want));
    SetText(d, 6, "12");
    SetText(d, 7, "11");
    SetText(d, 8, "13");
    EXPECT_EQ(RecordTheChange(&e), paramErr);
    EXPECT_EQ(texts.size(), 1u);
    EXPECT_EQ(Count(home.Path("S1")), 5);
    // Only the high and low are typed again. The close of 12 found in the file below therefore
    // comes from the first attempt and shows that the refusal kept the fields.
    SetText(d, 7, "13.5");
    SetText(d, 8, "11.5");
    KWGrabWindowToPNG(d, Out("editdata401.png").c_str());
    ASSERT_EQ(RecordTheChange(&e), noErr);
    EXPECT_EQ(Count(home.Path("S1")), 6);
    EXPECT_EQ(Closes(home.Path("S1")).back(), 12.0f);
    EXPECT_EQ(e.lastDate, 6997);
    EXPECT_EQ(e.barCount, 6);
    // The same date again is no longer after the newest bar.
    SwitchAddOrEdit(&e, 19);
    SwitchAddOrEdit(&e, 20);
    SetText(d, 5, std::string(reinterpret_cast<char*>(want + 1), want[0]));
    EXPECT_EQ(RecordTheChange(&e), paramErr);
    BumpSelectforEdit(Main());
    EXPECT_EQ(list->currentRow, 2);
    BumpSelectforEdit(Main());
    EXPECT_EQ(list->currentRow, 1) << "after the last comes the first";
    // A file without bars: record 1 dated from item 12.
    FSSpec empty = listtest::MakeDataFile(home, "E", 0);
    SecurityRec& z = list->entries[2];
    // Entry 2 is pointed at the empty file with its count and date zeroed, so that the record
    // agrees with a file of no bars.
    z.dataFile = empty;
    z.barCount = 0;
    z.lastDate = 0;
    SetDataForEdit(&z);
    EXPECT_TRUE(KWIsDialogItemHidden(d, 5));
    Str255 date;
    ReDate(7000, date);
    SetDialogItemText(d, 12, date);
    ASSERT_EQ(RecordTheChange(&z), noErr);
    EXPECT_EQ(Count(home.Path("E")), 1);
    EXPECT_EQ(z.barCount, 1);
    EXPECT_EQ(z.lastDate, 7000);
    DisposeDialog(d);
    delete state;
    g.editDataDialog = nullptr;
}

TEST_F(MaintCommands, SpreadDefinitionStoresTheChosenLegsAndBuilds) {
    // Legs chosen in slots 2 and 3 only; leg 3 enters by subtraction (the default).
    listtest::MakeDataFile(home, "A", 10);
    listtest::MakeDataFile(home, "B", 10);
    FSSpec spread = listtest::MakeDataFile(home, "SPR", 0, 9);
    std::deque<std::string> answers = {home.Path("A"), home.Path("B")};
    // Each file chooser takes the next path from the queue, A and then B; an empty queue counts as
    // a cancelled chooser.
    KWSetNavHook([&](const KWNavRequest&, std::string* path) {
        if (answers.empty()) return false;
        *path = answers.front();
        answers.pop_front();
        return true;
    });
    gSteps.push_back([](DialogRef d) { ClickItem(d, 6); });
    gSteps.push_back([](DialogRef d) { ClickItem(d, 7); });
    // The clicks step item 10 through its operations. Each is a step of its own, so the dialog
    // handles one before the next comes.
    for (int i = 0; i < 4; ++i) gSteps.push_back([](DialogRef d) { ClickItem(d, 10); });
    gSteps.push_back([](DialogRef d) {
        KWGrabWindowToPNG(d, Out("spread235.png").c_str());
        Str255 t;
        GetDialogItemText(d, 10, t);
        EXPECT_EQ(listtest::Text(t), "Multiply") << "four clicks come round again";
        ClickItem(d, 1);
    });
    EXPECT_EQ(DefineSpread(spread), 1);
    // The hook refers to the local queue of answers, so it must be gone before this test returns.
    KWSetNavHook(nullptr);
    EXPECT_EQ(prompts, 0) << (texts.empty() ? "" : texts[0]);
    // The same closes in both legs: every spread bar closes at 0, from the legs' second bar
    // (Monday 6993) to today (7000): six weekdays.
    std::vector<float> closes = Closes(home.Path("SPR"));
    // The days are 6993 to 6997 and 7000; the bars stop at the today set in SetUp, although the
    // legs hold ten bars each.
    ASSERT_EQ(closes.size(), 6u);
    for (float c : closes) EXPECT_EQ(c, 0.0f);
    // Cancelled: 2, nothing stored.
    gSteps.push_back([](DialogRef d) { ClickItem(d, 2); });
    EXPECT_EQ(DefineSpread(spread), 2);
    // OK with no leg chosen: 2.
    gSteps.push_back([](DialogRef d) { ClickItem(d, 1); });
    EXPECT_EQ(DefineSpread(spread), 2);
}
