// The feed's wire format on its own: prices, dates, id bands, error texts, history records and
// the framer. Nothing here needs a socket, a window or the toolbox.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "feed/messages.h"
#include "feed/wire.h"
#include "tests/feedwire/framed.h"

namespace {

// Pins the byte-level rules of the feed: price and date coding, id routing, error texts, history
// decoding and framing. The first three tests run tables through the functions, with expected
// values written out or taken from fdDateToDay. The last two build messages with the encoders or
// Framed, then alter single bytes or cut the stream into chunks and check what decoding still
// accepts.
TEST(FeedWire, PricesDatesAndYearBytes) {
    // The code picks a divisor: 2 and 3 divide by 100 and 1000, while 10, 13 and 40 divide by
    // 2^(code - 10). So 250 with code 13 is 250 / 8 = 31.25.
    struct {
        int32_t raw;
        uint8_t code;
        double want;
    } prices[] = {
        {250, 2, 2.5}, {250, 13, 31.25}, {250, 10, 250}, {-1234, 3, -1.234}, {5, 0, 5}, {1, 40, 1.0 / 1073741824.0},
    };
    for (auto& p : prices) {
        double v;
        ASSERT_TRUE(fdDecodePrice(p.raw, p.code, &v)) << int(p.code);
        EXPECT_DOUBLE_EQ(v, p.want) << int(p.code);
    }
    double v;
    EXPECT_FALSE(fdDecodePrice(1, 41, &v));  // divisor 2^31 is not a positive 32-bit number

    // Reply year bytes of 95 and 99 fall in the 1900s, smaller ones in the 2000s: 95 is 1995, 5 is
    // 2005.
    struct {
        uint8_t m, d, y;
        int year;
    } replies[] = {{1, 2, 95, 1995}, {6, 30, 5, 2005}, {3, 1, 99, 1999}, {12, 31, 0, 2000}};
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
    // The year byte has its own rule for sending: 1999 goes out as 99 and 2000 as 100, yet 2001
    // goes out as 1.
    struct {
        int y, m, d;
        uint8_t out[3];
    } sent[] = {{2001, 1, 2, {1, 2, 1}}, {1999, 12, 31, {12, 31, 99}}, {2000, 3, 4, {3, 4, 100}}};
    for (auto& s : sent) {
        ASSERT_TRUE(fdDateToDay(s.y, s.m, s.d, &dn));
        uint8_t out[3];
        DateChar(dn, out);
        EXPECT_EQ(std::vector<uint8_t>(out, out + 3), std::vector<uint8_t>(s.out, s.out + 3)) << s.y;
    }
}

TEST(FeedWire, RequestIdBands) {
    // The slot tells the ids of a numbered band apart: 3007 gives slot 7, while 1099 gives 0. Ids
    // 0 and 9001 belong to no band and route to kIdNone.
    struct {
        uint32_t id;
        RequestIdRange band;
        int slot;
    } rows[] = {
        {1, kIdQuoteSlot, 1},
        {900, kIdQuoteSlot, 900},
        {904, kIdChain, 1},
        {1001, kIdQuickQuote, 0},
        {1004, kIdPortfolioBackground, 0},
        {1099, kIdMarketPulse, 0},
        {2500, kIdBeepMinute, 0},
        {3007, kIdRebuildMinute, 7},
        {4010, kIdUpdateQuote, 10},
        {4600, kIdCorrectQuote, 100},
        {5001, kIdHistory, 1},
        {5999, kIdChainHistory, 24},
        {6001, kIdNewsHistory, 1},
        {6501, kIdSpecialStory, 1},
        {7005, kIdTicksP, 5},
        {8999, kIdTicksS, 999},
        {0x0FFFFFFF, kIdKeepAlive, 0},
        {0, kIdNone, 0},
        {9001, kIdNone, 0},
    };
    for (auto& r : rows) {
        RequestIdRoute route = fdRouteRequestId(r.id);
        EXPECT_EQ(route.band, r.band) << r.id;
        EXPECT_EQ(route.slot, r.slot) << r.id;
    }
    uint32_t id;
    EXPECT_TRUE(fdChainId('A', kChainQuoteBase, &id));
    EXPECT_EQ(id, 904u);
    // Letters are four ids apart, so X, 23 letters after A, gets 904 + 23 * 4 = 996.
    EXPECT_TRUE(fdChainId('X', kChainQuoteBase, &id));
    EXPECT_EQ(id, 996u);
    EXPECT_FALSE(fdChainId('Y', kChainQuoteBase, &id));  // would be 1000..1003, the quick-quote band
    EXPECT_FALSE(fdChainId('@', kChainHistoryBase, &id));
}

TEST(FeedWire, ErrorTexts) {
    // The ticker and logon texts are separate lookups: code 7 has its own ticker text but only the
    // numbered logon fallback, and -4 leaves the ticker blank while the logon still names it.
    struct {
        int code;
        const char* ticker;
        const char* logon;
    } rows[] = {
        {0, "", ""},
        {5, " Error...#5", "Invalid password/account number combination."},
        {7, " Error...invalid symbol", "Unknown error #7"},
        {20, " Connection Error, trying to establish better connection",
         "Connection not in synch, please quit and relaunch."},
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
    // The decoder limits the count by len and does not rely on the count byte alone, which is what
    // keeps record 2 out of reach below.
    HistoryReply got;
    ASSERT_TRUE(fdDecodeHistoryReply(msg, len, &got));
    EXPECT_EQ(got.count, 2);
    HistoryRecord rec;
    EXPECT_TRUE(fdDecodeHistoryRecord(msg, got, 1, &rec));
    EXPECT_EQ(rec.date, d);
    EXPECT_FALSE(fdDecodeHistoryRecord(msg, got, 2, &rec));
    // Records start at byte 16 and open with month, day and year, so offset 2 is the year byte of
    // record 0.
    msg[16 + 2] = 94;  // first record dated 2094
    EXPECT_FALSE(fdDecodeHistoryRecord(msg, got, 0, &rec));
    msg[9] = 3;  // an unknown record kind carries no records
    ASSERT_FALSE(fdDecodeHistoryReply(msg, len, &got));
}

TEST(FeedWire, FramerAgreesAcrossChunkSizes) {
    std::vector<uint8_t> stream;
    for (int i = 0; i < 40; ++i) {
        std::vector<uint8_t> body(size_t(i * 37 % 300), uint8_t(i));
        auto m = Framed(uint16_t(i % 31), uint32_t(i), body);
        stream.insert(stream.end(), m.begin(), m.end());
    }
    // A chunk of 1 splits even the two length bytes, and 100000 holds the whole stream. The framer
    // carries partial messages from chunk to chunk, so f lives outside the inner loops and starts
    // fresh for each size.
    for (int chunk : {1, 2, 3, 7, 64, 100000}) {
        FeedFramer f;
        int seen = 0;
        for (size_t at = 0; at < stream.size(); at += size_t(chunk)) {
            const uint8_t* p = stream.data() + at;
            int left = int(std::min(stream.size() - at, size_t(chunk)));
            // The call moves p and left past what it took, so one chunk can yield several messages
            // before the loop ends.
            while (fdFrameNext(&f, &p, &left) == kFrameMessage) {
                ASSERT_EQ(f.length, 8 + seen * 37 % 300) << chunk;
                ASSERT_EQ(fdGetHeader(f.current).requestId, uint32_t(seen)) << chunk;
                // Message 0 has an empty body, so its last byte belongs to the header and not to
                // the fill value.
                if (f.length > 8) { ASSERT_EQ(f.current[f.length - 1], uint8_t(seen)) << chunk; }
                ++seen;
            }
        }
        EXPECT_EQ(seen, 40) << chunk;
    }
    FeedFramer f;
    const uint8_t bad[] = {0x07, 0x8D, 0, 0};  // 1,933
    const uint8_t* p = bad;
    int left = 4;
    // The length is refused with only two bytes after it at hand, not after waiting for a body of
    // that size.
    EXPECT_EQ(fdFrameNext(&f, &p, &left), kFrameBadLength);
}

}  // namespace
