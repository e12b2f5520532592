// A first start against the application's compiled resource file, read back by the file
// inspector, and the start-up's end when a default the new files need is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "foundation/prices.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "shell/settings/prefs.h"
#include "tests/shell/shellfixture.h"

namespace {
using CompiledDefaults = ShellFixture;

std::string Output(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
    return out;
}

// The resource part of a program file (kept beside it), or a plain fork file's whole bytes.
KWResFork ForkOf(const std::string& path, bool plain = false) {
    FSSpec spec;
    std::vector<uint8_t> bytes;
    KWResFork fork;
    if (plain) {
        bytes = ReadBytes(path);
    } else {
        EXPECT_EQ(KWFSSpecFromPath(path, &spec), noErr) << path;
        EXPECT_EQ(KWReadResourcePart(&spec, &bytes), noErr) << path;
    }
    EXPECT_EQ(KWParseResFork(bytes.data(), bytes.size(), &fork), noErr) << path;
    return fork;
}

TEST_F(CompiledDefaults, FirstStartSeedsTheFilesAndTheInspectorListsThem) {
    UseAppFile(CompiledAppResources());
    ASSERT_EQ(Start(), 0);
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(exits, 0);
    Quit();
    KWResFork app = ForkOf(CompiledAppResources(), true);
    KWResFork prefs = PrefsFork();

    std::vector<uint8_t> hours = {0x00, 0x00, 0x02, 0x2B, 0x03, 0xCF, 0x02, 0x3A, 0x03, 0xC0};
    hours.resize(28, 0);
    const KWResItem* otim = Find(prefs, "otim", 1028);
    ASSERT_NE(otim, nullptr);
    EXPECT_EQ(otim->data, hours);
    // The blocks copied at creation hold the application's bytes exactly.
    const int16_t copied[] = {2021, 2023, 2500, 3900, 3000, 3001, 3002, 3100, 3101, 3102, 3200,
                              3201, 3202, 5587, 5588, 5589, 5590, 5591, 5592, 5593, 5594, 5595};
    for (int16_t id : copied) {
        const KWResItem *p = Find(prefs, "GNRL", id), *a = Find(app, "GNRL", id);
        ASSERT_NE(a, nullptr) << id;
        ASSERT_NE(p, nullptr) << id;
        EXPECT_EQ(p->data, a->data) << id;
    }
    // Every chart style and periodicity starts from the same study periods as daily bars.
    const KWResItem* daily = Find(app, "GNRL", 3000);
    ASSERT_EQ(daily->data.size(), 200u);
    EXPECT_EQ(daily->data[2 * 2 + 1], 11) << "the RSI period";
    for (int16_t style = 0; style <= 2; ++style)
        for (int16_t period : {1, 2, 3, 5, 6, 7, 8, 11}) {
            const KWResItem* block = Find(app, "GNRL", int16_t(2999 + 100 * style + period));
            ASSERT_NE(block, nullptr) << style << " " << period;
            EXPECT_EQ(block->data, daily->data) << style << " " << period;
        }
    EXPECT_EQ(Find(prefs, "GNRL", 3900)->data.size(), size_t(kGeneralPrefsSize));
    EXPECT_EQ(Find(prefs, "GNRL", 2021)->data.size(), 200u);
    for (int16_t id : {2018, 2019, 2020}) ASSERT_NE(Find(prefs, "GNRL", id), nullptr) << id;
    ASSERT_NE(Find(prefs, "wind", 128), nullptr);
    EXPECT_EQ(Find(prefs, "wind", 128)->data, Find(app, "wind", 128)->data);
    const KWResItem* alias = Find(prefs, "alis", 128);
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(std::string(alias->name.begin(), alias->name.end()), "A Tour List");

    // The compiled general preferences need no correction, and the list colours come from it.
    EXPECT_EQ(g.generalPrefs.intradayDays, 5);
    EXPECT_EQ(g.generalPrefs.listFontChoice, 7);
    EXPECT_EQ(g.defaultChartStyle, 0);
    EXPECT_EQ(g.chartTextSize, 9);
    EXPECT_EQ(g.listColors[1], 5);
    EXPECT_EQ(g.listColors[2], 4);
    EXPECT_EQ(g.listColors[3], 35);
    EXPECT_EQ(g.sessionTimes[0], 555);
    EXPECT_STREQ(g.serverHostName, "localhost");

    KWResFork sectors = ForkOf(home.Path("config/Kestrelwave/Orravel Sectors"));
    ASSERT_EQ(sectors.items.size(), 501u);
    const std::vector<uint8_t> noSector = {9, 'N', 'o', ' ', 'S', 'e', 'c', 't', 'o', 'r'};
    for (const KWResItem& r : sectors.items) EXPECT_EQ(r.data, noSector) << r.id;
    KWResFork server = ForkOf(home.Path("config/Kestrelwave/Orravel Server"));
    ASSERT_NE(Find(server, "STR ", 128), nullptr);

    // The inspector, as built, lists every resource of the preferences file.
    std::string listing = Output("'" + BuildDir() + "/bin/orravel-inspect' '" + PrefsPath() + "'");
    EXPECT_NE(listing.find("type 'pref' creator 'KSWV'"), std::string::npos) << listing;
    EXPECT_NE(listing.find("resource part: " + std::to_string(prefs.items.size()) + " resources"), std::string::npos)
        << listing;
    for (const KWResItem& r : prefs.items) {
        char type[8], line[32];
        std::snprintf(type, sizeof type, "\n'%c%c%c%c'", char(r.type >> 24), char(r.type >> 16), char(r.type >> 8),
                      char(r.type));
        std::snprintf(line, sizeof line, "\n  %6d  ", r.id);
        const size_t group = listing.find(type);
        ASSERT_NE(group, std::string::npos) << type;
        const size_t next = listing.find("\n\n", group + 1);
        const size_t at = listing.find(line, group);
        EXPECT_TRUE(at != std::string::npos && at < next) << type << line << "\n" << listing;
    }
}

// Once the shell has started, the price routines read the tick texts of the application.
TEST_F(CompiledDefaults, TickTextsComeFromTheApplication) {
    KWResFork app = ForkOf(CompiledAppResources(), true);
    for (KWResItem& r : app.items)
        if (r.type == FOUR_CC("STR#") && r.id == 133) r.data = {0, 1, 3, 'O', 'N', 'E'};
    UseAppFile(home.Path("app/Edited.rsrc"), &app);
    ASSERT_EQ(Start(), 0);
    auto tick = [](int16_t k) {
        Str255 t;
        GetTickText(k, t);
        return std::string(reinterpret_cast<char*>(t + 1), t[0]);
    };
    EXPECT_EQ(tick(1), "ONE");
    EXPECT_EQ(tick(2), " 1/4");  // not in the edited list: the built-in text
    CloseResFile(g.appResFile);  // no application file: the built-in texts
    g.appResFile = -1;
    EXPECT_EQ(tick(1), " 1/8");
}

// Each default the new files are made from, taken out of the application's resources: the
// start-up ends on the fatal text for it, and leaves no half-made file for the next start.
TEST_F(CompiledDefaults, MissingDefaultsEndTheStart) {
    auto without = [](const char* type, int16_t id) {
        return [=](KWResFork& f) {
            std::erase_if(f.items, [&](const KWResItem& r) {
                return r.type == FOUR_CC(*reinterpret_cast<const char(*)[5]>(type)) && r.id == id;
            });
        };
    };
    auto emptyName = [](int item) {
        return [=](KWResFork& f) {
            for (KWResItem& r : f.items)
                if (r.type == FOUR_CC("STR#") && r.id == 136) {
                    size_t at = 2;
                    for (int i = 1; i < item; ++i) at += 1 + r.data[at];
                    r.data.erase(r.data.begin() + long(at) + 1, r.data.begin() + long(at) + 1 + r.data[at]);
                    r.data[at] = 0;
                }
        };
    };
    struct Case {
        const char* what;
        std::function<void(KWResFork&)> edit;
        int16_t status;      // 0: the start goes on
        const char* alert;   // nullptr: none
        const char* absent;  // a file that must not be left behind
    };
    const Case cases[] = {
        // The platform keeps a table of its own in the maker's folder, so only the files tell.
        {"no names", without("STR#", 136), 1038, nullptr, "config/Kestrelwave/Test Server"},
        {"no maker's name", emptyName(41), 1038, nullptr, "config/Kestrelwave/Test Server"},
        {"no server file name", emptyName(5), ioErr, kServerFileFailedText, "config/Kestrelwave/Test Server"},
        {"no server host", without("STR ", 128), ioErr, kServerFileFailedText, "config/Kestrelwave/Test Server"},
        {"no preferences file name", emptyName(42), bdNamErr, kPrefsInUseText,
         "config/Kestrelwave/Orravel Preferences"},
        {"no general preferences", without("GNRL", 3900), 1010, kPrefsNotCreatedText,
         "config/Kestrelwave/Orravel Preferences"},
        {"no column widths", without("GNRL", 2023), 1010, kPrefsNotCreatedText,
         "config/Kestrelwave/Orravel Preferences"},
        {"no last study defaults", without("GNRL", 3202), 1010, kPrefsNotCreatedText,
         "config/Kestrelwave/Orravel Preferences"},
        {"no chart template", without("GNRL", 5591), 1010, kPrefsNotCreatedText,
         "config/Kestrelwave/Orravel Preferences"},
        {"no other study defaults", without("GNRL", 3101), 0, nullptr, nullptr},
        {"no main window frame", without("wind", 128), 0, nullptr, nullptr},
        {"no sectors file name", emptyName(43), 0, nullptr, "config/Kestrelwave/Orravel Sectors"},
    };
    for (const Case& c : cases) {
        Quit();
        std::filesystem::remove_all(home.Path("config"));
        KWResetFolderTable();
        KWResFork app = smallApp;
        c.edit(app);
        UseAppFile(home.Path("app/Edited.rsrc"), &app);
        alerts.clear();
        exits = 0;
        EXPECT_EQ(Start(), c.status) << c.what;
        if (c.alert) {
            ASSERT_EQ(alerts.size(), 1u) << c.what;
            EXPECT_EQ(alerts[0], c.alert) << c.what;
            EXPECT_EQ(exits, 1) << c.what;
        } else {
            EXPECT_TRUE(alerts.empty()) << c.what;
            EXPECT_EQ(exits, 0) << c.what;
        }
        if (c.absent) EXPECT_FALSE(std::filesystem::exists(home.Path(c.absent))) << c.what;
        if (c.status == 0) EXPECT_NE(g.prefsResFile, -1) << c.what;
        if (c.status != 0) EXPECT_EQ(g.prefsResFile, -1) << c.what;
    }
    // After a fatal case the next start with the whole defaults succeeds.
    Quit();
    UseAppFile(home.Path("app/Whole.rsrc"), &smallApp);
    EXPECT_EQ(Start(), 0);
}
}  // namespace
