// List files built byte by byte: record names at both offsets, damaged and truncated files,
// reserved names, saving without adjacent duplicates, and the search order.
#include <gtest/gtest.h>

#include "database/datafile.h"
#include "database/listedit.h"
#include "database/listfile.h"
#include "platform/alerts.h"
#include "platform/resources.h"
#include "platform/ticks.h"
#include "foundation/resfile.h"
#include <fcntl.h>
#include <fstream>
#include <time.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/database/list_fixture.h"

using namespace listtest;

class ListFileTest : public ::testing::Test {
  protected:
    ScratchHome home;
    MainList main;
    void SetUp() override {
        PinGlobals();
        g.prefsResFile = -1;
        g.listColumnCount = 13;
        g.quietListCopy = 0;
    }
};

TEST(ListRecordName, SixteenFromOffsetZeroSeventeenFromTwenty) {
    std::vector<uint8_t> v;
    AddListRecord(v, "ABCDEFGHIJKLMNOP");
    std::memcpy(v.data() + 20, "XXXXXXXXXXXXXXXX", 16);  // offset 20 must not be read for 16
    Str255 name;
    ASSERT_EQ(GetListRecordName(v.data(), name), noErr);
    EXPECT_EQ(Text(name), "ABCDEFGHIJKLMNOP");
    v.clear();
    AddListRecord(v, "ABCDEFGHIJKLMNOPQ");
    std::memset(v.data(), 'Y', 16);  // offset 0 must not be read for 17
    ASSERT_EQ(GetListRecordName(v.data(), name), noErr);
    EXPECT_EQ(Text(name), "ABCDEFGHIJKLMNOPQ");
    for (int16_t bad : {0, 32, 200, -3}) {
        v.clear();
        AddListRecord(v, "Name", bad);
        EXPECT_EQ(GetListRecordName(v.data(), name), bdNamErr) << bad;
    }
    v.clear();
    AddListRecord(v, "a/b");
    EXPECT_EQ(GetListRecordName(v.data(), name), bdNamErr);
}

TEST_F(ListFileTest, CraftedFileLoadsWhatIsValidAndReportsTheRest) {
    MakeDataFile(home, "S1");
    MakeDataFile(home, "S2");
    auto v = ListHeader(3000);
    AddListRecord(v, "S1");
    AddListRecord(v, "S2", 0);
    AddListRecord(v, "S2", 200);
    AddListRecord(v, "Missing");
    for (int i = 0; i < 1800; ++i) AddListRecord(v, "S2");
    v.resize(v.size() - 60);  // the last record is cut short
    FSSpec list = WriteListFile(home, "Crafted", v);
    ListFileReport report;
    ASSERT_EQ(ReadListInto(list, main.rec.get(), &report), noErr);
    EXPECT_EQ(report.records, 1803);
    EXPECT_EQ(report.badNames, 2);
    EXPECT_TRUE(report.truncated);
    EXPECT_EQ(report.beyondLimit, 1801 - 1500);
    EXPECT_EQ(report.missing, 1);
    EXPECT_EQ(main.block->entryCount, 1499);
    EXPECT_EQ(Text(main.block->entries[1].name), "S1");
    EXPECT_EQ(main.block->entries[1499].listIndex, 1499);
}

TEST_F(ListFileTest, ReservedNamesAreRefusedAndNothingIsCreated) {
    for (const char* name : {"intraday", "INTRADAY", "Intraday1", "Intraday Temp"}) {
        Str255 p;
        SetP(p, name);
        EXPECT_TRUE(IsReservedListName(p)) << name;
        FSSpec spec = Spec(home, name);
        EXPECT_EQ(NewListAt(spec, false), errReservedListName) << name;
        EXPECT_FALSE(std::filesystem::exists(home.Path(name)));
    }
    Str255 ok;
    SetP(ok, "Intraday list");
    EXPECT_FALSE(IsReservedListName(ok));
}

TEST_F(ListFileTest, SaveDropsAdjacentDuplicatesAndReadsBack) {
    std::vector<std::string> names = {"Alpha", "alpha", "Beta", "Alpha", "A name of twenty chars"};
    for (const auto& n : {"Alpha", "Beta", "A name of twenty chars"}) MakeDataFile(home, n);
    FSSpec list = WriteListFile(home, "Saved", ListHeader(0));
    main.rec->fileSpec = list;
    ListBlock& b = *main.block;
    for (size_t i = 0; i < names.size(); ++i) {
        SecurityRec& e = b.entries[i + 1];
        std::string file = names[i] == "alpha" ? "Alpha" : names[i];
        ASSERT_EQ(GetSymbol(Spec(home, file), &e), noErr);
        SetP(e.name, names[i]);
    }
    b.entryCount = int16_t(names.size());
    main.rec->modified = 1;
    ASSERT_EQ(SaveListFrom(main.rec.get()), noErr);
    EXPECT_EQ(b.entryCount, 4);
    EXPECT_EQ(b.entries[3].listIndex, 3);
    EXPECT_EQ(main.rec->modified, 0);
    auto bytes = ReadBytes(home.Path("Saved"));
    EXPECT_EQ(GetI16BE(bytes.data()), 4);
    EXPECT_TRUE(std::filesystem::exists(home.Path("._Saved")));  // the resource part stays
    ListFileReport report;
    auto fresh = MainList();
    ASSERT_EQ(ReadListInto(list, fresh.rec.get(), &report), noErr);
    EXPECT_EQ(fresh.block->entryCount, 4);
    EXPECT_EQ(Text(fresh.block->entries[4].name), "A name of twenty chars");
}

TEST_F(ListFileTest, OtherFolderEntriesFollowTheAnswer) {
    std::filesystem::create_directories(home.Path("other"));
    FSSpec local = MakeDataFile(home, "Local");
    FSSpec away = MakeDataFile(home, "other/Away");
    FSSpec list = WriteListFile(home, "Mixed", ListHeader(0));
    main.rec->fileSpec = list;
    ListBlock& b = *main.block;
    GetSymbol(local, &b.entries[1]);
    GetSymbol(away, &b.entries[2]);
    b.entryCount = 2;
    static int16_t answer;
    answer = 2;  // copy, then delete the original
    gListServices.askCopyDataFiles = [] { return answer; };
    ASSERT_EQ(SaveListFrom(main.rec.get()), noErr);
    ResetListServices();
    EXPECT_EQ(b.entryCount, 2);
    EXPECT_TRUE(std::filesystem::exists(home.Path("Away")));
    EXPECT_FALSE(std::filesystem::exists(home.Path("other/Away")));
    EXPECT_EQ(b.entries[2].dataFile.parID, list.parID);  // the entry names the copy
}

TEST_F(ListFileTest, SearchFindsBelowTheCurrentRowFirst) {
    FSSpec x = MakeDataFile(home, "X");
    ListBlock& b = *main.block;
    for (int i = 1; i <= 4; ++i) b.entries[i].dataFile = Spec(home, "Y");
    b.entries[1].dataFile = x;
    b.entries[4].dataFile = x;
    b.entryCount = 4;
    b.currentRow = 3;
    EXPECT_EQ(SearchListIn(x, main.rec.get()), 4);
    b.currentRow = 0;
    EXPECT_EQ(SearchListIn(x, main.rec.get()), 1);
    FSSpec upper = x;
    upper.name[1] = 'x';
    EXPECT_EQ(SearchListIn(upper, main.rec.get()), 1);  // case is ignored
    EXPECT_EQ(SearchListIn(Spec(home, "Z"), main.rec.get()), 0);
    EXPECT_EQ(SearchListIn(x, nullptr), 0);
}

// An empty list file reads as an empty, truncated list, never undefined behaviour.
TEST_F(ListFileTest, ZeroLengthFileReadsAsEmpty) {
    FSSpec list = WriteListFile(home, "Empty", {});
    ListFileReport report;
    EXPECT_EQ(ReadListInto(list, main.rec.get(), &report), noErr);
    EXPECT_EQ(main.block->entryCount, 0);
    EXPECT_EQ(report.records, 0);
}

// Entries that name a sidecar, a link out of the folder or a pipe are missing, not loaded.
TEST_F(ListFileTest, EntriesResolveOnlyToDataFilesOfTheFolder) {
    MakeDataFile(home, "S1");
    std::filesystem::create_directories(home.Path("out"));
    MakeDataFile(home, "out/Far");
    std::filesystem::create_symlink(home.Path("out/Far"), home.Path("Far"));
    std::filesystem::copy_file(home.Path("S1"), home.Path("._Fake"));
    ASSERT_EQ(mkfifo(home.Path("Pipe").c_str(), 0600), 0);
    auto v = ListHeader(4);
    for (const char* n : {"S1", "Far", "._Fake", "Pipe"}) AddListRecord(v, n);
    FSSpec list = WriteListFile(home, "Tricky", v);
    ListFileReport report;
    ASSERT_EQ(ReadListInto(list, main.rec.get(), &report), noErr);
    EXPECT_EQ(main.block->entryCount, 1);
    EXPECT_EQ(report.missing, 3);
    EXPECT_EQ(Text(main.block->entries[1].name), "S1");
}

namespace {
std::vector<std::string> gShown;
void RecordShown(ConstStr255Param s) { gShown.emplace_back(reinterpret_cast<const char*>(s + 1), s[0]); }
// A preferences file for the list to be remembered in; closed at the end.
struct ScratchPrefs {
    explicit ScratchPrefs(const ScratchHome& home) {
        FSSpec prefs = Spec(home, "Prefs");
        FSpCreateResFile(&prefs, FOUR_CC("KSWV"), FOUR_CC("pref"), 0);
        g.prefsResFile = KWOpenResFile(prefs);
    }
    ~ScratchPrefs() {
        if (g.prefsResFile != -1) CloseResFile(g.prefsResFile);
        g.prefsResFile = -1;
    }
};
}  // namespace

// What a reading leaves out is named to the user, and the list is not written back over itself
// without a yes: a 6-record list with 4 entries that did not load stays 6 records.
TEST_F(ListFileTest, LeftOutEntriesAreNamedAndSavingAsksFirst) {
    ScratchPrefs prefs(home);
    ResetListServices();
    gListServices.stopAlert = RecordShown;
    gShown.clear();
    MakeDataFile(home, "S1");
    MakeDataFile(home, "S2");
    auto v = ListHeader(6);
    for (const char* n : {"S1", "Gone1", "S2", "Gone2"}) AddListRecord(v, n);
    AddListRecord(v, "Bad", 0);
    AddListRecord(v, "Gone3");
    FSSpec list = WriteListFile(home, "Six", v);
    g.alertAutoDismiss = 1;  // not into the recent menu
    ASSERT_EQ(OpenListInto(list, main.rec.get()), noErr);
    g.alertAutoDismiss = 0;
    EXPECT_EQ(main.block->entryCount, 2);
    ASSERT_EQ(gShown.size(), 1u);
    EXPECT_NE(gShown[0].find("3 without a data file in the list's folder (Gone1, Gone2, Gone3)"), std::string::npos)
        << gShown[0];
    EXPECT_NE(gShown[0].find("1 whose names are not file names"), std::string::npos) << gShown[0];
    NameList names;  // the membership dialog's reading says what it leaves out too
    ListFileReport report;
    ASSERT_EQ(GetTheList(list, &names, &report), noErr);
    EXPECT_EQ(names.rows.size(), 2u);
    EXPECT_EQ(report.missing, 3);
    EXPECT_EQ(report.badNames, 1);
    int asked = 0;
    int16_t answer = 3;
    KWSetMessageBoxHook([&](const std::string&) {
        ++asked;
        return answer;
    });
    EXPECT_EQ(SaveListFrom(main.rec.get()), errCancelled);
    EXPECT_EQ(ReadBytes(home.Path("Six")).size(), 7u * 128);  // untouched
    answer = 1;                                               // the user's word
    EXPECT_EQ(SaveListFrom(main.rec.get()), noErr);
    EXPECT_EQ(ReadBytes(home.Path("Six")).size(), 3u * 128);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(SaveListFrom(main.rec.get()), noErr);  // what was saved is whole: no question
    EXPECT_EQ(asked, 2);
    KWSetMessageBoxHook(nullptr);
    ResetListServices();
}

// Open List refuses what is not a list file and remembers nothing of it; the list shown stays.
TEST_F(ListFileTest, FilesThatAreNotListsAreRefused) {
    ScratchPrefs prefs(home);
    MakeDataFile(home, "S1");
    auto v = ListHeader(1);
    AddListRecord(v, "S1");
    FSSpec good = WriteListFile(home, "Good", v);
    g.alertAutoDismiss = 1;
    ASSERT_EQ(OpenListInto(good, main.rec.get()), noErr);
    std::string readme = "# Orravel\n\nA program for following markets.\n";
    WriteBytes(home.Path("README.md"), std::vector<uint8_t>(readme.begin(), readme.end()));
    WriteBytes(home.Path("Damaged"), v);
    WriteBytes(home.Path("._Damaged"), {0, 5, 0x16, 7, 9, 9});
    ASSERT_EQ(mkfifo(home.Path("Pipe").c_str(), 0600), 0);
    WriteBytes(home.Path("Bare"), v);  // a list without its sidecar still opens by its contents
    std::vector<uint8_t> padded(readme.begin(), readme.end());
    padded.resize(256, ' ');
    WriteBytes(home.Path("Padded"), padded);  // whole records, but text
    struct Case {
        const char* name;
        OSErr want;
    } cases[] = {
        {"README.md", errNotAListFile}, {"Padded", errNotAListFile}, {"S1", errNotAListFile},
        {"Damaged", errDamagedFile},    {"Pipe", notAFileErr},       {"Bare", noErr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OpenListInto(Spec(home, c.name), main.rec.get()), c.want) << c.name;
        if (c.want) EXPECT_EQ(Text(main.rec->fileSpec.name), c.name == std::string("Bare") ? "Bare" : "Good") << c.name;
    }
    g.alertAutoDismiss = 0;
}

// A list read again after one of its files changed, from outside or by our own write, fills
// the entry from the file as it is now, though the reads before found it otherwise; the list
// names more files than descriptors are kept.
TEST_F(ListFileTest, AListReadAgainSeesWhatChangedInItsFiles) {
    constexpr int kFiles = 40;
    auto v = ListHeader(kFiles);
    for (int i = 0; i < kFiles; ++i) {
        MakeDataFile(home, "S" + std::to_string(i));
        AddListRecord(v, "S" + std::to_string(i));
    }
    FSSpec list = WriteListFile(home, "Watched", v);
    ListFileReport report;
    const SecurityRec* e = main.block->entries;
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(ReadListInto(list, main.rec.get(), &report), noErr);
        ASSERT_EQ(main.block->entryCount, kFiles);
        for (int i = 1; i <= 3; ++i) ASSERT_EQ(e[i].last, 14.0f) << i;
    }
    auto closeBytes = [](float close) {
        std::vector<uint8_t> b;
        F32(b, close);
        return b;
    };
    constexpr off_t kNewestClose = 5 * kDataRecordSize + 8;
    // Another process writes the newest close of S0 in place.
    int fd = ::open(home.Path("S0").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, closeBytes(42.5f).data(), 4, kNewestClose), 4);
    ::close(fd);
    ASSERT_EQ(ReadListInto(list, main.rec.get(), &report), noErr);
    EXPECT_EQ(e[1].last, 42.5f);
    EXPECT_EQ(e[1].netChange, 42.5f - 13.0f);
    EXPECT_EQ(e[2].last, 14.0f);
    // Another replaces S1 by a file with one bar more.
    auto grown = Header(6, 0.01f, 0.01f, 2, 1, 1.0f, 0.0f);
    for (const Bar& b : Weekdays(6990, 6)) AddBar(grown, b);
    WriteBytes(home.Path("S1.new"), grown);
    ASSERT_EQ(::rename(home.Path("S1.new").c_str(), home.Path("S1").c_str()), 0);
    ASSERT_EQ(ReadListInto(list, main.rec.get(), &report), noErr);
    EXPECT_EQ(e[2].last, 15.0f);
    EXPECT_EQ(e[2].barCount, 6);
    EXPECT_EQ(e[1].last, 42.5f);
    // We write the newest close of S2.
    int16_t ref;
    FSSpec s2 = Spec(home, "S2");
    ASSERT_EQ(FSpOpenDF(&s2, fsRdWrPerm, &ref), noErr);
    ASSERT_EQ(SetFPos(ref, fsFromStart, int32_t(kNewestClose)), noErr);
    int32_t four = 4;
    ASSERT_EQ(FSWrite(ref, &four, closeBytes(17.25f).data()), noErr);
    FSClose(ref);
    ASSERT_EQ(ReadListInto(list, main.rec.get(), &report), noErr);
    EXPECT_EQ(e[3].last, 17.25f);
    EXPECT_EQ(e[4].last, 14.0f);
    KWDropKeptFiles("");
}

// A list read again and again takes its entries' resource parts from what the read before kept
// of them (no read of their files; the first read keeps nothing, the second does), and still
// sees a part another program rewrote.
TEST_F(ListFileTest, AListReadAgainKeepsItsResourcePartsAndSeesThemChange) {
    constexpr int kFiles = 30;
    auto v = ListHeader(kFiles);
    for (int i = 0; i < kFiles; ++i) {
        MakeDataFile(home, "S" + std::to_string(i), 5, 1, "SY" + std::to_string(i));
        AddListRecord(v, "S" + std::to_string(i));
    }
    FSSpec list = WriteListFile(home, "Kept", v);
    // A file changed within the last moment is never kept: its stamp could miss a change in
    // the same moment. Wait until the newest part is past that.
    const std::string newest = home.Path("._S" + std::to_string(kFiles - 1));
    auto age = [&] {
        struct stat st {};
        ::stat(newest.c_str(), &st);
        struct timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        return double(now.tv_sec - st.st_ctim.tv_sec) + double(now.tv_nsec - st.st_ctim.tv_nsec) / 1e9;
    };
    const uint32_t until = TickCount() + 120;
    while (age() < 0.25 && TickCount() < until) usleep(10000);
    ASSERT_GE(age(), 0.25) << "waited for the resource parts to age";
    auto reads = [] {  // read calls this process made
        std::ifstream io("/proc/self/io");
        std::string key;
        uint64_t n = 0;
        while (io >> key >> n)
            if (key == "syscr:") return n;
        return uint64_t(0);
    };
    ListFileReport report;
    ASSERT_EQ(ReadListInto(list, main.rec.get(), &report), noErr);
    const uint64_t r1 = reads();
    ASSERT_EQ(ReadListInto(list, main.rec.get(), &report), noErr);
    const uint64_t r2 = reads();
    ASSERT_EQ(ReadListInto(list, main.rec.get(), &report), noErr);
    const uint64_t r3 = reads();
    ASSERT_EQ(main.block->entryCount, kFiles);
    EXPECT_EQ(Text(main.block->entries[kFiles].symbol), "SY" + std::to_string(kFiles - 1));
    // The second read reads each of the parts once; the third none of them (a read of the list
    // file and of what the folder watch queued stays on both).
    EXPECT_GE(r2 - r1, uint64_t(kFiles)) << "the second read did not read the resource parts";
    EXPECT_LT(r3 - r2, uint64_t(kFiles / 2)) << "the third read read every resource part again";
    // Another program gives S0 a new symbol.
    WriteSidecar(home, "S0", {{"STR ", 103, nullptr, 0, Pstr("NEW")}});
    ASSERT_EQ(ReadListInto(list, main.rec.get(), &report), noErr);
    EXPECT_EQ(Text(main.block->entries[1].symbol), "NEW");
    EXPECT_EQ(Text(main.block->entries[2].symbol), "SY1");
    KWDropKeptFiles("");
}

namespace {
int gReadPolls = 0;
int16_t gStopAtPoll = 0;  // the poll that answers a cancel, 0 for none
}  // namespace

// The read lets events through before its first entry and then once a tick, not once an entry;
// a cancel answered at the first poll still stops it before any entry is made.
TEST_F(ListFileTest, AReadPollsEventsOnceATickAndStillStopsAtACancel) {
    const int kEntries = 60;
    auto v = ListHeader(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        const std::string name = "P" + std::to_string(i);
        MakeDataFile(home, name);
        AddListRecord(v, name);
    }
    FSSpec list = WriteListFile(home, "Polled", v);
    auto saved = gListServices.progressEvent;
    gListServices.progressEvent = [](uint16_t) { return int16_t(++gReadPolls == gStopAtPoll ? errStopped : 0); };
    gReadPolls = 0;
    gStopAtPoll = 0;
    ListFileReport report;
    const uint32_t before = TickCount();
    OSErr err = ReadListInto(list, main.rec.get(), &report);
    const uint32_t ticks = TickCount() - before;
    EXPECT_EQ(err, noErr);
    EXPECT_EQ(main.block->entryCount, kEntries);
    EXPECT_GE(gReadPolls, 1);
    EXPECT_LE(uint32_t(gReadPolls), ticks + 1) << "one poll an entry: " << gReadPolls << " in " << ticks << " ticks";

    gReadPolls = 0;
    gStopAtPoll = 1;
    auto fresh = MainList();
    err = ReadListInto(list, fresh.rec.get(), &report);
    gListServices.progressEvent = saved;
    EXPECT_EQ(err, noErr);
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(fresh.block->entryCount, 0);
}

// The main window's read: the list's entries, and the list remembered as the window's file.
TEST_F(ListFileTest, TheMainWindowsReadTakesTheEntriesAndTheListsSpec) {
    MakeDataFile(home, "AAA", 5, 1, "AAA");
    MakeDataFile(home, "BBB", 5, 1, "BBB");
    auto v = ListHeader(2);
    AddListRecord(v, "AAA");
    AddListRecord(v, "BBB");
    FSSpec list = WriteListFile(home, "Mine", v);
    g.mainWindow = nullptr;  // the registered record stands for the main window
    ASSERT_EQ(GetListData(list, g.mainWindow), noErr);
    ASSERT_EQ(main.block->entryCount, 2);
    EXPECT_EQ(Text(main.block->entries[1].symbol), "AAA");
    EXPECT_EQ(Text(main.block->entries[2].symbol), "BBB");
    EXPECT_EQ(Text(main.rec->fileSpec.name), "Mine");
    KWDropKeptFiles("");
}

// Re-reading the whole list picks up what changed in its files, and the title shows the work
// while it runs and the list's name and newest date after.
TEST_F(ListFileTest, UpdatingTheListRereadsEveryEntryAndRetitlesTheWindow) {
    static std::vector<std::string> titles;
    ResetListServices();
    gListServices.setWindowTitle = [](WindowRef, ConstStr255Param t) { titles.push_back(Text(t)); };
    auto v = ListHeader(2);
    for (const char* name : {"S0", "S1"}) {
        MakeDataFile(home, name);
        AddListRecord(v, name);
    }
    FSSpec list = WriteListFile(home, "Watched", v);
    ListFileReport report;
    ASSERT_EQ(ReadListInto(list, main.rec.get(), &report), noErr);
    titles.clear();
    SetP(g.listFileName, "Watched");
    main.block->latestDate = 0;
    std::vector<uint8_t> close;
    F32(close, 42.5f);
    int fd = ::open(home.Path("S1").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, close.data(), 4, 5 * kDataRecordSize + 8), 4);  // the newest close
    ::close(fd);
    UpdateTheList();
    EXPECT_EQ(main.block->entries[2].last, 42.5f);
    EXPECT_EQ(main.block->entries[1].last, 14.0f);
    EXPECT_EQ(main.block->latestDate, main.block->entries[1].lastDate);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0], "Updating List Info\xC9");
    EXPECT_EQ(titles[1].rfind("Watched ", 0), 0u) << titles[1];
    EXPECT_EQ(Text(main.rec->title), titles[1]);
    ResetListServices();
    KWDropKeptFiles("");
}

// The AutoPilot's list: the first open list becomes it, the same list goes on, another list is
// replaced by it unless its changes are kept, and no list at all gives 1051.
TEST_F(ListFileTest, TheAutoPilotListIsRememberedFirstAndOpenedInPlaceOfAnother) {
    ScratchPrefs prefs(home);
    static int closes;
    closes = 0;
    ResetListServices();
    gListServices.closeAllWindows = [] { ++closes; };
    MakeDataFile(home, "AAA", 5, 1, "AAA");
    auto v = ListHeader(1);
    AddListRecord(v, "AAA");
    FSSpec autoList = WriteListFile(home, "Auto", v);
    FSSpec other = WriteListFile(home, "Other", ListHeader(0));
    g.startListSpec = FSSpec{};
    main.rec->hasFile = 0;
    EXPECT_EQ(CompareAutoList(), errAutoListUnavailable);
    main.rec->hasFile = 1;
    main.rec->fileSpec = autoList;
    EXPECT_EQ(CompareAutoList(), noErr);
    EXPECT_EQ(Text(g.startListSpec.name), "Auto");
    EXPECT_EQ(g.startListSpec.parID, autoList.parID);
    EXPECT_EQ(CompareAutoList(), noErr);  // the same list
    EXPECT_EQ(closes, 0);
    main.rec->fileSpec = other;
    main.block->entryCount = 0;
    main.rec->modified = 1;  // kept: the stand-in's answer is cancel
    g.autoPilotOn = 1;
    EXPECT_EQ(CompareAutoList(), errAutoListUnavailable);
    EXPECT_EQ(g.autoPilotOn, 0);
    main.rec->modified = 0;
    EXPECT_EQ(CompareAutoList(), noErr);
    EXPECT_EQ(closes, 1);
    ASSERT_EQ(main.block->entryCount, 1);
    EXPECT_EQ(Text(main.block->entries[1].symbol), "AAA");
    RegisterMainListRecord(nullptr);
    EXPECT_EQ(CompareAutoList(), errAutoListUnavailable);
    RegisterMainListRecord(main.rec.get());
    g.startListSpec = FSSpec{};
    ResetListServices();
    KWDropKeptFiles("");
}
