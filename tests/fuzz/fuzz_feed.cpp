// Fuzz target of the feed's reply path: arbitrary bytes go through the stream framer, and each
// framed message through every reply decoder (and the request decoder the server uses).
#include <cstddef>
#include <cstdint>

#include "feed/messages.h"
#include "feed/wire.h"

namespace {
void DecodeAll(const uint8_t* msg, int len) {
    int8_t code;
    QuoteReply q;
    TickReply t;
    int32_t v;
    OneMinuteReply m;
    HistoryReply h;
    BackgroundReply b;
    NewsLine n;
    MarketPulseReply p;
    FeedRequest r;
    const uint8_t* text;
    int textLength;
    fdDecodeErrorReport(msg, len, &code);
    fdDecodeQuoteReply(msg, len, &q);
    fdDecodeTickReply(msg, len, &t);
    fdDecodeCompositeReply(msg, len, &v);
    fdDecodeOneMinuteReply(msg, len, &m);
    if (fdDecodeHistoryReply(msg, len, &h)) {
        HistoryRecord rec;
        for (int i = 0; i <= h.count; ++i) fdDecodeHistoryRecord(msg, h, i, &rec);
    }
    fdDecodeBackgroundReply(msg, len, &b);
    if (fdDecodeHeadline(msg, len, &n)) {
        volatile uint8_t sink = 0;
        for (int i = 0; i < n.textLength; ++i) sink = sink ^ n.text[i];
    }
    if (fdDecodeNewsLine(msg, len, &n)) {
        volatile uint8_t sink = 0;
        for (int i = 0; i < n.textLength; ++i) sink = sink ^ n.text[i];
    }
    if (fdDecodeMarketPulse(msg, len, &p) && p.status == 0) {
        volatile uint8_t sink = p.lines[kPulseLines * kPulseLineWidth - 1];
        (void)sink;
    }
    if (fdDecodeServerMessage(msg, len, &text, &textLength)) {
        volatile uint8_t sink = text[textLength - 1];
        (void)sink;
    }
    fdDecodeRequest(msg, len, &r);
    fdRouteRequestId(fdGetHeader(msg).requestId);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The message buffer is exactly one message long, so a decoder reading past the length the
    // framer gave is caught by the address sanitizer.
    static FeedFramer framer;
    framer = FeedFramer{};
    const uint8_t* p = data;
    int left = int(size > 1 << 20 ? 1 << 20 : size);
    for (;;) {
        FeedFrameStatus st = fdFrameNext(&framer, &p, &left);
        if (st != kFrameMessage) break;
        uint8_t* exact = new uint8_t[size_t(framer.length)];
        for (int i = 0; i < framer.length; ++i) exact[i] = framer.current[i];
        DecodeAll(exact, framer.length);
        delete[] exact;
    }
    return 0;
}
