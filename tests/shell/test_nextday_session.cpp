// What a trader finds on coming back to the program: the minutes the last session stored chart
// at once, without a new session; a chart closed with its studies opens again with them, also
// after Master Analysis has closed every window, while another security's chart still opens
// with the default template's studies; and the two together across a live session, a quit and
// a start again, each run the program in a process of its own.
#include "records/studyrec.h"  // before Qt, whose keywords clash with record field names
#include "tests/shell/session_fixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "database/listwindow.h"
#include "foundation/resfile.h"
#include "platform/credentials.h"
#include "platform/messagebox.h"
#include "platform/pstring.h"
#include "records/securityrec.h"
#include "shell/settings/prefs.h"
#include "tests/feed/feed_fixture.h"
#include "tests/shell/simulator_account.h"
#include "tests/support/qt_app.h"
#include "ui/windows.h"

namespace {
// The front chart's studies, as "p<kind>" for panes and "o<kind>" for overlays.
std::string Studies(const KWWindowRec* c) {
    std::string s;
    for (int k = 1; k < kPaneSlots; ++k)
        if (c->underStudies[k]) s += "p" + std::to_string(k) + " ";
    for (int k = 0; k < kPaneSlots; ++k)
        if (c->overStudies[k]) s += "o" + std::to_string(k) + " ";
    return s;
}

int16_t RowNamed(const char* name) {
    ListBlock* b = MainListBlock();
    for (int16_t r = 1; b && r <= b->entryCount; ++r)
        if (std::string(reinterpret_cast<const char*>(b->entries[r].name + 1), b->entries[r].name[0]) == name) return r;
    return 0;
}
}  // namespace

// Steps that each wait for their condition: a step runs its action once the condition holds
// and the steps after it wait for theirs; the run ends when the last has run or time is up.
struct Awaited {
    std::function<bool()> ready;
    std::function<void()> action;
};
std::vector<std::function<void()>> AwaitEach(std::vector<Awaited> list, int turns) {
    auto at = std::make_shared<size_t>(0);
    auto all = std::make_shared<std::vector<Awaited>>(std::move(list));
    std::vector<std::function<void()>> steps;
    for (int i = 0; i < turns; ++i)
        steps.push_back([at, all] {
            if (*at >= all->size()) return SessionRun::EndScript();
            Awaited& a = (*all)[*at];
            if (a.ready && !a.ready()) return;
            ++*at;
            a.action();
        });
    return steps;
}

TEST_F(SessionRun, AChartOpensAgainWithTheStudiesItClosedWith) {
    int16_t cobalt = 0, acme = 0;
    std::string template_, chosen, reopened, afterMaster, other;
    auto frontStudies = [] { return FrontKind() == kindChart ? Studies(Front()) : std::string("no chart"); };
    auto chart = [] { return FrontKind() == kindChart; };
    auto noChart = [] { return FrontKind() != kindChart; };
    auto openRow = [](const int16_t* row) {
        return [row] {
            SelectWindow(g.mainWindow);
            OpenRowChart(*row);
        };
    };
    bool reportShown = false;
    std::vector<std::function<void()>> steps = AwaitEach(
        {
            {nullptr,
             [&] {
                 cobalt = RowNamed("Cobalt Systems");
                 acme = RowNamed("Acme Industries");
                 ASSERT_GT(cobalt, 0);
                 ASSERT_GT(acme, 0);
                 OpenRowChart(cobalt);
             }},
            {chart,
             [&] {
                 template_ = frontStudies();
                 // Eight studies switched from the Analysis menu, panes and overlays.
                 for (const char* item : {"RSI", "MACD", "CCI", "Bull and Bear", "Moving Averages", "Keltner Channels",
                                          "Parabolics", "Cycles"})
                     EXPECT_TRUE(Choose("Analysis", item)) << item;
             }},
            {[&] { return chart() && frontStudies() != template_; },
             [&] {
                 chosen = frontStudies();
                 EXPECT_TRUE(Choose("File", "Close"));
             }},
            {noChart, openRow(&cobalt)},
            {chart,
             [&] {
                 reopened = frontStudies();
                 EXPECT_TRUE(Choose("Special", "Master Analysis"));
             }},
            {[] { return FrontKind() == kindReportViewer; },
             [&] {
                 reportShown = true;
                 openRow (&cobalt)();
             }},
            {chart,
             [&] {
                 afterMaster = frontStudies();
                 openRow (&acme)();
             }},
            {[&] { return chart() && Front()->fileSpec.name[1] == 'A'; }, [&] { other = frontStudies(); }},
        },
        200);
    ASSERT_EQ(Script(steps, 150), 0);
    ASSERT_FALSE(chosen.empty()) << "the Analysis menu changed no study";
    EXPECT_EQ(reopened, chosen) << "closed and opened again";
    EXPECT_TRUE(reportShown) << "Master Analysis showed its report";
    EXPECT_EQ(afterMaster, chosen) << "after Master Analysis closed the windows";
    EXPECT_EQ(other, template_) << "another security's chart opens with the default studies";
}

// The store a session leaves beside its list (the demo's prepared week of minutes): after a
// start, F1 opens the five-minute chart of the selected security on those days, and the
// One-Minute chart its minutes, with no session started.
TEST_F(SessionRun, TheMinutesTheLastSessionStoredChartAtStart) {
    namespace fs = std::filesystem;
    for (const char* f : {"Intraday1", "._Intraday1"})
        if (!fs::exists(appFolder + "/Demo Data/" + f))
            fs::copy_file(BuildDir() + "/bin/" + f, appFolder + "/Demo Data/" + f);
    int16_t acme = 0;
    int16_t fiveBars = 0, oneBars = 0, firstDay = 0, lastDay = 0, fivePeriod = 0;
    std::vector<std::function<void()>> steps = AwaitEach(
        {
            {nullptr,
             [&] {
                 acme = RowNamed("Acme Industries");
                 ASSERT_GT(acme, 0);
                 ASSERT_EQ(g.quoteMonitorOn, 0);
                 MainListBlock()->currentRow = acme;
                 Key(Qt::Key_F1);
             }},
            {[] { return FrontKind() == kindChart; },
             [&] {
                 const KWWindowRec* c = Front();
                 fivePeriod = c->periodicity;
                 fiveBars = c->lastBar;
                 if (c->lastBar >= 1) firstDay = c->bars->date[1], lastDay = c->bars->date[c->lastBar];
                 Grab(FrontWindow(), "nextday_f1_chart.png");
                 EXPECT_TRUE(Choose("File", "Close"));
             }},
            {[] { return FrontWindow() == g.mainWindow; },
             [&] {
                 MainListBlock()->currentRow = acme;
                 EXPECT_TRUE(Choose("Charts", "One-Minute Chart"));
             }},
            {[] { return FrontKind() == kindChart; }, [&] { oneBars = Front()->lastBar; }},
        },
        100);
    ASSERT_EQ(Script(steps, 150), 0);
    EXPECT_TRUE(alerts.empty()) << alerts.front();
    EXPECT_EQ(fivePeriod, 5) << "F1 opened the five-minute chart";
    EXPECT_GE(fiveBars, 5 * 390 / 5 - 2) << "the five stored sessions in five-minute bars";
    EXPECT_GT(lastDay, firstDay) << "bars of more than one stored day";
    EXPECT_GE(oneBars, 1000) << "the One-Minute chart of the stored minutes";
}

// ---- The next day, as two runs of the program: a live session, a quit, a start again ----
//
// Each run is the whole program in a child process of this suite (the parent only prepares
// the folders, starts the simulator as its own process and reads what the runs wrote), so
// nothing of the first run's memory reaches the second.
namespace {
namespace fs = std::filesystem;

std::string EnvText(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// What a run saw, written for the parent as "key value" lines.
struct RunSeen {
    int bars = -1, firstDay = 0, lastDay = 0;
    std::string studies;
    std::string failure;  // the first step that did not come in time
};
void WriteSeen(const std::string& path, const RunSeen& s) {
    std::ofstream out(path);
    out << "bars " << s.bars << "\nfirst " << s.firstDay << "\nlast " << s.lastDay << "\nstudies " << s.studies
        << "\nfailure " << s.failure << "\n";
}
RunSeen ReadSeen(const std::string& path) {
    RunSeen s;
    std::ifstream in(path);
    std::string key;
    while (in >> key) {
        std::string rest;
        std::getline(in, rest);
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        if (key == "bars") s.bars = std::stoi(rest);
        else if (key == "first") s.firstDay = std::stoi(rest);
        else if (key == "last") s.lastDay = std::stoi(rest);
        else if (key == "studies") s.studies = rest;
        else if (key == "failure") s.failure = rest;
    }
    return s;
}

// One run of the program in this (child) process: `steps` waited for in turn, each up to
// `seconds` after the one before it (one that does not come is noted and passed over), the
// program's quit the last of them.
void RunProgram(const std::string& app, std::vector<Awaited> steps, int seconds, RunSeen* seen) {
    KWTestApp();
    KWCredentialsUseMemory();
    SetApplicationFolder(app.c_str());
    KWSetMessageBoxHook([](const std::string& text) {
        std::fprintf(stderr, "alert: %s\n", text.c_str());
        return int16_t(1);
    });
    auto list = std::make_shared<std::vector<Awaited>>(std::move(steps));
    auto at = std::make_shared<size_t>(0);
    auto due = std::make_shared<std::chrono::steady_clock::time_point>();
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [=] {
        if (*at >= list->size() || g.quitRequested) return;
        const auto now = std::chrono::steady_clock::now();
        if (now > *due) {
            seen->failure +=
                "step " + std::to_string(*at + 1) + " did not come within " + std::to_string(seconds) + " s; ";
            if (++*at == list->size()) g.quitRequested = 1;  // not even the quit came
            *due = now + std::chrono::seconds(seconds);
            return;
        }
        Awaited& a = (*list)[*at];
        if (a.ready && !a.ready()) return;
        ++*at;
        *due = now + std::chrono::seconds(seconds);
        if (a.action) a.action();
    });
    KWSetFirstIdleHook([&driver, due, seconds] {
        *due = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        driver.start(100);
    });
    KWLaunchOptions options;
    options.answerStartup = true;
    EXPECT_EQ(KWRunSession(app + "/Orravel.rsrc", options), 0);
    driver.stop();
    KWSetFirstIdleHook(nullptr);
    KWSetMessageBoxHook(nullptr);
}

KWWindowRec* Front() { return SessionRun::Front(); }
bool ChartInFront(int16_t minutes) {
    return SessionRun::FrontKind() == kindChart && (minutes == 0 || Front()->minutesPerBar == minutes);
}
void NoteFiveMinuteChart(RunSeen* seen) {
    const KWWindowRec* c = Front();
    seen->bars = c->lastBar;
    if (c->lastBar >= 1) seen->firstDay = c->bars->date[1], seen->lastDay = c->bars->date[c->lastBar];
}
void SelectRow(const char* name) {
    SelectWindow(g.mainWindow);
    MainListBlock()->currentRow = RowNamed(name);
}
}  // namespace

// A child run: ORRAVEL_NEXTDAY_RUN 1 is the live session, 2 the start after it.
TEST(NextDayRun, DISABLED_OneRun) {
    const std::string root = EnvText("ORRAVEL_NEXTDAY_ROOT");
    const int run = std::atoi(EnvText("ORRAVEL_NEXTDAY_RUN").c_str());
    ASSERT_FALSE(root.empty());
    RunSeen seen;
    std::vector<Awaited> steps;
    if (run == 1) {
        steps.push_back({nullptr, [] {
                             // The account and server as a user typed them once in Live > Server
                             // Settings and Server Name; the password kept by the credential store.
                             Str255 account, password;
                             SetPString(account, simaccount::kAccount);
                             SetPString(password, simaccount::kPassword);
                             ASSERT_EQ(SaveAnyString(g.prefsResFile, 1000, account), noErr);
                             ASSERT_EQ(KWSetPassword(account, password), noErr);
                             std::strcpy(g.serverHostName, "127.0.0.1");
                             EXPECT_TRUE(SessionRun::Choose("Live", "Start Live Quotes"));
                         }});
        steps.push_back({[] {
                             return g.quoteMonitorOn && g.feedConnected && g.updateIndex >= g.quoteSlotCount &&
                                    g.pendingRequestType == 0;
                         },
                         nullptr});
    } else {
        steps.push_back({nullptr, [] { EXPECT_EQ(g.quoteMonitorOn, 0); }});
    }
    // Both runs: F1 on Acme, the chart noted and closed; Cobalt's chart opened (the live run
    // switches RSI on it), its studies noted, closed; the quit.
    const std::vector<Awaited> charts = {
        {nullptr,
         [] {
             SelectRow("Acme Industries");
             SessionRun::Key(Qt::Key_F1);
         }},
        {[] { return ChartInFront(5); },
         [&] {
             NoteFiveMinuteChart(&seen);
             EXPECT_TRUE(SessionRun::Choose("File", "Close"));
         }},
        {[] { return FrontWindow() == g.mainWindow; },
         [] {
             SelectRow("Cobalt Systems");
             SessionRun::Key(Qt::Key_Return);
         }},
        {[] { return ChartInFront(0); },
         [run] {
             if (run == 1) EXPECT_TRUE(SessionRun::Choose("Analysis", "RSI"));
         }},
        {[] { return ChartInFront(0) && Front()->underStudies[underRSI]; },
         [&] {
             seen.studies = Studies(Front());
             EXPECT_TRUE(SessionRun::Choose("File", "Close"));
         }},
        {[] { return FrontWindow() == g.mainWindow; }, [] { EXPECT_TRUE(SessionRun::Choose("File", "Quit")); }},
    };
    steps.insert(steps.end(), charts.begin(), charts.end());
    RunProgram(root + "/app", std::move(steps), run == 1 ? 120 : 20, &seen);
    WriteSeen(root + "/run" + std::to_string(run) + ".txt", seen);
    EXPECT_EQ(seen.failure, "");
}

// A live session on a weekday, on the settings the program ships with, quit; the program
// started again on the same list, with no session: F1 opens the five-minute chart of the
// minutes the session stored, and the chart closed with RSI opens again with it.
TEST(NextDay, AQuitAfterALiveSessionKeepsTheMinutesChartAndTheStudies) {
    char tmpl[] = "/tmp/orravel-nextday-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string root = tmpl;
    for (const char* d : {"home", "config", "runtime", "app"}) fs::create_directories(root + "/" + d);
    fs::permissions(root + "/runtime", fs::perms::owner_all);
    for (const char* n : {"Orravel.rsrc", "Demo Data", "Intraday1", "._Intraday1"})
        if (fs::exists(BuildDir() + "/bin/" + n))
            fs::copy(BuildDir() + "/bin/" + n, root + "/app/" + n, fs::copy_options::recursive);
    const std::string clock = "2026-12-21 10:30";  // a Monday, after the demo's newest stored day
    setenv("ORRAVEL_CLOCK", clock.c_str(), 1);
    const std::string passwordFile = root + "/simulator-password";
    std::ofstream(passwordFile) << simaccount::kPassword << "\n";
    auto sim = std::make_unique<feedtest::Simulator>(std::vector<std::string>{
        "--account", simaccount::kAccount, "--password-file", passwordFile, "--data", root + "/app/Demo Data"});
    unsetenv("ORRAVEL_CLOCK");
    ASSERT_NE(sim->port, 0);

    auto runChild = [&](int run) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string v = *e;
            if (v.rfind("HOME=", 0) && v.rfind("XDG_", 0) && v.rfind("ORRAVEL_CLOCK=", 0) &&
                v.rfind("ORRAVEL_FEED_PORT=", 0) && v.rfind("ORRAVEL_NEXTDAY", 0))
                env.push_back(v);
        }
        for (const auto& [k, v] : std::vector<std::pair<std::string, std::string>>{
                 {"HOME", root + "/home"},
                 {"XDG_CONFIG_HOME", root + "/config"},
                 {"XDG_RUNTIME_DIR", root + "/runtime"},
                 {"ORRAVEL_CLOCK", clock},
                 {"ORRAVEL_FEED_PORT", std::to_string(sim ? sim->port : 1)},
                 {"ORRAVEL_NEXTDAY_ROOT", root},
                 {"ORRAVEL_NEXTDAY_RUN", std::to_string(run)}})
            env.push_back(k + "=" + v);
        std::vector<char*> envp;
        for (std::string& v : env) envp.push_back(v.data());
        envp.push_back(nullptr);
        std::string self = fs::read_symlink("/proc/self/exe");
        std::string filter = "--gtest_filter=NextDayRun.DISABLED_OneRun", disabled = "--gtest_also_run_disabled_tests";
        char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
        const std::string out = root + "/run" + std::to_string(run) + ".out";
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        pid_t pid = -1;
        const bool spawned = posix_spawn(&pid, self.c_str(), &fa, nullptr, argv, envp.data()) == 0;
        posix_spawn_file_actions_destroy(&fa);
        if (!spawned) return std::string("run ") + std::to_string(run) + " could not start";
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(run == 1 ? 240 : 150);
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) != pid) {
            if (std::chrono::steady_clock::now() > limit) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                return "run " + std::to_string(run) + " did not end; see " + out;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return "run " + std::to_string(run) + " failed (" +
                   ReadSeen(root + "/run" + std::to_string(run) + ".txt").failure + "); see " + out;
        return std::string();
    };
    ASSERT_EQ(runChild(1), "");
    sim.reset();  // the next day starts without a server
    ASSERT_EQ(runChild(2), "");
    const RunSeen live = ReadSeen(root + "/run1.txt"), next = ReadSeen(root + "/run2.txt");
    std::printf(
        "live session: %d five-minute bars, days %d..%d, studies %s\nnext start: %d bars, days %d..%d, studies %s\n",
        live.bars, live.firstDay, live.lastDay, live.studies.c_str(), next.bars, next.firstDay, next.lastDay,
        next.studies.c_str());
    ASSERT_GE(live.bars, 1) << "no five-minute chart in the live session";
    EXPECT_GT(live.lastDay, live.firstDay) << "the live chart showed one day";
    EXPECT_GE(next.bars, live.bars - 1) << "the stored minutes' chart after the start";
    EXPECT_LE(next.bars, live.bars + 1);
    EXPECT_EQ(next.firstDay, live.firstDay);
    EXPECT_EQ(next.lastDay, live.lastDay);
    EXPECT_NE(live.studies.find("p2 "), std::string::npos) << live.studies;
    EXPECT_EQ(next.studies, live.studies) << "the chart closed with RSI";
    if (!HasFailure() && EnvText("ORRAVEL_NEXTDAY_KEEP").empty()) fs::remove_all(root);
}
