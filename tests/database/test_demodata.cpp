// The demo list the build writes, read back through the list and data-file code: every file
// of the list holds bars whose dates rise strictly and whose prices bracket open and close.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "database/datafile.h"
#include "database/listfile.h"
#include "tests/database/list_fixture.h"

using namespace listtest;

namespace {
std::string EntryName(const SecurityRec& e) {
    return std::string(reinterpret_cast<const char*>(e.name + 1), e.name[0]);
}
}  // namespace

TEST(DemoData, EveryDataFileHasRisingDatesAndBarsThatBracketTheirPrices) {
    const char* bin = std::getenv("ORRAVEL_BINARY_DIR");
    ASSERT_NE(bin, nullptr);
    ScratchHome home;  // the folder-id table of this run
    // Read from a copy: reading a list stores into its sidecar, and other suites copy the
    // build's folder while this one runs.
    std::filesystem::copy(std::string(bin) + "/bin/Demo Data", home.Path("Demo"),
                          std::filesystem::copy_options::recursive);
    MainList main;
    FSSpec list{};
    ASSERT_EQ(KWFSSpecFromPath(home.Path("Demo/A Tour List"), &list), noErr);
    ListFileReport report;
    ASSERT_EQ(ReadListInto(list, main.rec.get(), &report), noErr);
    ASSERT_GE(main.block->entryCount, 15);
    int holidays = 0, withBars = 0;
    for (int i = 1; i <= main.block->entryCount; ++i) {
        const SecurityRec& e = main.block->entries[i];
        SCOPED_TRACE(EntryName(e));
        int16_t ref = -1;
        ASSERT_EQ(FSpOpenDF(&e.dataFile, fsRdPerm, &ref), noErr);
        uint8_t raw[kDataRecordSize];
        ASSERT_EQ(ReadDataRecord(ref, 0, raw), noErr);
        DataFileHeader h{};
        UnpackHeader(raw, &h);
        int16_t previous = INT16_MIN;
        for (int32_t r = 1; r <= h.barCount; ++r) {
            ASSERT_EQ(ReadDataRecord(ref, r, raw), noErr) << "record " << r;
            BarRecord b{};
            UnpackBar(raw, &b);
            EXPECT_GT(b.date, previous) << "record " << r;
            previous = b.date;
            if (b.volume == kHolidayVolume) ++holidays;
            if (h.kind == kKindGeneralMarket) continue;  // breadth fields hold counts
            EXPECT_LE(b.low, b.open) << "record " << r;
            EXPECT_LE(b.low, b.close) << "record " << r;
            EXPECT_GE(b.high, b.open) << "record " << r;
            EXPECT_GE(b.high, b.close) << "record " << r;
        }
        if (h.barCount > 0) ++withBars;
        FSClose(ref);
    }
    EXPECT_GE(withBars, 15);
    EXPECT_GE(holidays, 10) << "the filled holidays are part of what is checked";
}
