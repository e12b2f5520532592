// The client against the simulated server over loopback: a whole session's requests with every
// reply checked byte for byte against the simulator's record, then the server's faults.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <thread>

#include "records/securityrec.h"
#include "feed/messages.h"
#include "tests/feed/feed_fixture.h"

using namespace feedtest;

namespace {

// Each line of the record is one message, two hex digits to a byte, so "0a1F" becomes 0x0a, 0x1f.
// A file that cannot be opened gives an empty list, which fails the count check against the
// received replies.
std::vector<std::vector<uint8_t>> ReadRecord(const std::string& path) {
    std::vector<std::vector<uint8_t>> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<uint8_t> b(line.size() / 2);
        for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(std::stoi(line.substr(2 * i, 2), nullptr, 16));
        out.push_back(b);
    }
    return out;
}

// TearDown also runs when an ASSERT has left a test early, so neither a test clock nor an open
// link carries over into the next test. The Simulator is a local of the test body and is destroyed
// before it.
class Loopback : public ::testing::Test {
  protected:
    void TearDown() override {
        KWSetTickSource(nullptr);
        fdShutdown();
    }
};

TEST_F(Loopback, AWholeSessionMatchesWhatTheServerSent) {
    // An array and not a pointer to a literal, because mkstemp writes the chosen name over the
    // X's. Only the name is wanted, so the descriptor is closed at once and the path goes to the
    // simulator.
    char recordPath[] = "/tmp/feedsim-record-XXXXXX";
    int fd = mkstemp(recordPath);
    ASSERT_GE(fd, 0);
    close(fd);
    Simulator sim({"--tick-rate", "0", "--record", recordPath, "--message", "Markets close early today", "--once"});
    ASSERT_NE(sim.port, 0);
    StartAndConnect(sim.port);
    std::vector<Reply> got;

    LogOn();
    ASSERT_TRUE(Collect(got, [](auto& r) { return r.size() >= 2; }));
    EXPECT_EQ(got[0].type(), kFeedLogon);  // accepted: any type but 0
    EXPECT_EQ(got[0].id(), kLogonId);
    const uint8_t* text;
    int textLength;
    ASSERT_EQ(got[1].type(), kFeedServerMessage);
    ASSERT_TRUE(fdDecodeServerMessage(got[1].bytes.data(), int(got[1].bytes.size()), &text, &textLength));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text), size_t(textLength)), "Markets close early today");

    const char* symbols[20] = {"IBM", "MSFT", "AAPL", "GE",  "F",    "T",    "XOM",  "KO", "PEP", "WMT",
                               "JNJ", "PG",   "MRK",  "PFE", "INTC", "CSCO", "ORCL", "HD", "MCD", "DIS"};
    // Indexed by slot number from 1 to 20, so element 0 stays unused. The slot is also the request
    // id that comes back in each reply.
    FeedSymbolField fields[21];
    for (int slot = 1; slot <= 20; ++slot) {
        Str255 s;
        P(symbols[slot - 1], s);
        ASSERT_TRUE(BuildSymbol(s, fields[slot]));
        ASSERT_EQ(fdAskForQuote(uint32_t(slot), fields[slot]), kFeedOK);
    }
    // Replies enter got only through Collect, so a size taken after the requests still marks where
    // their answers begin. Twenty symbols with a quote and a composite each make the 40.
    size_t base = got.size();
    ASSERT_TRUE(Collect(got, [&](auto& r) { return r.size() >= base + 40; }));
    for (size_t i = base; i < got.size(); ++i) {
        auto& r = got[i];
        // Answers come in pairs in the order asked: offsets 0 and 1 must carry id 1, offsets 38
        // and 39 id 20.
        ASSERT_EQ(r.id(), (i - base) / 2 + 1);
        if (r.type() == kFeedQuote) {
            QuoteReply q;
            ASSERT_TRUE(fdDecodeQuoteReply(r.bytes.data(), int(r.bytes.size()), &q));
            EXPECT_EQ(q.status, 0);
            EXPECT_TRUE(fdQuoteHasComposite(q));
            EXPECT_EQ(q.bid + 2, q.ask);
        } else {
            ASSERT_EQ(r.type(), kFeedComposite);
        }
    }

    // Ticks for 20 slots until 100,000 have arrived, every slot's among them and none missing
    // (each message's header numbers it after the one before), bid and ask sizes in lots.
    for (int slot = 1; slot <= 20; ++slot) ASSERT_EQ(fdIntraDay(uint32_t(slot), fields[slot], 1), kFeedOK);
    std::map<uint32_t, uint32_t> ordinal;
    // Collect hands its predicate the whole list each time, so scanned remembers how far it has
    // been read. The history step below carries on from the same index, and no message is counted
    // twice.
    size_t ticks = 0, scanned = got.size(), gaps = 0;
    auto sequence = [](const feedtest::Reply& m) { return fdGet16(m.bytes.data() + 2); };
    // Seeded from the last reply before the ticks, so the first tick's number is checked too.
    uint16_t numbered = sequence(got.back());
    auto t0 = std::chrono::steady_clock::now();
    auto countTicks = [&](auto& r) {
        for (; scanned < r.size(); ++scanned) {
            // Checked before the type filter, as messages of other types take numbers too. Taking
            // over the received number even after a mismatch makes one break count as one gap, not
            // as one for every message after it.
            gaps += sequence(r[scanned]) != fdNextSequence(numbered);
            numbered = sequence(r[scanned]);
            if (r[scanned].type() != kFeedTick) continue;
            TickReply t;
            EXPECT_TRUE(fdDecodeTickReply(r[scanned].bytes.data(), int(r[scanned].bytes.size()), &t));
            ++ordinal[r[scanned].id()];
            if (t.kind == 1) EXPECT_TRUE(t.bidSize >= 1 && t.bidSize <= 50 && t.askSize >= 1 && t.askSize <= 50);
            else EXPECT_TRUE(t.sizeOrAsk > 0 && t.sizeOrAsk % 100 == 0) << t.sizeOrAsk;  // round lots
            ++ticks;
        }
        return ticks >= 100000;
    };
    ASSERT_TRUE(Collect(got, countTicks, 120000));
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::cout << "loopback: " << ticks << " ticks in " << secs << " s = " << size_t(double(ticks) / secs)
              << " ticks per second\n";
    RecordProperty("ticks_per_second", int(double(ticks) / secs));
    EXPECT_EQ(ordinal.size(), 20u);
    EXPECT_EQ(gaps, 0u) << "messages missing between the ticks";

    // Mode 2 stops what mode 1 started. Ticks sent before the server reads the stop still arrive,
    // and the history step accepts them until the first history reply.
    for (int slot = 1; slot <= 20; ++slot) ASSERT_EQ(fdIntraDay(uint32_t(slot), fields[slot], 2), kFeedOK);

    // A 255-day history (a gap of over 300 days asks for 255), newest first over several replies.
    static SecurityRec entry{};
    std::memcpy(entry.symbol, "\x03IBM", 4);
    entry.kind = 1;
    entry.slot = 1;
    ASSERT_TRUE(fdDateToDay(2024, 6, 14, &g.tradingDay));
    entry.historyDate = DayNumber(g.tradingDay - 400);
    ASSERT_EQ(fdAskForHistory(&entry, 0), kFeedOK);
    size_t historyStart = 0;
    int records = 0;
    // One day past the trading day, so that a first record dated on the trading day itself passes
    // the strict comparison.
    DayNumber previous = DayNumber(g.tradingDay + 1);
    auto history = [&](auto& r) {
        for (; scanned < r.size(); ++scanned) {
            auto& m = r[scanned];
            if (m.type() == kFeedTick) {
                ordinal[m.id()]++;
                EXPECT_EQ(historyStart, 0u) << "a tick arrived after its stop";
                continue;
            }
            EXPECT_EQ(m.type(), kFeedHistory);
            EXPECT_EQ(m.id(), 5001u);
            // Zero can stand for "none yet" because earlier replies already fill the front of got,
            // so no history reply can have index 0.
            if (!historyStart) historyStart = scanned;
            HistoryReply h;
            EXPECT_TRUE(fdDecodeHistoryReply(m.bytes.data(), int(m.bytes.size()), &h));
            for (int i = 0; i < h.count; ++i) {
                HistoryRecord rec;
                EXPECT_TRUE(fdDecodeHistoryRecord(m.bytes.data(), h, i, &rec));
                // previous lives outside the lambda, so the falling order is checked across the
                // borders between replies as well.
                EXPECT_LT(rec.date, previous);
                EXPECT_TRUE(IsWeekday(rec.date));
                previous = rec.date;
                ++records;
            }
            if (h.completion == 1) return true;
        }
        return false;
    };
    ASSERT_TRUE(Collect(got, history));
    EXPECT_EQ(records, 255);
    EXPECT_EQ(got.size() - historyStart, 4u);  // 68 + 68 + 68 + 51 records

    uint8_t story[16] = "12345";
    ASSERT_EQ(fdAskForStory(12345, story), kFeedOK);
    size_t storyStart = got.size();
    ASSERT_TRUE(Collect(got, [&](auto& r) {
        // Without this guard the last history message would be tried as a news line before any
        // part of the story had come.
        if (r.size() <= storyStart) return false;
        NewsLine n;
        return fdDecodeNewsLine(r.back().bytes.data(), int(r.back().bytes.size()), &n) && n.lastLine == 1;
    }));
    for (size_t i = storyStart; i < got.size(); ++i) {
        NewsLine n;
        ASSERT_TRUE(fdDecodeNewsLine(got[i].bytes.data(), int(got[i].bytes.size()), &n));
        EXPECT_EQ(n.requestId, 12345u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(n.text), 11), "Story 12345");
    }

    ASSERT_EQ(fdAskForMPulse(104), kFeedOK);
    ASSERT_TRUE(Collect(got, [](auto& r) { return r.back().type() == kFeedMarketPulse; }));
    MarketPulseReply pulse;
    ASSERT_TRUE(fdDecodeMarketPulse(got.back().bytes.data(), int(got.back().bytes.size()), &pulse));
    EXPECT_EQ(pulse.status, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pulse.lines), 23), "MARKET PULSE  PAGE 104 ");

    ASSERT_EQ(fdRequestLogoff(kLogoffId), kFeedOK);
    ASSERT_TRUE(Collect(got, [](auto& r) { return r.back().type() == kFeedLogoff; }));

    // Every message the server sent arrived once, whole and in order.
    auto record = ReadRecord(recordPath);
    // The equal counts are asserted first, which keeps record[i] in range below.
    ASSERT_EQ(record.size(), got.size());
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i].bytes, record[i]) << "message " << i;
    std::remove(recordPath);
}

TEST_F(Loopback, RefusedLogonAnswersCode5) {
    Simulator sim({"--once"});
    StartAndConnect(sim.port);
    LogOn("tester", "wrong-password");
    std::vector<Reply> got;
    ASSERT_TRUE(Collect(got, [](auto& r) { return !r.empty(); }));
    ASSERT_EQ(got[0].type(), kFeedErrorReport);
    int8_t code;
    ASSERT_TRUE(fdDecodeErrorReport(got[0].bytes.data(), int(got[0].bytes.size()), &code));
    EXPECT_EQ(code, 5);
}

// The server breaks the stream on its first answer after the logon.
TEST_F(Loopback, BrokenStreamsDropTheLinkAndKeepWholeReplies) {
    // Each round joins two faults: the odd types follow the logon, and the quote request then sets
    // off the break.
    for (const char* fault : {"close-mid", "bad-length"}) {
        Simulator sim({"--fault", fault, "--fault", "odd-types"});
        StartAndConnect(sim.port);
        LogOn();
        std::vector<Reply> got;
        // The accepted logon and five messages of odd types.
        ASSERT_TRUE(Collect(got, [](auto& r) { return r.size() >= 6; })) << fault;
        EXPECT_EQ(got[0].type(), kFeedLogon);
        for (size_t i = 1; i < 6; ++i) EXPECT_NE(got[i].type(), kFeedLogon) << fault;  // odd types, queued whole
        Str255 s;
        P("IBM", s);
        FeedSymbolField f;
        BuildSymbol(s, f);
        // The link is still up here, so the request itself succeeds; the same request after the
        // break is refused.
        ASSERT_EQ(fdAskForQuote(1, f), kFeedOK);
        ASSERT_TRUE(PumpUntil([] { return g.feedConnected == 0; }, 5000)) << fault;
        EXPECT_EQ(fdResponsesWaiting(), 0);  // the broken message never reached the ring
        EXPECT_EQ(g.pendingLength, 0);
        EXPECT_EQ(fdAskForQuote(1, f), kFeedNotConnected);
        fdShutdown();
    }
}

TEST_F(Loopback, KeepAliveWatchWithATestClock) {
    for (bool echo : {true, false}) {
        Simulator sim(echo ? std::vector<std::string>{} : std::vector<std::string>{"--fault", "no-echo"});
        StartAndConnect(sim.port);
        KWSetTickSource(TestTicks);
        gNow = 1000;
        // Connecting ran before the test clock was put in, so both stamps are set to its time;
        // otherwise the intervals below would mix two clocks.
        g.lastSendTicks = g.lastEchoTicks = gNow;
        gNow += 3601;
        fdTickle();  // sends the keep-alive
        ASSERT_EQ(g.lastSendTicks, gNow);
        // Both stamps were 1000 and the clock now reads 4601, so equality shows that an echo has
        // come in since. Without echoes the wait is expected to run out, hence its shorter limit.
        bool heard = PumpUntil([] { return g.lastEchoTicks == gNow; }, echo ? 2000 : 300);
        EXPECT_EQ(heard, echo);
        EXPECT_EQ(fdResponsesWaiting(), 0);  // an echo is never queued
        // At 10001 the echo of 4601 is 5400 ticks old and the link stays up. Without one the stamp
        // is still 1000, 9001 ticks back, and the link is dropped.
        gNow = 1000 + 9001;
        fdTickle();
        EXPECT_EQ(g.feedConnected, echo ? 1 : 0);
        KWSetTickSource(nullptr);
        fdShutdown();
    }
}

TEST_F(Loopback, AServerThatNeverAnswersEndsInADeadLink) {
    Simulator sim({"--fault", "silent"});
    StartAndConnect(sim.port);
    KWSetTickSource(TestTicks);
    gNow = 500;
    g.lastSendTicks = g.lastEchoTicks = gNow;
    LogOn();
    // Thirty steps of 310 make 9300 ticks, more than the 9001 after which the keep-alive test
    // above sees an unanswered link dropped. The loop ends early once the link is gone.
    for (int i = 0; i < 30 && g.feedConnected; ++i) {
        gNow += 310;
        fdTickle();
    }
    EXPECT_EQ(g.feedConnected, 0);
    EXPECT_EQ(fdResponsesWaiting(), 0);
    uint8_t msg[8];
    EXPECT_EQ(fdRequest(kLogoffId, kFeedLogoff, msg, 8), kFeedNotConnected);
}

TEST_F(Loopback, ASlowServerStillAnswers) {
    Simulator sim({"--fault", "slow", "--delay", "150"});
    StartAndConnect(sim.port);
    LogOn();
    std::vector<Reply> got;
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(Collect(got, [](auto& r) { return !r.empty(); }));
    // The clock is read after the logon was sent, when the server's delay may already be running,
    // so 10 ms less than the 150 is accepted.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(140));
    EXPECT_EQ(got[0].type(), kFeedLogon);
}

// A simulator sleeping through a slow backlog still stops within a second of SIGTERM, and its
// password never shows in the process list.
TEST_F(Loopback, ASlowSimulatorStopsAtOnceOnSigterm) {
    Simulator sim({"--fault", "slow", "--delay", "3000"});
    // Must hold before the kill below, since kill treats zero and negative ids as groups of
    // processes.
    ASSERT_GT(sim.pid, 0);
    std::ifstream cmdline("/proc/" + std::to_string(sim.pid) + "/cmdline");
    // Read byte by byte into a std::string because the arguments in this file are separated by
    // NULs, where a C string would end at the first.
    std::string args((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    EXPECT_EQ(args.find("s3cret-pw"), std::string::npos);
    StartAndConnect(sim.port);
    for (int i = 0; i < 10; ++i) LogOn();
    for (int i = 0; i < 20; ++i) fdTickle();  // the backlog reaches the server
    // Well inside the first 3000 ms delay, so the signal should find the simulator asleep with
    // more logons waiting. Sitting out even one delay would break the one-second limit.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto t0 = std::chrono::steady_clock::now();
    kill(sim.pid, SIGTERM);
    int status = 0;
    waitpid(sim.pid, &status, 0);
    // The child has been reaped and the system may give its pid to another process, so sim must
    // not keep it.
    sim.pid = -1;
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
    // True only if the simulator ended by exiting; death from the signal's default action would
    // fail here.
    EXPECT_TRUE(WIFEXITED(status));
}

}  // namespace
