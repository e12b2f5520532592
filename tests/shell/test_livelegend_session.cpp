// The legend line of a live chart as the user sees it, over two days of live sessions on one
// folder, each the program and the simulator in processes of their own on one clock: the
// five-minute and the daily chart of a security report its newest bar as trades change it.
#include "records/studyrec.h"  // before Qt, whose signals macro its field names
#include "tests/shell/live_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QMenu>
#include <QMenuBar>

#include "charts/legend.h"
#include "foundation/prices.h"
#include "platform/credentials.h"
#include "platform/messagebox.h"
#include "platform/quickdraw.h"
#include "records/barblock.h"
#include "records/periodicity.h"
#include "shell/settings/prefs.h"
#include "tests/support/child_test.h"
#include "ui/windows.h"

using namespace liverun;

namespace {
namespace fs = std::filesystem;

constexpr const char* kDays[] = {"2026-12-21 10:30", "2026-12-22 10:30"};  // a Monday and the Tuesday after
constexpr const char* kSecurity = "Acme Industries";
constexpr auto kSettle = std::chrono::seconds(5);  // from a change of the row to the legend showing it

std::string EnvText(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

SecurityRec* RowOf(const char* name) {
    ListBlock* b = MainListBlock();
    for (int16_t r = 1; b && r <= b->entryCount; ++r)
        if (simaccount::PString(b->entries[r].name) == name) return &b->entries[r];
    return nullptr;
}

bool SelectRow(const char* name) {
    SelectWindow(g.mainWindow);
    ListBlock* b = MainListBlock();
    for (int16_t r = 1; b && r <= b->entryCount; ++r)
        if (simaccount::PString(b->entries[r].name) == name) {
            b->currentRow = r;
            return FrontWindow() == g.mainWindow;
        }
    return false;
}

// An item of a submenu of the front window's menu bar (Charts > Bars > 5 Minutes), chosen as a
// click would; false when it is missing or disabled.
bool ChooseIn(const char* menu, const char* submenu, const char* item) {
    WindowRef w = FrontWindow();
    if (!w || !w->widget->menuBar) return false;
    auto label = [](const QAction* a) { return a->text().section(QLatin1Char('\t'), 0, 0); };
    for (QAction* title : w->widget->menuBar->actions()) {
        QMenu* m = title->menu();
        if (!m || title->text() != QString::fromUtf8(menu)) continue;
        emit m->aboutToShow();
        for (QAction* a : m->actions()) {
            if (!a->menu() || label(a) != QString::fromUtf8(submenu)) continue;
            emit a->menu()->aboutToShow();
            for (QAction* b : a->menu()->actions()) {
                if (label(b) != QString::fromUtf8(item)) continue;
                if (!b->isEnabled()) return false;
                b->trigger();
                return true;
            }
        }
    }
    return false;
}

// The legend line of a chart window as its port holds it, pixel by pixel, down to the letters'
// descenders: a legend drawn live over another must leave none of the one it replaced (a
// parenthesis of the previous bar's change, in its colour), as a full rendering, which erases
// the whole window first, leaves none.
struct Pixels {
    std::vector<uint32_t> rgb;
    int16_t width = 0;
};
Pixels LegendPixels(WindowRef w, const KWWindowRec* c) {
    KWPortKeeper keep(w);
    TextFont(g.genevaFont);
    TextSize(c->textSize);
    FontInfo fi;
    GetFontInfo(&fi);
    Pixels out;
    out.width = int16_t(c->plotRight - 2);
    for (int16_t y = 1; y <= fi.ascent + fi.descent; ++y)
        for (int16_t x = 2; x < c->plotRight; ++x) {
            RGBColor px;
            KWGetPixel(GetWindowPort(w), x, y, &px);
            out.rgb.push_back(uint32_t(px.red >> 8) << 16 | uint32_t(px.green >> 8) << 8 | uint32_t(px.blue >> 8));
        }
    return out;
}
// Where two of them differ: the count and the first pixel, "" when they are the same.
std::string Difference(const Pixels& a, const Pixels& b) {
    if (a.width != b.width || a.rgb.size() != b.rgb.size()) return "the legend's width changed";
    int count = 0;
    size_t first = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i)
        if (a.rgb[i] != b.rgb[i] && count++ == 0) first = i;
    if (count == 0) return "";
    char text[96];
    std::snprintf(text, sizeof text, "%d pixels differ, the first at (%d, %d)", count, 2 + int(first % size_t(a.width)),
                  1 + int(first / size_t(a.width)));
    return text;
}

// A chart of the security followed through a session: each check waits for the row's last
// trade to change, then for the chart to have taken it and the program to have drawn all it
// meant to, and compares the legend's pixels with those a full rendering of the chart draws.
struct Followed {
    std::string what;
    WindowRef window = nullptr;
    float rowLast = NAN;  // the row's last trade when the check began
    Clock::time_point changed{};
    std::string* log;
    Followed(std::string w, std::string* l) : what(std::move(w)), log(l) {}

    KWWindowRec* Chart() const { return window && IsWindowVisible(window) ? GetKWWindowPtr(window) : nullptr; }
    Stage Check(const char* when) {
        return {what + ": the legend " + when, [this, when] { return Step(when); }, 30000};
    }
    bool Step(const char* when) {
        const SecurityRec* e = RowOf(kSecurity);
        KWWindowRec* c = Chart();
        if (!e || !c || !c->bars || c->lastBar < 1) {
            ADD_FAILURE() << what << " " << when << ": the chart or the row is gone";
            return true;
        }
        if (std::isnan(rowLast)) {
            rowLast = e->last;
            changed = {};
            return false;
        }
        if (changed == Clock::time_point{}) {
            if (e->last == rowLast) return false;
            changed = Clock::now();
        }
        // The trade drawn: the newest bar holds it, the main loop waits for the user and the
        // window has nothing left to draw.
        const bool drawn = c->bars->close[c->lastBar] == e->last && SessionRun::AtRest() && window->updateRgn.isEmpty();
        if (!drawn) {
            if (Clock::now() - changed < kSettle) return false;
            ADD_FAILURE() << what << " " << when << ": the row's last trade " << e->last << " was not drawn within "
                          << kSettle.count() << " s (the newest bar's close " << c->bars->close[c->lastBar] << ")";
            rowLast = NAN;
            return true;
        }
        Str255 text;
        LegendText(c, c->lastBar, text);
        const std::string legend = simaccount::PString(text);
        Str255 last;
        FloatToString(e->last, c->priceFormat, last);
        EXPECT_NE(legend.find("C=" + simaccount::PString(last) + " "), std::string::npos)
            << what << " " << when << ": the newest bar's legend reports the row's last trade " << e->last;
        const std::string shot = "live_legend_" + std::to_string(c->periodicity) + ".png";
        SessionRun::Grab(window, shot.c_str());
        const Pixels shown = LegendPixels(window, c);
        {
            KWPortKeeper keep(window);
            if (c->picture) KillPicture(c->picture);
            c->picture = nullptr;
            RefreshWindow(window);
        }
        const std::string differ = Difference(shown, LegendPixels(window, c));
        const bool same = differ.empty();
        if (!same) SessionRun::Grab(window, ("full_" + shot).c_str());
        EXPECT_EQ(differ, "") << what << " " << when << ": the legend shown after the trade of " << e->last
                              << " is not the one a full rendering draws, \"" << legend << "\" (grabbed to grabs/"
                              << shot << ", the rendering to grabs/full_" << shot << ")";
        *log += what + " " + when + ": " + legend + (same ? " (shown)" : " (NOT SHOWN)") + "; ";
        rowLast = NAN;
        return true;
    }
};
}  // namespace

// A child run: ORRAVEL_LEGEND_RUN 1 is Monday's session, 2 Tuesday's, on ORRAVEL_LEGEND_ROOT.
TEST(LiveLegendRun, DISABLED_OneDay) {
    const std::string root = EnvText("ORRAVEL_LEGEND_ROOT");
    const int run = std::atoi(EnvText("ORRAVEL_LEGEND_RUN").c_str());
    ASSERT_FALSE(root.empty());
    const std::string app = root + "/app";
    KWTestApp();
    KWCredentialsUseMemory();
    SetApplicationFolder(app.c_str());
    static std::vector<std::string> alerts;  // what the program told the user
    KWSetMessageBoxHook([](const std::string& text) {
        std::fprintf(stderr, "alert: %s\n", text.c_str());
        alerts.push_back(text);
        return int16_t(1);
    });
    std::string log;
    Followed five("the five-minute chart", &log), daily("the daily chart", &log);
    // Monday's user types the server's name and the account; Tuesday's finds them kept and is
    // asked only for the password, which the credential store of this process never held.
    std::vector<Stage> stages = run == 1 ? ServerStages() : std::vector<Stage>{};
    auto add = [&](std::vector<Stage> more) { stages.insert(stages.end(), more.begin(), more.end()); };
    add(StartStages());
    add({{"the start's update", [] { return StartsUpdateEnded(); }, 60000},
         {"Charts > Bars > 5 Minutes on the row",
          [] { return SelectRow(kSecurity) && ChooseIn("Charts", "Bars", "5 Minutes"); }},
         {"the five-minute chart",
          [&] {
              if (SessionRun::FrontKind() != kindChart || SessionRun::Front()->minutesPerBar != 5) return false;
              five.window = FrontWindow();
              return true;
          }},
         five.Check("after a trade"),
         five.Check("after another trade"),
         {"Charts > Bars > Daily on the row",
          [] { return SelectRow(kSecurity) && ChooseIn("Charts", "Bars", "Daily"); }},
         {"the daily chart",
          [&] {
              if (SessionRun::FrontKind() != kindChart || FrontWindow() == five.window ||
                  SessionRun::Front()->periodicity != periodDaily)
                  return false;
              daily.window = FrontWindow();
              return true;
          }},
         daily.Check("after a trade"),
         daily.Check("after another trade"),
         {"Live > Stop Live Quotes", [] { return Choose("Live", "Stop Live Quotes"); }},
         {"the stop", [] { return !g.feedConnected && g.quoteMonitorOn == 0; }, 20000},
         {"File > Quit", [] { return Choose("File", "Quit"); }}});
    EXPECT_EQ(RunStages(app + "/Orravel.rsrc", std::move(stages)), 0);
    std::ofstream(root + "/run" + std::to_string(run) + ".txt") << log << "\n";
    KWSetMessageBoxHook(nullptr);
    EXPECT_TRUE(alerts.empty()) << alerts.front();
}

namespace {
// A scratch folder for the runs: home, configuration and (private) runtime folders, and the
// program's application file beside a copy of the demo list and its intraday store.
std::string PrepareRoot() {
    char tmpl[] = "/tmp/orravel-legend-XXXXXX";
    if (!mkdtemp(tmpl)) return "";
    const std::string root = tmpl;
    for (const char* d : {"home", "config", "runtime", "app"}) fs::create_directories(root + "/" + d);
    fs::permissions(root + "/runtime", fs::perms::owner_all);
    for (const char* n : {"Orravel.rsrc", "Demo Data", "Intraday1", "._Intraday1"})
        if (fs::exists(feedtest::BuildDir() + "/bin/" + n))
            fs::copy(feedtest::BuildDir() + "/bin/" + n, root + "/app/" + n, fs::copy_options::recursive);
    return root;
}

// One day's run, the child test on `root`'s folders and the day's clock, dialing `port`: "" when
// it passed, else what went wrong.
std::string RunDay(const std::string& root, const std::string& clock, uint16_t port, int run, int limitSeconds) {
    const std::string out = root + "/run" + std::to_string(run) + ".out";
    const pid_t pid = childtest::Spawn(
        "LiveLegendRun.DISABLED_OneDay",
        childtest::Environment({"HOME=", "XDG_", "ORRAVEL_CLOCK=", "ORRAVEL_FEED_PORT=", "ORRAVEL_LEGEND"},
                               {{"HOME", root + "/home"},
                                {"XDG_CONFIG_HOME", root + "/config"},
                                {"XDG_RUNTIME_DIR", root + "/runtime"},
                                {"ORRAVEL_CLOCK", clock},
                                {"ORRAVEL_FEED_PORT", std::to_string(port)},
                                {"ORRAVEL_LEGEND_ROOT", root},
                                {"ORRAVEL_LEGEND_RUN", std::to_string(run)}}),
        out);
    if (pid <= 0) return "the run could not start";
    const auto limit = Clock::now() + std::chrono::seconds(limitSeconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (Clock::now() > limit) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return "the run did not end within " + std::to_string(limitSeconds) + " s; see " + out;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        return "the run failed; its output (" + out + "):\n" + text.str();
    }
    return "";
}
}  // namespace

// A Monday's live session on the shipped settings, then Tuesday's on the same folder: on each,
// the five-minute and the daily chart of a security, opened from its row with Charts > Bars,
// show in their legend the newest bar as the trades arriving leave it, each time the row's
// last trade changes, what a full rendering of the chart would draw there.
TEST(LiveLegend, TheLegendFollowsTheNewestBarOnTwoDaysOfLiveSessions) {
    const std::string root = PrepareRoot();
    ASSERT_FALSE(root.empty());
    for (int run = 1; run <= 2; ++run) {
        const char* day = kDays[run - 1];
        setenv("ORRAVEL_CLOCK", day, 1);
        auto sim = StartSimulator(root, 0, {"--data", root + "/app/Demo Data"});
        unsetenv("ORRAVEL_CLOCK");
        ASSERT_NE(sim->port, 0) << day;
        EXPECT_EQ(RunDay(root, day, sim->port, run, 60), "") << "on " << day;
        std::ifstream in(root + "/run" + std::to_string(run) + ".txt");
        std::string seen;
        std::getline(in, seen);
        std::printf("%s: %s\n", day, seen.c_str());
        if (HasFailure()) break;
    }
    if (!HasFailure() && EnvText("ORRAVEL_LEGEND_KEEP").empty()) fs::remove_all(root);
}
