// Settings blocks and resource helpers: partial loads, the fallback statuses, replacing
// without losing the old block, names, copies between files and 'GNRL' 1 slices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

#include "foundation/memory.h"
#include "foundation/resfile.h"
#include "platform/appledouble.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "tests/support/forkbytes.h"

namespace {
constexpr ResType kGNRL = FOUR_CC("GNRL");

// Tests built on this fixture drive the resource calls by file reference, then close the file and
// parse the stored fork with a separate reader. A layout mistake shared by the program's own
// reader and writer would therefore still show.
struct ResFileFixture : ::testing::Test {
    ScratchHome home;
    // Writes an empty data file plus a "._" sidecar whose AppleDouble entry 2, the resource fork,
    // holds the given resources. Writing both again under the same name gives a table row a fresh
    // start. The caller closes the returned reference and checks that it is above 0, because the
    // result of the path conversion is not looked at here.
    int16_t Open(const char* name, const std::vector<FixtureRes>& res) {
        WriteBytes(home.Path(name), {});
        WriteBytes(home.Path(std::string("._") + name), BuildAppleDouble({{2, BuildFork(res)}}));
        FSSpec spec;
        KWFSSpecFromPath(home.Path(name), &spec);
        return KWOpenResFile(spec);
    }
    // The fork as stored, read by the layout alone.
    std::vector<FixtureRes> Stored(const char* name, std::vector<std::string>* names) {
        FSSpec spec;
        KWFSSpecFromPath(home.Path(name), &spec);
        std::vector<uint8_t> fork;
        KWReadResourcePart(&spec, &fork);
        std::vector<FixtureRes> out;
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
        // method returns a vector.
        EXPECT_TRUE(ReadForkIndependently(fork, &out, names));
        return out;
    }
};

TEST_F(ResFileFixture, LoadArrayFillsWhatIsStoredAndReportsMissingBlocks) {
    // One block is shorter than the 30 bytes asked for and one has no bytes, to tell a partial
    // load from a missing one.
    int16_t ref =
        Open("Data", {{"GNRL", 2500, nullptr, 0, std::vector<uint8_t>(20, 0xAB)}, {"GNRL", 7, nullptr, 0, {}}});
    ASSERT_GT(ref, 0);
    uint8_t buf[30];
    // The fill marks bytes the load leaves alone. With 20 bytes stored and 30 asked for, the
    // status is still noErr, bytes 0 to 19 become 0xAB and bytes 20 to 29 keep 0x11, so callers
    // can preset defaults for a block that is too short.
    std::memset(buf, 0x11, sizeof buf);
    EXPECT_EQ(LoadArray(ref, kGNRL, 30, 2500, buf), noErr);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(buf[i], i < 20 ? 0xAB : 0x11) << i;
    // A new fill shows that a load reporting resNotFound leaves the buffer as it was.
    std::memset(buf, 0x22, sizeof buf);
    EXPECT_EQ(LoadArray(ref, kGNRL, 30, 2501, buf), resNotFound);
    EXPECT_EQ(LoadArray(ref, kGNRL, 30, 7, buf), resNotFound);  // empty counts as missing
    EXPECT_EQ(buf[0], 0x22);
    EXPECT_EQ(LoadArray(kNoResFile, kGNRL, 30, 2500, buf), errResFileNotOpen);
    EXPECT_EQ(SaveArray(kNoResFile, kGNRL, 2500, buf, 30), errResFileNotOpen);
    Str255 name = {0};
    // The handle is null as well, yet the status expected is the one for the file.
    EXPECT_EQ(RandRResource(kNoResFile, kGNRL, 1, nullptr, name), errResFileNotOpen);
    // Block 2500 does exist in the open current file, so a lookup that fell back to the current
    // file would return noErr here.
    EXPECT_EQ(LoadArray(4321, kGNRL, 30, 2500, buf), resFNotFound);  // never another file's block
    // The failed calls must leave the current file unchanged.
    EXPECT_EQ(CurResFile(), ref);
    CloseResFile(ref);
}

TEST_F(ResFileFixture, SaveArrayReplacesWithOneUnnamedResource) {
    int16_t ref = Open("Prefs", {{"GNRL", 3900, "Old name", 0, std::vector<uint8_t>(48, 1)}});
    uint8_t block[48];
    std::memset(block, 9, sizeof block);
    ASSERT_EQ(SaveArray(ref, kGNRL, 3900, block, 48), noErr);
    // Closing first makes the following check read the file itself.
    CloseResFile(ref);
    std::vector<std::string> names;
    std::vector<FixtureRes> stored = Stored("Prefs", &names);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].id, 3900);
    EXPECT_EQ(names[0], "<none>");
    EXPECT_EQ(stored[0].data, std::vector<uint8_t>(48, 9));
}

// Start-up stores the same settings on every launch. A store that would write the file as it
// is leaves it alone (same bytes, inode and modification time); any difference is written:
// bytes, size, name (case included), attributes a store clears, or a change still pending.
TEST_F(ResFileFixture, StoringWhatIsStoredLeavesTheFileAsItIs) {
    const std::vector<uint8_t> ones(8, 1);
    // A row gives the resource as stored, the block and name handed to the store, and whether the
    // sidecar must change as a result.
    struct Case {
        const char* what;
        const char* storedName;  // of GNRL 3900 in the file, nullptr for none
        uint8_t storedAttrs;
        std::vector<uint8_t> bytes;
        const char* name;  // given to the store
        bool pending;      // another resource added, not yet written
        bool written;
    };
    // The first two rows are the ones that need no write. The rows after them break one condition
    // apiece, so a comparison that skips that condition fails under its own label.
    const Case cases[] = {
        {"same bytes, no name", nullptr, 0, ones, "", false, false},
        {"same bytes, same name", "List", 0, ones, "List", false, false},
        {"a name added", nullptr, 0, ones, "List", false, true},
        {"the name dropped", "List", 0, ones, "", false, true},
        {"the name's case changed", "List", 0, ones, "list", false, true},
        {"other bytes", nullptr, 0, std::vector<uint8_t>(8, 2), "", false, true},
        {"one byte longer", nullptr, 0, std::vector<uint8_t>(9, 1), "", false, true},
        {"one byte shorter", nullptr, 0, std::vector<uint8_t>(7, 1), "", false, true},
        {"attributes the store clears", nullptr, resPurgeable, ones, "", false, true},
        {"a change pending in the file", nullptr, 0, ones, "", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 'STR ' 1 is a bystander that has to survive, which makes the final count 2, or 3 when a
        // pending resource is written along.
        int16_t ref =
            Open("Prefs", {{"GNRL", 3900, c.storedName, c.storedAttrs, ones}, {"STR ", 1, nullptr, 0, {1, 'a'}}});
        ASSERT_GT(ref, 0);
        const std::string sidecar = home.Path("._Prefs");
        const std::vector<uint8_t> before = ReadBytes(sidecar);
        // The state is taken after opening, so that whatever opening does to the file is not
        // counted as a store.
        struct stat was {};
        ASSERT_EQ(::stat(sidecar.c_str(), &was), 0);
        Handle extra = nullptr;
        if (c.pending) {
            ASSERT_EQ(KWAllocateHandle(2, &extra), noErr);
            // AddResource adds to the current file, so ref has to be made current first. From then
            // on the block belongs to that file, which is why extra is not disposed of here.
            UseResFile(ref);
            // The literal starts with a zero byte, which as a Pascal string is an empty name.
            AddResource(extra, FOUR_CC("STR "), 2, reinterpret_cast<const uint8_t*>("\0"));
            ASSERT_EQ(ResError(), noErr);
        }
        Handle h = nullptr;
        ASSERT_EQ(KWAllocateHandle(int32_t(c.bytes.size()), &h), noErr);
        std::memcpy(HandleBytes(h), c.bytes.data(), c.bytes.size());
        // The first byte takes the length and the rest start as zero: "list" gives 4, 'l', 'i',
        // 's', 't'. No terminator is copied.
        Str255 name = {uint8_t(std::strlen(c.name))};
        std::memcpy(name + 1, c.name, name[0]);
        ASSERT_EQ(RandRResource(ref, kGNRL, 3900, h, name), noErr);
        // The block stays the caller's after the store. Disposing of it before the load below also
        // shows that the file does not depend on it.
        KWDisposeHandle(&h);
        struct stat now {};
        ASSERT_EQ(::stat(sidecar.c_str(), &now), 0);
        // Bytes alone would miss a rewrite with equal content. A new inode gives away a replaced
        // file, and the modification time one written in place; its nanoseconds count because a
        // row can finish within one second.
        const bool same = ReadBytes(sidecar) == before && now.st_ino == was.st_ino &&
                          now.st_mtim.tv_sec == was.st_mtim.tv_sec && now.st_mtim.tv_nsec == was.st_mtim.tv_nsec;
        // Checked in both directions: a row that must be written fails if nothing changed.
        EXPECT_EQ(same, !c.written);
        uint8_t back[16] = {};
        // The buffer is larger than the longest row, 9 bytes, so this is a partial load that
        // returns noErr, and the comparison below stops at the row's own size.
        EXPECT_EQ(LoadArray(ref, kGNRL, sizeof back, 3900, back), noErr);
        EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.end(), back));
        CloseResFile(ref);
        std::vector<std::string> names;
        std::vector<FixtureRes> stored = Stored("Prefs", &names);
        // The third resource is the pending one, which the same write has to carry to the file.
        ASSERT_EQ(stored.size(), c.pending ? 3u : 2u);
        for (size_t i = 0; i < stored.size(); ++i) {
            if (stored[i].type != "GNRL") continue;
            EXPECT_EQ(stored[i].data, c.bytes);
            EXPECT_EQ(names[i], c.name[0] ? std::string(c.name) : std::string("<none>"));
            // A write clears the attributes, so the purgeable row ends at 0. Without a write they
            // stay as stored.
            EXPECT_EQ(stored[i].attrs, c.written ? 0 : c.storedAttrs);
        }
    }
}

namespace {
// Shared between the hook and the test, because the hook is a plain function and has no other way
// to hand back its count.
int gRenames = 0;
// The comparison adds 1 for step 3 and 0 for other steps, so one pass through the steps counts
// once.
void CountRenames(int step) { gRenames += step == 3; }
}  // namespace

// Worked-out texts: a changed one of as many bytes goes in place, whatever the texts after it
// are, and one of another length is one whole rewrite; either way every text reads back as
// given. The texts as stored: "12.50", "3/4/26", "9.75", "1/5/26", with a block beside them.
TEST_F(ResFileFixture, WorkedOutTextsRewriteTheFileOnlyForALengthChange) {
    struct Case {
        const char* what;
        const char* texts[4];
        int renames;
    };
    // A change such as "12.50" to "12.75" keeps 5 characters and must cause no rename. "3/4/26" to
    // "3/10/26" goes from 6 to 7, and the whole set, three changed texts, must then cost a single
    // rename.
    const Case cases[] = {
        {"all as stored", {"12.50", "3/4/26", "9.75", "1/5/26"}, 0},
        {"the first changed, the rest as stored", {"12.75", "3/4/26", "9.75", "1/5/26"}, 0},
        {"the first two changed", {"12.75", "3/5/26", "9.75", "1/5/26"}, 0},
        {"the last changed", {"12.50", "3/4/26", "9.75", "1/6/26"}, 0},
        {"one longer among same-sized changes", {"12.75", "3/10/26", "9.50", "1/5/26"}, 1},
    };
    // Entry k of ids goes with entry k of texts. The ids are out of order, so the pairing cannot
    // rest on sorted ids.
    const int16_t ids[4] = {100, 98, 101, 99};
    KWSetSafeWriteHook(CountRenames);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto str = [](const char* t) {
            // Builds the stored form, a length byte and then the characters: "9.75" becomes 4,
            // '9', '.', '7', '5'.
            const std::string pascal = std::string(1, char(std::strlen(t))) + t;
            return std::vector<uint8_t>(pascal.begin(), pascal.end());
        };
        const int16_t ref = Open("Data", {{"STR ", 100, nullptr, 0, str("12.50")},
                                          {"STR ", 98, nullptr, 0, str("3/4/26")},
                                          {"STR ", 101, nullptr, 0, str("9.75")},
                                          {"STR ", 99, nullptr, 0, str("1/5/26")}});
        ASSERT_GT(ref, 0);
        const uint8_t block[4] = {1, 2, 3, 4};
        ASSERT_EQ(SaveArray(ref, kGNRL, 1, block, sizeof block), noErr);  // laid out as the program lays it out
        Str255 texts[4];
        for (int k = 0; k < 4; ++k) {
            const std::vector<uint8_t> b = str(c.texts[k]);
            // Copies the length byte and the characters; what lies beyond them in texts[k] stays
            // unset.
            std::memcpy(texts[k], b.data(), b.size());
        }
        // Zeroed after the SaveArray above, whose own write may have counted.
        gRenames = 0;
        EXPECT_EQ(SaveWorkedOutStrings(ref, ids, texts, 4), noErr);
        EXPECT_EQ(gRenames, c.renames);
        CloseResFile(ref);
        std::vector<std::string> names;
        for (const FixtureRes& r : Stored("Data", &names)) {
            if (r.type != "STR ") continue;
            // Finds the text by id, so the order in the file does not matter. An unknown id gives
            // 4, which the next check stops before it is used as an index.
            const int k = int(std::find(ids, ids + 4, r.id) - ids);
            ASSERT_LT(k, 4);
            EXPECT_EQ(r.data, str(c.texts[k])) << r.id;
        }
    }
    // The hook is global and would otherwise stay in place for later tests.
    KWSetSafeWriteHook(nullptr);
}

// A file that cannot be written refuses the store as before, even of what it holds already.
// A file opened read-only, as one whose folder takes no writes is too: every store is refused.
TEST_F(ResFileFixture, StoringWhatIsStoredInAReadOnlyFileIsStillRefused) {
    WriteBytes(home.Path("Locked"), {});
    WriteBytes(home.Path("._Locked"),
               BuildAppleDouble({{2, BuildFork({{"GNRL", 3900, nullptr, 0, std::vector<uint8_t>(8, 1)}})}}));
    // Done between writing and opening, which is why Open is not used. The mode is set on the data
    // file, while the fork sits in the sidecar, and the file must still open, but as not writable.
    ASSERT_EQ(::chmod(home.Path("Locked").c_str(), 0444), 0);
    FSSpec spec;
    KWFSSpecFromPath(home.Path("Locked"), &spec);
    int16_t ref = KWOpenResFile(spec);
    ASSERT_GT(ref, 0);
    ASSERT_FALSE(KWResFileWritable(ref));
    // Refused with the status that says why (no permission), for the same bytes, new ones, a
    // new block and a removal alike.
    uint8_t same[8], other[8];
    std::memset(same, 1, sizeof same);
    std::memset(other, 2, sizeof other);
    EXPECT_EQ(SaveArray(ref, kGNRL, 3900, same, 8), permErr);
    EXPECT_EQ(SaveArray(ref, kGNRL, 3900, other, 8), permErr);
    EXPECT_EQ(SaveArray(ref, kGNRL, 3901, other, 8), permErr);
    EXPECT_EQ(RemoveAResource(ref, kGNRL, 3900), permErr);
    CloseResFile(ref);
}

TEST_F(ResFileFixture, RandRResourceEmptiesLongNamesAndKeepsTheCallersBlock) {
    int16_t other = Open("Other", {});
    int16_t ref = Open("Data", {});
    // The other file is made current so that a store into ref has to put the current file back,
    // which is checked below.
    UseResFile(other);
    Handle h = nullptr;
    ASSERT_EQ(KWAllocateHandle(4, &h), noErr);
    Str255 name;
    // A name of 40 characters is dropped whole and not cut, and the caller's own buffer is
    // emptied. The name of 32 further down is kept in full.
    name[0] = 40;
    std::memset(name + 1, 'n', 40);
    ASSERT_EQ(RandRResource(ref, FOUR_CC("text"), 0, h, name), noErr);
    EXPECT_EQ(name[0], 0);
    EXPECT_EQ(CurResFile(), other);
    // The caller's handle must not have turned into the resource, or disposing of it later would
    // take the file's block away.
    EXPECT_EQ(h->resource, nullptr);
    Str255 exact;
    exact[0] = 32;
    std::memset(exact + 1, 'x', 32);
    // Same type and id as the first store, so it replaces that one: a single resource is left,
    // under the second name.
    ASSERT_EQ(RandRResource(ref, FOUR_CC("text"), 0, h, exact), noErr);
    KWDisposeHandle(&h);
    EXPECT_EQ(h, nullptr);
    // The first disposal set h to null, and a second one on null must do no harm.
    KWDisposeHandle(&h);
    CloseResFile(ref);
    CloseResFile(other);
    std::vector<std::string> names;
    std::vector<FixtureRes> stored = Stored("Data", &names);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(names[0], std::string(32, 'x'));
}

TEST_F(ResFileFixture, AFailedReplaceKeepsTheOldBlock) {
    int16_t ref = Open("Data", {{"GNRL", 5, nullptr, 0, {1, 2, 3}}});
    Handle huge = NewHandle(int32_t(kResForkMaxData) + 1);  // cannot be written: over 16 MiB
    Str255 name = {0};
    // Any error will do here; what matters is that the old block outlives it.
    EXPECT_NE(RandRResource(ref, kGNRL, 5, huge, name), noErr);
    DisposeHandle(huge);
    uint8_t buf[3] = {0};
    // The old bytes are checked twice, through the reference still open and then from the closed
    // file, so neither the map nor the file may have lost them.
    EXPECT_EQ(LoadArray(ref, kGNRL, 3, 5, buf), noErr);
    EXPECT_EQ(buf[2], 3);
    CloseResFile(ref);
    std::vector<std::string> names;
    std::vector<FixtureRes> stored = Stored("Data", &names);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].data, (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(ResFileFixture, StringsRemovalAndTransfer) {
    int16_t app = Open("App", {{"GNRL", 10, "Default", 0, std::vector<uint8_t>(8, 'd')}});
    int16_t src =
        Open("Source", {{"GNRL", 10, nullptr, 0, std::vector<uint8_t>(50, 's')}, {"GNRL", 11, "Small", 0, {'s'}}});
    int16_t dst = Open("Target", {{"GNRL", 10, nullptr, 0, {'o', 'l', 'd'}}, {"STR ", 1, nullptr, 0, {2, 'h', 'i'}}});
    // The last argument is the size limit. Source's block 10 has 50 bytes, over 20, so the 8-byte
    // block from App is stored, with its name "Default".
    ASSERT_EQ(XferResource(app, src, dst, kGNRL, 10, 20), noErr);  // source's too big: the default's
    EXPECT_EQ(CurResFile(), dst);
    // Block 11 has 1 byte and fits, so Source's own copy goes over, name included.
    ASSERT_EQ(XferResource(app, src, dst, kGNRL, 11, 20), noErr);
    // None of the three files holds a block 12, and that must be reported.
    EXPECT_NE(XferResource(app, src, dst, kGNRL, 12, 20), noErr);
    Str255 text;
    LoadAnyString(dst, 1, text);
    EXPECT_EQ(std::string(text + 1, text + 1 + text[0]), "hi");
    // Without a file the result is an empty string, not the "hi" left from the load before.
    LoadAnyString(kNoResFile, 1, text);
    EXPECT_EQ(text[0], 0);
    Str255 hello = {5, 'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(SaveAnyString(dst, 2, hello), noErr);
    EXPECT_EQ(RemoveAResource(dst, FOUR_CC("STR "), 1), noErr);
    EXPECT_EQ(RemoveAResource(dst, FOUR_CC("STR "), 1), resNotFound);
    // Removing a type the file does not hold must pass without effect.
    RemoveResources(dst, FOUR_CC("none"));
    CloseResFile(dst);
    CloseResFile(src);
    CloseResFile(app);
    std::vector<std::string> names;
    std::vector<FixtureRes> stored = Stored("Target", &names);
    // What remains is 'GNRL' 10 from App, 'GNRL' 11 from Source and the new 'STR ' 2; 'STR ' 1 was
    // removed.
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].data, std::vector<uint8_t>(8, 'd'));
    EXPECT_EQ(names[0], "Default");
    EXPECT_EQ(names[1], "Small");
    EXPECT_EQ(stored[2].data, (std::vector<uint8_t>{5, 'h', 'e', 'l', 'l', 'o'}));
    int16_t again =
        Open("Again", {{"STR ", 1, nullptr, 0, {0}}, {"STR ", 2, nullptr, 0, {0}}, {"GNRL", 1, nullptr, 0, {0}}});
    // Two resources of the type, so a removal that loses its place after the first would leave one
    // behind. The counts below cover the current file, the one just opened.
    RemoveResources(again, FOUR_CC("STR "));
    EXPECT_EQ(Count1Resources(FOUR_CC("STR ")), 0);
    EXPECT_EQ(Count1Resources(kGNRL), 1);
    CloseResFile(again);
}

TEST_F(ResFileFixture, ByteSlicesOfTheFirstSettingsBlock) {
    std::vector<uint8_t> first(200, 0);
    first[152] = 0x12;
    first[153] = 0x34;
    int16_t ref = Open("Data", {{"GNRL", 1, nullptr, 0, first}});
    uint8_t period[2] = {0, 0};
    // No file reference is passed: the slice comes from 'GNRL' 1 of the file just opened. The
    // offset counts from 0, so 152 and 2 give bytes 152 and 153.
    LoadAByte(period, 152, 2);
    EXPECT_EQ(period[0], 0x12);
    EXPECT_EQ(period[1], 0x34);
    uint8_t daily[2] = {0, 1};
    SaveAByte(daily, 152, 2);
    CloseResFile(ref);
    std::vector<std::string> names;
    EXPECT_EQ(Stored("Data", &names)[0].data[153], 1);
    // A block of 152 bytes ends at offset 151, so the slice starts just past its end. The load
    // must leave the caller's bytes alone and the store must not lengthen the block.
    ref = Open("Short", {{"GNRL", 1, nullptr, 0, std::vector<uint8_t>(152, 5)}});
    uint8_t keep[2] = {7, 7};
    LoadAByte(keep, 152, 2);
    EXPECT_EQ(keep[0], 7);
    SaveAByte(daily, 152, 2);
    CloseResFile(ref);
    EXPECT_EQ(Stored("Short", &names)[0].data.size(), 152u);
}

// The state a caller restores after locking: a loaded resource's flag, nothing for other blocks.
TEST_F(ResFileFixture, LockingAHandleReportsWhetherItIsALoadedResource) {
    int16_t ref = Open("Data", {{"GNRL", 1, nullptr, 0, std::vector<uint8_t>(4, 1)}});
    ASSERT_GT(ref, 0);
    // This handle belongs to the file and goes with it on closing, so only the plain one is
    // disposed of below.
    Handle res = Get1Resource(kGNRL, 1);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(KWLockHandle(res), 0x20);  // the "is a resource" state bit
    Handle plain = nullptr;
    ASSERT_EQ(KWAllocateHandle(4, &plain), noErr);
    EXPECT_EQ(KWLockHandle(plain), 0);
    EXPECT_EQ(KWLockHandle(nullptr), 0);
    KWDisposeHandle(&plain);
    CloseResFile(ref);
}

TEST(Memory, AllocationCheckAndColourSets) {
    Handle h = nullptr;
    // A negative size is refused like a lack of memory, and the handle stays null.
    EXPECT_EQ(KWAllocateHandle(-1, &h), memFullErr);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(KWCheckMemory(512 * 1024 * 1024), memFullErr);
    ASSERT_EQ(KWAllocateHandle(16, &h), noErr);
    // The last byte stands for the whole block: new blocks are expected to be zeroed.
    EXPECT_EQ(HandleBytes(h)[15], 0);
    KWDisposeHandle(&h);
    int16_t colors[100] = {0};
    colors[0] = 5;
    colors[2] = 5;
    colors[3] = 8;
    // The request is both input and output: 2023 ends up in entry 99 and 1 comes back in its
    // place. Entries 0 and 2, which start equal at 5, both end as 0, and entry 3, which starts at
    // 8, ends as 1.
    int16_t ref = kNoResFile, request = 2022 + 1;
    GetColors(colors, &ref, &request);
    EXPECT_EQ(colors[0], 0);
    EXPECT_EQ(colors[1], 1);
    EXPECT_EQ(colors[2], 0);
    EXPECT_EQ(colors[3], 1);
    EXPECT_EQ(colors[99], 2023);
    EXPECT_EQ(request, 1);
}
}  // namespace
