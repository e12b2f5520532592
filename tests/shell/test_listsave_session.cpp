// The demo list saved as a user saves it, from the File menu: a save the disk refuses leaves
// the list in memory as it was, and the list file changes only when the user saves.
#include "tests/shell/session_fixture.h"

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "database/listfile.h"
#include "platform/messagebox.h"
#include "platform/navservices.h"
#include "tests/database/list_fixture.h"
#include "tests/shell/dialog_steps.h"
#include "tests/support/writelimit.h"

namespace fs = std::filesystem;

namespace {
// A row as the list holds it: what a save must leave alone when it fails.
struct Row {
    std::string name, file;
    int32_t folder, slot;
    bool charted;
    bool operator==(const Row&) const = default;
    friend void PrintTo(const Row& r, std::ostream* os) {
        *os << r.name << " (file " << r.file << " in " << r.folder << ", slot " << r.slot
            << (r.charted ? ", charted)" : ")");
    }
};
std::vector<Row> Rows() {
    std::vector<Row> rows;
    const ListBlock* b = MainListBlock();
    for (int r = 1; b && r <= b->entryCount; ++r) {
        const SecurityRec& e = b->entries[r];
        rows.push_back({listtest::Text(e.name), listtest::Text(e.dataFile.name), e.dataFile.parID, e.slot,
                        e.chartWindowChain != nullptr});
    }
    return rows;
}

struct ListSaveSession : SessionRun {
    std::vector<std::string> saveAnswers;  // the save dialog's answers in turn; none left: cancel
    void SetUp() override {
        SessionRun::SetUp();
        KWSetNavHook([this](const KWNavRequest&, std::string* path) {
            if (saveAnswers.empty()) return false;
            *path = saveAnswers.front();
            saveAnswers.erase(saveAnswers.begin());
            return true;
        });
    }
    void TearDown() override {
        KWSetNavHook(nullptr);
        SessionRun::TearDown();
    }
    // A copy of a demo security under another name, with its sidecar.
    void CopySecurity(const std::string& from, const std::string& to) const {
        fs::create_directories(fs::path(to).parent_path());
        fs::copy_file(Demo(from), to);
        fs::copy_file(Demo("._" + from), (fs::path(to).parent_path() / ("._" + fs::path(to).filename().string())));
    }
};
}  // namespace

// Two securities opened as documents join the open demo list: a file from another folder named
// as the list's last security, which the list then holds twice in a row, and one of the list's
// folder. File > Save with the disk full after the save's first check: the write fails and
// says so, and every row keeps its place, its file, its slot and its chart (the save would
// have dropped the second of the two rows of one name). The same list is then saved under
// another name, whole but for that repeated row.
TEST_F(ListSaveSession, ASaveTheDiskRefusesLeavesTheListAsItWas) {
    const std::vector<std::string> onDisk = listtest::NamesIn(Demo("A Tour List"));
    ASSERT_GT(onDisk.size(), 4u);
    const std::string last = onDisk.back();
    const std::string away = home.Path("elsewhere/" + last);
    CopySecurity(last, away);
    CopySecurity("Gold", Demo("Zeta Here"));
    const auto fileBefore = ReadBytes(Demo("A Tour List"));
    std::vector<Row> before, afterFailure;
    std::unique_ptr<WriteLimit> full;
    size_t alertsBefore = 0;
    int modifiedAfter = -1;
    const int status =
        Script({Until([] { return MainListBlock() && MainListBlock()->entryCount > 4 && AtRest(); }, "the demo list"),
                [&] {
                    EXPECT_EQ(Documents(kAEOpenDocuments, {away, Demo("Zeta Here")}), noErr);
                },
                Until(
                    [] {
                        const ListBlock* b = MainListBlock();
                        return b && listtest::Text(b->entries[b->entryCount].name) == "Zeta Here" && AtRest();
                    },
                    "both documents in the list"),
                [&] {
                    before = Rows();
                    ASSERT_EQ(before.size(), onDisk.size() + 2);
                    ASSERT_EQ(before[before.size() - 2].name, last);
                    ASSERT_TRUE(before[before.size() - 2].charted) << "its document opened a chart";
                    SelectWindow(g.mainWindow);
                },
                [&] {
                    alertsBefore = alerts.size();
                    full = std::make_unique<WriteLimit>(256);  // the list file needs more
                    ASSERT_TRUE(Choose("File", "Save", g.mainWindow));
                },
                Until([&] { return AtRest() && alerts.size() > alertsBefore; }, "the save's failure"),
                [&] {
                    full.reset();
                    afterFailure = Rows();
                    modifiedAfter = MainListRecord()->modified;
                    saveAnswers = {Demo("Tour Whole")};
                    ASSERT_TRUE(Choose("File", "Save As…", g.mainWindow));
                },
                Until([&] { return AtRest() && fs::exists(Demo("Tour Whole")); }, "the list saved under its new name"),
                [&] {
                    if (MainListRecord()) MainListRecord()->modified = 0;
                    EndScript();
                }},
               150);
    full.reset();
    EXPECT_EQ(status, 0);
    ASSERT_GT(alerts.size(), alertsBefore);
    // A write past the file-size limit is told as a full disk is.
    EXPECT_NE(alerts[alertsBefore].find("The disk is full"), std::string::npos) << alerts[alertsBefore];
    EXPECT_EQ(afterFailure, before) << "a failed save changes no row";
    EXPECT_EQ(modifiedAfter, 1) << "the list is still to be saved";
    EXPECT_EQ(ReadBytes(Demo("A Tour List")), fileBefore) << "the list file is as it was";
    std::vector<std::string> names;
    for (const Row& r : before) names.push_back(r.name);
    names.erase(names.end() - 2);  // the second row of one name
    EXPECT_EQ(listtest::NamesIn(Demo("Tour Whole")), names) << "saved whole";
}

// The demo list sorted by a click on its name column's label and a row removed; then the
// Master Analysis the screen needs, answered Don't Save when it asks about the changed list;
// then the list screened down to an untitled list, and Quit, which asks about that list and is
// answered Don't Save. Nothing was saved, so the list file is as it was before the session.
TEST_F(ListSaveSession, AListChangedThenScreenedAndNotSavedKeepsItsFile) {
    const auto fileBefore = ReadBytes(Demo("A Tour List"));
    const std::vector<std::string> namesBefore = listtest::NamesIn(Demo("A Tour List"));
    ASSERT_GT(namesBefore.size(), 4u);
    KWSetMessageBoxHook([this](const std::string& text) {
        alerts.push_back(text);
        return int16_t(text.rfind("Save changes", 0) == 0 ? 2 : 1);  // Don't Save
    });
    std::vector<std::string> sorted, screened;
    int16_t countBefore = 0;
    const int status =
        Script({Until([] { return MainListBlock() && MainListBlock()->entryCount > 4 && AtRest(); }, "the demo list"),
                [] {
                    const Rect name = MainListRecord()->columnRects[1];
                    KWTestClick(g.mainWindow->widget->content, QPoint((name.left + name.right) / 2, 8));
                },
                Until([] { return AtRest() && MainListRecord()->modified; }, "the list sorted"),
                [&] {
                    for (const Row& r : Rows()) sorted.push_back(r.name);
                    countBefore = MainListBlock()->entryCount;
                    MainListBlock()->currentRow = 2;
                    ASSERT_TRUE(Choose("List", "Remove Security", g.mainWindow));
                },
                Until([&] { return AtRest() && MainListBlock()->entryCount == countBefore - 1; }, "the row removed"),
                [] { ASSERT_TRUE(Choose("Special", "Master Analysis", g.mainWindow)); },
                Until([] { return AtRest(); }, "the analysis to end"), [] { SelectWindow(g.mainWindow); },
                [] { ASSERT_TRUE(Choose("List", "Screening…", g.mainWindow)); },
                [] {
                    DialogRef d = KWModalRunDialog();
                    ASSERT_NE(d, nullptr) << "the screening dialog";
                    SetText(d, 6, "80");  // %K outside 20 to 80
                    SetText(d, 7, "20");
                    ClickItem(d, 1);
                },
                Until([] { return AtRest() && MainListRecord()->hasFile == 0; }, "the list screened"),
                [&] {
                    for (const Row& r : Rows()) screened.push_back(r.name);
                    ASSERT_TRUE(Choose("File", "Quit", g.mainWindow));
                }},
               150);
    EXPECT_EQ(status, 0);
    EXPECT_NE(sorted, namesBefore) << "the click sorted the list";
    EXPECT_LT(screened.size(), size_t(countBefore - 1)) << "the screen left some out";
    std::vector<std::string> asked;
    for (const std::string& a : alerts)
        if (a.rfind("Save changes", 0) == 0) asked.push_back(a.substr(0, a.find_first_of("?.")));
    EXPECT_EQ(asked, (std::vector<std::string>{"Save changes to the document A Tour List",
                                               "Save changes to the document Untitled"}));
    EXPECT_EQ(listtest::NamesIn(Demo("A Tour List")), namesBefore);
    EXPECT_EQ(ReadBytes(Demo("A Tour List")), fileBefore) << "no save, no write";
}
