// A user's live session with the whole program run in this process (its start-up, its main loop,
// its menus and dialogs), against the built simulator as its own process: stages run one after
// another on a timer while the program's loops run, each until it is done or its time is up.
// The clock of the program and of every simulator started is one clock: the text
// ORRAVEL_CLOCK takes, moved on by the real time since the first process of the run started.
#pragma once

#include <gtest/gtest.h>

#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "database/listwindow.h"
#include "feed/idstore.h"
#include "platform/alerts.h"
#include "platform/appevents.h"
#include "platform/credentials.h"
#include "platform/dialogs.h"
#include "platform/windows.h"
#include "platform/windowwidget.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "shell/settings/prefs.h"
#include "shell/start/mainloop.h"
#include "shell/start/startup.h"
#include "tests/feed/feed_fixture.h"
#include "tests/shell/session_fixture.h"
#include "tests/shell/simulator_account.h"
#include "tests/support/dialog_steps.h"
#include "tests/support/clock_text.h"
#include "tests/support/qt_app.h"
#include "tests/support/update_done.h"
#include "ui/errors.h"

namespace liverun {
using Clock = std::chrono::steady_clock;

struct Stage {
    std::string what;            // said when the stage's time runs out
    std::function<bool()> step;  // run every 20 ms until it answers true
    int ms = 60000;
    std::function<std::string()> why = nullptr;  // when given, what was still missing when the time ran out
};

// Runs the program on its application file; the stages start at the first idle turn. The run
// ends after the last stage (the program is asked to quit if a stage did not), or at the first
// stage whose time ran out, which fails the test.
inline int RunStages(const std::string& appFile, std::vector<Stage> stages) {
    struct State {
        std::vector<Stage> stages;
        size_t at = 0;
        Clock::time_point since;
        bool busy = false;
    };
    auto s = std::make_shared<State>();
    s->stages = std::move(stages);
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [s, &timer] {
        if (s->busy) return;
        s->busy = true;
        while (s->at < s->stages.size()) {
            Stage& st = s->stages[s->at];
            if (st.step()) {
                ++s->at;
                s->since = Clock::now();
                break;  // the next stage gets its first turn after the loop has run
            }
            if (Clock::now() - s->since > std::chrono::milliseconds(st.ms)) {
                ADD_FAILURE() << "waited " << st.ms << " ms for: " << st.what << (st.why ? "; " + st.why() : "");
                s->at = s->stages.size();
            }
            break;
        }
        if (s->at >= s->stages.size() || ::testing::Test::HasFatalFailure()) {
            timer.stop();
            g.quitRequested = 1;
        }
        s->busy = false;
    });
    KWSetFirstIdleHook([s, &timer] {
        s->since = Clock::now();
        timer.start();
    });
    KWLaunchOptions options;
    options.answerStartup = true;
    const int status = KWRunSession(appFile, options);
    KWSetFirstIdleHook(nullptr);
    timer.stop();
    return status;
}

using clocktext::ClockNow;
using clocktext::WallMs;

// The simulator as the README starts it: the account and a password file, five headlines.
// `extra` are more of its options (faults, a record file).
inline std::unique_ptr<feedtest::Simulator> StartSimulator(const std::string& folder, uint16_t port,
                                                           std::vector<std::string> extra = {}) {
    const std::string file = folder + "/simulator-password";
    std::ofstream(file) << simaccount::kPassword << "\n";
    std::vector<std::string> args{"--account", simaccount::kAccount, "--password-file", file, "--headlines", "5",
                                  "--port",    std::to_string(port)};
    args.insert(args.end(), extra.begin(), extra.end());
    return std::make_unique<feedtest::Simulator>(args);
}

inline std::string Title(WindowRef w) {
    Str255 t;
    if (!w) return "";
    GetWTitle(w, t);
    return simaccount::PString(t);
}
inline bool DialogInFront(const char* title) {
    return FrontWindow() && KWIsDialog(FrontWindow()) && Title(FrontWindow()) == title;
}
inline bool Choose(const char* menu, const char* item) { return SessionRun::Choose(menu, item); }
inline bool DialogUp() { return FrontWindow() && KWIsDialog(FrontWindow()); }

// The stages of the README's live steps 3 and 4: Live > Server Name… "127.0.0.1", OK;
// Live > Server Settings… with the account and password, the session times kept, OK.
inline std::vector<Stage> ServerStages() {
    return {
        {"Live > Server Name…", [] { return Choose("Live", "Server Name…"); }},
        {"the server name dialog",
         [] {
             WindowRef d = FrontWindow();
             if (!DialogUp()) return false;
             dialogsteps::PutField(d, 4, "127.0.0.1");
             dialogsteps::ClickItem(d, 4);  // the field edited
             dialogsteps::ClickItem(d, 1);
             return true;
         }},
        {"the server name dialog to close", [] { return !DialogUp(); }},
        {"Live > Server Settings…", [] { return Choose("Live", "Server Settings…"); }},
        {"the server settings dialog",
         [] {
             WindowRef d = FrontWindow();
             if (!DialogUp()) return false;
             dialogsteps::PutField(d, 4, simaccount::kAccount);
             dialogsteps::PutField(d, 5, simaccount::kPassword);
             dialogsteps::ClickItem(d, 4);
             dialogsteps::ClickItem(d, 1);
             return true;
         }},
        {"the server settings dialog to close", [] { return !DialogUp(); }},
    };
}

// Live > Start Live Quotes, its questions answered as a user does (the password typed when
// the run has none, Resume for the day's interrupted store), until the list is live. The
// questions of the update asked are counted. Against a server that drops the link, `linkStays`
// false waits for the live list alone.
inline int gUpdateQuestions = 0;
inline std::vector<Stage> StartStages(bool linkStays = true) {
    auto answered = std::make_shared<WindowRef>(nullptr);  // the question answered, until it goes
    return {
        {"Live > Start Live Quotes", [] { return Choose("Live", "Start Live Quotes"); }},
        {"the live list",
         [answered, linkStays] {
             WindowRef d = FrontWindow();
             if (DialogUp() && d != *answered) {
                 if (DialogInFront("Password")) {
                     dialogsteps::PutField(d, 4, simaccount::kPassword);
                     dialogsteps::ClickItem(d, 1);
                     *answered = d;
                 } else if (DialogInFront("Intraday Update")) {
                     ++gUpdateQuestions;
                     dialogsteps::ClickItem(d, 1);  // Resume, the default button
                     *answered = d;
                 }
             }
             return g.quoteMonitorOn == 1 && (g.feedConnected || !linkStays) && !DialogUp();
         },
         30000},
    };
}

// Where the update stands, for a failure's message.
inline std::string UpdateState() {
    const RebuildBlock* rebuild = GetRebuildBlock(false);
    return "update at slot " + std::to_string(g.updateIndex) + " of " + std::to_string(g.quoteSlotCount) +
           ", request type " + std::to_string(g.pendingRequestType) + " pending, rebuild bound to slot " +
           std::to_string(rebuild ? rebuild->slot : 0) + ", link " + (g.feedConnected ? "up" : "down") +
           (HasHeldErrors() ? ", an error alert held back in the background" : "");
}

// A scratch root for runs of the program in children of this test program: its home, config,
// runtime and tmp folders, and an app folder with a copy of the demo list and the application
// file. Empty when it cannot be made.
inline std::string ScratchProgramRoot(const std::string& prefix) {
    namespace fs = std::filesystem;
    std::string path = "/tmp/" + prefix + "-XXXXXX";
    if (!mkdtemp(path.data())) return std::string();
    for (const char* d : {"home", "config", "runtime", "tmp", "app"}) fs::create_directories(path + "/" + d);
    fs::permissions(path + "/runtime", fs::perms::owner_all);
    fs::copy(BuildDir() + "/bin/Demo Data", path + "/app/Demo Data", fs::copy_options::recursive);
    fs::copy_file(CompiledAppResources(), path + "/app/Orravel.rsrc");
    return path;
}

// A child's run of the program on the application folder app: the test application, passwords
// kept in memory, every alert answered at once and its text kept in *alerts.
inline void BeginChildRun(const std::string& app, std::vector<std::string>* alerts) {
    KWTestApp();
    KWCredentialsUseMemory();
    SetApplicationFolder(app.c_str());
    KWSetMessageBoxHook([alerts](const std::string& t) {
        alerts->push_back(t);
        return int16_t(1);
    });
}

// A child (its pid, -1 when it did not start) waited for: the end of its output (in the file
// out) when its one test did not pass, empty when it did.
inline std::string ChildFailure(pid_t pid, const std::string& out) {
    int status = -1;
    if (pid > 0) waitpid(pid, &status, 0);
    std::ifstream in(out);
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool failed =
        output.find("[  FAILED  ]") != std::string::npos || output.find("[  PASSED  ] 1 test") == std::string::npos;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !failed) return std::string();
    return output.substr(output.size() > 12000 ? output.size() - 12000 : 0);
}
}  // namespace liverun
