// Creating data files from a security record, rewriting headers and appending holidays,
// checked against the bytes and resources the files hold afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <memory>
#include <set>

#include "database/listwindow.h"
#include "database/datacreate.h"
#include "database/datafile.h"
#include "records/securityrec.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "tests/database/datafile_fixture.h"
#include "tests/database/kill_fixture.h"

using namespace dftest;

namespace {
// Runs the creation, header and holiday writers on files in a scratch folder and compares what
// they leave on disk with bytes built by hand. CreateTest supplies template resources, a filled
// security record and a scripted answer to the replace question. Tests call the writer, then read
// the data part with ReadBytes and the resources through Resources and Find. A creation fills in
// the record's dataFile, which the later header updates and renames work on, so the order of calls
// within a test matters.
void SetP(uint8_t* s, const std::string& t) {
    s[0] = uint8_t(t.size());
    std::memcpy(s + 1, t.data(), t.size());
}

// The scripted reply: 1 lets the replacement go ahead, 2 cancels it. It outlives a test, so a test
// that depends on the reply sets it first.
int16_t gAnswer = 2;
int16_t Answer(ConstStr255Param, ConstStr255Param) { return gAnswer; }

class CreateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PinGlobals();
        // The application's resources: the templates a new file copies.
        std::vector<FixtureRes> res = {
            {"GNRL", 1, nullptr, 0, std::vector<uint8_t>(200, 0)},
            {"GNRL", 2, nullptr, 0, std::vector<uint8_t>(172, 2)},
            {"GNRL", 1091, nullptr, 0, std::vector<uint8_t>(14, 3)},
            {"GNRL", 3000, nullptr, 0, std::vector<uint8_t>(200, 4)},
            {"GNRL", 3050, nullptr, 0, std::vector<uint8_t>(24, 5)},
            {"STR ", 106, nullptr, 0, Pstr("Y")},
            {"trab", 128, nullptr, 0, std::vector<uint8_t>(302, 6)},
            {"tras", 128, nullptr, 0, std::vector<uint8_t>(302, 7)},
        };
        // The templates differ in length or fill byte. GNRL 1 is all zeros and STR 106 holds Y, so
        // values found there later must come from the record.
        WriteBytes(home.Path("App.rsrc"), BuildFork(res));
        g.appResFile = KWOpenResForkFile(home.Path("App.rsrc"), fsRdPerm);
        // Both globals share one open file, which is why TearDown closes it only once.
        g.prefsResFile = g.appResFile;
        WriteBytes(home.Path("Orravel"), {0});
        g.appSpec = Spec(home, "Orravel");
        g.startListSpec = FSSpec{};
        rec = std::make_unique<SecurityRec>();
        SetP(rec->name, "ES");
        SetP(rec->symbol, "ES");
        SetP(rec->contractMonth, "03/07");
        rec->volumeChoice = 'T';
        rec->kind = 2;
        // The increment starts below the tick, so a creation has to raise it.
        rec->tick = 0.25f;
        rec->increment = 0.1f;
        rec->priceFormat = 2;
        rec->pointValue = 50.0f;
        rec->dataPeriodicity = 1;
        rec->sector = 12;
        gListServices.askReplaceFile = Answer;
    }
    void TearDown() override {
        CloseResFile(g.appResFile);
        ResetListServices();
    }
    // Parses the fork with the fixture's own reader, so an error in the resource writer cannot be
    // hidden by a matching one in the code that reads it back.
    std::vector<FixtureRes> Resources(const std::string& name) {
        std::vector<uint8_t> fork;
        FSSpec spec = Spec(home, name);
        EXPECT_EQ(KWReadResourcePart(&spec, &fork), noErr);
        std::vector<FixtureRes> out;
        std::vector<std::string> names;
        EXPECT_TRUE(ReadForkIndependently(fork, &out, &names));
        return out;
    }
    ScratchHome home;
    std::unique_ptr<SecurityRec> rec;
};

// The pointer refers into r and lasts only as long as that vector; nullptr means the resource is
// absent.
const FixtureRes* Find(const std::vector<FixtureRes>& r, const std::string& type, int16_t id) {
    for (const FixtureRes& x : r)
        if (x.type == type && x.id == id) return &x;
    return nullptr;
}
}  // namespace

TEST_F(CreateTest, ANewFileHasItsHeaderAndStartingResources) {
    ASSERT_EQ(CreateOrModifyDataFile(nullptr, rec.get(), true), noErr);
    std::vector<uint8_t> data = ReadBytes(home.Path("ES"));
    // A header and no bars.
    ASSERT_EQ(data.size(), 26u);
    EXPECT_EQ(data, Header(0, 0.25f, 0.25f, 2, 2, 50.0f, 0.0f));  // increment raised to the tick
    EXPECT_FLOAT_EQ(rec->increment, 0.25f);
    auto res = Resources("ES");
    std::set<std::pair<std::string, int>> have;
    for (const FixtureRes& r : res) have.insert({r.type, r.id});
    std::set<std::pair<std::string, int>> want = {
        {"GNRL", 1},   {"GNRL", 2},   {"GNRL", 1091}, {"GNRL", 3000}, {"GNRL", 3050}, {"STR ", 98},
        {"STR ", 99},  {"STR ", 100}, {"STR ", 101},  {"STR ", 103},  {"STR ", 104},  {"STR ", 106},
        {"STR ", 999}, {"trab", 128}, {"tras", 128},  {"aprf", 128},  {"aprf", 129}};
    for (int id = 2000; id <= 2030; ++id) want.insert({"STR ", id});
    // Comparing whole sets catches an unexpected resource as well as a missing one: 17 listed
    // above and the 31 strings 2000 to 2030.
    EXPECT_EQ(have, want);
    EXPECT_EQ(Find(res, "GNRL", 1)->data[153], 1);  // stored periodicity
    EXPECT_EQ(Find(res, "STR ", 104)->data, Pstr("03/07"));
    EXPECT_EQ(Find(res, "STR ", 106)->data, Pstr("T"));
    EXPECT_EQ(Find(res, "STR ", 999)->data, Pstr("12"));
    EXPECT_EQ(Find(res, "aprf", 128)->data.size(), 200u);
    EXPECT_EQ(Find(res, "aprf", 129)->data.size(), 100u);
}

TEST_F(CreateTest, ExistingNamesAreAskedAboutAndRenamesOntoThemRefused) {
    ASSERT_EQ(CreateOrModifyDataFile(nullptr, rec.get(), true), noErr);
    // The file now exists, so the reply decides: cancelling is reported as an error, agreeing
    // replaces the file.
    gAnswer = 2;
    EXPECT_EQ(CreateOrModifyDataFile(nullptr, rec.get(), true), errCancelled);
    gAnswer = 1;
    EXPECT_EQ(CreateOrModifyDataFile(nullptr, rec.get(), true), noErr);

    // The copy becomes a second file, NQ, whose dataFile the modifying calls below then act on.
    auto other = std::make_unique<SecurityRec>(*rec);
    SetP(other->name, "NQ");
    ASSERT_EQ(CreateOrModifyDataFile(nullptr, other.get(), true), noErr);
    SetP(other->name, "ES");
    other->commission = 7.0f;
    // With false the call modifies the file in dataFile, and a differing name asks for a rename.
    // ES is taken, so the rename fails, but the new commission has reached NQ by then.
    EXPECT_EQ(CreateOrModifyDataFile(nullptr, other.get(), false), errDuplicateFileName);
    std::vector<uint8_t> nq = ReadBytes(home.Path("NQ"));
    EXPECT_EQ(nq, Header(0, 0.25f, 0.25f, 2, 2, 50.0f, 7.0f));  // already written

    // A missing file: the header cannot be written, and the rename does not hide that.
    SetP(other->dataFile.name, "Gone");
    // dataFile.name says which file to open and name what it should be called, so this asks for a
    // rename of a file that does not exist.
    SetP(other->name, "Gone2");
    EXPECT_EQ(CreateOrModifyDataFile(nullptr, other.get(), false), fnfErr);
}

// A creation (over the last one, which the user agrees to replace) killed at random moments:
// the file is there whole, header, type and resources, or not at all, and the next creation
// leaves nothing of the killed one behind.
TEST_F(CreateTest, AKilledCreationLeavesTheFileWholeOrAbsent) {
    // Set before the fork, so the child inherits the agreement to replace.
    gAnswer = 1;
    const std::vector<uint8_t> header = Header(0, 0.25f, 0.25f, 2, 2, 50.0f, 0.0f);
    auto create = [&](int) {
        // Each creation starts from a blank file spec, as the first one did, and not from the spec
        // the previous creation filled in.
        std::memset(&rec->dataFile, 0, sizeof rec->dataFile);
        CreateOrModifyDataFile(nullptr, rec.get(), true);
    };
    // Makes the file once, so that even the first child replaces an existing one.
    create(0);
    killtest::KillWhileWriting(
        create,
        [&] {
            // A kill may fall where the old file is gone and the new one not yet in place, so
            // absence counts as whole.
            if (!std::filesystem::exists(home.Path("ES"))) return true;
            FSSpec spec = Spec(home, "ES");
            FInfo info{};
            if (ReadBytes(home.Path("ES")) != header || FSpGetFInfo(&spec, &info) != noErr ||
                info.fdType != kDataFileType)
                return false;
            std::vector<uint8_t> fork;
            std::vector<FixtureRes> res;
            std::vector<std::string> names;
            if (KWReadResourcePart(&spec, &fork) != noErr || !ReadForkIndependently(fork, &res, &names)) return false;
            // Samples the resources from different groups, the last of the numbered strings among
            // them; a fork cut short would lack some or fail to parse.
            return Find(res, "STR ", 103) && Find(res, "aprf", 128) && Find(res, "STR ", 2030);
        },
        [&] {
            for (const auto& e : std::filesystem::directory_iterator(home.root)) {
                const std::string n = e.path().filename().string();
                // Only the new file, its sidecar and the two files SetUp wrote may remain;
                // subdirectories are not examined.
                if (e.is_regular_file() && n != "ES" && n != "._ES" && n != "Orravel" && n != "App.rsrc") {
                    // Names the stray file, since the caller's assertion reports just the number
                    // of the kill.
                    ADD_FAILURE() << "left behind: " << n;
                    return false;
                }
            }
            return true;
        },
        100000);  // a creation takes a tenth of a second or more: kills spread over its steps
}

TEST_F(CreateTest, UpdateHeaderClampsTheCountAndClosesTheReference) {
    ASSERT_EQ(CreateOrModifyDataFile(nullptr, rec.get(), true), noErr);
    auto bytes = Header(0, 0.25f, 0.25f, 2, 2, 50.0f, 0.0f);
    for (const Bar& b : Weekdays(6000, 1000)) AddBar(bytes, b);
    WriteBytes(home.Path("ES"), bytes);
    // More than the 1000 bars in the file, so the count has to come down to what the file's length
    // holds.
    rec->barCount = 1200;
    rec->yearHigh = 13.0f;
    int16_t ref;
    ASSERT_EQ(FSpOpenDF(&rec->dataFile, fsRdWrPerm, &ref), noErr);
    EXPECT_EQ(UpdateHeader(rec.get(), ref), noErr);
    // Checked before anything else is opened, since a reference number that was freed could be
    // handed out again.
    EXPECT_NE(FSClose(ref), noErr);  // closed for the caller
    EXPECT_EQ(rec->barCount, 1000);
    std::vector<uint8_t> data = ReadBytes(home.Path("ES"));
    // 1000 is 0x03E8, so the count's two bytes are 3 and 232.
    EXPECT_EQ(data[0], 1000 >> 8);
    EXPECT_EQ(data[1], 1000 & 0xFF);
    EXPECT_EQ(Find(Resources("ES"), "STR ", 100)->data, Pstr("13.00"));

    rec->barCount = -4;
    // With -1 in place of an open reference, UpdateHeader opens dataFile itself, which is why the
    // missing file below gives fnfErr. A negative count becomes 0.
    EXPECT_EQ(UpdateHeader(rec.get(), -1), noErr);
    EXPECT_EQ(rec->barCount, 0);
    FSSpec gone = Spec(home, "Gone");
    rec->dataFile = gone;
    EXPECT_EQ(UpdateHeader(rec.get(), -1), fnfErr);
}

TEST_F(CreateTest, HolidayBarsCopyTheLastBarAfterItAndSkipEmptyFiles) {
    auto bytes = Header(3, 0.01f, 0.01f, 2, 1, 1.0f, 0.0f);
    std::vector<Bar> bars = Weekdays(6000, 3);
    for (const Bar& b : bars) AddBar(bytes, b);
    WriteBytes(home.Path("H"), bytes);
    bool written = false;
    ASSERT_EQ(AddHolidayBar(Spec(home, "H"), 6010, &written), noErr);
    EXPECT_TRUE(written);
    std::vector<uint8_t> data = ReadBytes(home.Path("H"));
    // The header and four bars, 130 bytes in all.
    ASSERT_EQ(data.size(), 5u * 26);
    EXPECT_EQ(data[1], 4);
    // The prices are those of the last bar, close 12 with high 13 and low 11; only the date,
    // volume and open interest differ.
    Bar holiday = bars[2];
    holiday.date = 6010;
    holiday.volume = -1.0f;
    holiday.oi = -1;
    std::vector<uint8_t> want;
    AddBar(want, holiday);
    // The new bar is the fourth, at offset 4 * 26 = 104.
    EXPECT_EQ(std::vector<uint8_t>(data.begin() + 4 * 26, data.end()), want);

    WriteBytes(home.Path("E"), Header(0, 0.01f, 0.01f, 2, 1, 1.0f, 0.0f));
    ASSERT_EQ(AddHolidayBar(Spec(home, "E"), 6010, &written), noErr);
    // An empty file has no bar to copy, which is not an error. The flag was left true by the call
    // above, so false shows that this call cleared it.
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadBytes(home.Path("E")).size(), 26u);
}
