// The history companion's "Updating Histories" list beside the main window's list file: removed
// at quit when it is this program's list file, left alone otherwise.
#include <filesystem>

#include "feed/hotlists.h"
#include "records/resourceids.h"
#include "tests/shell/test_window_fixture.h"

namespace {

struct HotListTest : WindowTest {
    WindowRef MainWindow(const std::string& listName) {
        auto* rec = new KWWindowRec{};
        rec->windowKind = kindMainList;
        if (!listName.empty()) KWFSSpecFromPath(home.Path(listName), &rec->fileSpec);
        WindowRef w = CreateWindow(rec);
        if (!w) delete rec;
        return w;
    }
    std::string Updating() { return home.Path("Updating Histories"); }
    void MakeUpdating(OSType type, OSType creator) {
        FSSpec spec{};
        KWFSSpecFromPath(Updating(), &spec);
        ASSERT_EQ(FSpCreate(&spec, creator, type, 0), noErr);
    }
};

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
        std::filesystem::remove(Updating());
        std::filesystem::remove(home.Path("._Updating Histories"));
    }
    DeleteXRHotList(nullptr);  // no main window: nothing to do
}

}  // namespace
