// The companions' hot lists in the preferences folder and the history companion's "Updating
// Histories" list beside the main window's list file, read back by their documented layouts.
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "database/listfile.h"
#include "platform/bigendian.h"
#include "records/securityrec.h"

#include "feed/hotlists.h"
#include "records/resourceids.h"
#include "tests/database/list_fixture.h"
#include "tests/shell/test_window_fixture.h"

namespace {

// Keeps the list file's path and "Updating Histories" in the same home folder, because the code
// under test looks for the second beside the first.
struct HotListTest : WindowTest {
    WindowRef MainWindow(const std::string& listName) {
        auto* rec = new KWWindowRec{};
        rec->windowKind = kindMainList;
        // With an empty name the file spec stays zeroed, which stands for a main window that has
        // no list file.
        if (!listName.empty()) KWFSSpecFromPath(home.Path(listName), &rec->fileSpec);
        WindowRef w = CreateWindow(rec);
        // The record is freed here only when no window was made; otherwise the window goes on
        // using it.
        if (!w) delete rec;
        return w;
    }
    std::string Updating() { return home.Path("Updating Histories"); }
    // Creates an empty file, since only its type and creator matter to the tests. A failed
    // assertion leaves just this helper, and the calling test runs on.
    void MakeUpdating(OSType type, OSType creator) {
        FSSpec spec{};
        KWFSSpecFromPath(Updating(), &spec);
        ASSERT_EQ(FSpCreate(&spec, creator, type, 0), noErr);
    }
};

// Deletion needs three things at once: the list type, the program's creator and a list file to
// look beside. Each of the last three cases breaks exactly one of them.
TEST_F(HotListTest, OnlyTheProgramsOwnListBesideTheListFileIsDeleted) {
    struct Case {
        const char* name;
        std::string listName;
        OSType type, creator;
        bool gone;
    } cases[] = {
        {"the program's list file", "My List", kListFileType, kProgramSignature, true},
        {"a text of that name", "My List", kTextFileType, kProgramSignature, false},
        {"another program's list", "My List", kListFileType, FOUR_CC("XXXX"), false},
        {"a main window without a list file", "", kListFileType, kProgramSignature, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeUpdating(c.type, c.creator);
        WindowRef w = MainWindow(c.listName);
        ASSERT_NE(w, nullptr);
        DeleteXRHotList(w);
        EXPECT_EQ(std::filesystem::exists(Updating()), !c.gone);
        // Three cases leave the file in place, and creating it again for the next case would then
        // fail. Removing a file that is already gone is no error.
        std::filesystem::remove(Updating());
        // The "._" companion goes too, so no type or creator from one case can carry over to the
        // next.
        std::filesystem::remove(home.Path("._Updating Histories"));
    }
    DeleteXRHotList(nullptr);  // no main window: nothing to do
}

// Adds a list block and the path of the preferences folder to the fixture. The unique_ptr owns the
// block, so deleting the main window's record leaves it alone.
struct CompanionHotLists : HotListTest {
    std::unique_ptr<ListBlock> block{new ListBlock()};
    std::string prefs;
    void SetUp() override {
        HotListTest::SetUp();
        int16_t v;
        int32_t dir;
        // The folder is created when it is missing, so the tests can check for files in it from
        // the start.
        ASSERT_EQ(FindFolder(kKWVolumeRefNum, kPreferencesFolderType, kCreateFolder, &v, &dir), noErr);
        ASSERT_EQ(KWPathFromFolderID(dir, &prefs), noErr);
    }
    // The window leaves the menu before it is disposed, and its record is deleted last because the
    // window refers to it until then. The global is cleared before the base fixture runs, so that
    // it finds no dangling window.
    void TearDown() override {
        if (WindowRef w = g.mainWindow) {
            KWWindowRec* r = GetKWWindowPtr(w);
            RemoveWindowFromMenu(w);
            DisposeWindow(w);
            delete r;
            g.mainWindow = nullptr;
        }
        HotListTest::TearDown();
    }
    // Makes one entry per bar count, with bars[i] going to entry i + 1 because entries count from
    // 1. The first name has 25 characters, longer than the 16 that the start of a list record
    // shows; the others are "S2", "S3" and so on.
    void Main(const std::string& listName, const std::vector<int32_t>& bars) {
        g.mainWindow = MainWindow(listName);
        ASSERT_NE(g.mainWindow, nullptr);
        GetKWWindowPtr(g.mainWindow)->listBlock = block.get();
        block->entryCount = int16_t(bars.size());
        for (size_t i = 0; i < bars.size(); ++i) {
            SecurityRec& e = block->entries[i + 1];
            listtest::SetP(e.name, i == 0 ? std::string("A Long Security Name Here") : "S" + std::to_string(i + 1));
            e.barCount = bars[i];
        }
    }
    std::string Pref(const char* name) { return prefs + "/" + name; }
    // The name in a hot list's 'SPEC' 1024, or "" when it has none.
    std::string Named(const char* file) {
        FSSpec spec{};
        // A missing file, one that cannot be opened and one without the resource all give "", so
        // tests that need a file to be absent check the path itself.
        if (KWFSSpecFromPath(Pref(file), &spec) != noErr) return "";
        int16_t ref = KWOpenResFile(spec);
        if (ref == -1) return "";
        // The stored spec has two bytes of volume and four of folder before the name, which puts
        // the name's length at byte 6 and its characters from byte 7.
        uint8_t raw[kFSSpecStoredSize] = {};
        OSErr err = LoadArray(ref, FOUR_CC("SPEC"), kFSSpecStoredSize, 1024, raw);
        // Closed before the error is looked at, so a failed load does not leave the file open.
        CloseResFile(ref);
        return err ? "" : std::string(reinterpret_cast<char*>(raw + 7), raw[6]);
    }
    // A file that is missing or cannot be opened reads as an empty vector, which the size checks
    // then catch.
    std::vector<uint8_t> Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(CompanionHotLists, WithoutAListFileNothingIsTouched) {
    // The entry with 0 bars would go into the list of histories to update, so only the missing
    // list file can explain that nothing is written.
    Main("", {0, 5});
    CreateHotList();
    // Having no list file is not reported as an error.
    EXPECT_EQ(CreateTempHotList(0), noErr);
    EXPECT_EQ(CreateXRHotList(0), 0);
    for (const char* f : {"Linkvane Hot List", "Linkvane Hot List Copy", "Linkvane XR Hot List"})
        EXPECT_FALSE(std::filesystem::exists(Pref(f))) << f;
}

TEST_F(CompanionHotLists, ATemporaryHotListAndItsRestoreLeaveTheFirstOneAndNoCopy) {
    Main("First List", {2});
    CreateHotList();
    EXPECT_EQ(Named("Linkvane Hot List"), "First List");
    // Changes the first letter after the length byte, so "First List" becomes "Xirst List" at the
    // same length.
    GetKWWindowPtr(g.mainWindow)->fileSpec.name[1] = 'X';  // another list is current now
    CreateHotList();                                       // an existing hot list is left alone
    EXPECT_EQ(Named("Linkvane Hot List"), "First List");
    // With 0 the existing hot list is set aside as the copy and a new one is written for the
    // current list; with 1, further down, the copy takes its place again and is gone afterwards.
    EXPECT_EQ(CreateTempHotList(0), noErr);
    EXPECT_EQ(Named("Linkvane Hot List"), "Xirst List");
    EXPECT_EQ(Named("Linkvane Hot List Copy"), "First List");
    EXPECT_EQ(CreateTempHotList(1), noErr);
    EXPECT_EQ(Named("Linkvane Hot List"), "First List");
    EXPECT_FALSE(std::filesystem::exists(Pref("Linkvane Hot List Copy")));
}

TEST_F(CompanionHotLists, EntriesWithoutHistoryGoToUpdatingHistoriesAndTheXRHotList) {
    // Entries with fewer than two bars are picked: of 0, 7, 1 and 2 those are entries 1 and 3.
    Main("My List", {0, 7, 1, 2});
    // The result is 1 although two entries were written, so it says that there is a list and is
    // not a count.
    EXPECT_EQ(CreateXRHotList(0), 1);
    auto b = Bytes(Updating());
    // One record of 128 bytes for the header and one for each of the two entries, which puts entry
    // n at 128 * n.
    ASSERT_EQ(b.size(), 3u * 128);
    EXPECT_EQ(GetI16BE(b.data()), 2);
    Str255 name;
    ASSERT_EQ(GetListRecordName(b.data() + 128, name), noErr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "A Long Security Name Here");
    // The record starts with the first 16 characters and no length byte, so a reader of that field
    // alone sees the name cut; GetListRecordName gives back all 25.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b.data() + 128), 16), "A Long Security ");
    ASSERT_EQ(GetListRecordName(b.data() + 256, name), noErr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "S3");
    EXPECT_EQ(Named("Linkvane XR Hot List"), "Updating Histories");
    FInfo info{};
    FSSpec spec{};
    KWFSSpecFromPath(Updating(), &spec);
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    EXPECT_EQ(info.fdType, kListFileType);
    EXPECT_EQ(info.fdCreator, kProgramSignature);

    // Every entry with two bars or more: a list of none and no new XR hot list.
    std::filesystem::remove(Pref("Linkvane XR Hot List"));
    // The counts are now 9, 7, 9 and 2, so no entry is below two bars.
    block->entries[1].barCount = block->entries[3].barCount = 9;
    EXPECT_EQ(CreateXRHotList(0), 0);
    b = Bytes(Updating());
    // Only the header is left, so the earlier list of two entries was replaced and not added to.
    ASSERT_EQ(b.size(), 128u);
    EXPECT_EQ(GetI16BE(b.data()), 0);
    EXPECT_FALSE(std::filesystem::exists(Pref("Linkvane XR Hot List")));
    // deleteOnly removes the list and writes nothing.
    EXPECT_EQ(CreateXRHotList(1), 0);
    EXPECT_FALSE(std::filesystem::exists(Updating()));
}

TEST_F(CompanionHotLists, AUsersFileNamedUpdatingHistoriesIsKept) {
    MakeUpdating(kTextFileType, FOUR_CC("ttxt"));
    // An entry without bars would normally produce a list, so the result 0 comes from the file
    // that is in the way.
    Main("My List", {0});
    EXPECT_EQ(CreateXRHotList(0), 0);
    FInfo info{};
    FSSpec spec{};
    KWFSSpecFromPath(Updating(), &spec);
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    // The type is still the user's, so the file was neither replaced nor turned into a list.
    EXPECT_EQ(info.fdType, kTextFileType);
    EXPECT_FALSE(std::filesystem::exists(Pref("Linkvane XR Hot List")));
}

}  // namespace
