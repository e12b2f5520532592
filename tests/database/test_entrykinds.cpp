// A list entry names its file only by name: where that name is taken by a list, the intraday
// store or a layout, no reader makes a security of it and no writer of security data files
// changes a byte of it, data part or sidecar.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/baredit.h"
#include "database/barwrite.h"
#include "database/datacreate.h"
#include "database/datafile.h"
#include "database/listblock.h"
#include "database/listfile.h"
#include "database/repair.h"
#include "database/split.h"
#include "records/windowrec.h"
#include "tests/database/list_fixture.h"

namespace {
using namespace listtest;

// A file of another kind: the given Finder type in its sidecar and a resource part, and a data
// part a reader could take for a header and bars.
FSSpec MakeTypedFile(const ScratchHome& home, const std::string& name, const char* typeAndCreator) {
    auto v = ListHeader(2);
    AddListRecord(v, "Alpha");
    AddListRecord(v, "Beta");
    WriteBytes(home.Path(name), v);
    std::vector<uint8_t> finfo(32, 0);
    std::memcpy(finfo.data(), typeAndCreator, 8);
    WriteBytes(home.Path("._" + name),
               BuildAppleDouble({{9, finfo}, {2, BuildFork({{"STR ", 103, nullptr, 0, Pstr("XYZ")}})}}));
    return Spec(home, name);
}

struct Kind {
    const char* name;
    const char* typeAndCreator;
};
const Kind kKinds[] = {{"Other List", "KSW3KSWV"}, {"Intraday1", "KSW6KSWV"}, {"A Layout", "ksw4KSWV"}};

struct Writer {
    const char* name;
    std::function<OSErr(const FSSpec&)> write;
};

class EntryKinds : public ::testing::Test {
  protected:
    ScratchHome home;
    void SetUp() override {
        PinGlobals();
        g.prefsResFile = -1;
        g.appResFile = -1;
        g.listColumnCount = 13;
    }
    static std::unique_ptr<SecurityRec> Entry(const FSSpec& file) {
        auto e = std::make_unique<SecurityRec>();
        e->dataFile = file;
        std::memcpy(e->name, file.name, size_t(file.name[0]) + 1);
        e->barCount = 2;
        e->lastDate = 6990;
        e->kind = kKindStock;
        e->tick = e->increment = 0.01f;
        e->pointValue = 1.0f;
        return e;
    }
};

// Every writer of security data files, on each kind of file that is not one: refused with the
// one status, the file left byte for byte, and no backup or temporary beside it.
TEST_F(EntryKinds, NoWriterChangesAFileOfAnotherKind) {
    BarBlock bars{};
    KWWindowRec chart{};
    const Writer writers[] = {
        {"split",
         [](const FSSpec& f) {
             return SplitFile(f, 2.0f, 6990,
                              reinterpret_cast<const uint8_t*>("\x01"
                                                               "1"),
                              1);
         }},
        {"roll",
         [](const FSSpec& f) {
             return SplitFile(f, 1.5f, 6990,
                              reinterpret_cast<const uint8_t*>("\x05"
                                                               "03/27"),
                              0);
         }},
        {"contract month",
         [](const FSSpec& f) {
             return StoreContractMonth(f, reinterpret_cast<const uint8_t*>("\x05"
                                                                           "03/27"));
         }},
        {"recover", [](const FSSpec& f) { return RecoverFile(nullptr, f, 0, 7000, 0, 0); }},
        {"delete latest", [](const FSSpec& f) { return BlockDeleteEntry(Entry(f).get(), 1); }},
        {"header", [](const FSSpec& f) { return UpdateHeader(Entry(f).get(), -1); }},
        {"holiday",
         [](const FSSpec& f) {
             bool written = false;
             return AddHolidayBar(f, 6991, &written);
         }},
        {"edited bar",
         [](const FSSpec& f) {
             return RecordEditedBar(Entry(f).get(), BarRecord{11, 9, 10, 100, 6991, 10, 0}, true);
         }},
        {"modify security", [](const FSSpec& f) { return CreateOrModifyDataFile(nullptr, Entry(f).get(), false); }},
        {"chart bar",
         [&](const FSSpec& f) {
             chart.fileSpec = f;
             return WriteARecord(&chart, 1);
         }},
        {"chart bars",
         [&](const FSSpec& f) {
             chart.fileSpec = f;
             return PutDailyData(&chart);
         }},
        {"open to write",
         [](const FSSpec& f) {
             int16_t ref = 0;
             return OpenDataFileToWrite(f, &ref);
         }},
    };
    chart.bars = &bars;
    chart.firstRecord = 1;
    chart.recordCount = chart.endRecord = 3;
    chart.securityKind = kKindStock;
    auto filesInHome = [&] {
        size_t n = 0;
        for (const auto& f : std::filesystem::directory_iterator(home.root)) n += f.is_regular_file();
        return n;
    };
    size_t expected = filesInHome();
    for (const Kind& k : kKinds) {
        const FSSpec file = MakeTypedFile(home, k.name, k.typeAndCreator);
        expected += 2;
        const auto data = ReadBytes(home.Path(k.name));
        const auto sidecar = ReadBytes(home.Path(std::string("._") + k.name));
        for (const Writer& w : writers) {
            SCOPED_TRACE(std::string(w.name) + " on " + k.name);
            EXPECT_EQ(w.write(file), errNotADataFile);
            EXPECT_EQ(ReadBytes(home.Path(k.name)), data);
            EXPECT_EQ(ReadBytes(home.Path(std::string("._") + k.name)), sidecar);
        }
        EXPECT_EQ(filesInHome(), expected) << "no copy, backup or temporary stays beside " << k.name;
    }
}

// Read as an entry, such a file is no security, and a list naming it leaves it out with the
// words of a missing entry; a security's file without a sidecar is still taken.
TEST_F(EntryKinds, AListLeavesOutEntriesThatAreNoDataFiles) {
    MakeDataFile(home, "Acme");
    auto bare = Header(2, 0.01f, 0.01f, 2, 1, 1.0f, 0.0f);
    for (const Bar& b : Weekdays(6990, 2)) AddBar(bare, b);
    WriteBytes(home.Path("Bare"), bare);
    for (const Kind& k : kKinds) MakeTypedFile(home, k.name, k.typeAndCreator);
    auto v = ListHeader(5);
    for (const char* n : {"Acme", "Other List", "Intraday1", "A Layout", "Bare"}) AddListRecord(v, n);
    const FSSpec list = WriteListFile(home, "Kinds", v);
    for (const Kind& k : kKinds) {
        SecurityRec e{};
        EXPECT_EQ(GetSymbol(Spec(home, k.name), &e), errNotADataFile) << k.name;
    }
    MainList main;
    ListFileReport report;
    ASSERT_EQ(ReadListInto(list, main.rec.get(), &report), noErr);
    ASSERT_EQ(main.block->entryCount, 2);
    EXPECT_EQ(Text(main.block->entries[1].name), "Acme");
    EXPECT_EQ(Text(main.block->entries[2].name), "Bare");
    Str255 text;
    ListLeftOutText(report, text);
    EXPECT_EQ(Text(text).rfind("Some entries of the list were left out: 3 without a data file in the list's folder "
                               "(Other List, Intraday1, A Layout)",
                               0),
              0u)
        << Text(text);
}
}  // namespace
