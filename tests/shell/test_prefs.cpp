// Start of the settings: a first start in an empty preferences folder, a second start that
// changes nothing, the load-time corrections, and the fatal cases of a damaged or held file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include <ctime>

#include "platform/files.h"
#include "platform/datetime.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "shell/settings/prefs.h"
#include "tests/shell/shellfixture.h"

namespace {
using PrefsStart = ShellFixture;

// One start that sets the preferences file aside: it goes on with fresh defaults, says so
// once and does not end the program.
void ExpectSetAside(ShellFixture& f, const std::string& what) {
    f.alerts.clear();
    f.exits = 0;
    EXPECT_EQ(f.Start(), 0) << what;
    ASSERT_EQ(f.alerts.size(), 1u) << what;
    EXPECT_EQ(f.alerts[0], kPrefsDamagedText) << what;
    EXPECT_EQ(f.exits, 0) << what;
    EXPECT_NE(g.prefsResFile, -1) << what;
}


TEST_F(PrefsStart, FirstStartWritesTheThreeFiles) {
    ASSERT_EQ(Start(), 0);
    EXPECT_TRUE(alerts.empty());
    Quit();
    KWResFork prefs = PrefsFork();
    const KWResItem* otim = Find(prefs, "otim", 1028);
    ASSERT_NE(otim, nullptr);
    std::vector<uint8_t> hours = {0x00, 0x00, 0x02, 0x2B, 0x03, 0xCF, 0x02, 0x3A, 0x03, 0xC0};
    hours.resize(28, 0);
    EXPECT_EQ(otim->data, hours);
    for (int16_t id : {2018, 2019, 2020}) {
        const KWResItem* r = Find(prefs, "GNRL", id);
        ASSERT_NE(r, nullptr) << id;
        std::vector<uint8_t> ones;
        for (int i = 0; i < 99; ++i) ones.insert(ones.end(), {0, 1});
        EXPECT_EQ(r->data, ones) << id;
    }
    for (int16_t id : {2021, 2023, 2500, 3900, 3000, 3001, 3002, 3100, 3101, 3102, 3200, 3201, 3202, 5587, 5591, 5595})
        EXPECT_NE(Find(prefs, "GNRL", id), nullptr) << id;
    EXPECT_NE(Find(prefs, "wind", 128), nullptr);
    const KWResItem* alias = Find(prefs, "alis", 128);
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(std::string(alias->name.begin(), alias->name.end()), "A Tour List");
    std::string target(alias->data.begin(), alias->data.end());
    EXPECT_NE(target.find(appFolder + "/Demo Data/A Tour List"), std::string::npos);

    // In memory: the defaults of the missing blocks and the copied general preferences.
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(g.alertSounds[k], k);
    EXPECT_EQ(g.tickerPrefs[1], 5);
    EXPECT_EQ(g.tickerPrefs[3], 1);
    EXPECT_EQ(g.listColors[3], 35);
    EXPECT_EQ(g.elemPenWidth[101], 1);
    EXPECT_EQ(g.generalPrefs.listFontChoice, 7);
    EXPECT_EQ(g.defaultChartStyle, 1);
    EXPECT_EQ(g.chartTextSize, 12);
    EXPECT_STREQ(g.serverHostName, "quotes.example.net");
    EXPECT_EQ(g.sessionTimes[2], 570);
    EXPECT_EQ(g.autoPilotOn, 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(g.startListSpec.name + 1), g.startListSpec.name[0]), "A Tour List");

    KWResFork sectors;
    {
        std::vector<uint8_t> bytes;
        FSSpec spec;
        KWFSSpecFromPath(home.Path("config/Kestrelwave/Orravel Sectors"), &spec);
        ASSERT_EQ(KWReadResourcePart(&spec, &bytes), noErr);
        ASSERT_EQ(KWParseResFork(bytes.data(), bytes.size(), &sectors), noErr);
    }
    ASSERT_EQ(sectors.items.size(), 501u);
    for (const KWResItem& r : sectors.items) {
        EXPECT_EQ(std::string(r.name.begin(), r.name.end()), "Definition");
        EXPECT_GE(r.data.size(), 2u);
    }
    // The server file lives in the program's own preferences folder.
    FSSpec server;
    ASSERT_EQ(KWFSSpecFromPath(home.Path("config/Kestrelwave/Test Server"), &server), noErr);
    FInfo info{};
    ASSERT_EQ(FSpGetFInfo(&server, &info), noErr);
    EXPECT_EQ(info.fdType, FOUR_CC("rsrc"));
    ASSERT_EQ(FSpGetFInfo(&g.feedSettingsSpec, &info), noErr);
}

// Under a set market clock (ORRAVEL_CLOCK, here a clock source years away) the files a first
// start creates carry the machine's time as their creation and modification dates.
TEST_F(PrefsStart, TheFilesCreatedAreDatedByTheMachinesClockNotTheSetOne) {
    KWSetClockSource([]() -> uint32_t {
        DateTimeRec d{2031, 3, 15, 12, 0, 0, 0};
        int64_t s = 0;
        DateToSeconds(&d, &s);
        return uint32_t(s);
    });
    const uint32_t before = KWMacSecondsFromUnix(int64_t(::time(nullptr)));
    const int started = Start();
    Quit();
    KWSetClockSource(nullptr);
    const uint32_t after = KWMacSecondsFromUnix(int64_t(::time(nullptr)));
    ASSERT_EQ(started, 0);
    for (const char* name : {"Orravel Preferences", "Orravel Sectors"}) {
        FSSpec spec;
        ASSERT_EQ(KWFSSpecFromPath(home.Path(std::string("config/Kestrelwave/") + name), &spec), noErr);
        KWCatInfo info{};
        ASSERT_EQ(FSpGetCatInfo(&spec, &info), noErr) << name;
        EXPECT_GE(info.createDate + 2, before) << name;
        EXPECT_LE(info.createDate, after + 2) << name;
    }
}

TEST_F(PrefsStart, SecondStartChangesNoResourceAndKeepsTheOrder) {
    ASSERT_EQ(Start(), 0);
    Quit();
    KWResFork first = PrefsFork();
    ASSERT_EQ(Start(), 0);
    Quit();
    KWResFork second = PrefsFork();
    ASSERT_EQ(first.items.size(), second.items.size());
    for (size_t i = 0; i < first.items.size(); ++i) {
        const KWResItem &a = first.items[i], &b = second.items[i];
        EXPECT_EQ(a.type, b.type) << i;
        EXPECT_EQ(a.id, b.id) << i;
        EXPECT_EQ(a.name, b.name) << i;
        EXPECT_EQ(a.data, b.data) << "type " << std::hex << a.type << " id " << std::dec << a.id;
    }
}

TEST_F(PrefsStart, OutOfRangeGeneralPrefsAreCorrected) {
    struct Case {
        int offset;
        int16_t stored;
        int16_t GeneralPrefs::*field;
        int16_t expected;
    };
    const Case cases[] = {
        {0x18, 0, &GeneralPrefs::intradayDays, 5},    {0x18, 21, &GeneralPrefs::intradayDays, 5},
        {0x18, 20, &GeneralPrefs::intradayDays, 20},  {0x2A, 15, &GeneralPrefs::listFontChoice, 7},
        {0x28, 0, &GeneralPrefs::listSizeChoice, 2},  {0x10, 0, &GeneralPrefs::defaultPeriodicity, 1},
        {0x26, -1, &GeneralPrefs::breadthSpacing, 2}, {0x02, 5, &GeneralPrefs::chartStyleChoice, 1},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Start(), 0);
        Quit();
        KWResFork fork = PrefsFork();
        for (KWResItem& r : fork.items)
            if (r.type == FOUR_CC("GNRL") && r.id == 3900) {
                r.data[c.offset] = uint8_t(uint16_t(c.stored) >> 8);
                r.data[c.offset + 1] = uint8_t(c.stored);
            }
        WritePrefsFork(fork);
        ASSERT_EQ(Start(), 0);
        EXPECT_EQ(g.generalPrefs.*c.field, c.expected) << "offset " << c.offset << " stored " << c.stored;
        Quit();
    }
}

TEST_F(PrefsStart, StudyOptionAndTextSizeAndMissingGeneralPrefs) {
    ASSERT_EQ(Start(), 0);
    Quit();
    KWResFork fork = PrefsFork();
    auto setWord = [&](int offset, int16_t v) {
        for (KWResItem& r : fork.items)
            if (r.type == FOUR_CC("GNRL") && r.id == 3900) {
                r.data[offset] = uint8_t(uint16_t(v) >> 8);
                r.data[offset + 1] = uint8_t(v);
            }
    };
    setWord(0x0E, 4);
    for (int16_t size : {1, 7}) {
        setWord(0x04, size);
        WritePrefsFork(fork);
        ASSERT_EQ(Start(), 0);
        EXPECT_EQ(g.generalPrefs.studyOptions[3], 2);
        EXPECT_EQ(g.chartTextSize, 9) << size;
        Quit();
    }
    // No 'GNRL' 3900 at all: the style still lands in range.
    std::erase_if(fork.items, [](const KWResItem& r) { return r.type == FOUR_CC("GNRL") && r.id == 3900; });
    WritePrefsFork(fork);
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(g.generalPrefs.chartStyleChoice, 1);
    EXPECT_EQ(g.defaultChartStyle, 0);
    EXPECT_EQ(g.generalPrefs.intradayDays, 5);
}

TEST_F(PrefsStart, ElementsEightyFiveToNinetyFourNeverZero) {
    ASSERT_EQ(Start(), 0);
    Quit();
    KWResFork fork = PrefsFork();
    for (KWResItem& r : fork.items)
        if (r.type == FOUR_CC("GNRL") && (r.id == 2019 || r.id == 2021)) {
            r.data[2 * 88] = 0;
            r.data[2 * 88 + 1] = 0;
        }
    WritePrefsFork(fork);
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(g.elemPenHeight[88], 1);
    EXPECT_EQ(g.elemColor[88], 1);
}

// Stored pen sizes come back within what the pen menu offers (1 to 10): a pen of 32,767 would
// make every line of a chart cover the screen many times over.
TEST_F(PrefsStart, StoredPenSizesComeBackWithinThePenMenu) {
    ASSERT_EQ(Start(), 0);
    Quit();
    KWResFork fork = PrefsFork();
    const struct {
        int element;
        int16_t stored, loaded;
    } rows[] = {{3, 32767, 10}, {4, 11, 10}, {5, -4, 1}, {6, 0, 1}, {7, 10, 10}, {8, 2, 2}};
    for (KWResItem& r : fork.items)
        if (r.type == FOUR_CC("GNRL") && (r.id == 2018 || r.id == 2019))
            for (const auto& row : rows) {
                r.data[size_t(2 * row.element)] = uint8_t(uint16_t(row.stored) >> 8);
                r.data[size_t(2 * row.element + 1)] = uint8_t(row.stored);
            }
    WritePrefsFork(fork);
    ASSERT_EQ(Start(), 0);
    for (const auto& row : rows) {
        EXPECT_EQ(g.elemPenWidth[row.element], row.loaded) << row.stored;
        EXPECT_EQ(g.elemPenHeight[row.element], row.loaded) << row.stored;
    }
}

// Each damaged or held preferences file gives the in-use alert and the program's end.
// A damaged file is kept aside under a new name, said once, and the program starts on fresh
// defaults; a file another running copy holds still ends the start with the alert.
TEST_F(PrefsStart, DamagedFileIsSetAsideHeldFileEndsWithTheAlert) {
    ASSERT_EQ(Start(), 0);
    Quit();
    std::string sidecar = home.Path("config/Kestrelwave/._Orravel Preferences");
    std::string aside = home.Path("config/Kestrelwave/Orravel Preferences damaged");
    std::vector<uint8_t> good = ReadBytes(sidecar);
    struct Damage {
        const char* what;
        std::function<void()> apply;
    };
    const Damage damages[] = {
        {"truncated",
         [&] {
             std::vector<uint8_t> b = good;
             b.resize(b.size() - 40);
             WriteBytes(sidecar, b);
         }},
        {"map past the end",
         [&] {
             // The fork's header begins with the map offset (bytes 4..7): push it past the end.
             std::vector<uint8_t> part;
             FSSpec spec;
             KWFSSpecFromPath(PrefsPath(), &spec);
             KWReadResourcePart(&spec, &part);
             part[4] = 0x7F;
             KWWriteResourcePart(&spec, part);
         }},
        {"not a sidecar at all",
         [&] {
             WriteBytes(sidecar, {'h', 'e', 'l', 'l', 'o'});
         }},
    };
    for (const Damage& d : damages) {
        WriteBytes(sidecar, good);
        d.apply();
        std::vector<uint8_t> damaged = ReadBytes(sidecar);
        std::filesystem::remove(aside);
        std::filesystem::remove(home.Path("config/Kestrelwave/._Orravel Preferences damaged"));
        ExpectSetAside(*this, d.what);
        EXPECT_EQ(ReadBytes(home.Path("config/Kestrelwave/._Orravel Preferences damaged")), damaged) << d.what;
        Quit();
        alerts.clear();
        EXPECT_EQ(Start(), 0) << d.what;  // the fresh file opens without a word next time
        EXPECT_TRUE(alerts.empty()) << d.what;
        Quit();
    }
    int32_t hold = -1;
    FSSpec spec;
    KWFSSpecFromPath(PrefsPath(), &spec);
    ASSERT_EQ(KWHoldFile(&spec, &hold), noErr);
    alerts.clear();
    exits = 0;
    EXPECT_NE(Start(), 0);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], kPrefsHeldText);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(g.prefsResFile, -1);
    KWReleaseFile(&hold);
}

// What is no file in place of the preferences data part (a pipe that would hold an open, a
// folder, a link that loops) is set aside as a damaged file is: the start goes on with fresh
// defaults and says so once. A pipe in place of the folder-id table holds nothing up either.
TEST_F(PrefsStart, NoFileInPlaceOfThePreferencesIsSetAside) {
    namespace fs = std::filesystem;
    ASSERT_EQ(Start(), 0);
    Quit();
    const std::string prefs = PrefsPath(), aside = prefs + " damaged";
    const struct {
        const char* what;
        void (*make)(const std::string&);
    } rows[] = {
        {"pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
        {"folder", [](const std::string& p) { fs::create_directory(p); }},
        {"link loop", [](const std::string& p) { fs::create_symlink(fs::path(p).filename(), p); }},
    };
    for (const auto& r : rows) {
        fs::remove_all(prefs);
        fs::remove_all(aside);
        r.make(prefs);
        ExpectSetAside(*this, r.what);
        EXPECT_TRUE(fs::is_regular_file(prefs)) << r.what;
        EXPECT_TRUE(fs::exists(fs::symlink_status(aside))) << r.what;
        Quit();
    }
    const std::string table = home.Path("config/Kestrelwave/folder-ids");
    fs::remove(table);
    ASSERT_EQ(mkfifo(table.c_str(), 0644), 0);
    KWResetFolderTable();
    alerts.clear();
    EXPECT_EQ(Start(), 0);
    Quit();
}

TEST_F(PrefsStart, ProgramFolderThatIsAFileGives1038) {
    std::filesystem::create_directories(home.Path("config"));
    WriteBytes(home.Path("config/Kestrelwave"), {1, 2, 3});
    KWResetFolderTable();
    EXPECT_EQ(Start(), 1038);
}
}  // namespace

namespace {
// What a killed run's safe rewrites left beside the settings goes at the next start; a file
// that only looks like one (its file is not there) stays.
TEST_F(PrefsStart, LeftoverTemporariesGoAtStart) {
    ASSERT_EQ(Start(), 0);
    Quit();
    std::string dir = home.Path("config/Kestrelwave/");
    WriteBytes(dir + "._Orravel Preferences.tmpAbC123", {1, 2, 3});
    WriteBytes(dir + "Unrelated.tmpQwErTy", {1});
    for (const char* n : {"._Orravel Preferences.tmpAbC123", "Unrelated.tmpQwErTy"})
        std::filesystem::last_write_time(dir + n,
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    ASSERT_EQ(Start(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir + "._Orravel Preferences.tmpAbC123"));
    EXPECT_TRUE(std::filesystem::exists(dir + "Unrelated.tmpQwErTy"));
    Quit();
}
}  // namespace
