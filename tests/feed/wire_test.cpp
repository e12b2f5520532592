// The wire format and the builders: byte-exact requests as they leave the socket, encodings,
// id bands, error texts, and the refusals of fields that do not fit.
#include "records/securityrec.h"
#include "feed/messages.h"
#include "feed/requests.h"
#include "records/windowrec.h"
#include "tests/feed/feed_fixture.h"

using namespace feedtest;

namespace {

// Each test starts on a freshly connected link with its peer accepted, so the bytes the peer reads
// come from that test's requests alone and sequence numbers count from 1.
class WireLink : public ::testing::Test {
  protected:
    RawPeer peer;
    void SetUp() override {
        StartAndConnect(peer.port);
        peer.Accept();
    }
    void TearDown() override { fdShutdown(); }
    static std::vector<uint8_t> Bytes(std::initializer_list<int> v) { return std::vector<uint8_t>(v.begin(), v.end()); }
};

TEST_F(WireLink, RequestsAreByteExact) {
    LogOn();
    auto logon = peer.Read(60);
    ASSERT_EQ(logon.size(), 60u);
    // The first two bytes are the length, high byte first, and do not count themselves: 60 - 2 =
    // 58 = 0x3A. The fields after them go low byte first: type 1, sequence 1, then the four-byte
    // id 0x3E9 = 1001.
    EXPECT_EQ(std::vector<uint8_t>(logon.begin(), logon.begin() + 10),
              Bytes({0x00, 0x3A, 0x01, 0x00, 0x01, 0x00, 0xE9, 0x03, 0x00, 0x00}));
    EXPECT_EQ(std::string(logon.begin() + 10, logon.begin() + 26), "tester          ");
    EXPECT_EQ(logon[42], 5);
    EXPECT_EQ(std::string(logon.begin() + 44, logon.begin() + 56), "kwave       ");
    EXPECT_EQ(logon[56], 4);
    EXPECT_EQ(logon[57], 1);
    EXPECT_EQ(logon[58], 21);

    // Keep-alive after 3,600 ticks without one (test clock).
    KWSetTickSource(TestTicks);
    gNow = 1000;
    // Both marks start level with the clock, so 3,601 ticks pass the keep-alive interval yet stay
    // well under the 9,000 ticks of silence that drop the link.
    g.lastSendTicks = g.lastEchoTicks = gNow;
    gNow += 3601;
    fdTickle();
    auto ka = peer.Read(14);
    // Sequence 2 follows the logon's 1, and the quote below carries 3, so adding or moving a
    // request in this test changes the expected bytes.
    EXPECT_EQ(ka, Bytes({0x00, 0x0C, 0x03, 0x00, 0x02, 0x00, 0xFF, 0xFF, 0xFF, 0x0F, 0, 0, 0, 0}));
    // TearDown in this fixture leaves the tick source alone, so without this line later tests
    // would still run on TestTicks.
    KWSetTickSource(nullptr);

    Str255 ibm;
    P("IBM", ibm);
    FeedSymbolField f;
    ASSERT_TRUE(BuildSymbol(ibm, f));
    ASSERT_EQ(fdAskForQuote(1, f), kFeedOK);
    auto q = peer.Read(26);
    std::vector<uint8_t> want(26, 0x20);  // the symbol padded with twelve spaces, then NUL
    const uint8_t head[13] = {0x00, 0x18, 0x09, 0x00, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x49, 0x42, 0x4D};
    std::copy(head, head + 13, want.begin());
    want[25] = 0x00;
    EXPECT_EQ(q, want);
}

TEST_F(WireLink, OtherRequestLayouts) {
    Str255 s;
    P("MSFT", s);
    ASSERT_EQ(fdAskForOneMinute(3001, s, 2, 0, 0), kFeedOK);
    auto m = peer.Read(30);
    EXPECT_EQ(m[1], 28);
    EXPECT_EQ(m[26], 2);
    EXPECT_EQ(m[27], 0);  // no start minute: flag and minute are 0
    EXPECT_EQ(m[28] | m[29], 0);
    // With a start minute the flag at byte 27 is set and bytes 28 and 29 hold the minute, low byte
    // first: 600 = 0x0258 leaves as 0x58, 0x02.
    ASSERT_EQ(fdAskForOneMinute(3001, s, 1, 0, 600), kFeedOK);
    m = peer.Read(30);
    EXPECT_EQ(m[27], 0x2C);
    EXPECT_EQ(fdGet16(&m[28]), 600);

    // Only the id differs between the two news requests, so byte 10 is derived from it: 6500 gives
    // 1 and 6501 gives 2.
    ASSERT_EQ(fdRequestNewsHistory(6500, s), kFeedOK);
    EXPECT_EQ(peer.Read(30)[10], 1);
    ASSERT_EQ(fdRequestNewsHistory(6501, s), kFeedOK);
    auto n = peer.Read(30);
    EXPECT_EQ(n[10], 2);
    EXPECT_EQ(n[11], 20);
    EXPECT_EQ(std::string(n.begin() + 14, n.begin() + 29), "MSFT           ");

    // The number travels as decimal text padded with spaces to twelve bytes, and the caller passes
    // no id because the builder supplies kMarketPulseId.
    ASSERT_EQ(fdAskForMPulse(42), kFeedOK);
    auto p = peer.Read(22);
    EXPECT_EQ(fdGet32(&p[6]), kMarketPulseId);
    EXPECT_EQ(std::string(p.begin() + 10, p.begin() + 22), "42          ");

    FeedSymbolField f;
    ASSERT_TRUE(BuildSymbol(s, f));
    ASSERT_EQ(fdIntraDay(7, f, 2), kFeedOK);  // mode 2 stops a security's ticks
    auto t = peer.Read(28);
    EXPECT_EQ(t[1], 26);
    EXPECT_EQ(t[26], 2);
    EXPECT_EQ(t[25], 0);
}

TEST_F(WireLink, FieldsThatDoNotFitAreNeverSent) {
    Str255 longSym, shortOpt, longAccount, pw, word;
    P("ABCDEFGHIJKLMNOP", longSym);  // 16 characters
    P("Q", shortOpt);
    // Seventeen characters, one more than the sixteen-byte account field of the logon. It is tried
    // below as the account and then as the password.
    P("an-account-of-17c", longAccount);
    P("pw", pw);
    P("kwave", word);
    FeedSymbolField f;
    EXPECT_FALSE(BuildSymbol(longSym, f));
    // f was never initialised here, so this refusal relies on the failed BuildSymbol having marked
    // the field as unusable.
    EXPECT_EQ(fdAskForQuote(1, f), kFeedBadField);
    EXPECT_EQ(fdIntraDay(1, f, 1), kFeedBadField);
    EXPECT_FALSE(BuildOptionSymbol(shortOpt, f));
    EXPECT_EQ(fdAskForBackground(1, f), kFeedBadField);
    EXPECT_EQ(fdRequestNewsHistory(6001, longSym), kFeedBadField);
    EXPECT_EQ(fdAskForOneMinute(3001, longSym, 1, 0, 0), kFeedBadField);
    EXPECT_EQ(fdRequestLogon(kLogonId, longAccount, pw, word, 4, 1), kFeedBadField);
    EXPECT_EQ(fdRequestLogon(kLogonId, pw, longAccount, word, 4, 1), kFeedBadField);
    // Nothing reached the wire: the next request is the first bytes the peer sees.
    ASSERT_EQ(fdRequestLogoff(kLogoffId), kFeedOK);
    // The stream keeps its order, so bytes leaked by a refused request would arrive ahead of this
    // logoff and break the checks on length and type.
    auto bytes = peer.Read(10);
    ASSERT_EQ(bytes.size(), 10u);
    EXPECT_EQ(bytes[1], 8);
    EXPECT_EQ(bytes[2], kFeedLogoff);
}

TEST_F(WireLink, SequenceWrapsAndRestartsAndIsUsedWhileDown) {
    // 32767 is the last sequence number before the wrap, and the next is 1, not 0. Each logoff is
    // ten bytes, so the two sequences sit at offsets 4 and 14.
    g.requestSequence = 32767;
    ASSERT_EQ(fdRequestLogoff(kLogoffId), kFeedOK);
    ASSERT_EQ(fdRequestLogoff(kLogoffId), kFeedOK);
    auto b = peer.Read(20);
    EXPECT_EQ(fdGet16(&b[4]), 32767);
    EXPECT_EQ(fdGet16(&b[14]), 1);

    fdDisconnect();
    EXPECT_EQ(fdRequestLogoff(kLogoffId), kFeedNotConnected);  // uses 2
    EXPECT_EQ(g.requestSequence, 3);
    ASSERT_EQ(fdConnect("127.0.0.1", peer.port), kFeedOK);
    EXPECT_EQ(g.requestSequence, 1);
}

TEST(FeedWire, SymbolFields) {
    Str255 s;
    FeedSymbolField f;
    P("IBM", s);
    ASSERT_TRUE(BuildSymbol(s, f));
    EXPECT_EQ(std::string(f, f + 15), "IBM            ");
    P("ABCDEFGHIJKLMNO", s);
    ASSERT_TRUE(BuildSymbol(s, f));
    EXPECT_EQ(std::string(f, f + 15), "ABCDEFGHIJKLMNO");
    P("ABCDEF", s);
    // The last two characters are split off to offsets 13 and 14, with the root padded to thirteen
    // bytes before them. Byte 15 is a space here, not a NUL.
    ASSERT_TRUE(BuildOptionSymbol(s, f));
    EXPECT_EQ(std::string(f, f + 16), "ABCD         EF ");
    P("NXAB", s);
    {
        AppResources app;
        ASSERT_GT(g.appResFile, 0);
        ASSERT_TRUE(BuildGMSymbol(s, f, 902));  // 902 mod 4 = 2: the third template
        EXPECT_EQ(std::string(f, f + 15), "UVOL.N         ");
        // 4 mod 4 = 0 picks the first template.
        ASSERT_TRUE(BuildGMSymbol(s, f, 4));
        EXPECT_EQ(std::string(f, f + 15), "ADV.N          ");
    }
    // Without the application's templates the chain symbol is refused, never sent half-made.
    EXPECT_FALSE(BuildGMSymbol(s, f, 902));
    // The field still held ADV.N from the call before, so the zero shows that a failed build
    // clears it.
    EXPECT_EQ(f[0], 0);

    uint8_t dst[16];
    // The NUL inside the source must come out as a space and not end the copy, while the last byte
    // of the destination is forced to NUL.
    uint8_t src[16] = {'A', 0, 'B'};
    fdCopyString(dst, src, 16);
    EXPECT_EQ(std::string(dst, dst + 3), "A B");
    EXPECT_EQ(dst[15], 0);
}

TEST(FeedBuilders, HistoryAsksForTheMissingTradingDays) {
    // Staying unconnected separates the outcomes: a request with good fields gets as far as
    // sending and answers kFeedNotConnected, while a bad field is refused earlier with
    // kFeedBadField.
    ASSERT_EQ(fdStartup(), kFeedOK);  // not connected: a sent request answers 3
    static SecurityRec entry{};
    Str255 s;
    P("IBM", s);
    // Four bytes are the Pascal length byte and the three letters.
    std::memcpy(entry.symbol, s, 4);
    entry.kind = 1;
    entry.slot = 3;
    DayNumber fri;
    ASSERT_TRUE(fdDateToDay(2024, 3, 8, &fri));
    g.tradingDay = DayNumber(fri + 3);  // Monday
    int16_t none[3] = {0, 0, 0};
    // Both ends count and weekends do not: Monday to Friday is five days, and the following Monday
    // makes six. Zero entries in the holiday list are ignored.
    EXPECT_EQ(fdMissingTradingDays(DayNumber(fri - 4), DayNumber(fri + 3), none), 6);
    int16_t holiday[3] = {DayNumber(fri - 1), 0, 0};
    EXPECT_EQ(fdMissingTradingDays(DayNumber(fri - 4), DayNumber(fri + 3), holiday), 5);

    entry.historyDate = g.tradingDay;
    EXPECT_EQ(fdAskForHistory(&entry, 0), kFeedNothingQueued);
    g.tradingDay = DayNumber(fri + 2);  // Sunday: only the weekend is missing
    // Counting starts on the day after historyDate, so Friday itself is not asked for again and
    // only Saturday and Sunday remain.
    entry.historyDate = fri;
    EXPECT_EQ(fdAskForHistory(&entry, 0), kFeedNothingQueued);
    EXPECT_EQ(entry.historyBuffer, nullptr);
    g.tradingDay = DayNumber(fri + 3);
    EXPECT_EQ(fdAskForHistory(&entry, 0), kFeedNotConnected);
    // The buffer is allocated before the send and survives its failure, so it must be released
    // explicitly below.
    EXPECT_NE(entry.historyBuffer, nullptr);

    entry.kind = 7;
    P("YZ", s);
    std::memcpy(entry.symbol, s, 3);
    EXPECT_EQ(fdAskForHistory(&entry, 0), kFeedBadField);  // chain letter Y is outside A..X
    fdDisposeHistoryBuffer(&entry);
    fdShutdown();
}

}  // namespace

namespace {
// The in-memory framer gives the same messages whether the stream arrives whole or in pieces.
}  // namespace

TEST(FeedBuilders, QuickQuoteAsksAndGivesTheRecordAClearReplyBlock) {
    ASSERT_EQ(fdStartup(), kFeedOK);  // not connected: each request answers 3
    static KWWindowRec rec{};
    Str255 s;
    P("IBM", s);
    std::memcpy(rec.symbolText, s, 4);
    rec.quickQuoteBlock = new uint8_t[kQuickQuoteBlockSize];
    // The non-zero fill makes the check below meaningful: the whole block must be cleared even
    // though the request cannot be sent.
    std::memset(rec.quickQuoteBlock, 0xAB, kQuickQuoteBlockSize);
    RequestQuickQuote(&rec, 1001);
    EXPECT_EQ(g.feedResult, kFeedNotConnected);
    ASSERT_NE(rec.quickQuoteBlock, nullptr);
    for (int i = 0; i < kQuickQuoteBlockSize; ++i) ASSERT_EQ(rec.quickQuoteBlock[i], 0) << i;

    rec.securityKind = 6;  // an option needs its month and strike codes: "X" is too short
    P("X", s);
    std::memcpy(rec.symbolText, s, 2);
    RequestQuickQuote(&rec, 1003);
    EXPECT_EQ(g.feedResult, kFeedBadField);

    AppResources app;  // the chain's symbol templates
    P("UNC", s);       // a general-market chain value
    std::memcpy(rec.symbolText, s, 4);
    // 'U' is 85, so the id is 5900 + 4 * 21 = 5984; ids for neighbouring letters lie four apart.
    RequestGM(&rec, 5900 + 4 * ('U' - 64));
    EXPECT_EQ(g.feedResult, kFeedNotConnected);
    delete[] rec.quickQuoteBlock;
    // rec is static and outlives the test, so it must not keep a pointer to the freed block.
    rec.quickQuoteBlock = nullptr;
    fdShutdown();
}
