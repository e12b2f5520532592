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

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "database/datafile.h"
#include "database/listwindow.h"
#include "foundation/resfile.h"
#include "platform/bigendian.h"
#include "platform/credentials.h"
#include "platform/messagebox.h"
#include "platform/pstring.h"
#include "records/barblock.h"
#include "records/menuitems.h"
#include "records/periodicity.h"
#include "records/securityrec.h"
#include "shell/settings/prefs.h"
#include "tests/feed/feed_fixture.h"
#include "tests/shell/simulator_account.h"
#include "tests/support/child_test.h"
#include "tests/support/qt_app.h"
#include "tests/support/update_done.h"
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

// A scratch folder for the runs: home, configuration and (private) runtime folders, and the
// program's application file beside a copy of the demo list and its intraday store.
std::string PrepareRoot() {
    char tmpl[] = "/tmp/orravel-nextday-XXXXXX";
    if (!mkdtemp(tmpl)) return "";
    const std::string root = tmpl;
    for (const char* d : {"home", "config", "runtime", "app"}) fs::create_directories(root + "/" + d);
    fs::permissions(root + "/runtime", fs::perms::owner_all);
    for (const char* n : {"Orravel.rsrc", "Demo Data", "Intraday1", "._Intraday1"})
        if (fs::exists(BuildDir() + "/bin/" + n))
            fs::copy(BuildDir() + "/bin/" + n, root + "/app/" + n, fs::copy_options::recursive);
    return root;
}

// The simulator as its own process on the list's data folder, on the runs' clock.
std::unique_ptr<feedtest::Simulator> StartDaySimulator(const std::string& root, const std::string& clock) {
    setenv("ORRAVEL_CLOCK", clock.c_str(), 1);
    const std::string passwordFile = root + "/simulator-password";
    std::ofstream(passwordFile) << simaccount::kPassword << "\n";
    auto sim = std::make_unique<feedtest::Simulator>(std::vector<std::string>{
        "--account", simaccount::kAccount, "--password-file", passwordFile, "--data", root + "/app/Demo Data"});
    unsetenv("ORRAVEL_CLOCK");
    return sim;
}

// Runs the child test `test` (a disabled test of this suite) as its own process on `root`'s
// folders: its home, configuration and runtime folders, the program's clock, the simulator's
// port, and ORRAVEL_NEXTDAY_ROOT and ORRAVEL_NEXTDAY_RUN for the child. "" when it passed, else
// what went wrong, naming its output file.
std::string RunChild(const std::string& root, const std::string& clock, uint16_t port, const std::string& test, int run,
                     int limitSeconds) {
    const std::string out = root + "/run" + std::to_string(run) + ".out";
    const pid_t pid = childtest::Spawn(
        test,
        childtest::Environment({"HOME=", "XDG_", "ORRAVEL_CLOCK=", "ORRAVEL_FEED_PORT=", "ORRAVEL_NEXTDAY"},
                               {{"HOME", root + "/home"},
                                {"XDG_CONFIG_HOME", root + "/config"},
                                {"XDG_RUNTIME_DIR", root + "/runtime"},
                                {"ORRAVEL_CLOCK", clock},
                                {"ORRAVEL_FEED_PORT", std::to_string(port)},
                                {"ORRAVEL_NEXTDAY_ROOT", root},
                                {"ORRAVEL_NEXTDAY_RUN", std::to_string(run)}}),
        out);
    const bool spawned = pid > 0;
    if (!spawned) return std::string("run ") + std::to_string(run) + " could not start";
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > limit) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return "run " + std::to_string(run) + " did not end within " + std::to_string(limitSeconds) + " s; see " +
                   out;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "run " + std::to_string(run) + " failed (" +
               ReadSeen(root + "/run" + std::to_string(run) + ".txt").failure + "); see " + out;
    return std::string();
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
        steps.push_back({[] { return g.quoteMonitorOn && g.feedConnected && StartsUpdateEnded(); }, nullptr});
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
    const std::string root = PrepareRoot();
    ASSERT_FALSE(root.empty());
    const std::string clock = "2026-12-21 10:30";  // a Monday, after the demo's newest stored day
    auto sim = StartDaySimulator(root, clock);
    ASSERT_NE(sim->port, 0);

    auto runChild = [&](int run) {
        return RunChild(root, clock, sim ? sim->port : 1, "NextDayRun.DISABLED_OneRun", run, run == 1 ? 240 : 150);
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

// ---- Studies on the live bar, over two days of live sessions ----
namespace {
// What a chart's studies hold at its newest bar (what its legend prints there) beside what
// their formulas give over the chart's bars, the live one included; "" when all agree.
// The newest day the chart's data file holds, 0 when it cannot be read.
int16_t NewestStoredDay(const KWWindowRec* c) {
    int16_t ref = 0;
    if (FSpOpenDF(&c->fileSpec, fsRdPerm, &ref) != noErr) return 0;
    uint8_t rec[kDataRecordSize];
    int16_t day = 0;
    if (ReadDataRecord(ref, 0, rec) == noErr) {
        const int count = GetI16BE(rec + kDHBarCount);
        if (count >= 1 && ReadDataRecord(ref, count, rec) == noErr) day = int16_t(GetI16BE(rec + kBRDate));
    }
    (void)FSClose(ref);
    return day;
}

std::string NewestBarAgainstFormulas(const KWWindowRec* c) {
    const BarBlock* b = c->bars;
    const int n = c->lastBar;
    std::string wrong;
    auto compare = [&](const std::string& what, const StudyRec* s, int line, double want) {
        const float got = s->series[line] ? s->series[line][n] : 0.0f;
        if (std::fabs(got - want) > 1e-3 * std::max(1.0, std::fabs(want)))
            wrong += what + "=" + std::to_string(got) + " where the formula gives " + std::to_string(want) + "; ";
    };
    if (const StudyRec* s = c->overStudies[overMovingAverages]) {
        const int16_t* p = c->studyParams;
        if (p[slotAverageType] != 1 || p[slotAverageType2] != 1 || p[slotAverageType3] != 1 || p[slotAverageField] != 1)
            wrong += "the averages are not the shipped simple averages of the close; ";
        for (int j = 0; j < 3; ++j) {
            const int period = int(s->params[j]);
            if (!s->lineOn[j] || period < 1 || period > n) continue;
            double sum = 0;
            for (int i = n - period + 1; i <= n; ++i) sum += b->close[i];
            compare("SMA(" + std::to_string(period) + ")", s, j, sum / period);
        }
    }
    if (const StudyRec* s = c->overStudies[overDonchian]) {
        const int period = int(s->params[0]) < 2 ? 20 : int(s->params[0]);
        double high = 0, low = 100000;
        for (int i = std::max(n - period + 1, 1); i <= n; ++i) high = std::max<double>(high, b->high[i]);
        for (int i = std::max(n - period + 1, 1); i <= n; ++i) low = std::min<double>(low, b->low[i]);
        compare("Donchian high", s, 0, high);
        compare("Donchian low", s, 1, low);
        compare("Donchian middle", s, 2, (high + low) / 2);
    }
    if (const StudyRec* s = c->underStudies[underROC]) {
        const int period = int(s->params[0]);
        if (n - period >= 1 && b->close[n - period] != 0)
            compare("ROC(" + std::to_string(period) + ")", s, 0, 100.0 * b->close[n] / b->close[n - period]);
    }
    return wrong;
}

bool IsChartOf(WindowRef w, const char* name) {
    const KWWindowRec* c = w ? GetKWWindowPtr(w) : nullptr;
    return c && c->windowKind == kindChart && c->bars &&
           std::string(reinterpret_cast<const char*>(c->fileSpec.name + 1), c->fileSpec.name[0]) == name;
}

bool HasAverages(const KWWindowRec* c) { return c->overStudies[overMovingAverages] != nullptr; }
bool HasROC(const KWWindowRec* c) { return c->underStudies[underROC] != nullptr; }
bool HasDonchian(const KWWindowRec* c) { return c->overStudies[overDonchian] != nullptr; }
struct Study {
    const char* item;  // of the Analysis menu
    bool (*present)(const KWWindowRec*);
};

// A chart followed through the session: its window, its studies, and its newest bar when last
// checked.
struct Followed {
    std::string what;
    std::vector<Study> studies;
    WindowRef window = nullptr;
    int16_t lastBar = 0;
    int32_t volume = -1;
    float close = 0;
    KWWindowRec* Chart() const { return window && IsWindowVisible(window) ? GetKWWindowPtr(window) : nullptr; }
    // The chart holds a bar of today and has been rendered since its bars last changed (every
    // change drops the picture), and the bar took a trade since the last check.
    bool Ready() const {
        const KWWindowRec* c = Chart();
        if (!c || !c->bars || c->lastBar < 1 || c->bars->date[c->lastBar] != g.tradingDay || !c->picture) return false;
        return c->lastBar != lastBar || c->bars->volume[c->lastBar] != volume || c->bars->close[c->lastBar] != close;
    }
    void Check(const char* when, RunSeen* seen) {
        KWWindowRec* c = Chart();
        lastBar = c->lastBar, volume = c->bars->volume[c->lastBar], close = c->bars->close[c->lastBar];
        std::string wrong;
        for (const Study& s : studies)
            if (!s.present(c)) wrong += std::string("no ") + s.item + "; ";
        // A daily chart open across the start holds the days the history update stored since,
        // so its studies run over them.
        if (c->periodicity == periodDaily) {
            const int16_t stored = NewestStoredDay(c);
            bool held = false;
            for (int i = 1; i <= c->lastBar; ++i) held = held || c->bars->date[i] == stored;
            if (!held) wrong += "the stored day " + std::to_string(stored) + " is not among the chart's bars; ";
        }
        wrong += NewestBarAgainstFormulas(c);
        EXPECT_EQ(wrong, "") << what << ", " << when;
        if (!wrong.empty()) {
            seen->failure += what + ", " + when + ": " + wrong;
            g.quitRequested = 1;  // the run ends at its first wrong figure
        }
        seen->studies += what + " " + when + " (periodicity " + std::to_string(c->periodicity) + ", bar " +
                         std::to_string(lastBar) + " close " + std::to_string(close) + ") " +
                         (wrong.empty() ? "right" : "WRONG") + "; ";
    }
    // The steps that switch on the studies the chart lacks, one menu choice at a time.
    std::vector<Awaited> SwitchOn() {
        std::vector<Awaited> steps;
        for (const Study& s : studies) {
            steps.push_back({[this] { return Chart() && FrontWindow() == window; },
                             [this, s] {
                                 if (!s.present(Chart())) EXPECT_TRUE(SessionRun::Choose("Analysis", s.item)) << s.item;
                             }});
            steps.push_back({[this, s] { return Chart() && s.present(Chart()); }, nullptr});
        }
        return steps;
    }
    // The chart of `name` opened from its row of the main list (made weekly with Charts > Bars
    // when `barsItem` says so), with its studies.
    std::vector<Awaited> Open(const char* name, int16_t barsItem = 0) {
        std::vector<Awaited> steps = {
            {nullptr,
             [name] {
                 SelectRow(name);
                 SessionRun::Key(Qt::Key_Return);
             }},
            {[name] { return SessionRun::AtRest() && IsChartOf(FrontWindow(), name); },
             [barsItem] {
                 if (barsItem) HandleMenuChoice((int32_t(kBarsMenuID) << 16) | barsItem);
             }},
            {[name, barsItem] {
                 return SessionRun::AtRest() && IsChartOf(FrontWindow(), name) &&
                        (barsItem != kChartWeeklyItem || SessionRun::Front()->periodicity == periodWeekly);
             },
             [this] { window = FrontWindow(); }},
        };
        for (Awaited& a : SwitchOn()) steps.push_back(std::move(a));
        return steps;
    }
    // Waits for the bar's next rendered change, then checks it.
    Awaited CheckedWhen(const char* when, RunSeen* seen) {
        return {[this] { return Ready(); }, [this, when, seen] { Check(when, seen); }};
    }
};
}  // namespace

// A child run: ORRAVEL_NEXTDAY_RUN 1 is Tuesday's session, 2 Wednesday's.
TEST(LiveBarRun, DISABLED_OneDay) {
    const std::string root = EnvText("ORRAVEL_NEXTDAY_ROOT");
    const int run = std::atoi(EnvText("ORRAVEL_NEXTDAY_RUN").c_str());
    ASSERT_FALSE(root.empty());
    RunSeen seen;
    const std::vector<Study> dailyStudies = {{"Moving Averages", HasAverages}, {"Rate of Change", HasROC}};
    Followed daily{"Borealis Energy's daily chart opened before the start", dailyStudies},
        weekly{"Cobalt Systems' weekly chart opened before the start", dailyStudies},
        during{"Cobalt Systems' daily chart opened during the session", dailyStudies},
        five{"Acme Industries' five-minute chart opened during the session",
             {{"Moving Averages", HasAverages}, {"Donchian Channels", HasDonchian}}};
    std::vector<Awaited> steps = {{nullptr, [] {
                                       Str255 account, password;
                                       SetPString(account, simaccount::kAccount);
                                       SetPString(password, simaccount::kPassword);
                                       ASSERT_EQ(SaveAnyString(g.prefsResFile, 1000, account), noErr);
                                       ASSERT_EQ(KWSetPassword(account, password), noErr);
                                       std::strcpy(g.serverHostName, "127.0.0.1");
                                   }}};
    auto add = [&](std::vector<Awaited> more) {
        for (Awaited& a : more) steps.push_back(std::move(a));
    };
    add(daily.Open("Borealis Energy"));
    if (run == 2) add(weekly.Open("Cobalt Systems", kChartWeeklyItem));
    add({{nullptr, [] { EXPECT_TRUE(SessionRun::Choose("Live", "Start Live Quotes")); }},
         {[] { return g.quoteMonitorOn && g.feedConnected && StartsUpdateEnded(); }, nullptr}});
    for (Followed* f : run == 1 ? std::vector<Followed*>{&daily} : std::vector<Followed*>{&daily, &weekly})
        add({f->CheckedWhen("on the live bar", &seen), f->CheckedWhen("after more trades", &seen)});
    if (run == 1) {
        add(during.Open("Cobalt Systems"));
        add({during.CheckedWhen("as opened", &seen), during.CheckedWhen("after more trades", &seen)});
        add({{nullptr,
              [] {
                  SelectRow("Acme Industries");
                  SessionRun::Key(Qt::Key_F1);
              }},
             {[] { return ChartInFront(5); }, [&five] { five.window = FrontWindow(); }}});
        add(five.SwitchOn());
        add({five.CheckedWhen("as opened", &seen), five.CheckedWhen("after more trades", &seen)});
    }
    add({{nullptr, [] { EXPECT_TRUE(SessionRun::Choose("File", "Quit")); }}});
    RunProgram(root + "/app", std::move(steps), 60, &seen);
    WriteSeen(root + "/run" + std::to_string(run) + ".txt", seen);
    EXPECT_EQ(seen.failure, "");
}

// Two days of live sessions on the shipped settings, each the program and the simulator in
// processes of their own on one clock: a daily chart with moving averages and the rate of
// change opened before the start (Tuesday and Wednesday), a weekly one (Wednesday), a daily and
// a five-minute chart opened during the session (Tuesday). Each study's value on the live bar,
// as the bar first comes and after more trades, is its formula over the chart's bars with the
// live one.
TEST(NextDay, TheStudiesOnTheLiveBarAreTheirFormulasOverTheBarsWithIt) {
    const std::string root = PrepareRoot();
    ASSERT_FALSE(root.empty());
    const char* days[] = {"2026-12-22 10:30", "2026-12-23 10:30"};  // a Tuesday and a Wednesday
    for (int run = 1; run <= 2; ++run) {
        auto sim = StartDaySimulator(root, days[run - 1]);
        ASSERT_NE(sim->port, 0);
        EXPECT_EQ(RunChild(root, days[run - 1], sim->port, "LiveBarRun.DISABLED_OneDay", run, 140), "")
            << "on " << days[run - 1];
        std::printf("%s: %s\n", days[run - 1], ReadSeen(root + "/run" + std::to_string(run) + ".txt").studies.c_str());
    }
    if (!HasFailure() && EnvText("ORRAVEL_NEXTDAY_KEEP").empty()) fs::remove_all(root);
}
