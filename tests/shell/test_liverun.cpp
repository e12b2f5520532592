// A new user's live session with the whole program run in this process on a copy of the demo
// list and the settings it ships with, the simulator as its own process, on a Monday's clock:
// after Start Live Quotes the window the user worked in keeps the keyboard, Stop Live Quotes
// waits for the server's answer to its log-off without holding the windows up, and the Time
// column reads the same whatever the machine's time zone.
#include "records/studyrec.h"  // before Qt, whose signals macro its field names

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <random>

#include "feed/session.h"
#include "platform/timezone.h"
#include "platform/credentials.h"
#include "platform/pstring.h"
#include "tests/shell/live_run.h"
#include "tests/shell/memscan.h"
#include "ui/windows.h"

using namespace liverun;

namespace {
constexpr const char* kMonday = "2026-12-21 10:30";

struct LiveSessionRun : SessionRun {
    std::unique_ptr<feedtest::Simulator> sim;
    void SetUp() override {
        SessionRun::SetUp();
        setenv("ORRAVEL_CLOCK", kMonday, 1);
    }
    void TearDown() override {
        sim.reset();
        fdSetSessionPort(0);
        unsetenv("ORRAVEL_CLOCK");
        SessionRun::TearDown();
    }
    void StartServer(std::vector<std::string> extra = {}) {
        sim = StartSimulator(home.root, 0, std::move(extra));
        ASSERT_NE(sim->port, 0);
        fdSetSessionPort(sim->port);
    }
    static void ClickRow(int row) {  // a press and release on a row of the main list
        const int pitch = std::max<int>(g.listMetrics[3], 1);
        KWTestClick(g.mainWindow->widget->content,
                    QPoint(60, 16 + (row - MainListBlock()->topRow) * pitch + pitch / 2 + 1));
    }
};

// The logons a simulator's record shows it accepted: its answers of the logon's type, a header alone.
int AcceptedLogons(const std::string& record) {
    int n = 0;
    std::ifstream in(record);
    for (std::string line; std::getline(in, line);)
        n += line.size() == 2 * kFeedHeaderSize && std::stoi(line.substr(0, 2), nullptr, 16) == (kFeedLogon & 255) &&
             std::stoi(line.substr(2, 2), nullptr, 16) == kFeedLogon >> 8;
    return n;
}
}  // namespace

// Start Live Quotes from the main list, and from a chart: the window the command was chosen in
// stays in front and takes the keys typed, not the ticker the start shows.
TEST_F(LiveSessionRun, AfterTheStartTheWindowTheUserWorkedInKeepsTheKeyboard) {
    StartServer();
    WindowRef chart = nullptr;
    std::vector<Stage> stages = ServerStages();
    auto add = [&](std::vector<Stage> more) { stages.insert(stages.end(), more.begin(), more.end()); };
    add({{"the first row selected", [] {
              SelectWindow(g.mainWindow);
              MainListBlock()->currentRow = 1;
              return FrontWindow() == g.mainWindow;
          }}});
    add(StartStages());
    add({{"the main list in front, a key typed",
          [] {
              EXPECT_NE(g.tickerWindow, nullptr);
              EXPECT_EQ(FrontWindow(), g.mainWindow)
                  << "front: " << Title(FrontWindow()) << " ticker " << (FrontWindow() == g.tickerWindow) << " bug "
                  << (FrontWindow() == g.tickerBugWindow) << " kind "
                  << (GetKWWindowPtr(FrontWindow()) ? GetKWWindowPtr(FrontWindow())->windowKind : -1);
              KWTestKey(FrontWindow()->widget->content, Qt::Key_Down);
              return true;
          }},
         {"the key taken by the main list", [] { return MainListBlock()->currentRow == 2; }, 5000},
         {"Live > Stop Live Quotes", [] { return Choose("Live", "Stop Live Quotes"); }},
         {"the stop", [] { return !g.feedConnected && g.quoteMonitorOn == 0; }, 20000},
         {"a chart of the row",
          [&] {
              SessionRun::OpenRowChart(2);
              return true;
          }},
         {"the chart in front", [&] {
              if (FrontKind() != kindChart) return false;
              chart = FrontWindow();
              return true;
          }}});
    add(StartStages());
    add({{"the chart still in front", [&] {
              EXPECT_EQ(FrontWindow(), chart) << "front: " << Title(FrontWindow());
              return true;
          }}});
    EXPECT_EQ(RunStages(appFolder + "/Orravel.rsrc", stages), 0);
    EXPECT_TRUE(alerts.empty()) << alerts.front();
}

// Stop Live Quotes while the server holds its answer to the log-off back for three seconds: the
// list is back to its normal columns at once, and while the link waits for the answer the loop
// keeps turning and a click on a row is served within about 100 ms.
TEST_F(LiveSessionRun, StopLiveQuotesServesTheWindowsWhileTheServerHoldsItsLogOffAnswer) {
    StartServer({"--fault", "late-logoff", "--delay", "3000"});
    std::vector<Stage> stages = ServerStages();
    auto add = [&](std::vector<Stage> more) { stages.insert(stages.end(), more.begin(), more.end()); };
    add(StartStages());
    Clock::time_point chosen, clicked, served, stopped, lastBeat;
    bool linkUpWhenServed = false;
    double longestGapMs = 0;  // between turns of the loop while the list is normal and the link up
    int waitingBeats = 0;
    QTimer beat;
    beat.setInterval(10);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        const bool waiting = g.feedConnected && g.quoteMonitorOn == 0;
        if (waiting && waitingBeats++ > 0)
            longestGapMs = std::max(longestGapMs, std::chrono::duration<double, std::milli>(now - lastBeat).count());
        lastBeat = now;
    });
    add({{"the update", [] { return StartsUpdateEnded(); }, 120000},
         {"Live > Stop Live Quotes",
          [&] {
              MainListBlock()->currentRow = 1;
              chosen = Clock::now();
              beat.start();
              return Choose("Live", "Stop Live Quotes");
          }},
         {"a moment into the stop",
          [&] {
              if (Clock::now() - chosen < std::chrono::milliseconds(500)) return false;
              ClickRow(3);
              clicked = Clock::now();
              return true;
          }},
         {"the click served",
          [&] {
              if (MainListBlock()->currentRow != 3) return false;
              served = Clock::now();
              linkUpWhenServed = g.feedConnected;
              return true;
          },
          10000},
         {"the stop's end",
          [&] {
              if (g.feedConnected || g.quoteMonitorOn) return false;
              stopped = Clock::now();
              beat.stop();
              return true;
          },
          10000}});
    EXPECT_EQ(RunStages(appFolder + "/Orravel.rsrc", stages), 0);
    using ms = std::chrono::milliseconds;
    SCOPED_TRACE(
        ::testing::Message() << "click served after " << std::chrono::duration_cast<ms>(served - clicked).count()
                             << " ms, the stop took " << std::chrono::duration_cast<ms>(stopped - chosen).count()
                             << " ms, the longest turn while it waited " << longestGapMs << " ms of " << waitingBeats);
    EXPECT_TRUE(linkUpWhenServed) << "the click waited for the stop to end";
    EXPECT_LT(std::chrono::duration_cast<ms>(served - clicked).count(), 500) << "the click was served late";
    EXPECT_GE(std::chrono::duration_cast<ms>(stopped - chosen).count(), 2500) << "the server held no answer back";
    EXPECT_GT(waitingBeats, 100) << "the loop stood still while the stop waited";
    EXPECT_LT(longestGapMs, 250.0) << "the loop stood still while the stop waited";
    EXPECT_TRUE(alerts.empty()) << alerts.front();
}

// A server whose stream is garbled soon after every logon is not dialled again without a pause:
// the links it drops within moments count as failed attempts, so 25 s after the start hold
// about as many logons as the waits of 2, 4 and 8 s allow (the other faults give about 4).
TEST_F(LiveSessionRun, AServerThatFailsRightAfterEachLogonIsRedialledAfterGrowingWaits) {
    const std::string record = home.root + "/sent.hex";
    StartServer({"--fault", "garble-after-logon", "--record", record});
    std::vector<Stage> stages = ServerStages();
    for (const Stage& s : StartStages(false)) stages.push_back(s);
    Clock::time_point live;
    stages.push_back({"the start", [&] {
                          live = Clock::now();
                          return true;
                      }});
    stages.push_back({"25 s of the session", [&] { return Clock::now() - live >= std::chrono::seconds(25); }, 40000});
    EXPECT_EQ(RunStages(appFolder + "/Orravel.rsrc", stages), 0);
    sim.reset();  // its record is whole once it has stopped
    const int logons = AcceptedLogons(record);
    EXPECT_GE(logons, 3) << "the fault dropped the link and the session dialled again";
    EXPECT_LE(logons, 5) << "logons accepted in the 25 s after the start";
}

namespace {
// A password made for this run, kept masked: this process holds it in clear only where the
// program does (and for the moment the test hands it over).
memscan::Masked RunPassword() {
    memscan::Masked m;
    std::random_device random;
    const char* letters = "abcdefghjkmnpqrstuvwxyzACDEFGHJKLMNPQRTUVWXY34679";
    for (int i = 0; i < 12; ++i) m.bytes.push_back(uint8_t(letters[random() % 49] ^ m.mask));
    return m;
}
template <class Use>
void InClear(const memscan::Masked& m, Use use) {
    Str255 text{};
    text[0] = uint8_t(m.bytes.size());
    for (size_t i = 0; i < m.bytes.size(); ++i) text[1 + i] = m.At(i);
    use(text);
    explicit_bzero(text, sizeof text);
}
// The logon message's account field: the account, padded with spaces to 16 bytes.
memscan::Masked AccountField() {
    memscan::Masked m;
    std::string field = simaccount::kAccount;
    field.resize(16, ' ');
    for (char c : field) m.bytes.push_back(uint8_t(uint8_t(c) ^ m.mask));
    return m;
}
}  // namespace

// The logon message (the account and password in clear) is not left in the program's memory
// once sent: after a logon the server refused, and after a reconnect, what a core dump of the
// program would hold has no copy of the password nor of the message's account field.
TEST_F(LiveSessionRun, NoCopyOfTheLogonIsLeftAfterARefusalOrAReconnect) {
    const memscan::Masked password = RunPassword(), field = AccountField();
    StartServer();  // the suites' own password: the run's is refused
    std::unique_ptr<feedtest::Simulator> second;
    const std::string record = home.root + "/sent.hex";
    std::string refusedAt, reconnectedAt;
    int refused[2] = {-1, -1}, reconnected[2] = {-1, -1};
    std::vector<Stage> stages = ServerStages();
    auto add = [&](std::vector<Stage> more) { stages.insert(stages.end(), more.begin(), more.end()); };
    add({{"the run's password kept",
          [&] {
              Str255 account;
              SetPString(account, simaccount::kAccount);
              bool kept = false;
              InClear(password, [&](const uint8_t* p) { kept = KWSetPassword(account, p) == noErr; });
              EXPECT_TRUE(kept);
              return true;
          }},
         {"Live > Start Live Quotes", [] { return Choose("Live", "Start Live Quotes"); }},
         {"the refusal",
          [&] {
              if (alerts.empty() || DialogUp() || g.progressWindowOpen) return false;
              refused[0] = memscan::Copies(password, &refusedAt);
              refused[1] = memscan::Copies(field, &refusedAt);
              return true;
          }},
         {"a server that takes the run's password and drops each link", [&] {
              const std::string file = home.root + "/run-password";
              InClear(password, [&](const uint8_t* p) {
                  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                  EXPECT_EQ(::write(fd, p + 1, p[0]), ssize_t(p[0]));
                  EXPECT_EQ(::write(fd, "\n", 1), 1);
                  ::close(fd);
              });
              second = std::make_unique<feedtest::Simulator>(
                  std::vector<std::string>{"--account", simaccount::kAccount, "--password-file", file, "--port", "0",
                                           "--record", record, "--fault", "close-mid"});
              EXPECT_NE(second->port, 0);
              fdSetSessionPort(second->port);
              return true;
          }}});
    add(StartStages(false));
    add({{"a reconnect's logon", [&] {
              if (AcceptedLogons(record) < 2) return false;
              reconnected[0] = memscan::Copies(password, &reconnectedAt);
              reconnected[1] = memscan::Copies(field, &reconnectedAt);
              return true;
          }}});
    EXPECT_EQ(RunStages(appFolder + "/Orravel.rsrc", stages), 0);
    ASSERT_FALSE(alerts.empty());
    EXPECT_NE(alerts[0].find("password"), std::string::npos) << alerts[0];
    EXPECT_EQ(refused[0], 0) << "copies of the password after the refusal" << refusedAt;
    EXPECT_EQ(refused[1], 0) << "copies of the logon after the refusal" << refusedAt;
    EXPECT_EQ(reconnected[0], 0) << "copies of the password after the reconnect" << reconnectedAt;
    EXPECT_EQ(reconnected[1], 0) << "copies of the logon after the reconnect" << reconnectedAt;
    second.reset();
}

namespace {
struct ZoneRun : LiveSessionRun, ::testing::WithParamInterface<const char*> {
    std::string savedTZ;
    bool hadTZ = false;
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) savedTZ = tz, hadTZ = true;
        setenv("TZ", GetParam(), 1);
        tzset();
        LiveSessionRun::SetUp();
    }
    void TearDown() override {
        LiveSessionRun::TearDown();
        if (hadTZ) setenv("TZ", savedTZ.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
};
}  // namespace

// On a machine set to another zone than the market's, the live list's Time column shows a
// trade's minute on the local clock, and "00:00" for a security that has not traded today (the
// demo's watch entry, which is never quoted) for the whole session.
TEST_P(ZoneRun, TheTimeColumnShowsMidnightForASecurityThatHasNotTraded) {
    StartServer();
    std::vector<Stage> stages = ServerStages();
    for (const Stage& s : StartStages()) stages.push_back(s);
    std::string untraded, traded, local;
    stages.push_back({"the update", [] { return StartsUpdateEnded(); }, 120000});
    stages.push_back({"the rows' times", [&] {
                          ListBlock* list = MainListBlock();
                          for (int16_t r = 1; r <= list->entryCount; ++r) {
                              const SecurityRec& e = list->entries[r];
                              if (e.kind == kKindNoBars && untraded.empty())
                                  untraded = simaccount::PString(e.cells[kLiveTime]);
                              if (e.kind == kKindStock && traded.empty() && e.lastTradeMinute > 0) {
                                  traded = simaccount::PString(e.cells[kLiveTime]);
                                  char t[8];
                                  std::snprintf(t, sizeof t, "%02d:%02d",
                                                ((e.lastTradeMinute / 60 + KWHoursFromEasternNow()) % 24 + 24) % 24,
                                                e.lastTradeMinute % 60);
                                  local = t;
                              }
                          }
                          return true;
                      }});
    EXPECT_EQ(RunStages(appFolder + "/Orravel.rsrc", stages), 0);
    EXPECT_EQ(untraded, "00:00");
    EXPECT_EQ(traded, local) << "a trade's minute on the local clock";
    EXPECT_TRUE(alerts.empty()) << alerts.front();
}
INSTANTIATE_TEST_SUITE_P(Zones, ZoneRun, ::testing::Values("UTC", "Asia/Tokyo"),
                         [](const auto& info) { return info.param == std::string("UTC") ? "Utc" : "Tokyo"; });
