// The Master Analysis end to end over a copy of the demo list grown to 25 securities: the
// files a complete report leaves, the viewer, a cancel, damaged and short files, a report
// over several lists, the Special-menu commands and the statistics window; grabs to look at.
#include <filesystem>
#include <sys/stat.h>

#include "analysis/masteranalysis.h"
#include "analysis/statistics.h"
#include "database/datafile.h"
#include "database/listfile.h"
#include "database/recent.h"
#include "foundation/dates.h"
#include "foundation/prices.h"
#include "platform/aliases.h"
#include "platform/appledouble.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/resources.h"
#include "platform/textedit.h"
#include "platform/windowwidget.h"
#include "shell/handlers.h"
#include "shell/startup.h"
#include "tests/shell/mainlist_fixture.h"
#include "ui/dialogkit.h"
#include "ui/windowprocs.h"
#include "tests/support/dialog_steps.h"

namespace fs = std::filesystem;
using listtest::SetP;
using listtest::Text;

namespace {
using dialogsteps::ClickItem;
using dialogsteps::gSteps;
using dialogsteps::RunStep;

std::string Grabs() {
    const char* bin = std::getenv("ORRAVEL_BINARY_DIR");
    std::string dir = std::string(bin ? bin : ".") + "/grabs";
    fs::create_directories(dir);
    return dir + "/";
}

struct ReportRun : MainListTest {
    std::vector<std::string> names;
    void SetUp() override {
        MainListTest::SetUp();
        SetShortDateFormat("M/d/yy");
        InitDateCache(&dateCache);
        ASSERT_EQ(InitMainWindow(), noErr);
        InstallStudyProcedures();
        g.autoAdvance = 0;
        g.barsToLoad = 999;
        KWSetModalIdleLimit(60);
    }
    void TearDown() override {
        CloseAllWindows(false);  // while the list their chains hang on is still there
        ForgetRecentItems();      // the lists opened went into the recent lists
        if (g.mouseRegion) DisposeRgn(g.mouseRegion);  // the cursor's region of the real event loop
        g.mouseRegion = nullptr;
        gSteps.clear();
        gWindowProcs.dialogIdle = nullptr;
        KWSetModalIdleLimit(0);
        InstallWindowProcs();
        MainListTest::TearDown();
    }
    // The demo files in folder, grown by four copies of a stock and a stock of 20 bars, listed
    // (the first `count`) in a list file of that name.
    FSSpec Demo(const std::string& folder, const std::string& list, int count = 25) {
        const char* bin = std::getenv("ORRAVEL_BINARY_DIR");
        fs::copy(std::string(bin) + "/bin/Demo Data", home.Path(folder), fs::copy_options::recursive);
        names.clear();
        for (const auto& f : fs::directory_iterator(home.Path(folder))) {
            std::string n = f.path().filename().string();
            if (n.rfind("._", 0) == 0 || n == "A Tour List") continue;
            names.push_back(n);
        }
        std::sort(names.begin(), names.end());
        for (int i = 1; i <= 4; ++i) {
            const std::string n = "Extra " + std::to_string(i);
            fs::copy(home.Path(folder + "/Acme Industries"), home.Path(folder + "/" + n));
            fs::copy(home.Path(folder + "/._Acme Industries"), home.Path(folder + "/._" + n));
            names.push_back(n);
        }
        listtest::MakeDataFile(home, "Short Stock", 20, 1, "SHRT");
        fs::rename(home.Path("Short Stock"), home.Path(folder + "/Short Stock"));
        fs::rename(home.Path("._Short Stock"), home.Path(folder + "/._Short Stock"));
        names.push_back("Short Stock");
        names.resize(size_t(std::min<int>(count, int(names.size()))));
        auto v = listtest::ListHeader(int16_t(names.size()));
        for (const std::string& n : names) listtest::AddListRecord(v, n);
        return listtest::WriteListFile(home, folder + "/" + list, v);
    }
    void Open(const FSSpec& list) {
        ASSERT_EQ(OpenList(list, g.mainWindow), noErr);
        ASSERT_EQ(Main()->listBlock->entryCount, int16_t(names.size()));
        g.today = int16_t(Main()->listBlock->latestDate + 1);
    }
    std::string Dashed(int16_t day) {
        Str255 s;
        ReDate(day, s);
        std::string t = Text(s);
        for (char& c : t) if (c == '/') c = '-';
        return t;
    }
    std::string DateText(int16_t day) {
        Str255 s;
        ReDate(day, s);
        return Text(s);
    }
    std::vector<std::string> Lines(const std::string& path) {
        std::vector<std::string> out;
        std::string line;
        for (uint8_t c : ReadBytes(path)) {
            if (c == '\r') ADD_FAILURE() << "carriage return in a report";
            if (c == '\n') out.push_back(line), line.clear();
            else line.push_back(char(c));
        }
        return out;
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& s) {
        return std::find(lines.begin(), lines.end(), s) != lines.end();
    }
    int Viewers() {
        int n = 0;
        for (WindowRef w = g.firstWindow; w; w = GetKWWindowPtr(w)->nextWindow)
            if (GetKWWindowPtr(w) && GetKWWindowPtr(w)->windowKind == kindReportViewer) ++n;
        return n;
    }
};
}  // namespace

TEST_F(ReportRun, ACompleteReportLeavesItsFilesAndShowsTheReport) {
    FSSpec list = Demo("Demo", "Tour Copy");
    Open(list);
    std::vector<std::string> before;
    for (int i = 1; i <= 25; ++i) before.push_back(Text(Main()->listBlock->entries[i].name));
    ASSERT_EQ(MasterAnalysis(g.mainWindow, kCompleteReport), noErr);
    EXPECT_EQ(g.barsToLoad, 999);
    EXPECT_EQ(g.studyComputeOnly, 0);
    const int16_t latest = Main()->listBlock->latestDate;
    const std::string report = home.Path("Demo/Tour Copy Report " + Dashed(latest));
    ASSERT_TRUE(fs::exists(report)) << report;
    EXPECT_FALSE(fs::exists(home.Path("Demo/Report Orders")));
    EXPECT_FALSE(fs::exists(home.Path("Demo/Report Exits")));
    std::vector<std::string> lines = Lines(report);
    ASSERT_GT(lines.size(), 100u);
    EXPECT_EQ(lines[0], "Master Analysis Report for Tour Copy, made " + DateText(g.today));
    EXPECT_EQ(lines[1], "");
    auto at = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Short Stock(", 0) == 0; });
    ASSERT_NE(at, lines.end()) << [&] { std::string all; for (auto& l : lines) all += l + "\n"; return all; }();
    EXPECT_EQ(*(at + 2), "This security does not contain enough data for analysis ");
    EXPECT_EQ(*(at + 3), "");
    EXPECT_TRUE(Has(lines, "Top Ten Gainers")) << "25 securities get the top ten";
    EXPECT_TRUE(Has(lines, "Tour Copy Summary " + DateText(latest))) << "the summary is appended";
    EXPECT_TRUE(Has(lines, "Summaries"));

    std::vector<std::string> positions = Lines(home.Path("Demo/Tour Copy Positions"));
    ASSERT_GE(positions.size(), 2u);
    EXPECT_EQ(positions[0], "Positions Report for Tour Copy, made " + DateText(g.today));
    EXPECT_EQ(positions[1].substr(0, 4), "Long");
    EXPECT_TRUE(Has(positions, "Report Exits")) << "the section files end up in the positions file";
    EXPECT_TRUE(Has(positions, "Report Orders"));
    std::vector<std::string> summary = Lines(home.Path("Demo/Tour Copy Summary"));
    ASSERT_FALSE(summary.empty());
    EXPECT_EQ(summary[0], "Tour Copy Summary " + DateText(latest));

    KWWindowRec* viewer = GetKWWindowPtr(FrontWindow());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->windowKind, kindReportViewer);
    EXPECT_EQ(Text(viewer->fileSpec.name), "Tour Copy Report " + Dashed(latest));
    EXPECT_TRUE(KWGrabWindowToPNG(FrontWindow(), (Grabs() + "report_viewer.png").c_str()));
    EXPECT_EQ(Main()->listBlock->currentRow, 25);
    for (int i = 1; i <= 25; ++i) EXPECT_EQ(Text(Main()->listBlock->entries[i].name), before[size_t(i - 1)]) << i;
    EXPECT_EQ(prompts, 0);
}

TEST_F(ReportRun, TwentySecuritiesGetNoTopTenAndTwentyOneDo) {
    for (int n : {20, 21}) {
        const std::string folder = "L" + std::to_string(n);
        Open(Demo(folder, "Top"  , n));
        ASSERT_EQ(MasterAnalysis(g.mainWindow, kCompleteReport), noErr);
        CloseAllWindows(false);
        EXPECT_EQ(Has(Lines(home.Path(folder + "/Top Summary")), "Top Ten Gainers"), n > 20) << n;
    }
}

TEST_F(ReportRun, ALongListNameKeepsSuffixAndDateAndALockedOldReportIsMovedAside) {
    const std::string name = "A List Named With 31 Characters";
    ASSERT_EQ(name.size(), 31u);
    FSSpec list = Demo("Long", name, 3);
    Open(list);
    const std::string suffix = " Stats " + Dashed(Main()->listBlock->latestDate);
    const std::string file = name.substr(0, 31 - suffix.size()) + suffix;
    WriteBytes(home.Path("Long/" + file), {'o', 'l', 'd'});
    ::chmod(home.Path("Long/" + file).c_str(), 0444);
    ASSERT_EQ(MasterAnalysis(g.mainWindow, kStatisticsReport), noErr);
    EXPECT_EQ(Lines(home.Path("Long/" + file))[0], "Statistics Report for " + name + ", made " + DateText(g.today));
    // name-1 would be 33 characters: the name is cut to leave room for "-1".
    EXPECT_EQ(ReadBytes(home.Path("Long/" + file.substr(0, 29) + "-1")), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(g.barsToLoad, 999);
}

TEST_F(ReportRun, ACancelEndsWithoutSummaryAndStillShowsTheReport) {
    FSSpec list = Demo("Demo", "Tour Copy");
    Open(list);
    static int polls;
    polls = 0;
    gWindowProcs.progressEvent = [](uint16_t mask, WindowRef w) {
        EXPECT_EQ(mask, 0x16a);
        if (++polls == 3) {
            EXPECT_TRUE(KWGrabWindowToPNG(w, (Grabs() + "report_progress.png").c_str()));
            Str255 title;
            GetWTitle(w, title);
            EXPECT_EQ(Text(title), "Creating Report");
        }
        return int16_t(polls == 4 ? errStopped : 0);
    };
    ASSERT_EQ(MasterAnalysis(g.mainWindow, kCompleteReport), noErr);
    EXPECT_FALSE(fs::exists(home.Path("Demo/Tour Copy Summary")));
    EXPECT_FALSE(fs::exists(home.Path("Demo/Report Orders")));
    EXPECT_EQ(Viewers(), 1);
    EXPECT_EQ(Main()->listBlock->currentRow, 3) << "three securities before the cancel";
    EXPECT_EQ(g.barsToLoad, 999);
}

TEST_F(ReportRun, DamagedAndTruncatedFilesGetTheirLinesAndTheRunGoesOn) {
    FSSpec list = Demo("Demo", "Tour Copy");
    WriteBytes(home.Path("Demo/._Extra 1"), std::vector<uint8_t>(512, 0xA5));
    std::vector<uint8_t> bytes = ReadBytes(home.Path("Demo/Extra 2"));
    bytes.resize(bytes.size() / 2 + 7);  // cut inside a bar
    WriteBytes(home.Path("Demo/Extra 2"), bytes);
    Open(list);
    ASSERT_EQ(MasterAnalysis(g.mainWindow, kStatisticsReport), noErr);
    std::vector<std::string> lines = Lines(home.Path("Demo/Tour Copy Stats " + Dashed(Main()->listBlock->latestDate)));
    auto at = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Extra 1(", 0) == 0; });
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(*(at + 2), "This file is damaged, try using the recover function ");
    EXPECT_EQ(*(at + 3), "");
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Short Stock(", 0) == 0; }))
        << "the run went on past the damaged file";
}

TEST_F(ReportRun, AllListsRunsEachChosenListAndOpensNoViewer) {
    FSSpec one = Demo("One", "First", 3);
    FSSpec two = Demo("Two", "Second", 4);
    FSSpec three = Demo("Three", "Third", 2);
    g.menuRecentLists = NewMenu(kRecentListsID, reinterpret_cast<const uint8_t*>("\x0bRecent List"));
    for (const char* item : {"First", "Second", "Third", "-", "Clear Recent Lists"}) {
        Str255 t;
        SetP(t, item);
        KWAppendMenuItemText(g.menuRecentLists, t);
    }
    const FSSpec lists[] = {one, two, three};
    Handle mine[3] = {nullptr, nullptr, nullptr};
    for (int j = 0; j < 3; ++j) ASSERT_EQ(NewAlias(nullptr, &lists[j], &mine[j]), noErr);
    for (int j = 0; j < 3; ++j) g.recentListAliases[j + 1] = mine[j];
    gWindowProcs.dialogIdle = RunStep;
    gSteps = {
        [](DialogRef d) {
            EXPECT_EQ(GetItemState(d, 3), 1);
            EXPECT_EQ(GetItemState(d, 5), 1);
            EXPECT_EQ(GetItemState(d, 6), 0) << "no fourth list";
            Str255 t;
            GetDialogItemText(d, 24, t);
            EXPECT_EQ(Text(t), "Second");
            ClickItem(d, 5);
        },
        [](DialogRef d) {
            EXPECT_EQ(GetItemState(d, 5), 0) << "the third list unchecked";
            EXPECT_TRUE(KWGrabWindowToPNG(d, (Grabs() + "report_lists_dialog.png").c_str()));
            ClickItem(d, 1);
        },
    };
    g.today = 20000;
    EXPECT_EQ(MasterAnalysisAll(), noErr);
    EXPECT_TRUE(gSteps.empty());
    EXPECT_EQ(g.autoAdvance, 0);
    EXPECT_EQ(Viewers(), 0);
    EXPECT_TRUE(fs::exists(home.Path("One/First Summary")));
    EXPECT_TRUE(fs::exists(home.Path("Two/Second Summary")));
    EXPECT_FALSE(fs::exists(home.Path("Three/Third Summary")));
    EXPECT_EQ(g.barsToLoad, 999);
    // The slots the list opens replaced are ours to free; ForgetRecentItems frees the rest.
    for (Handle h : mine)
        if (std::find(std::begin(g.recentListAliases), std::end(g.recentListAliases), h) == std::end(g.recentListAliases))
            DisposeHandle(h);
    for (Handle& h : g.recentListAliases) DisposeHandle(h), h = nullptr;
    DisposeMenu(g.menuRecentLists);
    g.menuRecentLists = nullptr;
}

TEST_F(ReportRun, SpecialItemsReachTheirReportsAndTheStatisticsWindow) {
    FSSpec list = Demo("Demo", "Tour Copy", 4);
    Open(list);
    const std::string date = Dashed(Main()->listBlock->latestDate);
    struct Row { int16_t item; std::string file; } rows[] = {
        {6, "Tour Copy Stats " + date}, {11, "Tour Copy Pivots " + date},
        {12, "Tour Copy TM " + date}, {13, "Tour Copy Positions"},
    };
    for (const Row& r : rows) {
        HandleSpecialMenu(r.item);
        EXPECT_TRUE(fs::exists(home.Path("Demo/" + r.file))) << r.item;
        KWWindowRec* front = GetKWWindowPtr(FrontWindow());
        ASSERT_NE(front, nullptr);
        EXPECT_EQ(front->windowKind, kindReportViewer) << r.item;
        EXPECT_EQ(g.barsToLoad, 999);
    }
    CloseAllWindows(false);
    Main()->listBlock->currentRow = 2;
    HandleSpecialMenu(5);
    KWWindowRec* stats = GetKWWindowPtr(FrontWindow());
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->windowKind, kindStatistics);
    EXPECT_EQ(Text(stats->title), names[1] + " Statistics");
    EXPECT_NE(Main()->listBlock->entries[2].alertExtras[0], 0) << "analysed by item 6";
    EXPECT_TRUE(KWGrabWindowToPNG(FrontWindow(), (Grabs() + "statistics_window_analysed.png").c_str()));
    EXPECT_EQ(prompts, 0) << "no item answered 1027";
}

namespace {
struct StatsWindow : ReportRun {
    std::string Shown(WindowRef w) {
        TEHandle te = GetKWWindowPtr(w)->textEdit;
        return te ? std::string(te->text.begin(), te->text.end()) : std::string();
    }
};
}  // namespace

TEST_F(StatsWindow, NeverAnalysedShowsZerosAndSteppingRefillsInPlace) {
    FSSpec list = Demo("Demo", "Tour Copy", 4);
    Open(list);
    ListBlock* b = Main()->listBlock;
    SecurityRec& first = b->entries[1];
    std::fill(std::begin(first.stockAlerts), std::end(first.stockAlerts), 0.0f);
    std::fill(std::begin(first.alertExtras), std::end(first.alertExtras), int16_t(0));
    g.modifierMode = 0;
    b->currentRow = 3;  // the window shows its own file's entry, not the current row
    EXPECT_EQ(DisplayStats(first.dataFile, nullptr), noErr);
    WindowRef w = FrontWindow();
    KWWindowRec* rec = GetKWWindowPtr(w);
    ASSERT_EQ(rec->windowKind, kindStatistics);
    EXPECT_EQ(rec->periodicity, 1024);
    EXPECT_EQ(rec->noSavePrompt, 1);
    const std::string text = Shown(w);
    EXPECT_NE(text.find("Last analysis " + DateText(0) + " "), std::string::npos) << text;
    EXPECT_NE(text.find("Channel position 0   Rating 0   Previous rating 0"), std::string::npos) << text;
    EXPECT_EQ(text.find("##"), std::string::npos) << "every marker filled";
    EXPECT_EQ(text.find("@@"), std::string::npos);
    EXPECT_TRUE(KWGrabWindowToPNG(w, (Grabs() + "statistics_window.png").c_str()));

    SecurityRec& second = b->entries[2];
    second.stockAlerts[14] = 55;
    int windows = 0;
    for (WindowRef x = g.firstWindow; x; x = GetKWWindowPtr(x)->nextWindow) ++windows;
    g.modifierMode = 1;
    DisplayStats(second.dataFile, w);
    g.modifierMode = 0;
    int after = 0;
    for (WindowRef x = g.firstWindow; x; x = GetKWWindowPtr(x)->nextWindow) ++after;
    EXPECT_EQ(after, windows) << "refilled, not opened anew";
    EXPECT_EQ(Text(rec->title), Text(second.name) + " Statistics");
    Str255 title;
    GetWTitle(w, title);
    EXPECT_EQ(Text(title), Text(second.name) + " Statistics");
    EXPECT_NE(Shown(w).find("Rating 55 "), std::string::npos);
}

TEST_F(StatsWindow, ShortOrGarbageBlocksOfTheDataFileReadWithoutHarm) {
    FSSpec list = Demo("Demo", "Tour Copy", 2);
    Open(list);
    const SecurityRec& e = Main()->listBlock->entries[1];
    for (size_t n : {size_t(0), size_t(3), size_t(90)}) {
        std::vector<uint8_t> junk(n, 0xEE);
        std::vector<uint8_t> finfo(32, 0);
        std::memcpy(finfo.data(), "KSW1KSWV", 8);
        WriteBytes(home.Path("Demo/._" + Text(e.name)),
                   BuildAppleDouble({{9, finfo}, {2, BuildFork({{"GNRL", 3998, nullptr, 0, junk}, {"STR ", 98, nullptr, 0, junk},
                                                                {"aprf", 128, nullptr, 0, junk}})}}));
        DisplayStats(e.dataFile, nullptr);
        KWWindowRec* rec = GetKWWindowPtr(FrontWindow());
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(rec->windowKind, kindStatistics);
        CloseAnyWindow(FrontWindow());
    }
}

TEST_F(StatsWindow, ATemplateMissingAMarkerShowsTheTextUpToTheLastValuePlaced) {
    FSSpec list = Demo("Demo", "Tour Copy", 2);
    Open(list);
    UseResFile(g.appResFile);
    Handle t = Get1Resource(kInfoTextType, kStatTemplateID);
    ASSERT_NE(t, nullptr);
    const std::vector<uint8_t> saved = t->data;
    const std::string cut = "Last bar @@@@@@@@@@ then ########## and no more";
    t->data.assign(cut.begin(), cut.end());
    DisplayStats(Main()->listBlock->entries[1].dataFile, nullptr);
    Get1Resource(kInfoTextType, kStatTemplateID)->data = saved;
    const SecurityRec& e = Main()->listBlock->entries[1];
    Str255 last;
    FloatToString(e.last, e.priceFormat, last);
    EXPECT_EQ(Shown(FrontWindow()), "Last bar " + DateText(e.lastDate) + " then " + Text(last));
}

namespace {
int gSafeRenames = 0;
void CountSafeRenames(int step) { gSafeRenames += step == 3; }
}  // namespace

// Every security's saves (52-week texts, stop-and-reverse, pivot plan, analysis blocks) reach
// its file in one safe rewrite: two lists in one folder differ by one rewrite per security.
TEST_F(ReportRun, EachSecurityOfACompleteReportIsRewrittenOnce) {
    FSSpec eight = Demo("Demo", "Eight", 8);
    auto v = listtest::ListHeader(3);
    for (int i = 0; i < 3; ++i) listtest::AddListRecord(v, names[size_t(i)]);
    FSSpec three = listtest::WriteListFile(home, "Demo/Three", v);
    auto run = [&](const FSSpec& list, int* analysed) {
        EXPECT_EQ(OpenList(list, g.mainWindow), noErr);
        ListBlock* block = Main()->listBlock;
        g.today = int16_t(block->latestDate + 1);
        *analysed = 0;
        for (int i = 1; i <= block->entryCount; ++i)
            *analysed += block->entries[i].kind != kKindGeneralMarket && block->entries[i].kind != kKindNoBars;
        g.autoAdvance = 1;  // no viewer
        gSafeRenames = 0;
        KWSetSafeWriteHook(CountSafeRenames);
        EXPECT_EQ(MasterAnalysis(g.mainWindow, kCompleteReport), noErr);
        KWSetSafeWriteHook(nullptr);
        g.autoAdvance = 0;
        return gSafeRenames;
    };
    int few = 0, many = 0;
    const int fewRenames = run(three, &few);
    const int manyRenames = run(eight, &many);
    ASSERT_GT(many, few);
    EXPECT_EQ(manyRenames - fewRenames, many - few);
    // The held saves all landed: a fresh open reads them back.
    int first = 1;
    while (first < Main()->listBlock->entryCount && Main()->listBlock->entries[first].kind == kKindGeneralMarket) ++first;
    FSSpec data = Main()->listBlock->entries[first].dataFile;
    int16_t ref = FSpOpenResFile(&data, fsRdPerm);
    ASSERT_GT(ref, 0);
    for (auto [type, id] : {std::pair<ResType, int16_t>{FOUR_CC("aprf"), 128}, {FOUR_CC("aprf"), 129},
                            {FOUR_CC("STR "), 1987}, {FOUR_CC("STR "), 100}})
        EXPECT_NE(Get1Resource(type, id), nullptr) << id;
    CloseResFile(ref);
}
