// A trader's Monday session to the close and Tuesday's start, the program and the simulator
// each as its own process on one clock, the simulator at its default rate, on a copy of the
// demo list with the settings the program ships with. Afterwards every kind of security holds
// the same volumes wherever the program keeps them: the minutes stored live and the minutes the
// server answers for the day, the row's day volume, and the daily bar the next start records,
// each near what the security's own stored days traded (a fund's none).
#include "records/studyrec.h"  // before Qt, whose signals macro its field names

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "database/datafile.h"
#include "feed/requests.h"
#include "feed/session.h"
#include "tests/feed/live_fixture.h"
#include "tests/shell/live_run.h"
#include "tests/support/child_test.h"

namespace fs = std::filesystem;
using namespace liverun;

namespace {
// The Monday after the demo's last day, a Friday: its last minutes live; then Tuesday's start.
constexpr const char* kMonday = "2026-12-21 15:58";
constexpr const char* kTuesday = "2026-12-22 10:30";

DayNumber Day(int y, int m, int d) {
    DayNumber day = 0;
    EXPECT_TRUE(fdDateToDay(y, m, d, &day));
    return day;
}

// A row of the list as the Monday run left it at its stop.
struct Row {
    std::string name, symbol;  // symbol: the field the program asks the server by
    int slot = 0, kind = 0;
    int64_t volume = 0;  // the row's day volume
};
std::vector<Row> ReadRows(const std::string& file) {
    std::vector<Row> rows;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        for (std::stringstream s(line); f.size() < 5;) {
            std::string v;
            if (!std::getline(s, v, '\t')) break;
            f.push_back(v);
        }
        if (f.size() == 5) rows.push_back({f[0], f[1], std::stoi(f[2]), std::stoi(f[3]), std::stoll(f[4])});
    }
    return rows;
}

// The list's rows, each with the symbol field its requests carry, into file.
void WriteRows(const std::string& file) {
    std::ofstream out(file);
    ListBlock* list = MainListBlock();
    for (int16_t row = 1; list && row <= list->entryCount; ++row) {
        const SecurityRec& e = list->entries[row];
        FeedSymbolField f;
        if (e.slot < 1 || !BuildEntrySymbol(&e, f)) continue;
        std::string symbol(reinterpret_cast<const char*>(f), strnlen(reinterpret_cast<const char*>(f), 15));
        while (!symbol.empty() && symbol.back() == ' ') symbol.pop_back();
        out << simaccount::PString(e.name) << '\t' << symbol << '\t' << e.slot << '\t' << e.kind << '\t' << e.volume
            << '\n';
    }
}

// A data file's bars: (day, traded volume); a future's file keeps its volume in the
// open-interest field.
std::vector<std::pair<DayNumber, double>> DataFileVolumes(const std::string& path, int kind) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::pair<DayNumber, double>> out;
    for (size_t at = 26; at + 26 <= d.size(); at += 26) {
        BarRecord b{};
        UnpackBar(d.data() + at, &b);
        if (b.volume < 0) continue;  // a holiday's copy
        out.push_back({b.date, kind == kKindFuture ? double(b.openInterest) : double(b.volume)});
    }
    return out;
}

pid_t Spawn(const std::string& root, const char* phase) {
    return childtest::Spawn("LiveVolumesChild.DISABLED_Run",
                            childtest::Environment({"HOME=", "XDG_", "TMPDIR=", "ORRAVEL_CLOCK="},
                                                   {{"HOME", root + "/home"},
                                                    {"XDG_CONFIG_HOME", root + "/config"},
                                                    {"XDG_RUNTIME_DIR", root + "/runtime"},
                                                    {"TMPDIR", root + "/tmp"},
                                                    {"ORRAVEL_LIVEVOLUMES_ROOT", root},
                                                    {"ORRAVEL_LIVEVOLUMES_PHASE", phase},
                                                    {"ORRAVEL_LIVEVOLUMES_T0", std::to_string(WallMs())}}),
                            root + "/" + phase + ".out");
}
// A phase run to its end: empty when it passed, else the end of its output.
std::string RunPhase(const std::string& root, const char* phase) {
    return ChildFailure(Spawn(root, phase), root + "/" + phase + ".out");
}
}  // namespace

// One run of the program: "monday", live from 15:58 to after the close, then stopped; or
// "tuesday", a start the next morning, its update and history check done.
TEST(LiveVolumesChild, DISABLED_Run) {
    const char* rootText = std::getenv("ORRAVEL_LIVEVOLUMES_ROOT");
    if (!rootText) GTEST_SKIP() << "run by LiveVolumes.EveryKindKeepsOneVolumeLiveServedAndDaily";
    const std::string root = rootText, app = root + "/app", phase = std::getenv("ORRAVEL_LIVEVOLUMES_PHASE");
    const int64_t t0 = std::atoll(std::getenv("ORRAVEL_LIVEVOLUMES_T0"));
    std::vector<std::string> alerts;
    BeginChildRun(app, &alerts);
    const bool monday = phase == "monday";
    setenv("ORRAVEL_CLOCK", ClockNow(monday ? kMonday : kTuesday, t0).c_str(), 1);
    std::unique_ptr<feedtest::Simulator> sim = StartSimulator(root, 0);
    ASSERT_NE(sim->port, 0);
    fdSetSessionPort(sim->port);
    std::vector<Stage> stages;
    auto add = [&](std::vector<Stage> more) { stages.insert(stages.end(), more.begin(), more.end()); };
    if (monday) add(ServerStages());
    add(StartStages());
    add({{"the update", [] { return StartsUpdateEnded(); }, 120000}});
    if (monday) {
        auto closed = std::make_shared<Clock::time_point>();
        add({{"the close and the last trades after it",
              [closed] {
                  if (g.nowMinute < 960) return false;
                  if (*closed == Clock::time_point{}) *closed = Clock::now();
                  return Clock::now() - *closed > std::chrono::seconds(3);
              },
              150000},
             {"Live > Stop Live Quotes", [] { return Choose("Live", "Stop Live Quotes"); }},
             {"the stop", [] { return !g.feedConnected && g.quoteMonitorOn == 0; }, 20000},
             {"the rows written", [root] {
                  WriteRows(root + "/rows.txt");
                  return true;
              }}});
    } else {
        // Monday's bar recorded for every security the next checks read (the update's history
        // check comes after the update, whose end the stage before may see before it began).
        add({{"Monday's bar in every data file",
              [] {
                  const DayNumber monday = Day(2026, 12, 21);
                  ListBlock* list = MainListBlock();
                  for (int16_t row = 1; list && row <= list->entryCount; ++row) {
                      const SecurityRec& e = list->entries[row];
                      if (e.historyBuffer) return false;
                      const bool checked = e.kind >= kKindStock && e.kind <= kKindOption && e.kind != kKindFutureOption;
                      if (checked && !(e.symbol[0] > 0 && e.symbol[1] == '!') && e.historyDate < monday) return false;
                  }
                  return list != nullptr;
              },
              120000}});
    }
    add({{"File > Quit", [] { return Choose("File", "Quit"); }}});
    EXPECT_EQ(RunStages(app + "/Orravel.rsrc", stages), 0);
    EXPECT_TRUE(alerts.empty()) << alerts.front();
    KWSetMessageBoxHook(nullptr);
}

// The acceptance run: Monday's session to the close and Tuesday's start, each the program as
// its own process with the simulator as its own; then, from outside, the store's Monday minutes
// against the server's answer for Monday, the rows' day volumes against those minutes, and the
// data files' Monday against the minutes and the stored days.
TEST(LiveVolumes, EveryKindKeepsOneVolumeLiveServedAndDaily) {
    const std::string root = ScratchProgramRoot("orravel-livevolumes"), folder = root + "/app/Demo Data";
    ASSERT_FALSE(root.empty());
    for (const char* phase : {"monday", "tuesday"}) {
        const std::string failure = RunPhase(root, phase);
        ASSERT_TRUE(failure.empty()) << "the " << phase << " run failed:\n" << failure;
    }
    const std::vector<Row> rows = ReadRows(root + "/rows.txt");
    ASSERT_GE(rows.size(), 15u);

    // The server's answer for Monday, asked of a simulator of its own on Tuesday's clock.
    setenv("ORRAVEL_CLOCK", ClockNow(kTuesday, WallMs()).c_str(), 1);
    feedtest::Simulator sim({});
    unsetenv("ORRAVEL_CLOCK");
    ASSERT_NE(sim.port, 0);
    feedtest::StartAndConnect(sim.port);
    feedtest::LogOn();
    const DayNumber monday = Day(2026, 12, 21);
    const std::string store = folder + "/Intraday1";
    int kinds = 0, liveMinutes = 0;
    std::map<int, bool> seen;
    uint32_t id = 3000;
    for (const Row& row : rows) {
        if (row.kind < kKindStock || row.kind > kKindOption || row.kind == kKindFutureOption) continue;
        SCOPED_TRACE(row.name);
        const std::vector<OneMinuteReply> served = feedtest::AskDay(++id, row.symbol.c_str(), 1);
        ASSERT_EQ(served.size(), 390u);
        std::map<int, livetest::StoredBar> stored;  // Monday's records by minute
        for (int r = 1; r <= 12000; ++r) {
            const livetest::StoredBar b = livetest::ReadStored(store, row.slot, r);
            if (b.date == 0) break;
            if (b.date == monday) stored[b.minute] = b;
        }
        // The update rebuilds the day before the start of all but the index-like securities.
        if (row.kind != kKindIndex) ASSERT_EQ(stored.size(), 390u) << "Monday's minutes in slot " << row.slot;
        double day = 0;
        for (const OneMinuteReply& m : served) {
            const int minute = m.hour * 60 + m.minute;
            const double volume = feedtest::MinuteVolume(m);
            day += volume;
            if (!stored.count(minute)) continue;
            const livetest::StoredBar& b = stored[minute];
            double close = 0, high = 0;
            ASSERT_TRUE(fdDecodePrice(m.close, m.priceCode, &close) && fdDecodePrice(m.high, m.priceCode, &high));
            // The minutes of 15:59 on were traded live; the first of them the start may have
            // taken in part.
            if (minute >= 958) liveMinutes += minute == 959;
            if (minute == 958) {
                EXPECT_LE(b.volume, volume) << "minute " << minute;
                continue;
            }
            EXPECT_EQ(b.close, float(close)) << "minute " << minute;
            EXPECT_EQ(b.high, float(high)) << "minute " << minute;
            // An index's live minutes too hold what its trades traded, though its row's day
            // volume counts none of them.
            EXPECT_EQ(b.volume, float(volume)) << "minute " << minute;
        }
        // The row's day volume is the day's, as its minutes add up (an index's comes from its
        // quotes alone, up to its last).
        if (row.kind == kKindIndex) EXPECT_LE(double(row.volume), day);
        else  // less at most the trade or two that may fall between the start's quote and its ticks
            EXPECT_NEAR(double(row.volume), day, 0.001 * day) << "the row's day volume";
        // The data file's Monday, recorded by Tuesday's start: what the minutes add up to, or
        // none for a figure no field of the history carries; near the security's stored days.
        const auto days = DataFileVolumes(folder + "/" + row.name, row.kind);
        ASSERT_GE(days.size(), 21u);
        ASSERT_EQ(days.back().first, monday) << "Monday's daily bar";
        EXPECT_EQ(days.back().second, day <= 2147483647.0 ? double(float(day)) : 0.0) << "Monday's daily bar";
        double least = days[days.size() - 2].second, most = least;
        for (size_t k = days.size() - 21; k + 1 < days.size(); ++k) {
            least = std::min(least, days[k].second);
            most = std::max(most, days[k].second);
        }
        if (most == 0) EXPECT_EQ(day, 0) << "a security whose days trade nothing";
        EXPECT_GE(day, 0.5 * least) << "Monday against the stored days " << least << " .. " << most;
        EXPECT_LE(day, 1.5 * most) << "Monday against the stored days " << least << " .. " << most;
        if (!seen[row.kind]) ++kinds, seen[row.kind] = true;
    }
    fdShutdown();
    EXPECT_EQ(kinds, 5) << "stocks, futures, indexes, funds and the option";
    EXPECT_GE(liveMinutes, 15) << "slots holding a live 15:59";
    if (!HasFailure()) fs::remove_all(root);
}
