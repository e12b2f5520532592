// Recovery, block delete, splits, rolls and spreads, checked against the bytes the files
// hold afterwards (bars decoded from the documented layout, resources read independently).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

#include "database/datafile.h"
#include "database/listwindow.h"
#include "database/repair.h"
#include "database/rewrite.h"
#include "database/split.h"
#include "database/spread.h"
#include "platform/bigendian.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "tests/database/datafile_fixture.h"

using namespace dftest;

namespace {
int16_t gCancelAfter = -1;  // progress polls before a cancel; -1 never
// Arms one stop per run: with gCancelAfter at 1 the first poll returns 0 and lowers it to 0, the
// second returns 1 and leaves it at -1. From then on each poll returns 0, so a test has to set the
// counter again before each run it wants stopped.
int16_t Poll(uint16_t) {
    if (gCancelAfter < 0) return 0;
    return gCancelAfter-- == 0 ? 1 : 0;
}

// barCount is what the header claims, while bars is cut from the actual length of the file.
// Keeping the two apart lets a test notice a count that disagrees with the records present.
struct Decoded {
    int16_t barCount;
    int16_t kind;
    std::vector<Bar> bars;  // every record after the header
};
// The header and each record take 26 bytes, so a file of 78 bytes gives two bars. Anything shorter
// than a header comes back all zero with no bars, and a partial record at the end is ignored.
Decoded Decode(const std::vector<uint8_t>& b) {
    Decoded d{};
    if (b.size() < 26) return d;
    d.barCount = GetI16BE(b.data());
    d.kind = GetI16BE(b.data() + 16);
    for (size_t at = 26; at + 26 <= b.size(); at += 26) {
        const uint8_t* p = b.data() + at;
        // The record order is high, low, close, volume, date, open, open interest. The open comes
        // after the 16-bit date, which is why the offsets step from 16 to 18. The brace lists of
        // bars in the tests follow the same order.
        d.bars.push_back({GetF32BE(p), GetF32BE(p + 4), GetF32BE(p + 8), GetF32BE(p + 12), GetI16BE(p + 16),
                          GetF32BE(p + 18), GetI32BE(p + 22)});
    }
    return d;
}

// Each test gets a fresh instance with its own scratch folder. The usual course is Write, then the
// operation under test, then Read or Resources, which go back to the disk and so see only what was
// really stored.
class MaintTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PinGlobals();
        // The fill bytes matter: 'GNRL' 3000 is all 4s here, so a test that gives its own file
        // another fill can tell which of the two blocks it ends up with.
        std::vector<FixtureRes> app = {
            {"GNRL", 3000, nullptr, 0, std::vector<uint8_t>(200, 4)},
            {"GNRL", 1, nullptr, 0, std::vector<uint8_t>(200, 0)},
        };
        WriteBytes(home.Path("App.rsrc"), BuildFork(app));
        g.appResFile = KWOpenResForkFile(home.Path("App.rsrc"), fsRdPerm);
        gListServices.progressEvent = Poll;
        gCancelAfter = -1;
        g.modifierMode = 0;
    }
    // The resource file, the list services and the rewrite progress are global to the process and
    // outlive the fixture object, so they are put back here or the next test would inherit them.
    void TearDown() override {
        CloseResFile(g.appResFile);
        ResetListServices();
        ResetRewriteProgress();
    }
    // A count below 0 means "as many as there are bars". A negative count therefore cannot be
    // written through this helper, and a test that needs one has to patch the first two bytes of
    // the file itself. An empty res is replaced by one small string, so the sidecar holds at least
    // one resource.
    void Write(const std::string& name, const std::vector<Bar>& bars, int16_t kind = 1,
               std::vector<FixtureRes> res = {}, int16_t count = -1) {
        std::vector<uint8_t> v = Header(int16_t(count < 0 ? bars.size() : count), 0.01f, 0.01f, 2, kind, 1, 0);
        for (const Bar& b : bars) AddBar(v, b);
        WriteBytes(home.Path(name), v);
        if (res.empty()) res.push_back({"STR ", 7, nullptr, 0, Pstr("x")});
        WriteSidecar(home, name, res);
    }
    Decoded Read(const std::string& name) { return Decode(ReadBytes(home.Path(name))); }
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros need a function returning void.
    // After a failure the caller still gets whatever was parsed, perhaps nothing.
    std::vector<FixtureRes> Resources(const std::string& name) {
        std::vector<uint8_t> fork;
        FSSpec spec = Spec(home, name);
        EXPECT_EQ(KWReadResourcePart(&spec, &fork), noErr);
        std::vector<FixtureRes> out;
        std::vector<std::string> names;
        EXPECT_TRUE(ReadForkIndependently(fork, &out, &names));
        return out;
    }
    // As a member it is built before SetUp and destroyed after TearDown, so the folder is there
    // for as long as the application's resource file in it is open.
    ScratchHome home;
};

// Makes a zeroed block of n bytes and puts 16-bit big-endian words at the given byte offsets. Each
// offset must leave room for two bytes inside the block.
std::vector<uint8_t> Block(size_t n, std::initializer_list<std::pair<size_t, uint16_t>> words) {
    std::vector<uint8_t> v(n, 0);
    for (auto [at, w] : words) PutU16BE(v.data() + at, w);
    return v;
}

// --- recovery ---------------------------------------------------------------------------

TEST_F(MaintTest, RecoveryRepairsPricesAndKeepsOneBarPerTradingDay) {
    // 6993 is a Monday: Mon twice (the first valid one stays), Tue repaired, Sat dropped,
    // then a gap of Wed-Fri (6995..6997) filled with three holidays before Mon 7000.
    Write("ABC", {
                     {0, 0, 0, 100, 6993, 0, 0},      // all zero: dropped
                     {11, 9, 10, 100, 6993, 10, 5},   // kept
                     {12, 8, 11, 100, 6993, 11, 5},   // second of the day: gone
                     {10, 12, 11, 100, 6994, 11, 5},  // high 10 low 12 close 11 -> 11 11 11
                     {20, 20, 20, 100, 6998, 20, 5},  // a Saturday: gone
                     {8, 5, 0, 100, 7000, 6, 5},      // close 0, low 5 -> close 5
                 });
    ASSERT_EQ(RecoverFile(nullptr, Spec(home, "ABC"), kRecoverFromFirst, 7000, 0, 1), noErr);
    Decoded d = Read("ABC");
    // Six bars come from 6993, 6994, the three holidays 6995 to 6997, and 7000. The weekend days
    // 6998 and 6999 get no filler.
    ASSERT_EQ(d.bars.size(), 6u);
    EXPECT_EQ(d.barCount, 6);
    // A close of 10 picks out the kept bar: the second bar of that day closes at 11 and the
    // dropped one at 0.
    EXPECT_EQ(d.bars[0].close, 10.0f);
    EXPECT_EQ(d.bars[1].date, 6994);
    EXPECT_EQ(d.bars[1].high, 11.0f);
    EXPECT_EQ(d.bars[1].low, 11.0f);
    EXPECT_EQ(d.bars[1].close, 11.0f);
    // A filler carries the last known close, here the repaired 11 of 6994, and is marked by -1 in
    // both volume and open interest.
    for (int i = 2; i <= 4; ++i) {
        EXPECT_EQ(d.bars[size_t(i)].date, 6993 + i);
        EXPECT_EQ(d.bars[size_t(i)].volume, -1.0f);
        EXPECT_EQ(d.bars[size_t(i)].oi, -1);
        EXPECT_EQ(d.bars[size_t(i)].close, 11.0f);
    }
    EXPECT_EQ(d.bars[5].date, 7000);
    EXPECT_EQ(d.bars[5].close, 5.0f);
    // The old history stays beside the file under the backup name.
    Str255 backup;
    BackupName(Spec(home, "ABC").name, backup);
    // The backup name is a Pascal string: byte 0 holds its length and the characters start at byte
    // 1, with no terminator to rely on.
    EXPECT_EQ(Read(std::string(reinterpret_cast<char*>(backup + 1), backup[0])).bars.size(), 6u);
}

TEST_F(MaintTest, RecoveryWithoutHolidaysAndWithDateRange) {
    Write("ABC", Weekdays(6972, 20));
    std::vector<Bar> bars = Weekdays(6972, 20);
    bars.erase(bars.begin() + 5);  // a missing day
    Write("ABC", bars);
    // Both ends of the range are inclusive, so indexes 2 to 10 give nine bars. The erased day lies
    // inside that range; with the last argument at 1 it would be filled and there would be ten.
    ASSERT_EQ(RecoverFile(nullptr, Spec(home, "ABC"), bars[2].date, bars[10].date, 0, 0), noErr);
    Decoded d = Read("ABC");
    ASSERT_EQ(d.bars.size(), 9u);
    EXPECT_EQ(d.bars.front().date, bars[2].date);
    EXPECT_EQ(d.bars.back().date, bars[10].date);
}

TEST_F(MaintTest, RecoveryOfWeeklyDataTakesTheBarOfEachWeek) {
    // Weekly data (periodicity 1 in 'GNRL' 1) dated on varying weekdays; one week missing.
    std::vector<FixtureRes> res = {{"GNRL", 1, nullptr, 0, Block(200, {{152, 1}})}};
    Write("W", {{11, 9, 10, 1, 6951, 10, 0}, {12, 10, 11, 1, 6960, 11, 0}, {13, 11, 12, 1, 6974, 12, 0}}, 1, res);
    ASSERT_EQ(RecoverFile(nullptr, Spec(home, "W"), kRecoverFromFirst, 6975, 0, 1), noErr);
    Decoded d = Read("W");
    // 6951 is a Monday and 6960 the Wednesday of the following week, so those nine days need no
    // filler. From 6960 to 6974 one whole week is skipped, which adds a single bar to the three
    // given.
    ASSERT_EQ(d.bars.size(), 4u);
    EXPECT_EQ(d.bars[1].date, 6960);
    EXPECT_EQ(d.bars[2].date, 6967);  // the missing week: a holiday a week on
    EXPECT_EQ(d.bars[2].volume, -1.0f);
    EXPECT_EQ(d.bars[3].date, 6974);
}

// A damaged file whose first bar is dated decades before the rest, which all lie on one day
// decades ahead: each day in between is filled at once, not by walking the later bars again
// day by day (that grew with the bars times the days: 3 s here in the optimised build, 34 s
// under the sanitizers). The day's first bar is the one taken, as before.
TEST_F(MaintTest, RecoveryOfAFileWithOneBarDecadesEarlyTakesEachDayAtOnce) {
    constexpr int16_t kLast = 28000;                        // a Monday, as 7000 is
    std::vector<Bar> bars{{11, 9, 10, 100, -4998, 10, 5}};  // a Monday
    // The volumes run upwards from 100, so the volume alone tells which of the day's bars was
    // taken. With the early bar the file holds 32,001 records, still within the signed 16-bit
    // count of the header.
    for (int i = 0; i < 32000; ++i) bars.push_back({12, 8, 11, float(100 + i), kLast, 11, 5});
    Write("ABC", bars);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(RecoverFile(nullptr, Spec(home, "ABC"), kRecoverFromFirst, kLast, 0, 0), noErr);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 1.5) << "the recovery walked the 32,000 bars again for each of some 23,500 days";
    Decoded d = Read("ABC");
    ASSERT_EQ(d.bars.size(), 2u);
    EXPECT_EQ(d.bars[0].date, -4998);
    EXPECT_EQ(d.bars[1].date, kLast);
    EXPECT_EQ(d.bars[1].volume, 100.0f) << "the day's first bar";
}

TEST_F(MaintTest, RecoveryKeepsEveryResourceAndFillsTheTableFromTheApplication) {
    std::vector<FixtureRes> res = {
        {"STR ", 104, nullptr, 0, Pstr("03/27")},
        {"trdp", 128, nullptr, 0, std::vector<uint8_t>(38, 1)},
        {"GNRL", 3000, nullptr, 0, std::vector<uint8_t>(300, 9)},  // over its limit
        {"text", 0, nullptr, 0, {'h', 'i'}},
    };
    Write("ABC", Weekdays(6990, 5), 1, res);
    ASSERT_EQ(RecoverFile(nullptr, Spec(home, "ABC"), kRecoverFromFirst, 7000, 0, 0), noErr);
    auto out = Resources("ABC");
    // Gives out.end() when no resource has that type and id, so the ASSERT_NE checks must come
    // before any result is dereferenced.
    auto find = [&](const std::string& t, int16_t id) {
        return std::find_if(out.begin(), out.end(), [&](const FixtureRes& r) { return r.type == t && r.id == id; });
    };
    ASSERT_NE(find("STR ", 104), out.end());
    ASSERT_NE(find("trdp", 128), out.end());
    ASSERT_NE(find("text", 0), out.end());
    ASSERT_NE(find("GNRL", 3000), out.end());
    // The file's own block was 300 bytes of 9 and the application's is 200 bytes of 4. Equality
    // here shows that the oversized block was replaced, not cut down to 200.
    EXPECT_EQ(find("GNRL", 3000)->data, std::vector<uint8_t>(200, 4));
    ASSERT_NE(find("GNRL", 1), out.end());  // missing: from the application
}

TEST_F(MaintTest, RecoveryOfDamagedFilesReportsAndLeavesNoCopy) {
    Write("ABC", Weekdays(6990, 5));
    std::vector<uint8_t> before = ReadBytes(home.Path("ABC"));
    // A garbage resource part: the table alone is carried over.
    WriteBytes(home.Path("._ABC"),
               BuildAppleDouble({{9, std::vector<uint8_t>(32, 0)}, {2, std::vector<uint8_t>(90, 0xEE)}}));
    // Entry 2 of an AppleDouble file is the resource fork, and 90 bytes of 0xEE make no valid one:
    // read as offsets they point far past its end. Recovery still succeeds because the bars lie in
    // the data file, which is intact.
    EXPECT_EQ(RecoverFile(nullptr, Spec(home, "ABC"), kRecoverFromFirst, 7000, 0, 0), noErr);
    EXPECT_EQ(Read("ABC").bars.size(), 5u);
    // A truncated file (half a header) and a missing one.
    WriteBytes(home.Path("T"), {1, 2, 3});
    WriteSidecar(home, "T", {});
    EXPECT_NE(RecoverFile(nullptr, Spec(home, "T"), kRecoverFromFirst, 7000, 0, 0), noErr);
    EXPECT_NE(RecoverFile(nullptr, Spec(home, "None"), kRecoverFromFirst, 7000, 0, 0), noErr);
    FSSpec copy{};
    Str255 tmp = {17};
    std::memcpy(tmp + 1, "Orravel Temporary", 17);
    // fnfErr means the folder was found but holds no file of that name. Coming after one recovery
    // that worked and two that failed, it shows that the working copy is gone in either case.
    EXPECT_EQ(FSMakeFSSpec(Spec(home, "ABC").vRefNum, Spec(home, "ABC").parID, tmp, &copy), fnfErr);
    (void)before;
}

TEST_F(MaintTest, CancelledRecoveryLeavesTheFileByteIdentical) {
    Write("ABC", Weekdays(6900, 60));
    std::vector<uint8_t> data = ReadBytes(home.Path("ABC")), side = ReadBytes(home.Path("._ABC"));
    // These stop the run at its first, second and thirty-first poll. The counter is set inside the
    // loop because firing uses it up, and since a stopped run must change nothing, each pass
    // starts from the same two files.
    for (int16_t after : {0, 1, 30}) {
        gCancelAfter = after;
        EXPECT_EQ(RecoverFile(nullptr, Spec(home, "ABC"), kRecoverFromFirst, 7000, 0, 1), errStopped);
        EXPECT_EQ(ReadBytes(home.Path("ABC")), data);
        EXPECT_EQ(ReadBytes(home.Path("._ABC")), side);
    }
}

// --- block delete ---------------------------------------------------------------------

TEST_F(MaintTest, BlockDeleteLowersTheCountAndRefusesWhatWouldEmptyTheFile) {
    Write("ABC", Weekdays(6800, 100));
    auto e = std::make_unique<SecurityRec>();
    e->dataFile = Spec(home, "ABC");
    e->barCount = 100;
    // The count has to drop in two places, the header on disk and the entry in memory: 100 - 3 =
    // 97 in both.
    ASSERT_EQ(BlockDeleteEntry(e.get(), 3), noErr);
    EXPECT_EQ(Read("ABC").barCount, 97);
    EXPECT_EQ(e->barCount, 97);
    // 97 is the boundary case: deleting as many bars as are left would empty the file. Amounts of
    // zero, below zero or above the count are likewise turned down with noErr, so only the
    // unchanged count shows the refusal.
    for (int16_t n : {0, -5, 97, 200}) {
        EXPECT_EQ(BlockDeleteEntry(e.get(), n), noErr);
        EXPECT_EQ(Read("ABC").barCount, 97) << n;
    }
}

// --- splits and rolls -----------------------------------------------------------------

TEST_F(MaintTest, TwoForOneSplitHalvesPricesBeforeTheDate) {
    Write("ABC", {{20, 10, 16, 100, 6995, 12, 50}, {40, 20, 30, 100, 6996, 24, 50}}, 1,
          {{"STR ", 7, nullptr, 0, Pstr("x")}});
    // The split date is the first day already at the new price, so 6995 is adjusted and 6996 is
    // not. Prices are divided by the factor while volume and open interest are multiplied: close
    // 16 / 2 = 8, volume 100 * 2 = 200, open interest 50 * 2 = 100.
    ASSERT_EQ(SplitFile(Spec(home, "ABC"), 2.0f, 6996, reinterpret_cast<const uint8_t*>("\0"), 1), noErr);
    Decoded d = Read("ABC");
    EXPECT_EQ(d.bars[0].high, 10.0f);
    EXPECT_EQ(d.bars[0].low, 5.0f);
    EXPECT_EQ(d.bars[0].close, 8.0f);
    EXPECT_EQ(d.bars[0].open, 6.0f);
    EXPECT_EQ(d.bars[0].volume, 200.0f);
    EXPECT_EQ(d.bars[0].oi, 100);
    EXPECT_EQ(d.bars[1].close, 30.0f);
    EXPECT_EQ(d.bars[1].volume, 100.0f);
    // Shift held, or a future: volume and open interest stay.
    g.modifierMode = 1;
    // This works on the file the first split left behind, so the close goes from 8 to 4 while the
    // volume stays at the 200 reached before.
    ASSERT_EQ(SplitFile(Spec(home, "ABC"), 2.0f, 6996, reinterpret_cast<const uint8_t*>("\0"), 1), noErr);
    d = Read("ABC");
    EXPECT_EQ(d.bars[0].close, 4.0f);
    EXPECT_EQ(d.bars[0].volume, 200.0f);
    // Cleared so that the kind of 2 given to the next file is the only reason left for its volume
    // to stay.
    g.modifierMode = 0;
    Write("F", {{20, 10, 16, 100, 6995, 12, 50}}, 2);
    ASSERT_EQ(SplitFile(Spec(home, "F"), 2.0f, 6996, reinterpret_cast<const uint8_t*>("\0"), 1), noErr);
    EXPECT_EQ(Read("F").bars[0].volume, 100.0f);
    EXPECT_EQ(Read("F").bars[0].close, 8.0f);
}

TEST_F(MaintTest, RollAddsUpToTheDateAndAdjustsTradesAndLevels) {
    std::vector<uint8_t> trade(38, 0);
    PutU32BE(trade.data(), 10);
    PutU16BE(trade.data() + 6, 6995);
    double price = 100.0;
    uint64_t bits;
    std::memcpy(&bits, &price, 8);
    // The price is a big-endian double at byte 8 of the trade, written as two 32-bit halves with
    // the high half first, whatever the byte order of the host.
    PutU32BE(trade.data() + 8, uint32_t(bits >> 32));
    PutU32BE(trade.data() + 12, uint32_t(bits));
    std::vector<FixtureRes> res = {
        {"GNRL", 104, nullptr, 0, std::vector<uint8_t>(80, 0)},
        {"STR ", 104, nullptr, 0, Pstr("03/26")},
        {"trdp", 128, nullptr, 0, trade},
    };
    Write("ES", {{20, 10, 16, 100, 6995, 12, 50}, {40, 20, 30, 100, 6996, 24, 50}}, 2, res);
    const uint8_t month[] = {5, '0', '6', '/', '2', '6'};
    // With a last argument of 0 the amount is added instead of divided by, and the date itself is
    // included: on 6995 the close becomes 16 + 1.5 = 17.5 and the high 21.5, while 6996 stays at
    // 30.
    ASSERT_EQ(SplitFile(Spec(home, "ES"), 1.5f, 6995, month, 0), noErr);
    Decoded d = Read("ES");
    EXPECT_EQ(d.bars[0].close, 17.5f);
    EXPECT_EQ(d.bars[0].high, 21.5f);
    EXPECT_EQ(d.bars[1].close, 30.0f);
    auto out = Resources("ES");
    // The flags start out false and are checked after the loop, so a resource that is missing
    // altogether fails the test just as a wrong value does.
    bool sawMonth = false, sawTrade = false, saw1 = false;
    for (const auto& r : out) {
        if (r.type == "STR " && r.id == 104) sawMonth = r.data == std::vector<uint8_t>(month, month + 6);
        if (r.type == "trdp") {
            uint64_t b = uint64_t(GetU32BE(r.data.data() + 8)) << 32 | GetU32BE(r.data.data() + 12);
            double p;
            std::memcpy(&p, &b, 8);
            // 100 + 1.5 is exact in binary, so comparing the doubles with == is sound. The trade
            // is dated 6995, the roll date, and so is moved along with that day's bar.
            sawTrade = p == 101.5;
        }
        if (r.type == "GNRL" && r.id == 1) saw1 = true;
    }
    EXPECT_TRUE(sawMonth);
    EXPECT_TRUE(sawTrade);
    EXPECT_FALSE(saw1) << "a block the file lacks is not saved from zeros";
}

TEST_F(MaintTest, RollOfZeroStoresOnlyTheMonthAndCancelLeavesTheFile) {
    Write("ES", Weekdays(6900, 40), 2);
    std::vector<uint8_t> data = ReadBytes(home.Path("ES")), side = ReadBytes(home.Path("._ES"));
    const uint8_t month[] = {5, '0', '6', '/', '2', '6'};
    ASSERT_EQ(StoreContractMonth(Spec(home, "ES"), month), noErr);
    EXPECT_EQ(ReadBytes(home.Path("ES")), data);
    // Storing the month changed the sidecar and left the bars alone, so the sidecar is read again
    // to serve as the reference for the cancelled runs.
    side = ReadBytes(home.Path("._ES"));
    for (int16_t after : {0, 5, 40}) {  // during the bars and at the resource copy
        gCancelAfter = after;
        EXPECT_EQ(SplitFile(Spec(home, "ES"), 2.0f, 7000, month, 1), errStopped) << after;
        EXPECT_EQ(ReadBytes(home.Path("ES")), data);
        EXPECT_EQ(ReadBytes(home.Path("._ES")), side);
    }
    gCancelAfter = -1;
    EXPECT_EQ(SplitFile(Spec(home, "None"), 2.0f, 7000, month, 1), fnfErr);
}

TEST_F(MaintTest, IntradaySplitNeedsASlotAndAsksForAQuote) {
    // No file is written here, yet the status is the one for the missing slot, not one for a
    // missing file.
    EXPECT_EQ(Split5Min(Spec(home, "ABC"), 2.0f, 7000, 1), errNoIntradaySlot);
}

// --- spreads --------------------------------------------------------------------------

class SpreadTest : public MaintTest {
  protected:
    // Describes A minus B with neither leg scaled, since multiplying by 1 changes nothing. It is
    // returned by value, so a test may alter its copy, for instance to drop a leg. The tests write
    // both leg files before storing it.
    SpreadDefinition TwoLegs() {
        SpreadDefinition def{};
        def.legCount = 2;
        def.legs[0] = Spec(home, "A");
        def.legs[1] = Spec(home, "B");
        def.op[1] = kSpreadSubtract;
        def.adjust[0] = def.adjust[1] = kSpreadMultiply;
        def.multiplier[0] = def.multiplier[1] = 1.0f;
        return def;
    }
};

TEST_F(SpreadTest, TwoLegsSubtractAndADayOneLegLacksIsAbsent) {
    // 6993 Mon .. 6997 Fri; B lacks Thursday 6996; A has a Saturday bar.
    Write("A", {{51, 49, 50, 100, 6993, 50, 10},
                {51, 49, 50, 100, 6994, 50, 10},
                {51, 49, 50, 100, 6995, 50, 10},
                {51, 49, 50, 100, 6996, 50, 10},
                {51, 49, 50, 100, 6997, 50, 10},
                {51, 49, 50, 100, 6998, 50, 10}});
    Write("B", {{31, 29, 30, 50, 6993, 30, 20},
                {31, 29, 30, 50, 6994, 30, 20},
                {31, 29, 30, 50, 6995, 30, 20},
                {31, 29, 30, -1, 6997, 30, -1}});
    Write("S", {}, 9);
    ASSERT_EQ(StoreSpreadDefinition(Spec(home, "S"), TwoLegs()), noErr);
    // Only the spread's own file is passed, so the definition has to be stored in it first; the
    // legs are found from there.
    ASSERT_EQ(BuildSpread(Spec(home, "S")), noErr);
    Decoded d = Read("S");
    ASSERT_EQ(d.barCount, 3);  // from B's second bar: Tue, Wed, Fri
    EXPECT_EQ(d.bars[0].date, 6994);
    // Prices are subtracted, 50 - 30 = 20, but volume and open interest are averaged over the
    // legs: (100 + 50) / 2 = 75 and (10 + 20) / 2 = 15.
    EXPECT_EQ(d.bars[0].close, 20.0f);
    EXPECT_EQ(d.bars[0].volume, 75.0f);
    EXPECT_EQ(d.bars[0].oi, 15);
    EXPECT_EQ(d.bars[1].date, 6995);
    EXPECT_EQ(d.bars[2].date, 6997);
    // One leg with -1 marks the whole result as a holiday. Averaging would have given (100 - 1) /
    // 2 = 49.5.
    EXPECT_EQ(d.bars[2].volume, -1.0f);  // a filled holiday of a leg
    EXPECT_EQ(d.bars[2].oi, -1);
}

TEST_F(SpreadTest, AdjustAndDivideRules) {
    BarRecord leg{4, 0, 2, 10, 1, 8, 0}, acc{12, 6, 10, 0, 1, 9, 0};
    // The running result is divided by the leg, field by field: close 10 / 2 = 5 and high 12 / 4 =
    // 3. The leg's low of 0 cannot divide, so its close stands in: 6 / 2 = 3.
    AdjustSpread(&leg, &acc, kSpreadDivide, kSpreadMultiply, 1.0f);
    EXPECT_EQ(acc.close, 5.0f);
    EXPECT_EQ(acc.high, 3.0f);
    EXPECT_EQ(acc.low, 3.0f);  // a leg low of 0 divides by the leg's close
    BarRecord zero{4, 1, 0, 0, 1, 1, 0}, same = acc;
    AdjustSpread(&zero, &acc, kSpreadDivide, kSpreadAdd, 0.0f);
    // A leg whose close is 0 is skipped as a whole. Comparing the full record shows that even the
    // high, which could have been divided by 4, was left alone.
    EXPECT_EQ(std::memcmp(&same, &acc, sizeof acc), 0);
    BarRecord l2{1, 1, 1, 0, 1, 1, 0}, a2{};
    AdjustSpread(&l2, &a2, kSpreadCopy, kSpreadDivide, 0.0f);  // divide by 0 leaves the leg
    EXPECT_EQ(a2.close, 1.0f);
}

TEST_F(SpreadTest, RedefinitionDropsAliasesAndAppendConvertsLegacyLegs) {
    Write("A", Weekdays(6972, 10));
    Write("B", Weekdays(6972, 10));
    Write("S", {}, 9);
    SpreadDefinition def = TwoLegs();
    ASSERT_EQ(StoreSpreadDefinition(Spec(home, "S"), def), noErr);
    def.legCount = 1;
    ASSERT_EQ(StoreSpreadDefinition(Spec(home, "S"), def), noErr);
    int aliases = 0;
    for (const auto& r : Resources("S")) aliases += r.type == "alis";
    // Storing a definition replaces the earlier one: the alias of the second leg must go when the
    // count falls from 2 to 1.
    EXPECT_EQ(aliases, 1);

    std::vector<uint8_t> codes(12, 0), mults(12, 0);
    PutU16BE(codes.data(), 4);
    PutU16BE(codes.data() + 2, 2);
    PutF32BE(mults.data(), 1.0f);
    // The legacy form names its legs in strings 251 and 252 instead of holding aliases. Appending
    // has to turn the name A into alias 1, which the end of the test checks.
    Write("L", {}, 9,
          {{"STR ", 251, nullptr, 0, Pstr("A")},
           {"STR ", 252, nullptr, 0, Pstr("Empty")},
           {"GNRL", 3, nullptr, 0, codes},
           {"GNRL", 5, nullptr, 0, mults}});
    auto main = std::make_unique<KWWindowRec>();
    main->fileSpec = Spec(home, "list");
    auto e = std::make_unique<SecurityRec>();
    e->dataFile = Spec(home, "L");
    // Only leg days after this date may be appended. The entry's lastDate must then move on to the
    // last bar written, or the next update would start from the old day.
    e->lastDate = 6980;
    ASSERT_EQ(AppendSpread(main.get(), e.get()), noErr);
    Decoded d = Read("L");
    EXPECT_GT(d.barCount, 0);
    EXPECT_GT(d.bars.front().date, 6980);
    EXPECT_EQ(e->lastDate, d.bars.back().date);
    aliases = 0;
    for (const auto& r : Resources("L")) aliases += r.type == "alis" && r.id == 1;
    EXPECT_EQ(aliases, 1);
}

// A spread whose stored count is damaged (below zero) is brought up to date as one that holds
// no bars yet: its legs' days are appended after its header, and the count says how many.
TEST_F(SpreadTest, AppendToASpreadWithADamagedCountStartsAfterItsHeader) {
    Write("A", Weekdays(6972, 10));
    Write("B", Weekdays(6972, 10));
    Write("S", {{1, 1, 1, 1, 6972, 1, 1}}, 9);
    ASSERT_EQ(StoreSpreadDefinition(Spec(home, "S"), TwoLegs()), noErr);
    std::vector<uint8_t> part = ReadBytes(home.Path("S"));
    // Stored as 0xFFFE, which reads back as -2 in the signed count. The patch comes after the
    // definition is stored, so nothing rewrites the header before the append.
    PutU16BE(part.data(), uint16_t(-2));
    WriteBytes(home.Path("S"), part);
    auto main = std::make_unique<KWWindowRec>();
    main->fileSpec = Spec(home, "list");
    auto e = std::make_unique<SecurityRec>();
    e->dataFile = Spec(home, "S");
    e->lastDate = 6971;
    ASSERT_EQ(AppendSpread(main.get(), e.get()), noErr);
    Decoded d = Read("S");
    EXPECT_GT(d.barCount, 0);
    // The file began with one record after its header. Were the new bars added behind it, the file
    // would hold one more record than the count says; equality shows that the first new bar took
    // its place.
    EXPECT_EQ(size_t(d.barCount), d.bars.size());
}

// A leg's volume past what the entry's whole-number field holds (a damaged or foreign file)
// leaves that field at 0 instead of an undefined conversion.
TEST_F(SpreadTest, AVolumePastTheEntrysRangeIsTakenAsNone) {
    std::vector<Bar> huge = Weekdays(6972, 10);
    // 3e30 fits a float easily but is far beyond even a 64-bit integer, and C++ leaves converting
    // such a value undefined.
    for (Bar& b : huge) b.volume = 3e30f;
    Write("A", huge);
    Write("B", huge);
    Write("S", {{1, 1, 1, 1, 6972, 1, 1}}, 9);
    ASSERT_EQ(StoreSpreadDefinition(Spec(home, "S"), TwoLegs()), noErr);
    auto main = std::make_unique<KWWindowRec>();
    main->fileSpec = Spec(home, "list");
    auto e = std::make_unique<SecurityRec>();
    e->dataFile = Spec(home, "S");
    e->lastDate = 6972;
    ASSERT_EQ(AppendSpread(main.get(), e.get()), noErr);
    // Shows that bars really were appended, so the 0 below is the result of an update and not of a
    // call that did nothing.
    EXPECT_GT(e->lastDate, 6972);
    EXPECT_EQ(e->volume, 0);
}

TEST_F(SpreadTest, DamagedDefinitionsAndShortLegsGiveStatuses) {
    Write("A", Weekdays(6972, 10));
    Write("B", {{1, 1, 1, 1, 6972, 1, 1}});  // one bar
    Write("S", {}, 9);
    ASSERT_EQ(StoreSpreadDefinition(Spec(home, "S"), TwoLegs()), noErr);
    // A spread starts from the second bar of its shorter leg, so a leg with a single bar leaves
    // nothing to build.
    EXPECT_EQ(BuildSpread(Spec(home, "S")), errNoBars);
    FSSpec b = Spec(home, "B");
    // The stored definition still refers to B after the file is gone, so the build gets as far as
    // looking for the leg and reports it missing.
    FSpDelete(&b);
    EXPECT_EQ(BuildSpread(Spec(home, "S")), errFilesMissing);
    auto main = std::make_unique<KWWindowRec>();
    main->fileSpec = Spec(home, "list");
    // A legacy leg name has to be a plain file name. Names with a path separator, and the two dot
    // names, get the same status as a leg that cannot be found.
    for (const char* bad : {"../A", "a:b", "..", "."}) {
        Write("L", {}, 9,
              {{"STR ", 251, nullptr, 0, Pstr(bad)},
               {"GNRL", 3, nullptr, 0, std::vector<uint8_t>(12, 0)},
               {"GNRL", 5, nullptr, 0, std::vector<uint8_t>(12, 0)}});
        auto e = std::make_unique<SecurityRec>();
        e->dataFile = Spec(home, "L");
        EXPECT_EQ(AppendSpread(main.get(), e.get()), errFilesMissing) << bad;
    }
    EXPECT_EQ(BuildSpread(Spec(home, "Nothing")), errNoResourceFork);
}
}  // namespace
