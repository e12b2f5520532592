// The live engine against the simulated server as a child process: a list of ten stocks,
// both clocks on one weekday, half an hour of simulated ticks and a rebuild of every slot; the
// store is then read by its layout alone and must hold a bar for every minute of the recorded
// trades. Then each of the server's faults: no turn of the loop waits long, and the store stays
// readable.
#include <chrono>
#include <fstream>
#include <map>
#include <set>

#include "feed/sequencer.h"
#include "feed/session.h"
#include "foundation/fileutil.h"
#include "foundation/resfile.h"
#include "platform/credentials.h"
#include "platform/tcp.h"
#include "tests/feed/feed_fixture.h"
#include "tests/feed/live_fixture.h"
#include "tests/support/update_done.h"

using namespace livetest;

namespace {

const char* kSymbols[10] = {"IBM", "MSFT", "AAPL", "GE", "XOM", "KO", "PEP", "WMT", "JNJ", "PG"};

struct EndToEnd : LiveFixture {
    int16_t savedPrefs = 0;
    std::string record;
    void SetUp() override {
        LiveFixture::SetUp();
        savedPrefs = g.prefsResFile;
        UseSimulatorAccount(home);
        DayNumber day = 0;
        ASSERT_TRUE(fdDateToDay(2026, 12, 15, &day));  // a Tuesday
        ASSERT_LT(day % 7, 5);
        g.today = g.tradingDay = day;
        g.nowMinute = 960;
        for (int i = 0; i < 10; ++i) Add(int16_t(i + 1), kSymbols[i]);
        record = home.Path("record.hex");
    }
    void TearDown() override {
        TCPSetResolver(nullptr);
        fdSetSessionPort(0);
        LiveFixture::TearDown();
        CloseResFile(g.prefsResFile);
        g.prefsResFile = savedPrefs;
    }
    // Runs the main loop's feed turns for at most ms of real time or until done(); the
    // longest turn in milliseconds, and in longTurns those over longTurnMs (a loaded machine
    // can delay any one turn).
    int longTurns = 0;
    double longTurnMs = 250.0;
    template <class Done>
    double Turns(int ms, Done done) {
        double longest = 0;
        longTurns = 0;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end && !done()) {
            auto t0 = std::chrono::steady_clock::now();
            ProcessAmbrel();
            const double turn =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            longest = std::max(longest, turn);
            longTurns += turn > longTurnMs;
            gClock += 1;
            if (g.ringCount == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return longest;
    }
    // Minutes of the trades the simulator sent, by slot.
    std::map<int, std::set<int>> RecordedTrades() {
        std::map<int, std::set<int>> out;
        std::ifstream in(record);
        std::string line;
        while (std::getline(in, line)) {
            if (line.size() < 64) continue;
            auto byte = [&](size_t i) { return std::stoi(line.substr(2 * i, 2), nullptr, 16); };
            int type = byte(0) | byte(1) << 8;
            uint32_t id = uint32_t(byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24);
            if (type != kFeedTick || byte(11) != 0 || byte(8) != 0) continue;
            int slot = id > 8000 ? int(id) - 8000 : id > 7000 ? int(id) - 7000 : int(id);
            out[slot].insert(byte(12) * 60 + byte(13));
        }
        return out;
    }
    // The minutes of today's bars in a slot, each with the number of records that hold it.
    std::map<int, int> StoredMinutes(int slot) {
        std::map<int, int> out;
        for (int r = 1; r <= std::min(g.slotRecordCount[slot], 12000); ++r) {  // the days before come first
            StoredBar b = ReadStored(storePath, slot, r);
            if (b.date == g.tradingDay) out[b.minute]++;
        }
        return out;
    }
};

TEST_F(EndToEnd, HalfAnHourOfTicksAndARebuildOfEverySlotLeaveEveryMinuteInTheStore) {
    feedtest::Simulator sim({"--tick-rate", "20000", "--record", record, "--date", "2026-12-15", "--seed", "7"});
    ASSERT_NE(sim.port, 0);
    BeginSession(sim.port);
    longTurnMs = 500.0;
    auto halfHour = [&] {
        for (int i = 1; i <= 10; ++i)
            if (main.block->entries[i].lastTradeMinute < 600) return false;
        return StartsUpdateEnded();
    };
    double longest = Turns(90000, halfHour);
    ASSERT_TRUE(halfHour()) << "update at slot " << g.updateIndex;
    EXPECT_LE(longTurns, 2) << "the longest " << longest << " ms";
    EXPECT_LT(longest, 1500.0);
    KWSetTickSource(nullptr);
    StopAmbrel(1);
    auto trades = RecordedTrades();
    ASSERT_EQ(trades.size(), 10u);
    for (auto& [slot, minutes] : trades) {
        std::map<int, int> stored = StoredMinutes(slot);
        int missing = 0;
        // The simulator records what it queued; the client stopped at its own last trade (the
        // ring's newest: a correcting quote also moves the entry's trade time).
        const TickRing& ring = main.block->entries[slot].tickRing;
        const int32_t last = ring.minutes[(ring.nextIndex + kTickRingLength - 1) % kTickRingLength];
        for (int m : minutes) missing += m <= last && stored.count(m) == 0;
        EXPECT_EQ(missing, 0) << "slot " << slot << " of " << minutes.size() << " minutes";
        EXPECT_GE(g.slotRecordCount[slot], 30) << slot;
        EXPECT_LE(g.slotRecordCount[slot], 12000) << slot;
    }
}

struct Faults : EndToEnd, ::testing::WithParamInterface<const char*> {};

TEST_P(Faults, NoTurnWaitsLongAndTheStoreStaysReadable) {
    feedtest::Simulator sim({"--tick-rate", "2000", "--date", "2026-12-15", "--fault", GetParam(), "--delay", "50"});
    ASSERT_NE(sim.port, 0);
    BeginSession(sim.port);
    // A turn that waits on the server repeats with every reply; one the machine delayed does not.
    double longest = Turns(4000, [] { return false; });
    EXPECT_LE(longTurns, 2) << GetParam() << ", the longest " << longest << " ms";
    EXPECT_LT(longest, 1500.0) << GetParam();
    EXPECT_LE(g.ringCount, kFeedRingSlots);
    KWSetTickSource(nullptr);  // the stop's echo wait runs on the real clock
    StopAmbrel(1);
    for (int slot = 1; slot <= 10; ++slot) {
        EXPECT_LE(g.slotRecordCount[slot], 12000);
        std::map<int, int> stored = StoredMinutes(slot);
        for (auto& [minute, n] : stored) EXPECT_TRUE(minute >= 555 && minute <= 975) << minute;
    }
}

INSTANTIATE_TEST_SUITE_P(Server, Faults,
                         ::testing::Values("close-mid", "bad-length", "odd-types", "no-echo", "slow", "silent"));
}  // namespace
