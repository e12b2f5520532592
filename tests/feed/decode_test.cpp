// Quote and tick decoding into list entries: the trade plausibility rules, the time stamp
// limit, refused symbols, the composite volume and the one correcting quote per slot.
#include "feed/decoders.h"
#include "feed/sequencer.h"
#include "feed/ticker.h"
#include "tests/feed/feed_fixture.h"
#include "tests/feed/live_fixture.h"

using namespace livetest;

namespace {
// Tests how queued feed messages change a list entry, mostly through slot 1. A test queues an
// encoded tick, quote or composite message, calls the converter or sequencer, then checks its
// return value and the entry's fields. The entry keeps what earlier messages left in it, so the
// order of messages within a test matters. The correction tests also connect a local peer, read
// the requests the client writes to it, and move gClock by hand to pass the waiting times.
struct Decode : LiveFixture {
    // The correcting quotes sent: (id) of each type-9 request the client would write.
    int corrections = 0;
    SecurityRec* e = nullptr;
    // The base set-up runs before the entry is added. Corrections are forgotten last, so a mark
    // left by an earlier test does not hold back the first request of this one.
    void SetUp() override {
        LiveFixture::SetUp();
        e = &Add(1, "IBM");
        ForgetCorrections();
    }
    // A peer on the link (without one a request is not sent, so the client keeps no mark) and
    // a spread that refuses a trade at 5.00.
    bool LinkAndSpread(feedtest::RawPeer& peer) {
        // Returns false before Accept when the connection fails, so the caller's ASSERT_TRUE ends
        // the test there.
        if (fdConnect("127.0.0.1", peer.port) != kFeedOK) return false;
        peer.Accept();
        e->bid = 10.0f;
        e->ask = 10.1f;
        return true;
    }
};

// With a bid and ask set, the limits lie 0.11 outside them: 10.10 + 0.11 = 10.21 is still taken
// and 10.23 is not. With both zero, the last trade decides: for 20.0 the range runs from half to
// double, 10.0 and 40.0 included. With no last either, 123.0 passes.
TEST_F(Decode, TradesOutsideTheSpreadOrFarFromTheLastAreRefused) {
    struct Case {
        float bid, ask, last;
        double price;
        bool taken;
    } cases[] = {
        {10.00f, 10.10f, 10.0f, 9.90, true},  // floor 10.00 - 0.11 = 9.89
        {10.00f, 10.10f, 10.0f, 9.88, false},
        {10.00f, 10.10f, 10.0f, 10.21, true},  // ceiling 10.21
        {10.00f, 10.10f, 10.0f, 10.23, false},
        {0, 0, 20.0f, 41.0, false},
        {0, 0, 20.0f, 9.9, false},
        {0, 0, 20.0f, 40.0, true},
        {0, 0, 20.0f, 10.0, true},
        {0, 0, 0.0f, 123.0, true},  // nothing to compare with
    };
    // A taken trade overwrites last, so all three reference prices are set again for each case.
    // The ring must be empty afterwards even for a refused trade: refusal still consumes the
    // message.
    for (const Case& c : cases) {
        e->bid = c.bid;
        e->ask = c.ask;
        e->last = c.last;
        QueueTick(1, c.price, 300, 600);
        EXPECT_EQ(ConvertTickData(e), c.taken ? 1 : 0) << c.price;
        EXPECT_FLOAT_EQ(e->last, c.taken ? float(c.price) : c.last) << c.price;
        EXPECT_EQ(g.ringCount, 0);
    }
}

// The limit is exclusive: 15 minutes ahead of nowMinute is refused, 14 is taken. The refused tick
// leaves last alone, so prevLast holds the original 10 after the second one.
TEST_F(Decode, AStampFifteenMinutesAheadIsIgnored) {
    e->last = 10;
    QueueTick(1, 10.05, 100, g.nowMinute + 15);
    EXPECT_EQ(ConvertTickData(e), 0);
    QueueTick(1, 10.05, 100, g.nowMinute + 14);
    EXPECT_EQ(ConvertTickData(e), 1);
    EXPECT_EQ(e->lastTradeMinute, g.nowMinute + 14);
    EXPECT_FLOAT_EQ(e->prevLast, 10.0f);
}

// Condition 7 updates the price but stores a size of 0 instead of the 500 sent. With allowNegative
// set, 55.0 is taken although it is over twice 10.2. Once the flag is cleared, 200.0 is refused
// again.
TEST_F(Decode, OtherConditionsCountNoSizeAndIndexLikeEntriesTakeAnyPrice) {
    e->last = 10;
    QueueTick(1, 10.2, 500, 600, 7);
    EXPECT_EQ(ConvertTickData(e), 1);
    EXPECT_EQ(e->tradeSize, 0);
    e->allowNegative = 1;
    QueueTick(1, 55.0, 500, 600, 7);
    EXPECT_EQ(ConvertTickData(e), 1);
    e->allowNegative = 0;
    QueueTick(1, 200.0, 500, 600, 5);
    EXPECT_EQ(ConvertTickData(e), 0);
}

// The return value of 2 counts bid and ask separately. Under condition 1 the new prices are
// stored, but the bid size becomes 0 rather than keeping the earlier 12.
TEST_F(Decode, BidAndAskTakeTheirSizesOnlyForConditionsZeroAndFive) {
    e->last = 10;
    QueueBidAsk(1, 9.95, 10.05, 12, 34, 0);
    EXPECT_EQ(ConvertTickData(e), 2);
    EXPECT_EQ(e->bidSize, 12);
    EXPECT_EQ(e->askSize, 34);
    QueueBidAsk(1, 9.97, 10.03, 12, 34, 1);
    EXPECT_EQ(ConvertTickData(e), 2);
    EXPECT_FLOAT_EQ(e->bid, 9.97f);
    EXPECT_EQ(e->bidSize, 0);
    QueueBidAsk(1, 25.0, 26.0, 1, 1, 0);  // a bid over twice the last counts as none
    EXPECT_EQ(ConvertTickData(e), 0);
}

TEST_F(Decode, OneCorrectingQuoteWaitsPerSlot) {
    feedtest::RawPeer peer;
    ASSERT_TRUE(LinkAndSpread(peer));
    for (int i = 0; i < 3; ++i) {
        QueueTick(1, 5.0, 100, 600);
        EXPECT_EQ(ConvertTickData(e), 0);
    }
    // Each request on the wire has two bytes ahead of its body, so the type is read at offset 2
    // and the request id at offset 6. Id 4501 is the correcting quote of slot 1.
    std::vector<uint8_t> sent = peer.Read(2 + kQuoteRequestLength);
    ASSERT_EQ(sent.size(), size_t(2 + kQuoteRequestLength));
    EXPECT_EQ(fdGet16(sent.data() + 2), kFeedQuote);
    EXPECT_EQ(fdGet32(sent.data() + 6), 4501u);
    EXPECT_TRUE(peer.Read(1).empty()) << "a second correction went out while one waits";
    // No answer was ever queued, so only the passing of the wait lets the slot ask again.
    gClock += kCorrectionWaitTicks;
    QueueTick(1, 5.0, 100, 600);
    ConvertTickData(e);
    EXPECT_EQ(peer.Read(2 + kQuoteRequestLength).size(), size_t(2 + kQuoteRequestLength));
}

// Trades refused one after another must not ask a correction at every round trip: after an
// answer the slot's next correction waits a moment, then goes.
TEST_F(Decode, AnAnsweredCorrectionLetsTheNextGoOnlyAfterAPause) {
    feedtest::RawPeer peer;
    ASSERT_TRUE(LinkAndSpread(peer));
    const size_t request = 2 + kQuoteRequestLength;
    QueueTick(1, 5.0, 100, 600);
    EXPECT_EQ(ConvertTickData(e), 0);
    ASSERT_EQ(peer.Read(request).size(), request) << "the first refused trade asks a correction";
    // The answer carries the correcting id 4501, not the slot number, and goes through
    // CorrectQuotes. The clock stands still until the pause is added below, so the next refused
    // trade must send nothing.
    QueueQuote(4501, FullQuote(10.05, 10.0, 10.2, 9.9, 10.0));
    CorrectQuotes(e);
    QueueTick(1, 5.0, 100, 600);
    EXPECT_EQ(ConvertTickData(e), 0);
    EXPECT_TRUE(peer.Read(1).empty()) << "a correction went out at once after the answer";
    gClock += kCorrectionAgainTicks;
    QueueTick(1, 5.0, 100, 600);
    EXPECT_EQ(ConvertTickData(e), 0);
    std::vector<uint8_t> sent = peer.Read(request);
    ASSERT_EQ(sent.size(), request) << "no correction after the pause";
    EXPECT_EQ(fdGet32(sent.data() + 6), 4501u);
}

// The sequencer takes a trade in without the decoder's correction: a trade it refuses asks the
// slot's one correcting quote, one it takes asks none.
TEST_F(Decode, TheSequencerAsksTheCorrectionOfARefusedTradeOnly) {
    feedtest::RawPeer peer;
    ASSERT_TRUE(LinkAndSpread(peer));
    auto corrections = [&] {
        int n = 0;
        for (const auto& b : feedtest::SentRequests(peer)) {
            FeedRequest r;
            // The decode result is tested first because r is filled only by a successful decode.
            // The id check leaves out ordinary quote requests.
            n += fdDecodeRequest(b.data(), int(b.size()), &r) && r.header.type == kFeedQuote &&
                 r.header.requestId == kCorrectQuoteBase + 1;
        }
        return n;
    };
    QueueTick(1, 10.05, 100, 600);
    ProcessAmbrel();
    EXPECT_FLOAT_EQ(e->last, 10.05f);
    EXPECT_EQ(corrections(), 0) << "a trade taken asked a correction";
    // Both trades are queued before one ProcessAmbrel call and the clock does not move, so the
    // second finds the first one's correction still waiting.
    QueueTick(1, 5.0, 100, 601);
    QueueTick(1, 5.0, 100, 601);
    ProcessAmbrel();
    EXPECT_FLOAT_EQ(e->last, 10.05f);
    EXPECT_EQ(corrections(), 1) << "two refused trades within the wait";
}

// Symbols and messages are length-prefixed: byte 0 is the length and the text starts at byte 1. A
// refused IBM becomes "!IBM" in both the entry and its cell, while the future "ES`H9" is shortened
// to "ES`H" and gets no mark.
TEST_F(Decode, ARefusedSymbolIsMarkedOrAFutureAskedWithoutItsLastCharacter) {
    QuoteReply q{};
    q.status = 7;
    QueueQuote(1, q);
    EXPECT_EQ(ConvertQuotes(e), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(e->symbol + 1), e->symbol[0]), "!IBM");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(e->cells[kLiveSymbol] + 1), e->cells[kLiveSymbol][0]), "!IBM");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(g.lastTickerMessage + 1), g.lastTickerMessage[0]),
              " WARNING...invalid symbol IBM");
    SecurityRec& f = Add(2, "ES`H9", 2);
    QueueQuote(2, q);
    ConvertQuotes(&f);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(f.symbol + 1), f.symbol[0]), "ES`H");
}

// Earnings and dividend arrive in thousandths: 2500 gives 2.5, and 250 times the multiplier 4
// gives 1.0. Net change is 52.25 - 52.00 = 0.25. For the fund, high, low and open all take the
// last, 20.0, and the volume of 77 stays.
TEST_F(Decode, AQuoteFillsTheEntryAndAFundOnlyItsLast) {
    QuoteReply q = FullQuote(52.25, 52.00, 53.0, 51.5, 51.75);
    q.form = 0;                  // a full quote with composite volume
    q.compositeVolume = 500000;  // a multiple of 100: 5,000
    q.eps1000 = 2500;
    q.dividend1000 = 250;
    q.dividendMultiplier = 4;
    QueueQuote(1, q);
    ASSERT_EQ(ConvertQuotes(e), 1);
    EXPECT_FLOAT_EQ(e->last, 52.25f);
    EXPECT_FLOAT_EQ(e->netChange, 0.25f);
    EXPECT_EQ(e->volume, 5000);
    EXPECT_FLOAT_EQ(e->eps, 2.5f);
    EXPECT_FLOAT_EQ(e->dividend, 1.0f);
    EXPECT_EQ(e->lastTradeMinute, 600);
    EXPECT_EQ(e->minuteBar.date, g.tradingDay);
    EXPECT_EQ(e->ticksRequested, 1);
    SecurityRec& fund = Add(2, "FND", 5);
    fund.volume = 77;
    QueueQuote(2, FullQuote(20.0, 19.0, 21.0, 18.0, 19.5));
    ASSERT_EQ(ConvertQuotes(&fund), 1);
    EXPECT_FLOAT_EQ(fund.high, 20.0f);
    EXPECT_FLOAT_EQ(fund.low, 20.0f);
    EXPECT_FLOAT_EQ(fund.open, 20.0f);
    EXPECT_EQ(fund.volume, 77);
}

TEST_F(Decode, CompositeVolumeOfAMultipleOfAHundredIsDivided) {
    for (auto [sent, taken] : {std::pair{500, 5}, {567, 567}}) {
        // Cleared so that the second result cannot come from the first message.
        e->volume = 0;
        uint8_t msg[kFeedMaxMessage] = {0};
        Queue(kFeedComposite, 1, msg, fdEncodeCompositeReply(msg, sent));
        ConvertComposite(e);
        EXPECT_EQ(e->volume, taken);
    }
}

// Price code 200 makes both message kinds return 0. The quote's 52 differs from the stored 10, so
// a wrongly decoded price would show.
TEST_F(Decode, UnreadablePricesChangeNothing) {
    e->last = 10;
    uint8_t msg[kFeedMaxMessage] = {0};
    TickReply t{};
    t.priceCode = 200;
    t.price = 1234;
    Queue(kFeedTick, 1, msg, fdEncodeTickReply(msg, t));
    EXPECT_EQ(ConvertTickData(e), 0);
    EXPECT_FLOAT_EQ(e->last, 10.0f);
    QuoteReply q = FullQuote(52, 51, 53, 50, 51);
    q.priceCode = 200;
    QueueQuote(1, q);
    EXPECT_EQ(ConvertQuotes(e), 0);
    EXPECT_FLOAT_EQ(e->last, 10.0f);
}
}  // namespace

// The offset is in hours and may cross midnight either way: minute 1430 is 23:50, and one hour
// more gives 00:50; minute 0 less five hours gives 19:00.
TEST(TradeTime, WrapsIntoTheDay) {
    struct Case {
        int16_t minute;
        int32_t offset;
        const char* text;
    } cases[] = {{570, -3, "06:30"}, {1430, 1, "00:50"}, {0, -5, "19:00"}, {1439, 0, "23:59"}, {60, 0, "01:00"}};
    for (const Case& c : cases) {
        g.hoursFromEastern = c.offset;
        Str255 t = {5, '0', '0', ':', '0', '0'};
        ConvertTradeTime(c.minute, t);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(t + 1), 5), c.text);
    }
    // This test has no fixture and g is shared, so the offset is put back to zero for whatever
    // runs next.
    g.hoursFromEastern = 0;
}
