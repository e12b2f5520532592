// Names in the demo folder that a list, the intraday store or a layout holds: a list naming them
// leaves them out, a Split chosen from the menu never rewrites one, and a new security never
// takes one's place.
#include "tests/shell/session_fixture.h"
#include "tests/shell/demolist_fixture.h"

#include <filesystem>
#include <string>
#include <vector>

#include "platform/navservices.h"
#include "records/menuitems.h"
#include "shell/menus/handlers.h"
#include "tests/database/list_fixture.h"

namespace fs = std::filesystem;

namespace {
struct EntryKindsSession : SessionRun {
    std::vector<std::string> picked;  // the file dialogs' answers in turn
    void SetUp() override {
        SessionRun::SetUp();
        KWSetNavHook([this](const KWNavRequest&, std::string* path) {
            if (picked.empty()) return false;
            *path = picked.front();
            picked.erase(picked.begin());
            return true;
        });
    }
    void TearDown() override {
        KWSetNavHook(nullptr);
        SessionRun::TearDown();
    }
    // A list file of the demo folder naming these files, with its sidecar.
    void WriteList(const std::string& name, const std::vector<std::string>& entries) const {
        auto v = listtest::ListHeader(int16_t(entries.size()));
        for (const std::string& e : entries) listtest::AddListRecord(v, e);
        WriteBytes(Demo(name), v);
        std::vector<uint8_t> finfo(32, 0);
        std::memcpy(finfo.data(), "KSW3KSWV", 8);
        WriteBytes(Demo("._" + name), BuildAppleDouble({{9, finfo}}));
    }
    std::vector<uint8_t> Both(const std::string& name) const {
        auto bytes = ReadBytes(Demo(name));
        auto side = ReadBytes(Demo("._" + name));
        bytes.insert(bytes.end(), side.begin(), side.end());
        return bytes;
    }
};
}  // namespace

// A list naming two securities, the intraday store and the demo list, opened from the File
// menu: the two securities are its rows, and the other two are named as left out. Then the demo
// list is copied over one security's file, as a list copied into the folder would be, and
// Special > Split on that row (2 for 1) is refused with the file left as it was.
TEST_F(EntryKindsSession, AListLeavesOutWhatIsNoDataFileAndASplitNeverRewritesOne) {
    WriteList("Kinds", {"Acme Industries", "Gold", "Intraday1", "A Tour List"});
    const auto store = Both("Intraday1");
    std::vector<std::string> rows;
    std::vector<uint8_t> goldAsList;
    size_t alertsBefore = 0;
    const int status = Script(
        {Until([] { return MainListBlock() && MainListBlock()->entryCount > 4 && AtRest(); }, "the demo list"),
         [&] {
             picked = {Demo("Kinds")};
             ASSERT_TRUE(Choose("File", "Open List…", g.mainWindow));
         },
         Until([] { return AtRest() && listtest::Text(MainListRecord()->fileName) == "Kinds"; }, "the list opened"),
         [&] {
             for (int r = 1; r <= MainListBlock()->entryCount; ++r)
                 rows.push_back(listtest::Text(MainListBlock()->entries[r].name));
             fs::copy_file(Demo("A Tour List"), Demo("Gold"), fs::copy_options::overwrite_existing);
             fs::copy_file(Demo("._A Tour List"), Demo("._Gold"), fs::copy_options::overwrite_existing);
             goldAsList = Both("Gold");
             MainListBlock()->currentRow = 2;
             alertsBefore = alerts.size();
             ASSERT_TRUE(Choose("Special", "Split…", g.mainWindow));
         },
         [] {
             DialogRef d = KWModalRunDialog();
             if (!d) return;  // refused before its dialog
             SetText(d, 6, "2");
             SetText(d, 7, "1");
             ClickItem(d, 1);
         },
         Until([&] { return AtRest() && alerts.size() > alertsBefore; }, "the split's answer"), [] { EndScript(); }},
        150);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(rows, (std::vector<std::string>{"Acme Industries", "Gold"}));
    bool named = false;
    for (size_t i = 0; i < alertsBefore; ++i)
        named = named || alerts[i].find("2 without a data file in the list's folder (Intraday1, A Tour List)") !=
                             std::string::npos;
    EXPECT_TRUE(named) << "the left-out entries are named";
    ASSERT_GT(alerts.size(), alertsBefore);
    EXPECT_NE(alerts[alertsBefore].find("not a security's data file"), std::string::npos) << alerts[alertsBefore];
    EXPECT_EQ(Both("Gold"), goldAsList) << "the list in the security's place is left whole";
    EXPECT_EQ(Both("Intraday1"), store);
}

namespace {
struct AddOverOtherKinds : DemoListTest {};
}  // namespace

// List > Add Security with the name of the intraday store, and of the open list: the user is
// told what holds the name and is not offered to replace it; the file stays and no row comes.
TEST_F(AddOverOtherKinds, ANewSecurityNeverReplacesAListOrTheStore) {
    const struct {
        const char* name;
        const char* kind;
    } cases[] = {{"Intraday1", "is the intraday store"}, {"A Tour List", "is a list"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = ReadBytes(Path(c.name));
        const auto sidecar = ReadBytes(Path(std::string("._") + c.name));
        const int16_t count = Main()->listBlock->entryCount;
        texts.clear();
        gSteps.clear();
        gSteps.push_back([&c](DialogRef d) {
            SetText(d, 12, c.name);
            SetText(d, 13, "ZZZ");
            ClickItem(d, 13);  // typed into the symbol field
        });
        gSteps.push_back([](DialogRef d) { ClickItem(d, 1); });
        gSteps.push_back([](DialogRef d) { ClickItem(d, 3); });  // the dialog, if it stays, cancelled
        HandleListMgmt(kListAddItem);
        gSteps.clear();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find(std::string("\"") + c.name + "\" in the list's folder " + c.kind), std::string::npos)
            << texts[0];
        EXPECT_EQ(texts[0].find("replace"), std::string::npos) << texts[0];
        EXPECT_EQ(ReadBytes(Path(c.name)), before);
        EXPECT_EQ(ReadBytes(Path(std::string("._") + c.name)), sidecar);
        EXPECT_EQ(Main()->listBlock->entryCount, count);
    }
}
