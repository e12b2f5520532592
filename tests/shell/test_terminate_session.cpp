// SIGTERM (a logout, a shutdown, a kill) while the program waits in one of its own loops: an
// alert raised by opening a document, a dialog, a file dialog, a long task's progress. The
// loop ends, the program quits without asking anything, and the list a document changed is
// not saved.
#include "tests/shell/session_fixture.h"

#include <QApplication>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/navservices.h"
#include "tests/shell/dialog_steps.h"
#include "tests/support/forkbytes.h"

namespace {
bool DialogRunning() { return KWModalRunDialog() && KWModalRunDialog() == FrontWindow(); }
std::string gElsewhere;  // the folder of the documents from outside the list
std::string Broken() { return gElsewhere + "/Broken Works"; }

struct Modal {
    const char* name;
    // The steps that bring the loop up from the chart of the document that changed the list,
    // the last of them waiting until the loop runs and waits for its answer.
    std::vector<std::function<void()>> bringUp;
    bool task = false;  // a long task over the list: it stops where it was, as at the user's cancel
};

const Modal kModals[] = {
    {"AlertOfADocument",
     {[] {
          KWSetMessageBoxHook(nullptr);  // the alert is shown, as to a user
          // A document cut short of its header, handed over as a later launch hands it.
          const std::string line = "odoc\t" + Broken() + "\n";
          KWPostHandOffMessage(reinterpret_cast<const uint8_t*>(line.data()), line.size());
      },
      SessionRun::Until(DialogRunning, "the alert of the damaged document")}},
    {"Dialog",
     {[] { EXPECT_TRUE(SessionRun::Choose("List", "Automatic Audit…")); },
      SessionRun::Until(DialogRunning, "the Automatic Audit dialog")}},
    {"FileDialog",
     {[] { EXPECT_TRUE(SessionRun::Choose("File", "Open Text File…")); },
      SessionRun::Until([] { return QApplication::activeModalWidget() != nullptr; }, "the file dialog")}},
    // The signal is sent in the same turn that first finds the progress window open (below): an
    // optimised build analyses the demo list within one gap between steps.
    {"Progress", {[] { EXPECT_TRUE(SessionRun::Choose("Special", "Master Analysis")); }}, true},
};

void PrintTo(const Modal& m, std::ostream* os) { *os << m.name; }

struct Terminate : SessionRun, ::testing::WithParamInterface<Modal> {};
}  // namespace

TEST_P(Terminate, TheLoopEndsAndTheProgramQuitsAskingAndSavingNothing) {
    namespace fs = std::filesystem;
    const Modal& m = GetParam();
    // The demo list and a data file from outside it, named on the command line: the file joins
    // the list, which is then changed; its file stays as it was unless saved.
    const std::string elsewhere = gElsewhere = home.Path("Elsewhere");
    fs::create_directories(elsewhere);
    for (const char* part : {"", "._"}) {
        fs::copy_file(Demo(std::string(part) + "Acme Industries"), elsewhere + "/" + part + "Zeta Works");
        fs::copy_file(Demo(std::string(part) + "Borealis Energy"), elsewhere + "/" + part + "Broken Works");
    }
    std::vector<uint8_t> cut = ReadBytes(Broken());
    cut.resize(10);
    WriteBytes(Broken(), cut);
    std::vector<KWNavRequest> picks;
    if (std::string(m.name) != "FileDialog")
        KWSetNavHook([&](const KWNavRequest& r, std::string*) {
            picks.push_back(r);
            return false;
        });
    std::vector<uint8_t> list;  // as the signal found it (Master Analysis saves it first)
    size_t alertsBefore = 0;
    bool signalled = false;
    std::vector<std::function<void()>> steps{
        Until([] { return AtRest() && FrontKind() == kindChart; }, "the chart of Zeta Works")};
    steps.insert(steps.end(), m.bringUp.begin(), m.bringUp.end());
    steps.push_back([&] {
        if (m.task && !g.progressWindowOpen) return WaitFor("the analysis's progress window");
        // Asked from now on, a question would find nobody there.
        KWSetMessageBoxHook([this](const std::string& text) {
            alerts.push_back(text);
            return int16_t(1);
        });
        alertsBefore = alerts.size();
        list = ReadBytes(Demo("A Tour List"));
        signalled = true;
        std::raise(SIGTERM);
    });
    steps.push_back(Until([] { return false; }, "the program to quit after SIGTERM"));
    const int status = Script(steps, 20, {Demo("A Tour List"), elsewhere + "/Zeta Works"});
    KWSetNavHook(nullptr);
    EXPECT_TRUE(signalled);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(alerts.size(), alertsBefore) << "asked: " << (alerts.empty() ? "" : alerts.back());
    EXPECT_TRUE(picks.empty()) << "a file was asked for after SIGTERM";
    EXPECT_EQ(ReadBytes(Demo("A Tour List")), list) << "the changed list was saved";
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(elsewhere)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"._Broken Works", "._Zeta Works", "Broken Works", "Zeta Works"}))
        << "nothing saved beside the documents";
    if (!m.task) return;
    std::string report;  // the statistics report of the run, which ends with the list's last entry
    for (const auto& e : fs::directory_iterator(appFolder + "/Demo Data"))
        if (e.path().filename().string().rfind("A Tour List Stats", 0) == 0) {
            const std::vector<uint8_t> b = ReadBytes(e.path().string());
            report.assign(b.begin(), b.end());
        }
    EXPECT_NE(report.find("Statistics Report"), std::string::npos);
    EXPECT_EQ(report.find("Zeta Works("), std::string::npos) << "the analysis went on to the list's end";
}

INSTANTIATE_TEST_SUITE_P(Loops, Terminate, ::testing::ValuesIn(kModals),
                         [](const auto& info) { return std::string(info.param.name); });
