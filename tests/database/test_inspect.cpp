// The inspector prints a hand-built data file's header and bars as the test wrote them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "tests/database/list_fixture.h"
#include "tests/support/forkbytes.h"

#include <cstring>

using namespace dftest;

namespace {
std::string RunInspector(const std::string& args, const std::string& environment = "") {
    // The tool sits in bin/ of the build folder that holds tests/test_database.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string root = std::filesystem::path(self).parent_path().parent_path().string();
    std::string cmd = environment + root + "/bin/orravel-inspect " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    for (size_t n; p && (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    if (p) pclose(p);
    return out;
}
}  // namespace

TEST(Inspect, PrintsTheHeaderAndARangeOfBars) {
    ScratchHome home;
    auto v = Header(3, 0.05f, 0.25f, 2, 2, 50.0f, 12.5f);
    AddBar(v, {101.25f, 99.5f, 100.75f, 80000.0f, 7000, 100.0f, 1500});
    AddBar(v, {102.0f, 100.0f, 101.5f, 81000.0f, 7001, 0.0f, 1600});
    AddBar(v, {103.0f, 101.0f, 102.5f, 82000.0f, 7002, 101.5f, 1700});
    WriteBytes(home.Path("ES"), v);
    EXPECT_EQ(RunInspector("'" + home.Path("ES") + "' --bars 2 9"),
              "records: 4 (104 bytes)\n"
              "barCount: 3\nincrement: 0.05\ntick: 0.25\npriceFormat: 2\nkind: 2\npointValue: 50\ncommission: 12.5\n"
              "record\tday\tdate\topen\thigh\tlow\tclose\tvolume\topenInterest\n"
              "2\t7001\t2004-03-02\t0\t102.00\t100.00\t101.50\t1600\t81000\n"
              "3\t7002\t2004-03-03\t101.50\t103.00\t101.00\t102.50\t1700\t82000\n");
    v.resize(v.size() - 5);
    WriteBytes(home.Path("Cut"), v);
    std::string cut = RunInspector("'" + home.Path("Cut") + "' --bars 1 1");
    EXPECT_NE(cut.find("records: 3 (99 bytes, partial last record)"), std::string::npos);
    EXPECT_NE(cut.find("1\t7000\t2004-03-01\t100.00\t101.25\t99.50\t100.75\t1500\t80000\n"), std::string::npos);
}

// A data file whose sidecar is gone is said to have none, with what to do, never to have a
// damaged resource part; its bars can still be listed.
TEST(Inspect, ADataFileWithoutItsSidecarIsSaidToHaveNone) {
    ScratchHome home;
    auto v = Header(3, 0.05f, 0.25f, 2, 2, 50.0f, 12.5f);
    AddBar(v, {101.25f, 99.5f, 100.75f, 80000.0f, 7000, 100.0f, 1500});
    WriteBytes(home.Path("Bare"), v);
    const std::string out = RunInspector("'" + home.Path("Bare") + "'");
    EXPECT_NE(out.find("has no sidecar (" + home.Path("._Bare") + ")"), std::string::npos) << out;
    EXPECT_NE(out.find("restore both from a backup"), std::string::npos) << out;
    EXPECT_EQ(out.find("damaged resource part"), std::string::npos) << out;
    EXPECT_NE(RunInspector("'" + home.Path("Bare") + "' --bars 1 1").find("101.25"), std::string::npos);
}

TEST(Inspect, PricesInTheFilesOwnFormatAndHelp) {
    ScratchHome home;
    // Prices made in single precision by tick arithmetic, as the demo maker makes them.
    const float tick = 0.01f, close = float(std::round(24.19 / tick)) * tick;
    auto v = Header(1, tick, tick, 2, 1, 1.0f, 0.0f);
    AddBar(v, {close, close, close, 1000.0f, 7000, close, 0});
    WriteBytes(home.Path("ABC"), v);
    EXPECT_NE(RunInspector("'" + home.Path("ABC") + "' --bars 1 1").find("\t24.19\t24.19\t24.19\t24.19\t1000"),
              std::string::npos);
    EXPECT_EQ(RunInspector("--help").rfind("usage: orravel-inspect FILE", 0), 0u);
}

// The store's minute is the Eastern one; the program shows it on the local clock, and the
// tool prints both, so that its times and a chart's read alike.
TEST(Inspect, StoreMinutesAreEasternAndShownOnTheLocalClockToo) {
    ScratchHome home;
    std::vector<uint8_t> store(312000 + 26, 0);
    auto put = [&](int record, int16_t day, int32_t minute) {
        uint8_t* r = store.data() + record * 26;
        r[16] = uint8_t(day >> 8), r[17] = uint8_t(day);
        for (int i = 0; i < 4; ++i) r[22 + i] = uint8_t(uint32_t(minute) >> (24 - 8 * i));
    };
    // Day 15,324 is 2026-12-15, in winter time: Eastern is UTC less five hours.
    put(1, 15324, 570);
    put(2, 15324, 630);
    WriteBytes(home.Path("Intraday1"), store);
    std::vector<uint8_t> finfo(32, 0);
    std::memcpy(finfo.data(), "KSW6KSWV", 8);
    WriteBytes(home.Path("._Intraday1"), BuildAppleDouble({{9, finfo}}));
    const std::string out = RunInspector("'" + home.Path("Intraday1") + "'", "TZ=UTC ");
    EXPECT_NE(out.find("2026-12-15 09:30 ET (14:30 local) .. 2026-12-15 10:30 ET (15:30 local)"), std::string::npos)
        << out;
}

// A list's entries go through the program's name check: none reads a file outside the list's
// folder or in a folder below it, and a pipe never blocks the tool.
TEST(Inspect, ListEntriesStayInTheListFolder) {
    ScratchHome home;
    std::filesystem::create_directories(home.Path("lists/Sub"));
    auto bars = Header(1, 0.01f, 0.01f, 2, 1, 1.0f, 0.0f);
    AddBar(bars, {11, 9, 10, 0, 7000, 10, 100});
    WriteBytes(home.Path("Outside"), bars);
    WriteBytes(home.Path("lists/Sub/Inner"), bars);
    WriteBytes(home.Path("lists/Good"), bars);
    ASSERT_EQ(mkfifo(home.Path("lists/Pipe").c_str(), 0600), 0);
    auto v = listtest::ListHeader(4);
    for (const char* n : {"../Outside", "Sub/Inner", "Good", "Pipe"}) listtest::AddListRecord(v, n);
    ScratchHome listHome;  // WriteListFile writes beside its home's root; move the pair after
    listtest::WriteListFile(listHome, "L", v);
    std::filesystem::copy_file(listHome.Path("L"), home.Path("lists/L"));
    std::filesystem::copy_file(listHome.Path("._L"), home.Path("lists/._L"));
    std::string out = RunInspector("'" + home.Path("lists/L") + "'");
    EXPECT_EQ(out.find("Outside"), std::string::npos) << out;
    EXPECT_EQ(out.find("Sub/Inner"), std::string::npos) << out;
    EXPECT_NE(out.find("(bad name)"), std::string::npos) << out;
    EXPECT_NE(out.find("kind 1, 1 bars"), std::string::npos) << out;  // Good, and only Good
    EXPECT_EQ(out.find("kind 1, 1 bars"), out.rfind("kind 1, 1 bars")) << out;
}

// A preferences file's resources read as a table: by type with what the type holds and how
// many, then each by id with its size, its name and its attributes in words.
TEST(Inspect, TheResourceListingIsGroupedByTypeWithSizesNamesAndAttributes) {
    ScratchHome home;
    std::vector<uint8_t> finfo(32, 0);
    std::memcpy(finfo.data(), "prefKSWV", 8);
    const std::vector<uint8_t> fork = BuildFork({
        {"wind", 128, nullptr, 0, std::vector<uint8_t>(8, 1)},
        {"GNRL", 3000, nullptr, 0, std::vector<uint8_t>(200, 2)},
        {"GNRL", 2023, nullptr, 0x20, std::vector<uint8_t>(40, 3)},  // purgeable
        {"alis", 128, "A Tour List", 0, std::vector<uint8_t>(1500, 4)},
    });
    WriteBytes(home.Path("Prefs"), {});
    WriteBytes(home.Path("._Prefs"), BuildAppleDouble({{9, finfo}, {2, fork}}));
    const std::string out = RunInspector("'" + home.Path("Prefs") + "'");
    EXPECT_NE(out.find("type 'pref' creator 'KSWV'"), std::string::npos) << out;
    EXPECT_NE(out.find("resource part: 4 resources of 3 types, 1,748 bytes of data\n"), std::string::npos) << out;
    const size_t gnrl = out.find("'GNRL'  settings blocks: 2\n"), alis = out.find("'alis'  aliases of files: 1\n"),
                 wind = out.find("'wind'  window bounds and column layouts: 1\n");
    ASSERT_NE(gnrl, std::string::npos) << out;
    ASSERT_NE(alis, std::string::npos) << out;
    ASSERT_NE(wind, std::string::npos) << out;
    EXPECT_TRUE(gnrl < alis && alis < wind) << "types in order";
    const size_t low = out.find("    2023        40 B  (purgeable)\n"), high = out.find("    3000       200 B\n");
    EXPECT_NE(low, std::string::npos) << out;
    EXPECT_NE(high, std::string::npos) << out;
    EXPECT_LT(low, high) << "ids in order within their type";
    EXPECT_NE(out.find("     128     1,500 B  \"A Tour List\"\n"), std::string::npos) << out;
}
