// The wire format and the builders: byte-exact requests as they leave the socket, encodings,
// id bands, error texts, and the refusals of fields that do not fit.
#include "records/securityrec.h"
#include "feed/messages.h"
#include "feed/requests.h"
#include "records/windowrec.h"
#include "tests/feed/feed_fixture.h"

using namespace feedtest;

namespace {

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
    EXPECT_EQ(std::vector<uint8_t>(logon.begin(), logon.begin() + 10), Bytes({0x00, 0x3A, 0x01, 0x00, 0x01, 0x00, 0xE9, 0x03, 0x00, 0x00}));
    EXPECT_EQ(std::string(logon.begin() + 10, logon.begin() + 26), "tester          ");
    EXPECT_EQ(logon[42], 5);
    EXPECT_EQ(std::string(logon.begin() + 44, logon.begin() + 56), "kwave       ");
    EXPECT_EQ(logon[56], 4);
    EXPECT_EQ(logon[57], 1);
    EXPECT_EQ(logon[58], 21);

    // Keep-alive after 3,600 ticks without one (test clock).
    KWSetTickSource(TestTicks);
    gNow = 1000;
    g.lastSendTicks = g.lastEchoTicks = gNow;
    gNow += 3601;
    fdTickle();
    auto ka = peer.Read(14);
    EXPECT_EQ(ka, Bytes({0x00, 0x0C, 0x03, 0x00, 0x02, 0x00, 0xFF, 0xFF, 0xFF, 0x0F, 0, 0, 0, 0}));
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
    ASSERT_EQ(fdAskForOneMinute(3001, s, 1, 0, 600), kFeedOK);
    m = peer.Read(30);
    EXPECT_EQ(m[27], 0x2C);
    EXPECT_EQ(fdGet16(&m[28]), 600);

    ASSERT_EQ(fdRequestNewsHistory(6500, s), kFeedOK);
    EXPECT_EQ(peer.Read(30)[10], 1);
    ASSERT_EQ(fdRequestNewsHistory(6501, s), kFeedOK);
    auto n = peer.Read(30);
    EXPECT_EQ(n[10], 2);
    EXPECT_EQ(n[11], 20);
    EXPECT_EQ(std::string(n.begin() + 14, n.begin() + 29), "MSFT           ");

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
    P("an-account-of-17c", longAccount);
    P("pw", pw);
    P("kwave", word);
    FeedSymbolField f;
    EXPECT_FALSE(BuildSymbol(longSym, f));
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
    auto bytes = peer.Read(10);
    ASSERT_EQ(bytes.size(), 10u);
    EXPECT_EQ(bytes[1], 8);
    EXPECT_EQ(bytes[2], kFeedLogoff);
}

TEST_F(WireLink, SequenceWrapsAndRestartsAndIsUsedWhileDown) {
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

TEST(FeedWire, PricesDatesAndYearBytes) {
    struct { int32_t raw; uint8_t code; double want; } prices[] = {
        {250, 2, 2.5}, {250, 13, 31.25}, {250, 10, 250}, {-1234, 3, -1.234}, {5, 0, 5}, {1, 40, 1.0 / 1073741824.0},
    };
    for (auto& p : prices) {
        double v;
        ASSERT_TRUE(fdDecodePrice(p.raw, p.code, &v)) << int(p.code);
        EXPECT_DOUBLE_EQ(v, p.want) << int(p.code);
    }
    double v;
    EXPECT_FALSE(fdDecodePrice(1, 41, &v));  // divisor 2^31 is not a positive 32-bit number

    struct { uint8_t m, d, y; int year; } replies[] = {{1, 2, 95, 1995}, {6, 30, 5, 2005}, {3, 1, 99, 1999}, {12, 31, 0, 2000}};
    for (auto& r : replies) {
        uint8_t b[3] = {r.m, r.d, r.y};
        DayNumber dn, want;
        ASSERT_TRUE(fdDecodeReplyDate(b, &dn));
        ASSERT_TRUE(fdDateToDay(r.year, r.m, r.d, &want));
        EXPECT_EQ(dn, want);
    }
    DayNumber dn;
    uint8_t late[3] = {1, 1, 94};  // 2094: after the last DayNumber
    EXPECT_FALSE(fdDecodeReplyDate(late, &dn));
    uint8_t bad[3] = {2, 30, 10};
    EXPECT_FALSE(fdDecodeReplyDate(bad, &dn));

    ASSERT_TRUE(fdDateToDay(1985, 1, 1, &dn));
    EXPECT_EQ(dn, 1);
    EXPECT_TRUE(IsWeekday(0));  // 31 December 1984, a Monday
    EXPECT_FALSE(IsWeekday(5));
    struct { int y, m, d; uint8_t out[3]; } sent[] = {{2001, 1, 2, {1, 2, 1}}, {1999, 12, 31, {12, 31, 99}}, {2000, 3, 4, {3, 4, 100}}};
    for (auto& s : sent) {
        ASSERT_TRUE(fdDateToDay(s.y, s.m, s.d, &dn));
        uint8_t out[3];
        DateChar(dn, out);
        EXPECT_EQ(std::vector<uint8_t>(out, out + 3), std::vector<uint8_t>(s.out, s.out + 3)) << s.y;
    }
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
    ASSERT_TRUE(BuildOptionSymbol(s, f));
    EXPECT_EQ(std::string(f, f + 16), "ABCD         EF ");
    P("NXAB", s);
    {
        AppResources app;
        ASSERT_GT(g.appResFile, 0);
        ASSERT_TRUE(BuildGMSymbol(s, f, 902));  // 902 mod 4 = 2: the third template
        EXPECT_EQ(std::string(f, f + 15), "UNC.N          ");
        ASSERT_TRUE(BuildGMSymbol(s, f, 4));
        EXPECT_EQ(std::string(f, f + 15), "ADV.N          ");
    }
    // Without the application's templates the chain symbol is refused, never sent half-made.
    EXPECT_FALSE(BuildGMSymbol(s, f, 902));
    EXPECT_EQ(f[0], 0);

    uint8_t dst[16];
    uint8_t src[16] = {'A', 0, 'B'};
    fdCopyString(dst, src, 16);
    EXPECT_EQ(std::string(dst, dst + 3), "A B");
    EXPECT_EQ(dst[15], 0);
}

TEST(FeedWire, RequestIdBands) {
    struct { uint32_t id; RequestIdRange band; int slot; } rows[] = {
        {1, kIdQuoteSlot, 1}, {900, kIdQuoteSlot, 900}, {904, kIdChain, 1}, {1001, kIdQuickQuote, 0},
        {1004, kIdPortfolioBackground, 0}, {1099, kIdMarketPulse, 0}, {2500, kIdBeepMinute, 0},
        {3007, kIdRebuildMinute, 7}, {4010, kIdUpdateQuote, 10}, {4600, kIdCorrectQuote, 100},
        {5001, kIdHistory, 1}, {5999, kIdChainHistory, 24}, {6001, kIdNewsHistory, 1}, {6501, kIdSpecialStory, 1},
        {7005, kIdTicksP, 5}, {8999, kIdTicksS, 999}, {0x0FFFFFFF, kIdKeepAlive, 0}, {0, kIdNone, 0}, {9001, kIdNone, 0},
    };
    for (auto& r : rows) {
        RequestIdRoute route = fdRouteRequestId(r.id);
        EXPECT_EQ(route.band, r.band) << r.id;
        EXPECT_EQ(route.slot, r.slot) << r.id;
    }
    uint32_t id;
    EXPECT_TRUE(fdChainId('A', kChainQuoteBase, &id));
    EXPECT_EQ(id, 904u);
    EXPECT_TRUE(fdChainId('X', kChainQuoteBase, &id));
    EXPECT_EQ(id, 996u);
    EXPECT_FALSE(fdChainId('Y', kChainQuoteBase, &id));  // would be 1000..1003, the quick-quote band
    EXPECT_FALSE(fdChainId('@', kChainHistoryBase, &id));
}

TEST(FeedWire, ErrorTexts) {
    struct { int code; const char* ticker; const char* logon; } rows[] = {
        {0, "", ""},
        {5, " Error...#5", "Invalid password/account number combination."},
        {7, " Error...invalid symbol", "Unknown error #7"},
        {20, " Connection Error, trying to establish better connection", "Connection not in synch, please quit and relaunch."},
        {99, " Error...#99", "Unknown error #99"},
        {-4, "", "Unknown error #-4"},
    };
    for (auto& r : rows) {
        Str255 t, l;
        fdErrorTickerText(r.code, t);
        fdErrorLogonText(r.code, l);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(t + 1), t[0]), r.ticker) << r.code;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(l + 1), l[0]), r.logon) << r.code;
    }
}

TEST(FeedWire, HistoryRecordsAreBoundedByTheMessage) {
    uint8_t msg[kFeedMaxMessage] = {};
    HistoryReply h{0, 0, 1, 2, 1, 28};
    DayNumber d;
    ASSERT_TRUE(fdDateToDay(2020, 5, 4, &d));
    int len = fdEncodeHistoryReply(msg, h);
    HistoryRecord r{d, 2, 100, 120, 90, 110, 5000, 1};
    fdEncodeHistoryRecord(msg, h, 0, r);
    fdEncodeHistoryRecord(msg, h, 1, r);
    msg[11] = 200;  // claims 200 records in a message that holds two
    HistoryReply got;
    ASSERT_TRUE(fdDecodeHistoryReply(msg, len, &got));
    EXPECT_EQ(got.count, 2);
    HistoryRecord rec;
    EXPECT_TRUE(fdDecodeHistoryRecord(msg, got, 1, &rec));
    EXPECT_EQ(rec.date, d);
    EXPECT_FALSE(fdDecodeHistoryRecord(msg, got, 2, &rec));
    msg[16 + 2] = 94;  // first record dated 2094
    EXPECT_FALSE(fdDecodeHistoryRecord(msg, got, 0, &rec));
    msg[9] = 3;  // an unknown record kind carries no records
    ASSERT_FALSE(fdDecodeHistoryReply(msg, len, &got));
}

TEST(FeedBuilders, HistoryAsksForTheMissingTradingDays) {
    ASSERT_EQ(fdStartup(), kFeedOK);  // not connected: a sent request answers 3
    static SecurityRec entry{};
    Str255 s;
    P("IBM", s);
    std::memcpy(entry.symbol, s, 4);
    entry.kind = 1;
    entry.slot = 3;
    DayNumber fri;
    ASSERT_TRUE(fdDateToDay(2024, 3, 8, &fri));
    g.tradingDay = DayNumber(fri + 3);  // Monday
    int16_t none[3] = {0, 0, 0};
    EXPECT_EQ(fdMissingTradingDays(DayNumber(fri - 4), DayNumber(fri + 3), none), 6);
    int16_t holiday[3] = {DayNumber(fri - 1), 0, 0};
    EXPECT_EQ(fdMissingTradingDays(DayNumber(fri - 4), DayNumber(fri + 3), holiday), 5);

    entry.historyDate = g.tradingDay;
    EXPECT_EQ(fdAskForHistory(&entry, 0), kFeedNothingQueued);
    g.tradingDay = DayNumber(fri + 2);  // Sunday: only the weekend is missing
    entry.historyDate = fri;
    EXPECT_EQ(fdAskForHistory(&entry, 0), kFeedNothingQueued);
    EXPECT_EQ(entry.historyBuffer, nullptr);
    g.tradingDay = DayNumber(fri + 3);
    EXPECT_EQ(fdAskForHistory(&entry, 0), kFeedNotConnected);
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
TEST(FeedWire, FramerAgreesAcrossChunkSizes) {
    std::vector<uint8_t> stream;
    for (int i = 0; i < 40; ++i) {
        std::vector<uint8_t> body(size_t(i * 37 % 300), uint8_t(i));
        auto m = Framed(uint16_t(i % 31), uint32_t(i), body);
        stream.insert(stream.end(), m.begin(), m.end());
    }
    for (int chunk : {1, 2, 3, 7, 64, 100000}) {
        FeedFramer f;
        int seen = 0;
        for (size_t at = 0; at < stream.size(); at += size_t(chunk)) {
            const uint8_t* p = stream.data() + at;
            int left = int(std::min(stream.size() - at, size_t(chunk)));
            while (fdFrameNext(&f, &p, &left) == kFrameMessage) {
                ASSERT_EQ(f.length, 8 + seen * 37 % 300) << chunk;
                ASSERT_EQ(fdGetHeader(f.current).requestId, uint32_t(seen)) << chunk;
                if (f.length > 8) {
                    ASSERT_EQ(f.current[f.length - 1], uint8_t(seen)) << chunk;
                }
                ++seen;
            }
        }
        EXPECT_EQ(seen, 40) << chunk;
    }
    FeedFramer f;
    const uint8_t bad[] = {0x07, 0x8D, 0, 0};  // 1,933
    const uint8_t* p = bad;
    int left = 4;
    EXPECT_EQ(fdFrameNext(&f, &p, &left), kFrameBadLength);
}
}  // namespace

TEST(FeedBuilders, QuickQuoteAsksAndGivesTheRecordAClearReplyBlock) {
    ASSERT_EQ(fdStartup(), kFeedOK);  // not connected: each request answers 3
    static KWWindowRec rec{};
    Str255 s;
    P("IBM", s);
    std::memcpy(rec.symbolText, s, 4);
    rec.quickQuoteBlock = new uint8_t[kQuickQuoteBlockSize];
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
    RequestGM(&rec, 5900 + 4 * ('U' - 64));
    EXPECT_EQ(g.feedResult, kFeedNotConnected);
    delete[] rec.quickQuoteBlock;
    rec.quickQuoteBlock = nullptr;
    fdShutdown();
}
