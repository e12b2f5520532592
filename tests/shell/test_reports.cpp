// The Master Analysis end to end over a copy of the demo list grown to 25 securities: the
// files a complete report leaves, the viewer, a cancel, damaged and short files, a report
// over several lists, the Special-menu commands and the statistics window; grabs to look at.
#include <filesystem>
#include <sys/stat.h>

#include "analysis/masteranalysis.h"
#include "analysis/statistics.h"
#include "analysis/optionchains.h"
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
#include "shell/menus/handlers.h"
#include "shell/settings/settingsdialogs.h"
#include "feed/sequencer.h"
#include "database/listedit.h"
#include "shell/start/startup.h"
#include "tests/shell/mainlist_fixture.h"
#include "ui/dialogkit.h"
#include "ui/windowprocs.h"
#include "ui/windows.h"
#include "tests/shell/dialog_steps.h"
#include "records/menuitems.h"

namespace fs = std::filesystem;
using listtest::SetP;
using listtest::Text;

namespace {
using dialogsteps::ClickItem;
using dialogsteps::gSteps;
using dialogsteps::RunStep;
constexpr int16_t kAfterTheDemo = 20000;  // a day after the demo's last bar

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
        CloseAllWindows(false);                        // while the list their chains hang on is still there
        ForgetRecentItems();                           // the lists opened went into the recent lists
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
            if (n.rfind("._", 0) == 0 || n == "A Tour List" || n == "Intraday1") continue;  // no securities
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
    // A copy of the demo list as the demo maker wrote it, opened with every bar counted (a later
    // today while it is read), and today the day after its newest bar.
    ListBlock* OpenTheDemoList() {
        fs::copy(std::string(std::getenv("ORRAVEL_BINARY_DIR")) + "/bin/Demo Data", home.Path("Demo"),
                 fs::copy_options::recursive);
        FSSpec list{};
        EXPECT_EQ(KWFSSpecFromPath(home.Path("Demo/A Tour List"), &list), noErr);
        g.today = kAfterTheDemo;
        EXPECT_EQ(OpenList(list, g.mainWindow), noErr);
        ListBlock* b = Main()->listBlock;
        g.today = int16_t(b->latestDate + 1);
        return b;
    }
    std::string Dashed(int16_t day) {
        Str255 s;
        ReDate(day, s);
        std::string t = Text(s);
        for (char& c : t)
            if (c == '/') c = '-';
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
    auto at =
        std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Short Stock(", 0) == 0; });
    ASSERT_NE(at, lines.end()) << [&] {
        std::string all;
        for (auto& l : lines) all += l + "\n";
        return all;
    }();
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
        Open(Demo(folder, "Top", n));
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
    auto at =
        std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Extra 1(", 0) == 0; });
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(*(at + 2), "This file is damaged, try using the recover function ");
    EXPECT_EQ(*(at + 3), "");
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("Short Stock(", 0) == 0;
    })) << "the run went on past the damaged file";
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
        if (std::find(std::begin(g.recentListAliases), std::end(g.recentListAliases), h) ==
            std::end(g.recentListAliases))
            DisposeHandle(h);
    for (Handle& h : g.recentListAliases) DisposeHandle(h), h = nullptr;
    DisposeMenu(g.menuRecentLists);
    g.menuRecentLists = nullptr;
}

TEST_F(ReportRun, SpecialItemsReachTheirReportsAndTheStatisticsWindow) {
    FSSpec list = Demo("Demo", "Tour Copy", 4);
    Open(list);
    const std::string date = Dashed(Main()->listBlock->latestDate);
    struct Row {
        int16_t item;
        std::string file;
    } rows[] = {
        {6, "Tour Copy Stats " + date},
        {11, "Tour Copy Pivots " + date},
        {12, "Tour Copy TM " + date},
        {13, "Tour Copy Positions"},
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
    HandleSpecialMenu(kSpecialStatisticsItem);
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
    // Never analysed: no day of analysis, shown blank and not as the date of day 0.
    EXPECT_NE(text.find("Last analysis   "), std::string::npos) << text;
    EXPECT_EQ(text.find(DateText(0)), std::string::npos) << text;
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
                   BuildAppleDouble({{9, finfo},
                                     {2, BuildFork({{"GNRL", 3998, nullptr, 0, junk},
                                                    {"STR ", 98, nullptr, 0, junk},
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
    UseResFile(g.appResFile);  // the window's making leaves another file current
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
// its file in one safe rewrite: two lists of securities never analysed differ by one rewrite
// per security. A second run over the same bars changes most of those figures by as many
// bytes, which go in place: fewer securities' files are rewritten whole.
TEST_F(ReportRun, EachSecurityOfACompleteReportIsRewrittenOnce) {
    FSSpec three = Demo("Other", "Three", 3);
    FSSpec eight = Demo("Demo", "Eight", 8);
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
    const int reportRenames = manyRenames - many;  // the report's own files
    EXPECT_LT(run(eight, &many) - reportRenames, many) << "every security rewritten whole again";
    // The held saves all landed: a fresh open reads them back.
    int first = 1;
    while (first < Main()->listBlock->entryCount && Main()->listBlock->entries[first].kind == kKindGeneralMarket)
        ++first;
    FSSpec data = Main()->listBlock->entries[first].dataFile;
    int16_t ref = FSpOpenResFile(&data, fsRdPerm);
    ASSERT_GT(ref, 0);
    for (auto [type, id] : {std::pair<ResType, int16_t>{FOUR_CC("aprf"), 128},
                            {FOUR_CC("aprf"), 129},
                            {FOUR_CC("STR "), 1987},
                            {FOUR_CC("STR "), 100}})
        EXPECT_NE(Get1Resource(type, id), nullptr) << id;
    CloseResFile(ref);
}

// A live session keeps its ticker open: the reports still run and show their viewer.
TEST_F(ReportRun, WithTheTickerOpenTheReportsRunAndShowTheirViewer) {
    FSSpec list = Demo("Demo", "Tour Copy", 4);
    Open(list);
    ASSERT_NE(SetTickerWindow(), nullptr);
    ShowWindow(g.tickerWindow);
    SelectWindow(g.tickerWindow);
    const std::string date = Dashed(Main()->listBlock->latestDate);
    for (auto [item, file] :
         {std::pair<int16_t, std::string>{6, "Tour Copy Stats " + date}, {11, "Tour Copy Pivots " + date}}) {
        HandleSpecialMenu(item);
        EXPECT_TRUE(fs::exists(home.Path("Demo/" + file))) << item;
        EXPECT_EQ(Viewers(), 1) << item;
        WindowRef front = FrontClosableWindow();
        ASSERT_NE(front, nullptr);
        EXPECT_EQ(GetKWWindowPtr(front)->windowKind, kindReportViewer) << item;
        EXPECT_TRUE(IsWindowVisible(front)) << item;
    }
}

namespace {
std::vector<BarRecord> Bars(const FSSpec& file) {
    std::vector<BarRecord> out;
    int16_t ref = -1;
    if (FSpOpenDF(&file, fsRdPerm, &ref)) return out;
    uint8_t raw[kDataRecordSize];
    DataFileHeader h{};
    if (ReadDataRecord(ref, 0, raw) == noErr) UnpackHeader(raw, &h);
    for (int32_t r = 1; r <= h.barCount && ReadDataRecord(ref, r, raw) == noErr; ++r) {
        out.emplace_back();
        UnpackBar(raw, &out.back());
    }
    FSClose(ref);
    return out;
}
double MeanOfLastCloses(const std::vector<BarRecord>& bars, size_t n) {
    double sum = 0;
    for (size_t i = bars.size() - n; i < bars.size(); ++i) sum += bars[i].close;
    return sum / double(n);
}
std::string Stored(const FSSpec& file, int16_t id) {
    int16_t ref = FSpOpenResFile(&file, fsRdPerm);
    Str255 s{0};
    if (ref > 0) LoadAnyString(ref, id, s), CloseResFile(ref);
    return Text(s);
}
std::vector<int16_t> StudyWords(const FSSpec& file) {
    std::vector<int16_t> v;
    int16_t ref = FSpOpenResFile(&file, fsRdPerm);
    if (ref <= 0) return v;
    if (Handle h = Get1Resource(FOUR_CC("GNRL"), 3000); h && h->data.size() == 200)
        for (size_t i = 0; i < 100; ++i) v.push_back(int16_t(h->data[2 * i] << 8 | h->data[2 * i + 1]));
    CloseResFile(ref);
    return v;
}
// The words the study-parameters dialog edits: each is a period, width, type or field the
// studies use, none of which may be 0 in a shipped block.
constexpr int kDialogWords[] = {1,  50, 51, 2,  52, 3,  53, 4,  6,  55, 56, 5,  54, 7,  57, 10, 16, 62, 12,
                                13, 64, 15, 11, 27, 28, 73, 74, 75, 70, 71, 72, 76, 78, 36, 66, 67, 68, 69};
// The report's lines of the security named, up to the empty line that ends them.
std::vector<std::string> Section(const std::vector<std::string>& lines, const std::string& name) {
    auto at =
        std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(name + "(", 0) == 0; });
    auto end = std::find(at, lines.end(), std::string());
    return std::vector<std::string>(at, end);
}
std::string LineWith(const std::vector<std::string>& lines, const std::string& part, int nth = 0) {
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos && nth-- == 0) return l;
    return "";
}
}  // namespace

// A new security shows the shipped periods in the study-parameters dialog, Defaults puts them
// back after an edit, and the Statistics report computes and labels its lines with them.
TEST_F(ReportRun, TheShippedStudyPeriodsReachTheDialogDefaultsAndTheStatisticsReport) {
    g.today = kAfterTheDemo;  // every bar of the demo counts while the list is read
    Open(Demo("Demo", "Tour Copy", 4));
    const SecurityRec& acme = Main()->listBlock->entries[1];
    ASSERT_EQ(Text(acme.name), "Acme Industries");
    gWindowProcs.dialogIdle = RunStep;
    static const std::pair<int16_t, const char*> kShown[] = {
        {7, "13"},  {8, "3"},   {9, "3"},  {10, "11"}, {12, "11"}, {14, "11"}, {15, "9"},  {16, "12"}, {17, "26"},
        {18, "10"}, {22, "13"}, {23, "9"}, {35, "10"}, {36, "20"}, {37, "50"}, {38, "10"}, {41, "20"}, {42, "14"}};
    gSteps = {
        [](DialogRef d) {
            for (auto [item, text] : kShown) EXPECT_EQ(Text(d, item), text) << "item " << item;
            SetText(d, 7, "0");
            SetText(d, 15, "0");
            ClickItem(d, 64);  // Defaults
        },
        [](DialogRef d) {
            for (auto [item, text] : kShown) EXPECT_EQ(Text(d, item), text) << "after Defaults, item " << item;
            ClickItem(d, 6);  // Cancel
        },
    };
    SetAPrefs(acme.dataFile);
    EXPECT_TRUE(gSteps.empty());

    HandleSpecialMenu(kSpecialMasterItem);
    const std::vector<std::string> acmeLines =
        Section(Lines(home.Path("Demo/Tour Copy Stats " + Dashed(Main()->listBlock->latestDate))), "Acme Industries");
    ASSERT_FALSE(acmeLines.empty());
    EXPECT_EQ(LineWith(acmeLines, "day Stochastics").rfind("13 ", 0), 0u) << LineWith(acmeLines, "day Stochastics");
    EXPECT_EQ(LineWith(acmeLines, "day RSI").rfind("11 ", 0), 0u) << LineWith(acmeLines, "day RSI");
    EXPECT_EQ(LineWith(acmeLines, "day MACD").rfind("9 ", 0), 0u) << LineWith(acmeLines, "day MACD");
    // Each average line: its label's period, and the mean of that many newest closes.
    const std::vector<BarRecord> bars = Bars(acme.dataFile);
    ASSERT_GT(bars.size(), 30u);
    for (int nth : {0, 1}) {
        const std::string line = LineWith(acmeLines, "day Moving average", nth);
        ASSERT_FALSE(line.empty()) << nth;
        const int period = std::atoi(line.c_str());
        const size_t at = line.find(" MA ");
        ASSERT_NE(at, std::string::npos) << line;
        EXPECT_TRUE(period == 10 || period == 20) << line;
        EXPECT_NEAR(std::atof(line.c_str() + at + 4), MeanOfLastCloses(bars, size_t(period)), 0.006) << line;
    }
    EXPECT_GT(std::fabs(MeanOfLastCloses(bars, 10) - MeanOfLastCloses(bars, 20)), 0.05) << "a swap would show";
}

// The demo maker's output checked whole: every security's study block holds the shipped
// periods, and every 52-week figure is the highest high and lowest low of the bars dated after
// the last bar's date - 366, as the list and the file's texts show it, before and after reports.
TEST_F(ReportRun, TheDemoListHoldsItsStudyPeriodsAndYearFiguresByTheRule) {
    ListBlock* b = OpenTheDemoList();
    ASSERT_GE(b->entryCount, 15);
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        int figures = 0;
        for (int i = 1; i <= b->entryCount; ++i) {
            const SecurityRec& e = b->entries[i];
            SCOPED_TRACE(Text(e.name));
            const std::vector<int16_t> words = StudyWords(e.dataFile);
            ASSERT_EQ(words.size(), 100u);
            for (int w : kDialogWords) EXPECT_NE(words[size_t(w)], 0) << "word " << w;
            if (e.kind == kKindGeneralMarket || e.kind == kKindNoBars) continue;  // counts, or no bars
            const std::vector<BarRecord> bars = Bars(e.dataFile);
            ASSERT_FALSE(bars.empty());
            const int cutoff = bars.back().date - 366;
            float high = -1e30f, low = 1e30f;
            for (const BarRecord& r : bars)
                if (r.date > cutoff) high = std::max(high, r.high), low = std::min(low, r.low);
            auto price = [](float v) {
                Str255 t;
                FloatToString(v, 2, t);
                return Text(t);
            };
            EXPECT_EQ(Stored(e.dataFile, 100), price(high));
            EXPECT_EQ(Stored(e.dataFile, 101), price(low));
            EXPECT_EQ(price(e.yearHigh), price(high)) << "the list shows the stored figure";
            EXPECT_EQ(price(e.yearLow), price(low));
            EXPECT_FALSE(Stored(e.dataFile, 98).empty()) << "the day of the high";
            ++figures;
        }
        EXPECT_GE(figures, 14);
    };
    check("as made");
    // Every report of the Special menu: Statistics, Pivots, Trade Management and Positions. The
    // pivot and positions reports load 30 bars, too few to store a year's figures.
    for (int16_t item : {6, 11, 12, 13}) {
        HandleSpecialMenu(item);
        CloseAllWindows(false);
    }
    check("after every report of the Special menu");
}

// A live session's end trims the list and recomputes its latest date: the reports are named
// with the newest bar's date, and a list without bars shows no date at all.
TEST_F(ReportRun, DatesTakenFromTheListAreTheNewestBarsOrNone) {
    g.today = kAfterTheDemo;
    Open(Demo("Demo", "Tour Copy", 4));
    ListBlock* b = Main()->listBlock;
    const int16_t latest = b->latestDate;
    ASSERT_GT(latest, 0);
    AutoBlockDelete(Main());  // as the automatic update ends
    EXPECT_EQ(b->latestDate, latest);
    HandleSpecialMenu(kSpecialMasterItem);
    EXPECT_TRUE(fs::exists(home.Path("Demo/Tour Copy Stats " + Dashed(latest))));
    for (const auto& f : fs::directory_iterator(home.Path("Demo")))
        EXPECT_EQ(f.path().filename().string().find(Dashed(0)), std::string::npos) << f.path();
    CloseAllWindows(false);

    FSSpec fresh{};
    KWFSSpecFromPath(home.Path("Demo/Fresh"), &fresh);
    XferTheListToMain(fresh, NameList{});
    EXPECT_EQ(Text(Main()->title), "Fresh");
    // A list whose only security has no bars yet: its reports carry no date.
    auto v = listtest::ListHeader(1);
    listtest::AddListRecord(v, "Zephyr Air (watch)");
    ASSERT_EQ(OpenList(listtest::WriteListFile(home, "Demo/Watch", v), g.mainWindow), noErr);
    ASSERT_EQ(b->entryCount, 1);
    EXPECT_EQ(b->latestDate, 0);
    EXPECT_EQ(Text(Main()->title), "Watch");
    HandleSpecialMenu(kSpecialMasterItem);
    EXPECT_TRUE(fs::exists(home.Path("Demo/Watch Stats"))) << "named without a date";
}

// Screening the demo list on %K outside 20-80 from the List menu: before any analysis the
// user is told there is none and the list stays; after the Statistics report the screen
// compares the stored values, and a screen every entry passes says how many passed.
TEST_F(ReportRun, ScreeningSaysWhenNothingIsAnalysedAndHowManyPassed) {
    g.today = kAfterTheDemo;
    Open(Demo("Demo", "Tour Copy", 8));
    std::vector<std::string> said;
    KWSetMessageBoxHook([&](const std::string& t) {
        said.push_back(t);
        return int16_t(1);
    });
    gWindowProcs.dialogIdle = RunStep;
    auto screen = [&](const char* first, const char* second) {
        gSteps = {[first, second](DialogRef d) {
            SetText(d, 6, first);
            SetText(d, 7, second);
            ClickItem(d, 1);
        }};
        HandleListMgmt(kListScreeningItem);
        EXPECT_TRUE(gSteps.empty());
    };
    ListBlock* b = Main()->listBlock;
    const int16_t count = b->entryCount;
    screen("80", "20");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("No analysis is stored"), std::string::npos) << said[0];
    EXPECT_EQ(b->entryCount, count);

    HandleSpecialMenu(kSpecialMasterItem);
    said.clear();
    screen("-1", "101");  // above -1 or below 101: every value passes
    EXPECT_EQ(said, (std::vector<std::string>{"All " + std::to_string(count) +
                                              " securities passed the screen; the list is unchanged."}));
    EXPECT_EQ(b->entryCount, count);
    said.clear();
    screen("80", "20");
    ASSERT_LT(b->entryCount, count) << "some %K lies inside the band";
    EXPECT_TRUE(said.empty());
    EXPECT_EQ(Text(Main()->title), "Untitled");
    for (int i = 1; i <= b->entryCount; ++i) {
        EXPECT_GT(b->entries[i].alertExtras[0], 0) << "analysed: " << Text(b->entries[i].name);
        EXPECT_TRUE(b->entries[i].stockAlerts[1] > 80 || b->entries[i].stockAlerts[1] < 20) << Text(b->entries[i].name);
    }
    KWSetMessageBoxHook(nullptr);
}

namespace {
// Black-Scholes with the exact normal distribution, and the yearly deviation of daily log
// returns: the oracle the option chains are checked against.
double NormalCdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }
double CallValue(double S, double K, int days, double sigma, double rate) {
    const double T = days / 365.0, s = sigma * std::sqrt(T);
    const double d1 = (std::log(S / K) + (rate + sigma * sigma / 2) * T) / s;
    return S * NormalCdf(d1) - K * std::exp(-rate * T) * NormalCdf(d1 - s);
}
double YearlyVolatility(const std::vector<BarRecord>& bars) {
    std::vector<double> r;
    for (size_t i = bars.size() - 260; i < bars.size(); ++i)
        r.push_back(std::log(double(bars[i].close) / bars[i - 1].close));
    double mean = 0, sq = 0;
    for (double x : r) mean += x / double(r.size());
    for (double x : r) sq += (x - mean) * (x - mean);
    return std::sqrt(sq / double(r.size() - 1) * 252);
}
}  // namespace

// Option Chains for a utility of the demo list: each row's value and one-point change follow
// Black-Scholes at the security's yearly volatility, values keep their decimals, and a call
// worth nothing shows neither a doubling price nor a chance of it.
TEST_F(ReportRun, OptionChainsFollowTheModelAtTheSecuritysVolatility) {
    ListBlock* b = OpenTheDemoList();
    int row = 0;
    for (int i = 1; i <= b->entryCount; ++i)
        if (Text(b->entries[i].name) == "Ironwood Utilities") row = i;
    ASSERT_GT(row, 0);
    const std::vector<BarRecord> bars = Bars(b->entries[row].dataFile);
    OptionChains(b->entries[row].dataFile);
    DialogRef d = g.optionChainsDialog;
    ASSERT_NE(d, nullptr);
    const double price = std::atof(Text(d, 66).c_str()), rate = std::atof(Text(d, 71).c_str()) / 100;
    const int days = std::atoi(Text(d, 69).c_str());
    ASSERT_NEAR(price, bars.back().close, 0.005);
    ASSERT_GT(days, 0);
    const double sigma = YearlyVolatility(bars);
    int worthless = 0;
    for (int k = 1; k <= 5; ++k) {
        const double strike = std::atof(Text(d, int16_t(20 + k)).c_str());
        SCOPED_TRACE("strike " + Text(d, int16_t(20 + k)));
        const double v = CallValue(price, strike, days, sigma, rate);
        const std::string shown = Text(d, int16_t(25 + k));
        EXPECT_NE(shown.find('.'), std::string::npos) << shown;
        EXPECT_NE(shown[0], '.') << "a value below 1 keeps its leading zero: " << shown;
        EXPECT_NEAR(std::atof(shown.c_str()), v, 0.006);
        EXPECT_NEAR(std::atof(Text(d, int16_t(40 + k)).c_str()), CallValue(price + 1, strike, days, sigma, rate) - v,
                    0.0015);
        if (v < 0.005) {
            ++worthless;
            EXPECT_EQ(Text(d, int16_t(55 + k)), "") << "no doubling price";
            EXPECT_EQ(Text(d, int16_t(60 + k)), "") << "no chance of one";
        } else {
            EXPECT_NE(Text(d, int16_t(60 + k)), "");
        }
    }
    EXPECT_GE(worthless, 1) << "the ladder reaches a strike the price stays below";
    EXPECT_TRUE(KWGrabWindowToPNG(d, (Grabs() + "option_chains.png").c_str()));
}

// The positions report of the demo list, which holds no position: no security is reported as
// covered or sold, and each breadth series is named by its own exchange.
TEST_F(ReportRun, APositionsReportWithoutPositionsListsNoExitsAndNamesEachExchange) {
    OpenTheDemoList();
    g.autoAdvance = 1;  // no viewer
    HandleSpecialMenu(kSpecialPositionsItem);
    g.autoAdvance = 0;
    const std::vector<std::string> lines = Lines(home.Path("Demo/A Tour List Positions"));
    ASSERT_FALSE(lines.empty());
    auto line = [&](const std::string& start) {
        for (const std::string& l : lines)
            if (l.rfind(start, 0) == 0) return l;
        return std::string();
    };
    EXPECT_NE(line("NYSE Breadth").find("New York Stock Exchange"), std::string::npos) << line("NYSE Breadth");
    EXPECT_NE(line("Nasdaq Breadth").find("NASDAQ"), std::string::npos) << line("Nasdaq Breadth");
    const auto exits = std::find(lines.begin(), lines.end(), "Report Exits");
    ASSERT_NE(exits, lines.end());
    for (auto l = exits + 1; l != lines.end() && !l->empty(); ++l) ADD_FAILURE() << "an exit reported: " << *l;
}

// The statistics window shows the study settings of the Study Parameters dialog, labelled:
// the shipped ones, and a period the user changed there.
TEST_F(StatsWindow, TheStudySettingsShownAreTheStudyParameters) {
    Open(Demo("Demo", "Tour Copy", 4));
    const SecurityRec& acme = Main()->listBlock->entries[1];
    ASSERT_EQ(Text(acme.name), "Acme Industries");
    g.generalPrefs.defaultPeriodicity = 1;  // daily, as the preferences ship
    gWindowProcs.dialogIdle = RunStep;
    gSteps = {[](DialogRef d) { ClickItem(d, 10); },  // into the RSI period
              [](DialogRef d) {
                  SetText(d, 10, "17");
                  ClickItem(d, 2);  // Done
              }};
    ASSERT_TRUE(SetAPrefs(acme.dataFile));
    Main()->listBlock->currentRow = 1;
    HandleSpecialMenu(kSpecialStatisticsItem);
    ASSERT_EQ(GetKWWindowPtr(FrontWindow())->windowKind, kindStatistics);
    const std::string text = Shown(FrontWindow());
    for (const char* line : {"Stochastics 13 3 3   RSI 17 9   KSI 11 9   DMI 11\r",
                             "MACD 9 12 26   Rate of change 10 9   CCI 11 9   %R 13\r",
                             "TRIX 9 12   Volume average 20   Moving averages 10 20\r"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_TRUE(KWGrabWindowToPNG(FrontWindow(), (Grabs() + "statistics_window_settings.png").c_str()));
}
