// The transport against a raw loopback peer: framing across reads, the ring and its limits,
// the keep-alive watch on a test clock, dropped links and clean start-ups.
#include "feed/messages.h"
#include "tests/feed/feed_fixture.h"

using namespace feedtest;

namespace {

class Transport : public ::testing::Test {
  protected:
    RawPeer peer;
    uint8_t buf[kFeedMaxMessage];
    void SetUp() override {
        StartAndConnect(peer.port);
        peer.Accept();
    }
    void TearDown() override {
        KWSetTickSource(nullptr);
        fdShutdown();
    }
    std::vector<uint8_t> Tick(uint32_t id, int32_t size) {
        std::vector<uint8_t> body(24, 0);
        fdPut32(&body[16], uint32_t(size));
        return Framed(kFeedTick, id, body);
    }
};

TEST_F(Transport, AssemblesPrefixAndBodyAcrossReads) {
    auto m = Tick(5, 77);
    peer.Write({m[0]});  // one byte of the prefix: left for the next pass
    fdTickle();
    EXPECT_EQ(fdResponsesWaiting(), 0);
    EXPECT_EQ(g.pendingLength, 0);
    peer.Write({m.begin() + 1, m.begin() + 12});
    fdTickle();
    EXPECT_EQ(fdResponsesWaiting(), 0);  // queued only after its last byte
    peer.Write({m.begin() + 12, m.end()});
    ASSERT_TRUE(PumpUntil([] { return fdResponsesWaiting() == 1; }));
    uint16_t type;
    uint32_t id;
    ASSERT_EQ(fdGetResponseInfo(&type, &id), kFeedOK);
    EXPECT_EQ(type, kFeedTick);
    EXPECT_EQ(id, 5u);
    int16_t len;
    ASSERT_EQ(fdGetResponse(buf, &len), kFeedOK);
    EXPECT_EQ(len, 32);
    TickReply t;
    ASSERT_TRUE(fdDecodeTickReply(buf, len, &t));
    EXPECT_EQ(t.sizeOrAsk, 77);
    std::memset(buf, 0xAB, sizeof buf);
    EXPECT_EQ(fdGetResponse(buf, &len), kFeedNothingQueued);
    EXPECT_EQ(fdGetResponseInfo(&type, &id), kFeedNothingQueued);
    EXPECT_EQ(buf[0], 0xAB);  // untouched
}

TEST_F(Transport, KeepAliveEchoMovesTheWatchAndIsNeverQueued) {
    KWSetTickSource(TestTicks);
    gNow = 50000;
    g.lastEchoTicks = g.lastSendTicks = gNow;
    gNow += 100;
    auto echo = Framed(kFeedKeepAlive, kKeepAliveId, {0, 0, 0, 0});
    auto quote = Tick(1, 1);
    std::vector<uint8_t> both = echo;
    both.insert(both.end(), quote.begin(), quote.end());
    peer.Write(both);
    ASSERT_TRUE(PumpUntil([] { return fdResponsesWaiting() == 1; }));
    EXPECT_EQ(g.lastEchoTicks, gNow);
    uint16_t type;
    uint32_t id;
    fdGetResponseInfo(&type, &id);
    EXPECT_EQ(type, kFeedTick);
}

TEST_F(Transport, SilenceDropsTheLinkAfter9000Ticks) {
    KWSetTickSource(TestTicks);
    gNow = 10;
    g.lastEchoTicks = g.lastSendTicks = gNow;
    int keepAlives = 0;
    for (int step = 0; step < 9000 / 600; ++step) {
        gNow += 600;
        fdTickle();
        ASSERT_EQ(g.feedConnected, 1) << gNow;
    }
    keepAlives = int(peer.Read(14 * 2).size() / 14);
    EXPECT_EQ(keepAlives, 2);  // every 3,600 ticks, unanswered
    gNow = 10 + 9001;
    fdTickle();
    EXPECT_EQ(g.feedConnected, 0);
    EXPECT_EQ(g.otEndpoint, nullptr);
    uint8_t msg[8];
    EXPECT_EQ(fdRequest(kLogoffId, kFeedLogoff, msg, 8), kFeedNotConnected);
}

TEST_F(Transport, BadLengthsDropTheLinkAndKeepWholeReplies) {
    for (uint16_t bad : {uint16_t(1933), uint16_t(7), uint16_t(0), uint16_t(0xFFFF)}) {
        auto good = Tick(2, 9);
        std::vector<uint8_t> bytes = good;
        bytes.push_back(uint8_t(bad >> 8));
        bytes.push_back(uint8_t(bad));
        bytes.insert(bytes.end(), 40, 0xEE);
        peer.Write(bytes);
        ASSERT_TRUE(PumpUntil([] { return g.feedConnected == 0; })) << bad;
        EXPECT_EQ(fdResponsesWaiting(), 1) << bad;
        int16_t len;
        ASSERT_EQ(fdGetResponse(buf, &len), kFeedOK);
        EXPECT_EQ(len, 32);
        uint8_t msg[8];
        EXPECT_EQ(fdRequest(kLogoffId, kFeedLogoff, msg, 8), kFeedNotConnected);
        // Reconnect for the next row.
        ASSERT_EQ(fdConnect("127.0.0.1", peer.port), kFeedOK);
        peer.Close();
        peer.Accept();
    }
}

TEST_F(Transport, PeerClosingMidMessageKeepsOnlyWholeReplies) {
    auto a = Tick(3, 1), b = Tick(3, 2);
    std::vector<uint8_t> bytes = a;
    bytes.insert(bytes.end(), b.begin(), b.begin() + 20);
    peer.Write(bytes);
    peer.Close();
    ASSERT_TRUE(PumpUntil([] { return g.feedConnected == 0; }));
    EXPECT_EQ(fdResponsesWaiting(), 1);
    EXPECT_EQ(g.pendingLength, 0);
    EXPECT_EQ(g.otEndpoint, nullptr);
    uint8_t msg[8];
    EXPECT_EQ(fdRequest(kLogoffId, kFeedLogoff, msg, 8), kFeedNotConnected);
}

TEST_F(Transport, AFullRingStopsReadingUntilDrained) {
    std::vector<uint8_t> bytes;
    for (int i = 1; i <= kFeedRingSlots + 5; ++i) {
        auto m = Tick(1, i);
        bytes.insert(bytes.end(), m.begin(), m.end());
    }
    peer.Write(bytes);
    ASSERT_TRUE(PumpUntil([] { return fdResponsesWaiting() == kFeedRingSlots; }));
    fdTickle();
    EXPECT_EQ(fdResponsesWaiting(), kFeedRingSlots);
    for (int want = 1; want <= kFeedRingSlots + 5; ++want) {
        if (fdResponsesWaiting() == 0) {
            ASSERT_TRUE(PumpUntil([] { return fdResponsesWaiting() > 0; }));
        }
        int16_t len;
        ASSERT_EQ(fdGetResponse(buf, &len), kFeedOK);
        TickReply t;
        ASSERT_TRUE(fdDecodeTickReply(buf, len, &t));
        ASSERT_EQ(t.sizeOrAsk, want);
        fdTickle();
    }
}

// What was read while the ring was full still reaches it, in order, after the peer has gone:
// the link ends only once the last whole message is queued.
TEST_F(Transport, APeerGoneBehindAFullRingLosesNoWholeMessage) {
    std::vector<uint8_t> bytes;
    const int total = kFeedRingSlots + 40;
    for (int i = 1; i <= total; ++i) {
        auto m = Tick(1, i);
        bytes.insert(bytes.end(), m.begin(), m.end());
    }
    auto cut = Tick(1, 0);
    bytes.insert(bytes.end(), cut.begin(), cut.begin() + 9);  // a message never finished
    peer.Write(bytes);
    peer.Close();
    ASSERT_TRUE(PumpUntil([] { return fdResponsesWaiting() == kFeedRingSlots; }));
    int want = 1;
    while (want <= total) {
        int16_t len;
        if (fdGetResponse(buf, &len) != kFeedOK) {
            ASSERT_EQ(g.feedConnected, 1) << "dropped before message " << want;
            fdTickle();
            continue;
        }
        TickReply t;
        ASSERT_TRUE(fdDecodeTickReply(buf, len, &t));
        ASSERT_EQ(t.sizeOrAsk, want++);
    }
    ASSERT_TRUE(PumpUntil([] { return g.feedConnected == 0; }));
    EXPECT_EQ(fdResponsesWaiting(), 0);
    EXPECT_EQ(g.pendingLength, 0);
}

TEST_F(Transport, AReceivePassOver120TicksDropsTheLink) {
    peer.Write(Tick(4, 1));
    KWSetTickSource([]() -> uint32_t { return gNow += 121; });  // each look at the clock: two seconds on
    g.lastEchoTicks = g.lastSendTicks = gNow;
    fdTickle();
    EXPECT_EQ(g.feedConnected, 0);
    EXPECT_EQ(fdResponsesWaiting(), 1);  // the whole message read in that pass stays queued
}

TEST(TransportLife, StartUpAndConnectFailures) {
    fdShutdown();
    EXPECT_EQ(fdConnect("127.0.0.1", 1), kFeedTransportFailed);  // not started
    fdFailRingAllocationAt(150);
    EXPECT_EQ(fdStartup(), kFeedNoMemory);
    fdFailRingAllocationAt(-1);
    EXPECT_EQ(g.feedStarted, 0);
    for (auto* slot : g.responseRing) ASSERT_EQ(slot, nullptr);  // nothing half-started
    EXPECT_EQ(fdConnect("127.0.0.1", 1), kFeedTransportFailed);
    fdShutdown();  // after a failed start-up: nothing to free twice
    ASSERT_EQ(fdStartup(), kFeedOK);
    EXPECT_EQ(fdConnect("server.example", 9983), kFeedBadHost);
    EXPECT_EQ(fdConnect("127.0.0.1", 1), kFeedTransportFailed);  // refused: nothing listens there
    EXPECT_EQ(fdIsConnected(), 0);
    fdShutdown();
    EXPECT_EQ(g.feedStarted, 0);
}

// The lighter shutdown marks the client stopped and frees nothing: the ring stays for the full
// shutdown that follows, and a connect in between is refused.
TEST(TransportLife, TheLighterShutdownStopsWithoutFreeingTheRing) {
    fdShutdown();
    ASSERT_EQ(fdStartup(), kFeedOK);
    vqShutdown();
    EXPECT_EQ(g.feedStarted, 0);
    for (auto* slot : g.responseRing) ASSERT_NE(slot, nullptr);
    EXPECT_EQ(fdConnect("127.0.0.1", 1), kFeedTransportFailed);
    fdShutdown();
    for (auto* slot : g.responseRing) ASSERT_EQ(slot, nullptr);
}

}  // namespace
