// General-market chains over replies placed in the ring, with a loopback peer that reads the
// requests the client sends: each value asks the next, the fourth completes the row and starts
// the chain over, and an error stops it.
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
    Reply(905, 800);
    Reply(906, 500);
    EXPECT_EQ(Cell(e, 3), "");
    Reply(907, 400);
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
}  // namespace
