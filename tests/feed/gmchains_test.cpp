// General-market chains over replies placed in the ring, with a loopback peer that reads the
// requests the client sends: each value asks the next, no sooner than 100 ms after the chain's
// last ask, the fourth completes the row and starts the chain over, and an error stops it; an
// ask held for its time never goes out after a stop or on another link.
#include "feed/gmchains.h"
#include "feed/sequencer.h"
#include "tests/feed/feed_fixture.h"
#include "tests/feed/live_fixture.h"

using namespace livetest;

namespace {
struct GMChains : LiveFixture {
    feedtest::RawPeer peer;
    feedtest::AppResources res;  // the chain templates
    void SetUp() override {
        LiveFixture::SetUp();
        ASSERT_EQ(fdConnect("127.0.0.1", peer.port), kFeedOK);
        peer.Accept();
    }
    SecurityRec& Market(int16_t row, const char* symbol) {
        SecurityRec& e = Add(row, symbol, 7, 0);
        const int k = 4 * (symbol[0] - 64);
        for (int j = 0; j < 4; ++j) g.slotToRow[900 + k + j] = row;
        return e;
    }
    // The sequencer's passes until the clock is `ticks` on.
    void PassFor(uint32_t ticks) {
        for (uint32_t end = gClock + ticks; gClock < end;) {
            ++gClock;
            ProcessAmbrel();
        }
    }
    void Reply(uint32_t id, double value, int8_t status = 0) {
        QuoteReply q = FullQuote(value, 0, 0, 0, 0, 11, 5);
        q.status = uint8_t(status);
        QueueQuote(id, q);
        ProcessAmbrel();
    }
    // Ids and symbols of the quote requests sent since the last call.
    std::vector<std::pair<uint32_t, std::string>> Asked() {
        std::vector<std::pair<uint32_t, std::string>> out;
        for (const auto& b : feedtest::SentRequests(peer)) {
            FeedRequest r;
            if (fdDecodeRequest(b.data(), int(b.size()), &r) && r.header.type == kFeedQuote)
                out.push_back({r.header.requestId, std::string(reinterpret_cast<char*>(r.symbol + 1), r.symbol[0])});
        }
        return out;
    }
    static std::string Cell(const SecurityRec& e, int c) {
        return std::string(reinterpret_cast<const char*>(e.cells[c] + 1), e.cells[c][0]);
    }
};

TEST_F(GMChains, TheChainOfAAsksItsFourValuesInTurnAndCompletesTheRow) {
    SecurityRec& e = Market(3, "A");
    Reply(904, 1200);
    PassFor(7);
    Reply(905, 800);
    PassFor(7);
    Reply(906, 500);
    EXPECT_EQ(Cell(e, 3), "");
    PassFor(7);
    Reply(907, 400);
    PassFor(7);
    auto asked = Asked();
    ASSERT_EQ(asked.size(), 4u);
    const uint32_t ids[4] = {905, 906, 907, 904};
    const char* symbols[4] = {"DEC.A", "UVOL.A", "DVOL.A", "ADV.A"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(asked[size_t(i)].first, ids[i]);
        EXPECT_EQ(asked[size_t(i)].second, symbols[i]);
    }
    EXPECT_FLOAT_EQ(e.open, 1200);
    EXPECT_FLOAT_EQ(e.high, 800);
    EXPECT_FLOAT_EQ(e.last, 50000);
    EXPECT_EQ(e.volume, 40000);
    EXPECT_FLOAT_EQ(e.low, 1.2f);
    EXPECT_EQ(Cell(e, 6), "1.20");
    EXPECT_EQ(Cell(e, 3), "---");
    EXPECT_EQ(Cell(e, 4), "---");
    EXPECT_EQ(Cell(e, 7), "1200");
    EXPECT_EQ(Cell(e, 5), "800");
    EXPECT_EQ(Cell(e, 2), "50000");
    EXPECT_EQ(Cell(e, 8), "40000");
    EXPECT_EQ(e.lastTradeMinute, 11 * 60 + 5);
}

TEST_F(GMChains, AnErrorOrAnUnreadablePriceStopsTheChain) {
    SecurityRec& e = Market(2, "B");
    Reply(908, 10, 7);
    EXPECT_TRUE(Asked().empty());
    QuoteReply q = FullQuote(10, 0, 0, 0, 0);
    q.priceCode = 200;
    QueueQuote(909, q);
    ProcessAmbrel();
    EXPECT_TRUE(Asked().empty());
    EXPECT_FLOAT_EQ(e.open, 0);
    // A chain id with no row is dropped without asking.
    Reply(960, 10);
    EXPECT_TRUE(Asked().empty());
    EXPECT_EQ(g.ringCount, 0);
    // Nothing in the ring, no entry: nothing to take.
    EXPECT_EQ(ConvertGM(nullptr), 0);
}

// A reply is shown at once; the ask it leads to waits until the chain's last ask is more than
// six ticks (100 ms) old, and then goes out once, from the pass. Each chain keeps its own time.
TEST_F(GMChains, TheNextValueIsAskedNoSoonerThanATenthOfASecondAfterTheLast) {
    SecurityRec& a = Market(3, "A");
    Market(4, "B");
    Reply(904, 1200);  // no ask yet this session: the next goes at once
    ASSERT_EQ(Asked(), (std::vector<std::pair<uint32_t, std::string>>{{905, "DEC.A"}}));
    Reply(905, 800);
    EXPECT_FLOAT_EQ(a.high, 800);
    EXPECT_EQ(Cell(a, 5), "800");
    Reply(908, 900);  // chain B asks at once, whatever A holds
    ASSERT_EQ(Asked(), (std::vector<std::pair<uint32_t, std::string>>{{909, "DEC.B"}}));
    EXPECT_EQ(ChainAskDueIn(), 7u);
    PassFor(6);
    EXPECT_TRUE(Asked().empty()) << "asked 100 ms or less after the last";
    EXPECT_EQ(ChainAskDueIn(), 1u);
    PassFor(1);
    EXPECT_EQ(Asked(), (std::vector<std::pair<uint32_t, std::string>>{{906, "UVOL.A"}}));
    EXPECT_EQ(ChainAskDueIn(), kNoChainAskHeld);
    PassFor(20);
    EXPECT_TRUE(Asked().empty()) << "a held ask went out twice";
    // A reply that comes later than the spacing asks at once, as before.
    Reply(906, 500);
    EXPECT_EQ(Asked(), (std::vector<std::pair<uint32_t, std::string>>{{907, "DVOL.A"}}));
}

// An ask held when the session stops, restarts or loses its link never goes out: not after
// the stop, and not on the next link, where the start asks the chain's first value again.
TEST_F(GMChains, AHeldAskNeverGoesOutAfterAStopARestartOrALostLink) {
    enum How { kUserStop, kRestart, kLinkLost };
    for (How how : {kUserStop, kRestart, kLinkLost}) {
        SCOPED_TRACE(how);
        Market(3, "A");
        Reply(904, 1200);
        Reply(905, 800);
        ASSERT_EQ(Asked().size(), 1u);  // 905 asked; 906 held
        ASSERT_NE(ChainAskDueIn(), kNoChainAskHeld);
        if (how == kLinkLost) {
            peer.Close();
            ASSERT_TRUE(feedtest::PumpUntil([] { return !g.feedConnected; }));
            ProcessAmbrel();
        } else {
            peer.Close();  // no echo of the log-off: the stop does not wait for one
            StopAmbrel(how == kUserStop ? 1 : 0);
        }
        EXPECT_EQ(ChainAskDueIn(), kNoChainAskHeld);
        ASSERT_EQ(fdConnect("127.0.0.1", peer.port), kFeedOK);
        peer.Accept();
        PassFor(20);
        EXPECT_TRUE(Asked().empty()) << "the held ask went out on the next link";
    }
}
// A correcting quote is asked for a stock under its slot plus 4500; a future and a symbol marked
// with '!' ask nothing and leave the last result as it was.
TEST_F(GMChains, ACorrectingQuoteIsAskedForStocksAloneUnderTheirSlotPlus4500) {
    SecurityRec& stock = Add(3, "IBM");
    SecurityRec& future = Add(4, "ES", kKindFuture);
    SecurityRec& marked = Add(5, "XYZ");
    marked.symbol[1] = '!';
    g.feedResult = 77;
    TimeToAutoCorrect(&future);
    TimeToAutoCorrect(&marked);
    EXPECT_EQ(g.feedResult, 77);
    TimeToAutoCorrect(&stock);
    EXPECT_EQ(g.feedResult, kFeedOK);
    const auto asked = Asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, 4503u);
    EXPECT_NE(asked[0].second.find("IBM"), std::string::npos);
}

TEST(ReplyFields, AFixedWidthFieldBecomesALengthPrefixedStringOfItsWidth) {
    const uint8_t field[6] = {'A', 'B', ' ', 0, 'Z', 'Q'};
    Str255 out;
    std::memset(out, 0xEE, sizeof out);
    CharToPString(field, out, 5);
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), 5), std::string("AB \0Z", 5));
    EXPECT_EQ(out[6], 0xEE);  // nothing past the width
    CharToPString(field, out, 0);
    EXPECT_EQ(out[0], 0);
}

}  // namespace
