// Save dialogs on a copy of the demo list: a file the program has open (the list, a security's
// data file) is refused with a message and the dialog asks again; the export goes where the
// user finally says, and the list and its securities keep every byte.
#include "tests/shell/demolist_fixture.h"

#include "platform/navservices.h"
#include "shell/menus/filecommands.h"
#include "shell/menus/handlers.h"

#include <map>

namespace {
constexpr int16_t kNewListItem = 1, kExportItem = 13;  // File menu

struct SaveGuard : DemoListTest {
    std::vector<std::string> answers;  // the save dialog's answers in turn; none left: cancel
    std::vector<std::string> proposed;
    void SetUp() override {
        DemoListTest::SetUp();
        KWSetNavHook([this](const KWNavRequest& r, std::string* path) {
            proposed.push_back(r.suggestedName);
            if (answers.empty()) return false;
            *path = answers.front();
            answers.erase(answers.begin());
            return true;
        });
    }
    void TearDown() override {
        KWSetNavHook(nullptr);
        DemoListTest::TearDown();
    }
    // The bytes of every file of the folder and of the list's sidecar (a load may bring a
    // security's 52-week texts in its sidecar up to date).
    std::map<std::string, std::vector<uint8_t>> Folder() const {
        std::map<std::string, std::vector<uint8_t>> m;
        for (const auto& f : std::filesystem::directory_iterator(folder)) {
            const std::string name = f.path().filename();
            if (name.rfind("._", 0) != 0 || name == "._A Tour List") m[name] = ReadBytes(f.path());
        }
        return m;
    }
};
}  // namespace

TEST_F(SaveGuard, ExportRefusesTheOpenListAndItsDataFilesAndAsksAgain) {
    const auto before = Folder();
    const std::string acme = listtest::Text(Entry(1).dataFile.name);
    answers = {Path("A Tour List"), Path(acme), Path("Tour Export")};
    gSteps.push_back([](DialogRef d) {
        SetItemState(d, 14, 1, nullptr);  // daily bars
        SetItemState(d, 15, 1, nullptr);  // of every security of the list
        ClickItem(d, 1);
    });
    HandleFileMenu(kExportItem);
    ASSERT_EQ(proposed.size(), 3u);
    EXPECT_EQ(proposed[0].rfind("A Tour List", 0), 0u) << "the main window's title: " << proposed[0];
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("\"A Tour List\" is open"), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("\"" + acme + "\" is open"), std::string::npos) << texts[1];
    const auto after = Folder();
    for (const auto& [name, bytes] : before) {
        ASSERT_TRUE(after.count(name)) << name;
        EXPECT_EQ(after.at(name), bytes) << name;
    }
    ASSERT_TRUE(after.count("Tour Export"));
    EXPECT_GT(after.at("Tour Export").size(), 100u);
}

// New List passes the same check: the open list is refused, and a cancel after the message
// leaves the list open and every file as it was.
TEST_F(SaveGuard, NewListRefusesTheOpenListAndACancelLeavesIt) {
    const auto before = Folder();
    const int16_t count = Main()->listBlock->entryCount;
    answers = {Path("A Tour List")};
    HandleFileMenu(kNewListItem);
    EXPECT_EQ(proposed.size(), 2u);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("\"A Tour List\" is open"), std::string::npos) << texts[0];
    EXPECT_EQ(Main()->listBlock->entryCount, count);
    EXPECT_EQ(Folder(), before);
}
