// Companion programs launched by creator from a scratch preferences folder: the Companions
// table, the names beside the program, the program launched last, the aliases in the
// preferences and the picker; programs of the test's own that write down their arguments;
// the running quotes companion found at start-up; and the alert sounds.
#include "tests/shell/mainlist_fixture.h"

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "database/recent.h"
#include "platform/aliases.h"
#include "platform/navservices.h"
#include "platform/process.h"
#include "platform/sound.h"
#include "shell/start/companions.h"
#include "shell/menus/handlers.h"
#include "shell/settings/prefs.h"
#include "ui/alertsound.h"

namespace {
constexpr OSType kScanner = FOUR_CC("KWxr"), kQuotes = FOUR_CC("KWvq"), kInvestor = FOUR_CC("KSWi"),
                 kHelp = FOUR_CC("KSWh");
std::vector<int16_t> gSounds, gBeeps;
}  // namespace

struct Companions : MainListTest {
    std::string prefsFolder, programFolder;
    std::vector<std::string> alerts;
    int picks = 0;
    std::string pick;  // what the picker answers; empty: cancel
    void SetUp() override {
        MainListTest::SetUp();
        prefsFolder = home.Path("config/Kestrelwave");
        programFolder = home.Path("program");
        std::filesystem::create_directories(prefsFolder);
        std::filesystem::create_directories(programFolder);
        SetApplicationFolder(programFolder.c_str());
        KWForgetCompanions();
        g.companionPSN = 0;
        g.companionAppSpec = FSSpec{};
        KWSetMessageBoxHook([this](const std::string& t) {
            alerts.push_back(t);
            return int16_t(1);
        });
        KWSetNavHook([this](const KWNavRequest& r, std::string* path) {
            ++picks;
            EXPECT_EQ(r.types, std::vector<OSType>{FOUR_CC("APPL")});
            if (pick.empty()) return false;
            *path = pick;
            return true;
        });
    }
    void TearDown() override {
        KWSetNavHook(nullptr);
        SetApplicationFolder(nullptr);
        KWForgetCompanions();
        ForgetRecentItems();
        MainListTest::TearDown();
    }
    // An executable that appends its name and arguments to <path>.log when it runs.
    std::string Program(const std::string& path) {
        std::ofstream(path) << "#!/bin/sh\necho \"$0 $*\" >> \"$0.log\"\n";
        ::chmod(path.c_str(), 0755);
        return path;
    }
    void Table(const std::string& lines) { std::ofstream(prefsFolder + "/Companions") << lines; }
    // Runs of the program seen within a few seconds (it runs detached).
    static int Runs(const std::string& program, int atLeast = 1) {
        for (int i = 0; i < 100; ++i) {
            std::ifstream log(program + ".log");
            int n = 0;
            for (std::string line; std::getline(log, line);) ++n;
            if (n >= atLeast) return n;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::ifstream log(program + ".log");
        int n = 0;
        for (std::string line; std::getline(log, line);) ++n;
        return n;
    }
    Handle PrefsAlias(int16_t id) {
        UseResFile(g.prefsResFile);
        return Get1Resource(kAlisType, id);
    }
};

TEST_F(Companions, TheTableThenTheProgramFolderThenMemory) {
    const std::string scanner = Program(home.Path("scanner"));
    Table("KWxr\t" + scanner + "\n");
    EXPECT_EQ(LaunchAHelper(kScanner), noErr);
    EXPECT_EQ(Runs(scanner), 1);
    EXPECT_GT(g.companionPSN, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(g.companionAppSpec.name + 1), g.companionAppSpec.name[0]),
              "scanner");
    {
        std::ifstream log(scanner + ".log");
        std::string line;
        std::getline(log, line);
        EXPECT_EQ(line, scanner + " ") << "launched with no arguments";
    }
    // The table loses it: the program launched last stands in.
    Table("KSWi\t/nowhere/investor\n");
    EXPECT_EQ(LaunchAHelper(kScanner), noErr);
    EXPECT_EQ(Runs(scanner, 2), 2);
    // Not after a failed launch: the memory is gone with it.
    ::chmod(scanner.c_str(), 0644);
    EXPECT_EQ(LaunchAHelper(kScanner), errCancelled);
    ::chmod(scanner.c_str(), 0755);
    EXPECT_EQ(LaunchAHelper(kScanner), errCancelled);
    EXPECT_EQ(Runs(scanner, 3), 2);
    EXPECT_EQ(g.companionPSN, 0);
    EXPECT_EQ(g.companionAppSpec.name[0], 0);
    // Unlisted, it is found beside the program under its second name.
    const std::string beside = Program(programFolder + "/orravel-scanner");
    EXPECT_EQ(LaunchAHelper(kScanner), noErr);
    EXPECT_EQ(Runs(beside), 1);
    EXPECT_EQ(PrefsAlias(kSharedCompanionAlias), nullptr) << "nothing was picked";
}

TEST_F(Companions, HelpNeverStartsTheQuotesCompanionNorAsksForAProgram) {
    const std::string quotes = Program(home.Path("quotes"));
    Table("KWvq\t" + quotes + "\n");
    ASSERT_EQ(LaunchAHelper(kQuotes), noErr);
    EXPECT_EQ(Runs(quotes), 1);
    Table("");
    // No help program is installed: none is asked for, the menu shows the program's texts.
    EXPECT_EQ(LaunchAHelper(kHelp), -5012);
    EXPECT_EQ(Runs(quotes, 2), 1) << "another creator's program is never launched from memory";
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(picks, 0);
    EXPECT_EQ(PrefsAlias(kSharedCompanionAlias), nullptr);
}

TEST_F(Companions, APickIsRememberedAndSharedAndBadEntriesLaunchNothing) {
    // Garbage lines, a missing file, a file that is no program: each passes on to the picker.
    const std::string text = home.Path("plain.txt");
    std::ofstream(text) << "not a program";
    const char* tables[] = {"garbage\nKWx\t/x\n\tnothing\nKWxr relative/path\n", "KWxr\t/nowhere/scanner\n"};
    for (const char* t : tables) {
        Table(t);
        EXPECT_EQ(LaunchAHelper(kScanner), errCancelled) << t;
    }
    Table("KWxr\t" + text + "\n");
    EXPECT_EQ(LaunchAHelper(kScanner), errCancelled);
    pick = text;
    EXPECT_EQ(LaunchAHelper(kScanner), permErr) << "a picked file that is no program";
    EXPECT_EQ(PrefsAlias(kSharedCompanionAlias), nullptr);
    // A picked program launches and is kept as the shared alias, which the investor finds too.
    const std::string picked = Program(home.Path("picked"));
    pick = picked;
    Table("");
    EXPECT_EQ(LaunchAHelper(kScanner), noErr);
    EXPECT_EQ(Runs(picked), 1);
    ASSERT_NE(PrefsAlias(kSharedCompanionAlias), nullptr);
    pick.clear();
    const int before = picks;
    EXPECT_EQ(LaunchAHelper(kInvestor), noErr);
    EXPECT_EQ(Runs(picked, 2), 2);
    EXPECT_EQ(picks, before) << "found through the alias";
    // An alias to a folder launches nothing.
    Handle folder = nullptr;
    FSSpec dir{};
    KWFSSpecFromPath(programFolder, &dir);
    ASSERT_EQ(NewAlias(nullptr, &dir, &folder), noErr);
    Str255 name = {6, 'f', 'o', 'l', 'd', 'e', 'r'};
    ASSERT_EQ(RandRResource(g.prefsResFile, kAlisType, kCompanionAlias, folder, name), noErr);
    DisposeHandle(folder);
    EXPECT_EQ(LaunchAHelper(kQuotes), errCancelled);
}

TEST_F(Companions, ARecentItemAtTheSharedAliasMovesBeforeACompanionIsStored) {
    // A recent list stored at 131 by an older preferences file.
    FSSpec list{};
    KWFSSpecFromPath(home.Path("My List"), &list);
    FSpCreate(&list, FOUR_CC("KSWV"), kListFileType, 0);
    Handle alias = nullptr;
    ASSERT_EQ(NewAlias(nullptr, &list, &alias), noErr);
    Str255 text = {7, 'M', 'y', ' ', 'L', 'i', 's', 't'};
    ASSERT_EQ(RandRResource(g.prefsResFile, kAlisType, kSharedCompanionAlias, alias, text), noErr);
    DisposeHandle(alias);
    ForgetRecentItems();
    LoadRecentMenus();
    Handle* recent = g.recentListAliases + 1;
    ASSERT_EQ(CountRecentItems(recent), 1);
    ASSERT_EQ(GetRecentItemAliasID(recent, 1), kSharedCompanionAlias);
    pick = Program(home.Path("picked"));
    ASSERT_EQ(LaunchAHelper(kScanner), noErr);
    // Both resolve: the companion at 131, the recent list at its new id.
    const int16_t moved = GetRecentItemAliasID(recent, 1);
    EXPECT_GE(moved, kFirstRecentID);
    FSSpec target{};
    Boolean changed = false;
    Handle h = PrefsAlias(moved);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(ResolveAlias(nullptr, h, &target, &changed), noErr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(target.name + 1), target.name[0]), "My List");
    h = PrefsAlias(kSharedCompanionAlias);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(ResolveAlias(nullptr, h, &target, &changed), noErr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(target.name + 1), target.name[0]), "picked");
}

TEST_F(Companions, TheRunningQuotesCompanionIsFoundAtStartUp) {
    // A program of its own file (not a script, whose process runs the interpreter), left running.
    const std::string quotes = home.Path("quotes");
    std::filesystem::copy_file("/bin/sleep", quotes);
    ::chmod(quotes.c_str(), 0755);
    Table("KWvq\t" + quotes + "\n");
    APBAddress();
    EXPECT_EQ(g.companionAppSpec.name[0], 0) << "not running: no name";
    int32_t pid = 0;
    ASSERT_EQ(KWLaunchProgram(quotes, {"30"}, &pid), noErr);
    std::string exe;
    for (int i = 0; i < 100 && !(KWProcessProgram(pid, &exe) && exe == quotes); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    APBAddress();
    ::kill(pid, SIGTERM);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(g.companionAppSpec.name + 1), g.companionAppSpec.name[0]),
              "quotes");
    EXPECT_NE(PrefsAlias(kCompanionAlias), nullptr);
}

TEST_F(Companions, AlertSoundsPlayTheirToneOrBeepOrNothing) {
    gSounds.clear();
    gBeeps.clear();
    KWSetSoundHook([](int16_t id) { gSounds.push_back(id); });
    KWSetBeepHook([](int16_t d) { gBeeps.push_back(d); });
    for (int16_t nothing : {0, 20, -1}) AlertSoundProc(nothing);
    EXPECT_TRUE(gSounds.empty());
    EXPECT_TRUE(gBeeps.empty());
    AlertSoundProc(19);
    EXPECT_TRUE(gSounds.empty());
    EXPECT_EQ(gBeeps.size(), 1u);
    const auto start = std::chrono::steady_clock::now();
    AlertSoundProc(1);
    AlertSoundProc(18);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100)) << "never waits for the tone";
    EXPECT_EQ(gSounds, (std::vector<int16_t>{128, 145}));
    KWSetSoundHook(nullptr);
    KWSetBeepHook(nullptr);
}

// Help launches the help file of the maker's preferences folder, else the one of the current
// folder, without a word to the user.
TEST_F(Companions, HelpLaunchesTheMakersHelpFileElseTheCurrentFoldersOne) {
    const std::string kept = Program(prefsFolder + "/Kestrelwave Help");
    HandleHelp();
    EXPECT_EQ(Runs(kept), 1);
    std::filesystem::remove(kept);
    const std::string folder = home.Path("current");
    std::filesystem::create_directories(folder);
    const std::string here = Program(folder + "/Kestrelwave Help");
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    HandleHelp();
    std::filesystem::current_path(was);
    EXPECT_EQ(Runs(here), 1);
    EXPECT_EQ(Runs(kept), 1) << "the help file gone from the preferences is not launched again";
    EXPECT_TRUE(alerts.empty());
}
