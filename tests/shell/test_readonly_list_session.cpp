// A list in a folder its user may not change, met as that user meets it (the session runs in a
// process of its own as "nobody", whom permissions bind): it opens read-only and says so once at
// each opening, its charts and its quit keep nothing in its folder and show no permission
// alert, a Save asks for a file elsewhere, and Save As in a folder of the user's writes it whole.
#include "tests/shell/session_fixture.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/database/list_fixture.h"
#include "platform/navservices.h"
#include "tests/support/child_test.h"

namespace fs = std::filesystem;

namespace {
constexpr uid_t kNobody = 65534;
constexpr const char* kChildFlag = "ORRAVEL_READONLY_LIST_CHILD";
constexpr const char* kReadOnlyNote = "so it is open read-only";

// Every file under the folder, with its bytes.
std::map<std::string, std::string> FilesUnder(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        std::ifstream in(e.path(), std::ios::binary);
        files[e.path().string()] = e.is_regular_file() ? std::string(std::istreambuf_iterator<char>(in), {}) : "/";
    }
    return files;
}

size_t Count(const std::vector<std::string>& alerts, const char* part) {
    size_t n = 0;
    for (const std::string& a : alerts) n += a.find(part) != std::string::npos;
    return n;
}

// The session's scratch given to "nobody", who then runs it: root may change any folder.
struct ReadOnlyListChild : SessionRun {
    std::vector<std::string> answers;  // the file dialogs' answers in turn; none left: cancel
    std::vector<KWNavRequest> asked;
    void SetUp() override {
        if (!std::getenv(kChildFlag)) GTEST_SKIP() << "run by ReadOnlyListFolder.OpensReadOnlyAndChangesNothingThere";
        SessionRun::SetUp();
        ::setenv("XDG_RUNTIME_DIR", home.root.c_str(), 1);
        if (::geteuid() == 0) {
            for (const auto& e : fs::recursive_directory_iterator(home.root))
                ASSERT_EQ(::lchown(e.path().c_str(), kNobody, kNobody), 0) << e.path();
            ASSERT_EQ(::lchown(home.root.c_str(), kNobody, kNobody), 0);
            ASSERT_TRUE(setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0);
        }
        KWSetNavHook([this](const KWNavRequest& r, std::string* path) {
            asked.push_back(r);
            if (answers.empty()) return false;
            *path = answers.front();
            answers.erase(answers.begin());
            return true;
        });
    }
    void TearDown() override {
        KWSetNavHook(nullptr);
        std::error_code ec;  // so that the scratch can go
        fs::permissions(Demo(""), fs::perms::owner_all, ec);
        SessionRun::TearDown();
    }
};
}  // namespace

// The demo list's folder made read-only before the start, which opens the list from it; then
// Open List of it again, a chart of its first row opened and closed, Save As into a folder of
// the user's, Open List of the read-only list once more, a change and File > Save (its dialog
// cancelled), and Quit.
TEST_F(ReadOnlyListChild, DISABLED_Run) {
    const std::string list = Demo("A Tour List"), mine = home.Path("Mine"), copy = mine + "/Tour Copy";
    fs::create_directories(mine);
    const std::vector<std::string> names = listtest::NamesIn(list);
    ASSERT_GT(names.size(), 4u);
    fs::permissions(Demo(""), fs::perms(0555));
    const auto before = FilesUnder(Demo(""));
    size_t atStart = 0, afterOpen = 0, afterChart = 0, afterCopy = 0, afterReopen = 0, saveAsked = 0, saveAsAsked = 0;
    std::string copyTitle;
    auto listAtRest = [] { return MainListBlock() && MainListBlock()->entryCount > 4 && AtRest(); };
    const int status =
        Script({Until(listAtRest, "the demo list"),
                [&] {
                    atStart = alerts.size();
                    answers = {list};
                    ASSERT_TRUE(Choose("File", "Open List…", g.mainWindow));
                },
                Until(listAtRest, "the list opened again"),
                [&] {
                    afterOpen = alerts.size();
                    OpenRowChart(1);
                },
                Until([] { return FrontKind() == kindChart && AtRest(); }, "the first row's chart"),
                [] { ASSERT_TRUE(Choose("File", "Close")); },
                Until([] { return FrontKind() != kindChart && AtRest(); }, "the chart closed"),
                [&] {
                    afterChart = alerts.size();
                    saveAsAsked = asked.size();
                    answers = {copy};
                    ASSERT_TRUE(Choose("File", "Save As…", g.mainWindow));
                },
                Until([&] { return AtRest() && fs::exists(copy) && !MainListRecord()->modified; }, "the copy saved"),
                [&] {
                    afterCopy = alerts.size();
                    const uint8_t* title = MainListRecord()->title;
                    copyTitle.assign(reinterpret_cast<const char*>(title + 1), title[0]);
                    answers = {list};
                    ASSERT_TRUE(Choose("File", "Open List…", g.mainWindow));
                },
                Until(listAtRest, "the read-only list opened once more"),
                [&] {
                    afterReopen = alerts.size();
                    const Rect name = MainListRecord()->columnRects[1];
                    KWTestClick(g.mainWindow->widget->content, QPoint((name.left + name.right) / 2, 8));
                },
                Until([] { return AtRest() && MainListRecord()->modified; }, "the list sorted"),
                [&] {
                    saveAsked = asked.size();
                    ASSERT_TRUE(Choose("File", "Save", g.mainWindow));
                },
                Until([&] { return AtRest() && asked.size() > saveAsked; }, "the save's file dialog"),
                [&] {
                    MainListRecord()->modified = 0;  // the sorting is not kept: Quit asks nothing
                    ASSERT_TRUE(Choose("File", "Quit", g.mainWindow));
                }},
               150);
    EXPECT_EQ(status, 0);
    for (const std::string& a : alerts) {
        EXPECT_EQ(a.find("permission"), std::string::npos) << a;
        EXPECT_EQ(a.find("could not"), std::string::npos) << a;
    }
    // Said once at each opening of the read-only list, and not for the copy.
    EXPECT_EQ(Count(std::vector<std::string>(alerts.begin(), alerts.begin() + long(atStart)), kReadOnlyNote), 1u);
    EXPECT_EQ(Count(std::vector<std::string>(alerts.begin() + long(atStart), alerts.begin() + long(afterOpen)),
                    kReadOnlyNote),
              1u);
    EXPECT_EQ(Count(std::vector<std::string>(alerts.begin() + long(afterOpen), alerts.begin() + long(afterCopy)),
                    kReadOnlyNote),
              0u);
    EXPECT_EQ(afterChart, afterOpen) << "the chart's close says nothing";
    EXPECT_EQ(Count(std::vector<std::string>(alerts.begin() + long(afterCopy), alerts.begin() + long(afterReopen)),
                    kReadOnlyNote),
              1u);
    EXPECT_EQ(Count(std::vector<std::string>(alerts.begin() + long(afterReopen), alerts.end()), kReadOnlyNote), 0u);
    if (!alerts.empty()) EXPECT_NE(alerts.front().find("File > Save As"), std::string::npos) << alerts.front();
    // File > Save of the changed read-only list asked for a file, as Save As does; both dialogs
    // start in a folder the user may write, the list's name proposed.
    ASSERT_GT(asked.size(), saveAsked);
    EXPECT_TRUE(asked[saveAsked].save);
    for (const size_t at : {saveAsAsked, saveAsked}) {
        ASSERT_LT(at, asked.size());
        const KWNavRequest& r = asked[at];
        const std::string start = r.folder.empty() ? KWDocumentsFolder() : r.folder;
        EXPECT_EQ(::access(start.c_str(), W_OK), 0) << "the save dialog starts in " << start << ", not writable";
        EXPECT_EQ(r.suggestedName, "A Tour List");
    }
    EXPECT_EQ(copyTitle.rfind("Tour Copy", 0), 0u) << copyTitle;
    // The copy holds the whole list, each security's data file copied beside it.
    EXPECT_EQ(listtest::NamesIn(copy), names);
    for (const std::string& n : names) EXPECT_EQ(ReadBytes(mine + "/" + n), ReadBytes(Demo(n))) << n;
    EXPECT_EQ(FilesUnder(Demo("")), before) << "the read-only folder changed";
}

// The child above, started as a test program of its own and given a deadline.
TEST(ReadOnlyListFolder, OpensReadOnlyAndChangesNothingThere) {
    const std::string out = fs::temp_directory_path() / ("orravel-readonly-list-" + std::to_string(getpid()) + ".out");
    const pid_t pid =
        childtest::Spawn("ReadOnlyListChild.DISABLED_Run",
                         childtest::Environment({std::string(kChildFlag) + "="}, {{kChildFlag, "1"}}), out);
    ASSERT_GT(pid, 0);
    int status = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "the read-only list's session did not end within 240 s";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::ifstream in(out);
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}
