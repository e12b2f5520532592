// A new user's live sessions on a copy of the demo list with the settings the program ships
// with, the program and the built simulator as their own processes on one weekday clock: after
// the first start's rebuild every slot of the intraday store holds each day asked for once, its
// minutes in time order; so it stays after a stop and start the same day, after the server was
// killed and started again, after the program quit and started again, and against a server
// that sends days twice, out of order and after their rebuild ended. The first start asks the
// demo's securities only for the minutes after their stored week; the 5-minute chart draws
// that week before today.
#include "records/studyrec.h"  // before Qt, whose signals macro its field names

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "feed/session.h"
#include "feed/transport.h"
#include "feed/wire.h"
#include "foundation/prices.h"
#include "platform/bigendian.h"
#include "platform/credentials.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "shell/settings/prefs.h"
#include "tests/feed/live_fixture.h"
#include "tests/shell/live_run.h"
#include "tests/support/child_test.h"
#include "tests/support/intraday_reading.h"
#include "ui/windows.h"

namespace fs = std::filesystem;
using namespace liverun;
using namespace storereading;

namespace {
constexpr const char* kMonday = "2026-12-21 10:30";  // the Monday after the demo's last day, a Friday

// The clock a child run of a phase starts on: the phases of the days' run each on its own day.
std::string PhaseClock(const std::string& phase) {
    if (phase == "tuesday") return "2026-12-22 10:30";
    if (phase == "damaged-week") return "2026-12-22 10:50";
    if (phase == "wednesday") return "2026-12-23 10:30";
    if (phase == "sunday") return "2026-12-27 11:00";
    return kMonday;
}

DayNumber Day(int y, int m, int d) {
    DayNumber day = 0;
    EXPECT_TRUE(fdDateToDay(y, m, d, &day));
    return day;
}
// The days a full rebuild on that Monday asks: five trading days back, then the day itself.
std::set<int16_t> AskedDays() {
    std::set<int16_t> days;
    for (int d : {14, 15, 16, 17, 18, 21}) days.insert(int16_t(Day(2026, 12, d)));
    return days;
}
bool Rebuilt(const SecurityRec& e) {  // the securities the automatic update rebuilds
    return e.kind <= kKindOption && !e.allowNegative && !(e.symbol[0] > 0 && e.symbol[1] == '!');
}
std::string Symbol(const SecurityRec& e) { return simaccount::PString(e.symbol); }

// Every slot of the running program's store, each expected in time order with each minute
// once, and read for the securities the update rebuilt.
std::vector<std::pair<const SecurityRec*, livetest::SlotReading>> RebuiltSlots() {
    std::vector<std::pair<const SecurityRec*, livetest::SlotReading>> out;
    ListBlock* list = MainListBlock();
    EXPECT_NE(list, nullptr);
    EXPECT_NE(g.intradayFileRef, -1);
    if (!list || g.intradayFileRef == -1) return out;
    FSFlushFile(g.intradayFileRef);
    std::string store;
    EXPECT_EQ(KWPathFromFSSpec(&g.intradayFileSpec, &store), noErr);
    for (int16_t row = 1; row <= list->entryCount; ++row) {
        const SecurityRec& e = list->entries[row];
        if (e.slot < 1 || e.slot >= kQuoteSlotCount || g.slotFirstRecord[e.slot] < 1) continue;  // none held
        livetest::SlotReading slot = livetest::ReadSlot(store, e.slot, g.slotRecordCount[e.slot]);
        EXPECT_TRUE(slot.faults.empty()) << Symbol(e) << ": " << slot.faults.size() << " records out of order, first "
                                         << slot.faults.front();
        if (Rebuilt(e)) out.push_back({&e, std::move(slot)});
    }
    EXPECT_GE(out.size(), 15u);
    return out;
}

// Every slot of the running program's store in time order with each minute once; every
// security the update rebuilt holds each day asked once, the past ones whole.
void ExpectStoreWhole(const char* when) {
    SCOPED_TRACE(when);
    const int16_t today = int16_t(Day(2026, 12, 21));
    for (const auto& [entry, slot] : RebuiltSlots()) {
        const SecurityRec& e = *entry;
        std::set<int16_t> days;
        for (const auto& [day, minutes] : slot.days) {
            days.insert(day);
            if (day != today) EXPECT_EQ(minutes, 390) << Symbol(e) << " day " << day;
        }
        EXPECT_EQ(days, e.kind == kKindOption ? std::set<int16_t>{today} : AskedDays()) << Symbol(e);
    }
}

// The days of `days` a slot whose update asks the days before today (an option's asks today
// alone) does not hold whole (390 minutes), as "symbol day minutes" each; empty when none.
std::string DaysShort(const std::vector<int16_t>& days) {
    std::string missing;
    if (days.empty()) return missing;
    for (const auto& [entry, slot] : RebuiltSlots())
        for (int16_t day : days) {
            const int minutes = slot.days.count(day) ? slot.days.at(day) : 0;
            if (entry->kind != kKindOption && minutes != 390)
                missing += Symbol(*entry) + " day " + std::to_string(day) + " " + std::to_string(minutes) + ", ";
        }
    return missing;
}

// Each of `days` whole in every slot that asks them, and every slot in time order with each
// minute once.
void ExpectDaysWhole(const char* when, const std::vector<int16_t>& days) {
    SCOPED_TRACE(when);
    const std::string missing = DaysShort(days);
    EXPECT_TRUE(missing.empty()) << "not whole: " << missing;
}

// The days a child's update must make whole, as its parent names them (day numbers).
std::vector<int16_t> DaysToMakeWhole() {
    std::vector<int16_t> whole;
    if (const char* days = std::getenv("ORRAVEL_LIVESTORE_WHOLE"))
        for (std::istringstream in(days); in;) {
            int day = 0;
            if (in >> day) whole.push_back(int16_t(day));
        }
    return whole;
}
std::string DayNumbers(const std::vector<int16_t>& days) {
    std::string text;
    for (int16_t d : days) text += std::to_string(d) + " ";
    return text;
}

// The days of the one-minute bars the simulator recorded sending for a request id.
std::set<int16_t> SentMinuteDays(const std::string& record, uint32_t id) {
    std::set<int16_t> days;
    std::ifstream in(record);
    for (std::string line; std::getline(in, line);) {
        std::vector<uint8_t> msg;
        for (size_t i = 0; i + 1 < line.size(); i += 2)
            msg.push_back(uint8_t(std::stoi(line.substr(i, 2), nullptr, 16)));
        OneMinuteReply m{};
        if (msg.size() < 8 || fdGetHeader(msg.data()).type != kFeedOneMinute || fdGetHeader(msg.data()).requestId != id)
            continue;
        if (fdDecodeOneMinuteReply(msg.data(), int(msg.size()), &m) && m.status == kServerNoError)
            days.insert(int16_t(m.date));
    }
    return days;
}

// More of a child's environment: its clock's base (kMonday when not given), the days it checks.
using ChildEnv = std::vector<std::pair<std::string, std::string>>;

// The program's child run of one phase, on the folders of root, started: its pid, -1 when it
// did not start. `port` is the parent's simulator, 0 for one of the child's own.
pid_t SpawnChild(const std::string& root, const char* phase, int64_t t0, uint16_t port = 0, const ChildEnv& more = {}) {
    ChildEnv set = {{"HOME", root + "/home"},
                    {"XDG_CONFIG_HOME", root + "/config"},
                    {"XDG_RUNTIME_DIR", root + "/runtime"},
                    {"TMPDIR", root + "/tmp"},
                    {"ORRAVEL_LIVESTORE_ROOT", root},
                    {"ORRAVEL_LIVESTORE_PHASE", phase},
                    {"ORRAVEL_LIVESTORE_T0", std::to_string(t0)},
                    {"ORRAVEL_LIVESTORE_PORT", std::to_string(port)}};
    set.insert(set.end(), more.begin(), more.end());
    return childtest::Spawn("LiveStoreChild.DISABLED_Run",
                            childtest::Environment({"HOME=", "XDG_", "TMPDIR=", "ORRAVEL_CLOCK="}, set),
                            root + "/" + std::string(phase) + ".out");
}
std::string ChildOutput(const std::string& root, const char* phase) {
    std::ifstream in(root + "/" + phase + ".out");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
// A phase run to its end: its failure, empty when it passed.
std::string RunChild(const std::string& root, const char* phase, int64_t t0, uint16_t port = 0,
                     const ChildEnv& more = {}) {
    return ChildFailure(SpawnChild(root, phase, t0, port, more), root + "/" + phase + ".out");
}

// The store as the program left it at its quit: the record counts from its resource part, and
// every slot's records read by the layout.
void ExpectStoredStoreInOrder(const std::string& folder, const char* when) {
    SCOPED_TRACE(when);
    FSSpec spec{};
    ASSERT_EQ(KWFSSpecFromPath(folder + "/Intraday1", &spec), noErr) << "no store beside the list";
    std::vector<uint8_t> bytes;
    KWResFork fork;
    ASSERT_EQ(KWReadResourcePart(&spec, &bytes), noErr);
    ASSERT_EQ(KWParseResFork(bytes.data(), bytes.size(), &fork), noErr);
    const KWResItem* firsts = ShellFixture::Find(fork, "GNRL", 128);
    const KWResItem* counts = ShellFixture::Find(fork, "GNRL", 129);
    ASSERT_TRUE(firsts && firsts->data.size() == 4000 && counts && counts->data.size() == 4000);
    auto entry = [](const KWResItem* table, int s) {
        const uint8_t* p = table->data.data() + 4 * s;
        return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
    };
    int filled = 0;
    for (int s = 1; s < 1000; ++s) {
        const int count = entry(counts, s);
        if (entry(firsts, s) < 1 || count <= 0) continue;  // a slot that holds no records
        ++filled;
        const livetest::SlotReading slot = livetest::ReadSlot(folder + "/Intraday1", s, count);
        EXPECT_TRUE(slot.faults.empty()) << slot.faults.size() << " records out of order, first "
                                         << slot.faults.front();
        for (const auto& [day, minutes] : slot.days)
            EXPECT_TRUE(AskedDays().count(day)) << "slot " << s << " day " << day;
    }
    EXPECT_GE(filled, 15);
}
}  // namespace

// One run of the program: its first start (the server named, the account set), then a stop and a
// start again, a server killed and started again, and the quit; or, phase "again", a start of
// the program run after that quit.
TEST(LiveStoreChild, DISABLED_Run) {
    const char* rootText = std::getenv("ORRAVEL_LIVESTORE_ROOT");
    if (!rootText) GTEST_SKIP() << "run by LiveStore.EachDayOnceInTimeOrderThroughStopsRestartsAndAQuit";
    const std::string root = rootText, app = root + "/app", phase = std::getenv("ORRAVEL_LIVESTORE_PHASE");
    const int64_t t0 = std::atoll(std::getenv("ORRAVEL_LIVESTORE_T0"));
    std::vector<std::string> alerts;
    BeginChildRun(app, &alerts);
    // A clock the parent names wins; otherwise each phase runs on its own day.
    const char* clockBase = std::getenv("ORRAVEL_LIVESTORE_CLOCK");
    const std::string base = clockBase ? clockBase : PhaseClock(phase);
    setenv("ORRAVEL_CLOCK", ClockNow(base, t0).c_str(), 1);
    const std::string record = root + "/" + phase + "-sent.hex";
    const uint16_t parentPort = uint16_t(std::atoi(std::getenv("ORRAVEL_LIVESTORE_PORT")));
    std::unique_ptr<feedtest::Simulator> sim = parentPort ? nullptr : StartSimulator(root, 0, {"--record", record});
    ASSERT_TRUE(parentPort || sim->port != 0);
    const uint16_t port = parentPort ? parentPort : sim->port;
    fdSetSessionPort(port);
    std::vector<Stage> stages;
    int16_t chartDays = 0;
    bool before = false, ordered = true;
    auto add = [&](std::vector<Stage> more) { stages.insert(stages.end(), more.begin(), more.end()); };
    auto updated = [&](const char* when) {
        add({{std::string("the update ") + when, [] { return StartsUpdateEnded(); }, 120000},
             {std::string("the store ") + when, [when] {
                  ExpectStoreWhole(when);
                  return true;
              }}});
    };
    auto killAndRestart = [&] {
        add({{"the server killed",
              [&] {
                  sim.reset();
                  return true;
              }},
             {"the link lost", [] { return Title(g.mainWindow).find("lost") != std::string::npos; }, 20000},
             {"the server started again",
              [&] {
                  setenv("ORRAVEL_CLOCK", ClockNow(base, t0).c_str(), 1);
                  sim = StartSimulator(root, port);
                  return sim->port == port;
              }},
             {"the link back", [] { return g.feedConnected && Title(g.mainWindow).find("lost") == std::string::npos; },
              30000}});
    };
    // The update, its rebuilt minutes in the store (each day the parent names whole in every
    // slot that asks it), then the history check after it: every stock and index brought up to
    // the last session that is over, and no history request left open.
    auto update = [&] {
        const std::vector<int16_t> whole = DaysToMakeWhole();
        add({{"the update", [] { return StartsUpdateEnded(); }, 120000, [] { return UpdateState(); }},
             {"the days before today stored whole", [whole] { return DaysShort(whole).empty(); }, 20000,
              [whole] { return "not whole: " + DaysShort(whole) + UpdateState(); }},
             {"the histories after the update",
              [] {
                  DayNumber cutOff = g.tradingDay;
                  if (g.tradingDay == g.today)
                      while (!IsWeekday(--cutOff)) {}
                  ListBlock* list = MainListBlock();
                  for (int16_t row = 1; list && row <= list->entryCount; ++row) {
                      const SecurityRec& e = list->entries[row];
                      if (e.historyBuffer) return false;
                      if ((e.kind == kKindStock || e.kind == kKindIndex) && e.historyDate < cutOff) return false;
                  }
                  return list != nullptr;
              },
              60000}});
    };
    if (phase == "monday") {  // a session stopped at midday
        add(ServerStages());
        add(StartStages());
        update();
        add({{"Live > Stop Live Quotes", [] { return Choose("Live", "Stop Live Quotes"); }},
             {"the stop", [] { return !g.feedConnected && g.quoteMonitorOn == 0; }, 20000}});
    } else if (phase == "tuesday") {  // a server killed and started again in the session
        add(StartStages());
        update();
        killAndRestart();
        update();
    } else if (phase == "damaged-week") {  // the demo's week as an older run and a damaged disk left it
        add(ServerStages());
        add(StartStages());
        add({{"the update", [] { return StartsUpdateEnded(); }, 120000}});
    } else if (phase == "wednesday" || phase == "sunday") {
        add(StartStages());
        update();
    } else if (phase == "first") {
        add(ServerStages());
        add(StartStages());
        add({{"no question at the first start", [] {
                  EXPECT_EQ(gUpdateQuestions, 0) << "the demo's week holds nothing of today to resume or rebuild";
                  return true;
              }}});
        updated("after the first start");
        // The demo's securities with a stored week are asked only for the minutes after it: the
        // server answered their rebuild with today's minutes alone.
        add({{"what the server answered Acme Industries' rebuild", [&] {
                  const int16_t slot = MainListBlock()->entries[1].slot;
                  EXPECT_EQ(SentMinuteDays(record, uint32_t(3000 + slot)),
                            std::set<int16_t>{int16_t(Day(2026, 12, 21))});
                  return true;
              }}});
        // The 5-minute chart of the first security: its stored days, then today's minutes.
        add({{"F1 on Acme Industries",
              [] {
                  SelectWindow(g.mainWindow);
                  MainListBlock()->currentRow = 1;
                  KWTestKey(g.mainWindow->widget->content, Qt::Key_F1);
                  return true;
              }},
             {"the 5-minute chart",
              [&] {
                  KWWindowRec* c = GetKWWindowPtr(FrontWindow());
                  if (!c || c->windowKind != kindChart || !c->bars || c->lastBar < 1) return false;
                  std::set<int16_t> dates;
                  for (int b = 1; b <= c->lastBar; ++b) {
                      dates.insert(c->bars->date[b]);
                      if (b > 1 && c->bars->date[b] < c->bars->date[b - 1]) ordered = false;
                  }
                  chartDays = int16_t(dates.size());
                  before = c->bars->date[1] < Day(2026, 12, 21) && c->bars->date[c->lastBar] == Day(2026, 12, 21);
                  SessionRun::Grab(FrontWindow(), "livestore_f1_chart.png");
                  CloseAnyWindow(FrontWindow());
                  return true;
              }},
             {"the chart's days", [&] {
                  EXPECT_EQ(chartDays, 6) << "the stored week and today";
                  EXPECT_TRUE(before) << "the chart does not draw the days before today's minutes";
                  EXPECT_TRUE(ordered);
                  return true;
              }}});
        add({{"Live > Stop Live Quotes", [] { return Choose("Live", "Stop Live Quotes"); }},
             {"the stop", [] { return !g.feedConnected && g.quoteMonitorOn == 0; }, 20000}});
        add(StartStages());
        updated("after a stop and a start the same day");
        killAndRestart();
        // The minutes after the drop come in before the store is read again.
        auto back = std::make_shared<Clock::time_point>();
        add({{"a few seconds of trades", [back] {
                  if (*back == Clock::time_point{}) *back = Clock::now();
                  return Clock::now() - *back > std::chrono::seconds(3);
              }}});
        updated("after the server was killed and started again");
    } else if (phase == "stopped" || phase == "next-stopped") {
        // A day's session stopped a while after its update (the first day's with the server
        // named and the account set); the days before it that the update must have made whole
        // are checked.
        const std::vector<int16_t> whole = DaysToMakeWhole();
        if (phase == "stopped") add(ServerStages());
        add(StartStages());
        add({{"the update", [] { return StartsUpdateEnded(); }, 120000}, {"the days before whole", [whole] {
                                                                              ExpectDaysWhole("after the update",
                                                                                              whole);
                                                                              return true;
                                                                          }}});
        auto since = std::make_shared<Clock::time_point>();
        add({{"a few seconds of trades",
              [since] {
                  if (*since == Clock::time_point{}) *since = Clock::now();
                  return Clock::now() - *since > std::chrono::seconds(3);
              }},
             {"Live > Stop Live Quotes", [] { return Choose("Live", "Stop Live Quotes"); }},
             {"the stop", [] { return !g.feedConnected && g.quoteMonitorOn == 0; }, 20000}});
    } else if (phase == "killed") {
        // Killed from outside by the parent, a while after the password, its update done.
        auto mark = [root](const char* name) {
            return Stage{std::string("the mark ") + name, [root, name] {
                             std::ofstream(root + "/" + name) << "1\n";
                             return true;
                         }};
        };
        add(ServerStages());
        add(StartStages());
        add({mark("live"), {"the update", [] { return StartsUpdateEnded(); }, 120000}, mark("updated")});
        add({{"the kill", [] { return false; }, 300000}});
    } else if (phase == "after-kill") {
        const auto before = ReadMinutes(root + "/before-kill.txt");
        auto storeWhole = [before](const char* when) {
            return Stage{std::string("the store ") + when, [before, when] {
                             (void)FSFlushFile(g.intradayFileRef);
                             std::string store;
                             EXPECT_EQ(KWPathFromFSSpec(&g.intradayFileSpec, &store), noErr);
                             const std::vector<std::string> faults = StoreFaults(StoredMinutes(store), before);
                             EXPECT_TRUE(faults.empty())
                                 << when << ": " << faults.size() << " slots wrong, first " << faults.front();
                             return true;
                         }};
        };
        auto since = std::make_shared<Clock::time_point>();
        add(ServerStages());  // the killed run wrote no preferences
        add(StartStages());
        add({{"a few seconds of trades",
              [since] {
                  if (*since == Clock::time_point{}) *since = Clock::now();
                  return Clock::now() - *since > std::chrono::seconds(3);
              }},
             storeWhole("3 s after the start"),
             {"the update", [] { return StartsUpdateEnded(); }, 120000},
             storeWhole("after the update")});
    } else if (phase == "midnight") {
        // Live from Monday evening through the night into Tuesday's market on a fast clock,
        // the quotes left running: the quit comes once two hours of Tuesday's market are past.
        add(ServerStages());
        add(StartStages());
        add({{"the update", [] { return StartsUpdateEnded(); }, 120000},
             {"two hours of Tuesday's market",
              [] {
                  const DayNumber tuesday = Day(2026, 12, 22);
                  return g.today > tuesday || (g.today == tuesday && g.nowMinute >= 11 * 60 + 30);
              },
              120000}});
    } else {
        add(StartStages());
        updated("after the program quit and started again");
    }
    add({{"File > Quit", [] { return Choose("File", "Quit"); }}});
    EXPECT_EQ(RunStages(app + "/Orravel.rsrc", stages), 0);
    // A store that failed to take a write says so; an alert held while the program was in the
    // background would not reach the alerts below.
    EXPECT_FALSE(HasHeldErrors()) << "an error alert was held back in the background";
    if (phase == "damaged-week") {  // the list's opening says what the start will drop, and only that
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_NE(alerts.front().find("drops them and keeps every other minute"), std::string::npos) << alerts.front();
    } else if (phase == "midnight") {  // a start after the collection's end asks whether to update its minutes too
        for (const std::string& a : alerts) EXPECT_NE(a.find("update intraday"), std::string::npos) << a;
    } else {
        EXPECT_TRUE(alerts.empty()) << alerts.front();
    }
    KWSetMessageBoxHook(nullptr);
}

namespace {
// A scratch home and application folder with a copy of the demo list and its store.
std::string ScratchRoot() { return ScratchProgramRoot("orravel-livestore"); }
}  // namespace

// The acceptance run: the program twice as its own process (the first run quits), each with the
// simulator as its own process, checked from outside after each run.
TEST(LiveStore, EachDayOnceInTimeOrderThroughStopsRestartsAndAQuit) {
    const std::string root = ScratchRoot();
    ASSERT_FALSE(root.empty());
    const int64_t t0 = WallMs();
    for (const char* phase : {"first", "again"}) {
        EXPECT_EQ(RunChild(root, phase, t0), "") << "the " << phase << " run failed";
        if (HasFailure()) break;
        ExpectStoredStoreInOrder(root + "/app/Demo Data", phase);
    }
    if (!HasFailure()) fs::remove_all(root);
}

// A live session killed from outside (a crash, a power cut, kill -9) well after the password,
// when it has stored minutes past the slot tables it last saved; the program started again and
// live on the same day: every slot stays in time order with each minute once, and no minute
// stored before the kill is lost, from the first trades of the new session on.
TEST(LiveStore, AStartAfterAKilledSessionKeepsItsMinutesInTimeOrder) {
    const std::string root = ScratchRoot();
    ASSERT_FALSE(root.empty());
    const std::string store = root + "/app/Demo Data/Intraday1";
    const int64_t t0 = WallMs();
    setenv("ORRAVEL_CLOCK", ClockNow(kMonday, t0).c_str(), 1);
    std::unique_ptr<feedtest::Simulator> sim = StartSimulator(root, 0);
    unsetenv("ORRAVEL_CLOCK");
    ASSERT_NE(sim->port, 0);
    const pid_t pid = SpawnChild(root, "killed", t0, sim->port);
    ASSERT_GT(pid, 0);
    // The kill comes 12 s after the session went live, and not before its update is done.
    const auto limit = Clock::now() + std::chrono::seconds(240);
    Clock::time_point live{};
    int status = 0;
    bool ended = false;
    while (Clock::now() < limit && !(ended = waitpid(pid, &status, WNOHANG) == pid)) {
        if (live == Clock::time_point{} && fs::exists(root + "/live")) live = Clock::now();
        if (live != Clock::time_point{} && fs::exists(root + "/updated") &&
            Clock::now() - live > std::chrono::seconds(12))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(fs::exists(root + "/updated")) << "the session to be killed did not get live and updated:\n"
                                               << ChildOutput(root, "killed");
    const auto before = StoredMinutes(store);
    int today = 0;
    for (const auto& [name, minutes] : before)
        today += !minutes.empty() && minutes.back().first == Day(2026, 12, 21) ? 1 : 0;
    ASSERT_GE(today, 15) << "slots holding the killed session's minutes";
    ASSERT_EQ(StoreFaults(before), std::vector<std::string>{}) << "the store as the kill left it";
    WriteMinutes(root + "/before-kill.txt", before);
    EXPECT_EQ(RunChild(root, "after-kill", t0, sim->port), "") << "the start after the kill failed";
    EXPECT_EQ(StoreFaults(StoredMinutes(store), before), std::vector<std::string>{}) << "the store after its quit";
    if (!HasFailure()) ExpectStoredStoreInOrder(root + "/app/Demo Data", "after the quit");
    if (!HasFailure()) fs::remove_all(root);
}

namespace {
// The slot of the store whose 'STR ' name is `name`, 0 when none.
int SlotNamed(const std::string& store, const std::string& name) {
    FSSpec spec{};
    std::vector<uint8_t> bytes;
    KWResFork fork;
    if (KWFSSpecFromPath(store, &spec) != noErr || KWReadResourcePart(&spec, &bytes) != noErr ||
        KWParseResFork(bytes.data(), bytes.size(), &fork) != noErr)
        return 0;
    for (const KWResItem& item : fork.items)
        if (item.type == FOUR_CC("STR ") && !item.data.empty() && item.data[0] + 1u <= item.data.size() &&
            std::string(item.data.begin() + 1, item.data.begin() + 1 + item.data[0]) == name)
            return item.id;
    return 0;
}
}  // namespace

// The demo's stored week as an older version and a damaged disk may leave it: in Acme
// Industries' slot, on Monday 12/14 (older than the days a start on Tuesday 12/22 asks again),
// 9:39 and 9:40 swapped, 11:58 written again over 11:59, and a bit flipped in the minute of
// 13:39. The list's opening says what the start will drop; a live start on the shipped settings,
// then the quit, keep every minute of the slot that a record holds, once and in time order, and
// the store keeps its length.
TEST(LiveStore, AStartKeepsEveryMinuteOfAnOldDayOutOfOrderHeldTwiceOrDamaged) {
    const std::string root = ScratchRoot();
    ASSERT_FALSE(root.empty());
    const std::string store = root + "/app/Demo Data/Intraday1";
    const int slot = SlotNamed(store, "Acme Industries");
    ASSERT_GT(slot, 0);
    std::vector<uint8_t> data = ReadBytes(store);
    const size_t length = data.size();
    auto record = [&](int r) { return data.data() + (size_t(slot - 1) * 12000 + size_t(r)) * 26; };
    const int16_t monday = int16_t(Day(2026, 12, 14));
    for (int r : {10, 11, 149, 150, 250}) {
        ASSERT_EQ(GetI16BE(record(r) + 16), monday) << r;
        ASSERT_EQ(GetI32BE(record(r) + 22), 570 + r - 1) << r;
    }
    std::swap_ranges(record(10), record(10) + 26, record(11));
    std::copy(record(149), record(149) + 26, record(150));
    record(250)[22] ^= 0x40;
    WriteBytes(store, data);
    SlotMinutes held = StoredMinutes(store);
    std::vector<Minute>& acme = held["Acme Industries"];
    const size_t damaged = acme.size();
    acme.erase(std::remove_if(acme.begin(), acme.end(), [](const Minute& m) { return m.second >= 1440; }), acme.end());
    ASSERT_EQ(acme.size(), damaged - 1);

    EXPECT_EQ(RunChild(root, "damaged-week", WallMs()), "") << "the live run failed";
    const SlotMinutes now = StoredMinutes(store);
    EXPECT_EQ(StoreFaults(now, held), std::vector<std::string>{}) << "the store after the quit";
    std::set<int> mondayMinutes;
    int mondayRecords = 0;
    for (const Minute& m : now.at("Acme Industries"))
        if (m.first == monday) mondayMinutes.insert(m.second), ++mondayRecords;
    EXPECT_EQ(mondayRecords, 388) << "12/14's 390 minutes but 11:59 (written over) and 13:39 (damaged)";
    EXPECT_EQ(mondayMinutes.size(), 388u);
    EXPECT_EQ(mondayMinutes.count(579) + mondayMinutes.count(580), 2u) << "the swapped pair";
    EXPECT_EQ(ReadBytes(store).size(), length) << "a start adds no record that holds no minute";
    if (!HasFailure()) fs::remove_all(root);
}

// Three trading days, each a session stopped in the morning a while after its update, then the
// program quit: each next day's start makes every day before it whole in every slot (the
// minutes after each stop asked again, as well as the new day's), every slot in time order
// with each minute once and no minute stored before lost.
TEST(LiveStore, EachStartMakesTheDaysOfSessionsStoppedEarlyWhole) {
    const std::string root = ScratchRoot();
    ASSERT_FALSE(root.empty());
    const std::string store = root + "/app/Demo Data/Intraday1";
    struct Session {
        const char* phase;
        const char* clock;
        std::vector<int> whole;  // days of December 2026 whole after the update
    } sessions[] = {{"stopped", "2026-12-21 10:30", {}},
                    {"next-stopped", "2026-12-22 10:30", {21}},
                    {"next-stopped", "2026-12-23 10:30", {21, 22}}};
    SlotMinutes before;
    for (const Session& session : sessions) {
        SCOPED_TRACE(session.clock);
        std::string days;
        for (int d : session.whole) days += std::to_string(Day(2026, 12, d)) + " ";
        EXPECT_EQ(RunChild(root, session.phase, WallMs(), 0,
                           {{"ORRAVEL_LIVESTORE_CLOCK", session.clock}, {"ORRAVEL_LIVESTORE_WHOLE", days}}),
                  "")
            << "the session of " << session.clock << " failed";
        const SlotMinutes now = StoredMinutes(store);
        EXPECT_EQ(StoreFaults(now, before), std::vector<std::string>{}) << "the store after the quit";
        if (HasFailure()) break;
        before = now;
    }
    if (!HasFailure()) fs::remove_all(root);
}

namespace {
// The store as a run left it, slot by slot: every record in time order, no minute twice, every
// minute of the session's one convention (9:30 .. 15:59), each stored day of the demo's week
// complete, and each of `whole` (the session days before the run's own) complete in every slot
// that is asked the days before today (an option's slot is asked today alone, so it holds none
// of the demo's days).
using DayBytes = std::map<std::pair<int, int16_t>, std::vector<uint8_t>>;  // (slot, day) -> its records
DayBytes ExpectDaysInOrder(const std::string& folder, const char* when, const std::vector<int16_t>& whole) {
    SCOPED_TRACE(when);
    DayBytes pastBytes;
    FSSpec spec{};
    EXPECT_EQ(KWFSSpecFromPath(folder + "/Intraday1", &spec), noErr);
    std::vector<uint8_t> bytes;
    KWResFork fork;
    EXPECT_EQ(KWReadResourcePart(&spec, &bytes), noErr);
    EXPECT_EQ(KWParseResFork(bytes.data(), bytes.size(), &fork), noErr);
    const KWResItem* firsts = ShellFixture::Find(fork, "GNRL", 128);
    const KWResItem* counts = ShellFixture::Find(fork, "GNRL", 129);
    if (!firsts || !counts || counts->data.size() != 4000) {
        ADD_FAILURE() << "no slot tables";
        return pastBytes;
    }
    auto entry = [](const KWResItem* table, int s) {
        const uint8_t* p = table->data.data() + 4 * s;
        return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
    };
    std::ifstream in(folder + "/Intraday1", std::ios::binary);
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int16_t friday = int16_t(Day(2026, 12, 18));
    int filled = 0;
    for (int s = 1; s < 1000; ++s) {
        const int count = entry(counts, s);
        if (entry(firsts, s) < 1 || count <= 0) continue;
        ++filled;
        const livetest::SlotReading slot = livetest::ReadSlot(folder + "/Intraday1", s, count);
        EXPECT_TRUE(slot.faults.empty()) << slot.faults.size() << " records out of order, first "
                                         << slot.faults.front();
        for (int r = 1; r <= count; ++r) {
            const livetest::StoredBar b = livetest::ReadStored(folder + "/Intraday1", s, r);
            if (b.minute < 570 || b.minute > 959) {
                ADD_FAILURE() << "slot " << s << " day " << b.date << " holds minute " << b.minute;
                break;
            }
            const size_t at = (size_t(s - 1) * 12000 + size_t(r)) * 26;
            std::vector<uint8_t>& day = pastBytes[{s, b.date}];
            if (at + 26 <= data.size()) day.insert(day.end(), data.begin() + long(at), data.begin() + long(at + 26));
        }
        bool asksDaysBefore = false;
        for (const auto& [day, minutes] : slot.days)
            if (day <= friday) {
                asksDaysBefore = true;
                EXPECT_EQ(minutes, 390) << "slot " << s << " day " << day;
            }
        if (asksDaysBefore)
            for (int16_t day : whole)
                EXPECT_EQ(slot.days.count(day) ? slot.days.at(day) : 0, 390) << "slot " << s << " session day " << day;
    }
    EXPECT_GE(filled, 15);
    return pastBytes;
}

// The dates of a data file's bars, oldest first.
std::vector<int16_t> DataFileDays(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> days;
    for (size_t at = 26; at + 26 <= d.size(); at += 26) days.push_back(int16_t((d[at + 16] << 8) | d[at + 17]));
    return days;
}
}  // namespace

// Four days of a trader's sessions, the program and the simulator each as its own process on
// the day's clock: Monday stopped at midday, Tuesday with the server killed and started again,
// Wednesday, then a start on a Sunday. After each the store keeps one minute convention, each
// slot in time order with no minute twice, the next start brings every session day into the
// data files once, and the Sunday start leaves the stored days as they were.
TEST(LiveStore, DaysOfSessionsJoinTheStoreAndTheDataFilesOnce) {
    char tmpl[] = "/tmp/orravel-livedays-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string root = tmpl, folder = root + "/app/Demo Data";
    for (const char* d : {"home", "config", "runtime", "tmp", "app"}) fs::create_directories(root + "/" + d);
    fs::permissions(root + "/runtime", fs::perms::owner_all);
    fs::copy(BuildDir() + "/bin/Demo Data", folder, fs::copy_options::recursive);
    fs::copy_file(CompiledAppResources(), root + "/app/Orravel.rsrc");
    struct Phase {
        const char* name;
        std::vector<int> days;  // the days after the demo's Friday every data file holds after it (of December)
    } phases[] = {{"monday", {}}, {"tuesday", {21}}, {"wednesday", {21, 22}}, {"sunday", {21, 22, 23, 24, 25}}};
    DayBytes beforeSunday;
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.name);
        std::vector<int16_t> expected;
        for (int d : p.days) expected.push_back(int16_t(Day(2026, 12, d)));
        const std::string failure =
            RunChild(root, p.name, WallMs(), 0, {{"ORRAVEL_LIVESTORE_WHOLE", DayNumbers(expected)}});
        EXPECT_TRUE(failure.empty()) << "the " << p.name << " run failed:\n" << failure;
        if (HasFailure()) break;
        DayBytes bytes = ExpectDaysInOrder(folder, p.name, expected);
        if (std::string(p.name) == "wednesday") beforeSunday = bytes;
        if (std::string(p.name) == "sunday")  // every complete day stored before it stays byte for byte
            for (const auto& [at, before] : beforeSunday)
                if (before.size() == 390 * 26)
                    EXPECT_TRUE(bytes[at] == before)
                        << "the Sunday start changed the stored minutes of slot " << at.first << " day " << at.second;
        for (const char* name : {"Acme Industries", "Borealis Energy", "Delta Foods", "Dow Industrials"}) {
            const std::vector<int16_t> days = DataFileDays(folder + "/" + name);
            for (size_t k = 1; k < days.size(); ++k)
                EXPECT_LT(days[k - 1], days[k]) << name << ": a day twice or out of order";
            std::vector<int16_t> after;
            for (int16_t d : days)
                if (d > Day(2026, 12, 18)) after.push_back(d);
            EXPECT_EQ(after, expected) << name << ": the session days after the stored ones";
        }
    }
    if (!HasFailure()) fs::remove_all(root);
}

// A session live from Monday evening across midnight into Tuesday's market, the program and the
// simulator as their own processes on one fast clock: each slot holds Tuesday's minutes as
// Tuesday's, after Monday's, in time order and none twice, and Monday joins the data files once.
TEST(LiveStore, ASessionLiveAcrossMidnightStoresTheNextDayAsItsOwn) {
    const std::string root = ScratchRoot();
    ASSERT_FALSE(root.empty());
    const std::string folder = root + "/app/Demo Data";
    const std::string failure =
        RunChild(root, "midnight", WallMs(), 0, {{"ORRAVEL_LIVESTORE_CLOCK", "2026-12-21 20:00 x1200"}});
    EXPECT_EQ(failure, "") << "the run failed";
    const int16_t monday = int16_t(Day(2026, 12, 21)), tuesday = int16_t(Day(2026, 12, 22));
    ExpectDaysInOrder(folder, "after the quit", {monday});
    int withMonday = 0, withTuesday = 0;
    for (const auto& [name, minutes] : StoredMinutes(folder + "/Intraday1")) {
        auto holds = [&minutes](int16_t day) {
            return std::any_of(minutes.begin(), minutes.end(), [day](const Minute& m) { return m.first == day; });
        };
        if (!holds(monday)) continue;
        ++withMonday;
        if (holds(tuesday)) ++withTuesday;
        else ADD_FAILURE() << name << " holds no minute of Tuesday";
    }
    EXPECT_GE(withMonday, 15);
    for (const char* name : {"Acme Industries", "Borealis Energy", "Delta Foods", "Dow Industrials"}) {
        std::vector<int16_t> after;
        for (int16_t d : DataFileDays(folder + "/" + name))
            if (d > Day(2026, 12, 18)) after.push_back(d);
        EXPECT_EQ(after, std::vector<int16_t>{monday}) << name << ": the days after the demo's Friday";
    }
    if (!HasFailure()) fs::remove_all(root);
}

namespace {
struct MisbehavingServer : SessionRun, ::testing::WithParamInterface<const char*> {
    void TearDown() override {
        fdSetSessionPort(0);
        unsetenv("ORRAVEL_CLOCK");
        SessionRun::TearDown();
    }
};
}  // namespace

// A server that answers each one-minute request with every day from the one asked to today
// (so that each later request gets days a second time, and the rest of an answer comes after
// its rebuild ended), oldest or newest first: the store still holds each day once, in order.
TEST_P(MisbehavingServer, TheFirstStartStillLeavesEachDayOnceInTimeOrder) {
    setenv("ORRAVEL_CLOCK", kMonday, 1);
    std::unique_ptr<feedtest::Simulator> sim = StartSimulator(home.root, 0, {"--fault", GetParam()});
    ASSERT_NE(sim->port, 0);
    fdSetSessionPort(sim->port);
    std::vector<Stage> stages = ServerStages();
    for (const Stage& s : StartStages()) stages.push_back(s);
    stages.push_back({"the update", [] { return StartsUpdateEnded(); }, 120000});
    stages.push_back({"the store", [] {
                          ExpectStoreWhole("after the first start");
                          return true;
                      }});
    EXPECT_EQ(RunStages(appFolder + "/Orravel.rsrc", stages), 0);
    EXPECT_TRUE(alerts.empty()) << alerts.front();
}
INSTANTIATE_TEST_SUITE_P(Faults, MisbehavingServer, ::testing::Values("all-days", "days-backwards"),
                         [](const auto& info) {
                             return info.param == std::string("all-days") ? "AllDays" : "DaysBackwards";
                         });
