// Framing and decoding speed of the feed's replies: one million mixed replies held in memory,
// cut by the stream framer and decoded by type, against a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "feed/messages.h"
#include "feed/wire.h"

namespace {
// Both benchmarks take the same byte stream from Stream(), which encodes and frames every reply on
// the first call and hands back that one vector afterwards. They call it before their timed loops,
// so building the data is never measured. One pass walks the stream through a FeedFramer, passes
// each message to DecodeOne and adds up what comes back; the other copies the bytes flat. Both
// report the same reply and byte totals, so their rates compare directly.
constexpr int kReplies = 1000000;

// A stream in the mix of a live session: mostly ticks, then quotes, composites, minute bars,
// a history reply now and then.
const std::vector<uint8_t>& Stream() {
    static std::vector<uint8_t> s = [] {
        std::vector<uint8_t> out;
        uint8_t msg[kFeedMaxMessage] = {};
        uint8_t framed[kFeedMaxMessage + 2];
        DayNumber day;
        fdDateToDay(2024, 6, 14, &day);
        for (int i = 0; i < kReplies; ++i) {
            int len;
            uint16_t type;
            // In each twenty replies, two are quotes, one is a composite, one a minute bar and the
            // rest ticks, save for the rare history reply. Over the million that gives 100,000
            // quotes, 50,000 composites, 50,000 minute bars, 1,000 histories and 799,000 ticks.
            switch (i % 20) {
                case 0:
                case 1: {
                    QuoteReply q{};
                    q.priceCode = 2;
                    q.last = 1000 + i % 500;
                    type = kFeedQuote;
                    len = fdEncodeQuoteReply(msg, q);
                    break;
                }
                case 2:
                    type = kFeedComposite;
                    len = fdEncodeCompositeReply(msg, i);
                    break;
                case 3: {
                    OneMinuteReply m{};
                    m.date = day;
                    m.priceCode = 2;
                    type = kFeedOneMinute;
                    len = fdEncodeOneMinuteReply(msg, m);
                    break;
                }
                case 4:
                    // For example, i = 1004 makes a history reply, while i = 24 also lands in this
                    // case but falls through to a tick.
                    if (i % 1000 == 4) {
                        HistoryReply h{0, 0, 1, 20, 1, 28};
                        type = kFeedHistory;
                        len = fdEncodeHistoryReply(msg, h);
                        // The records are dated backwards one calendar day at a time from day. The
                        // loop leaves len alone, so the length returned above has to cover them.
                        for (int k = 0; k < 20; ++k)
                            fdEncodeHistoryRecord(msg, h, k, {DayNumber(day - k), 2, 1, 2, 3, 4, 5, 1});
                        break;
                    }
                    [[fallthrough]];
                default: {
                    TickReply t{};
                    t.priceCode = 2;
                    t.price = 1000 + i % 97;
                    t.sizeOrAsk = i;
                    type = kFeedTick;
                    len = fdEncodeTickReply(msg, t);
                    break;
                }
            }
            // The header waits until the switch has settled type, and must be in msg before
            // framing copies the message out.
            fdPutHeader(msg, {type, fdNextSequence(uint16_t(i % kFeedMaxSequence)), uint32_t(1 + i % 20)});
            int n = fdFrameMessage(framed, msg, len);
            out.insert(out.end(), framed, framed + n);
        }
        return out;
    }();
    return s;
}

// Returns one decoded value so that the caller's sum depends on the decoding. A failed decode or
// an unknown type gives 0.
int64_t DecodeOne(const uint8_t* m, int len) {
    switch (fdGetHeader(m).type) {
        case kFeedTick: {
            TickReply t;
            return fdDecodeTickReply(m, len, &t) ? t.price : 0;
        }
        case kFeedQuote: {
            QuoteReply q;
            return fdDecodeQuoteReply(m, len, &q) ? q.last : 0;
        }
        case kFeedComposite: {
            int32_t v;
            return fdDecodeCompositeReply(m, len, &v) ? v : 0;
        }
        case kFeedOneMinute: {
            OneMinuteReply o;
            return fdDecodeOneMinuteReply(m, len, &o) ? o.date : 0;
        }
        case kFeedHistory: {
            HistoryReply h;
            int64_t sum = 0;
            // The record decoder is given no length, so h has to be decoded against len before its
            // count is used.
            if (!fdDecodeHistoryReply(m, len, &h)) return 0;
            for (int i = 0; i < h.count; ++i) {
                HistoryRecord r;
                if (fdDecodeHistoryRecord(m, h, i, &r)) sum += r.close;
            }
            return sum;
        }
        default: return 0;
    }
}

void BM_FrameAndDecode(benchmark::State& state) {
    const auto& s = Stream();
    FeedFramer framer;
    for (auto _ : state) {
        // A fresh framer for each pass keeps state from the previous one out of the next.
        framer = FeedFramer{};
        const uint8_t* p = s.data();
        int left = int(s.size());
        int64_t sum = 0, count = 0;
        // fdFrameNext moves p and left forward itself; any result but a whole message ends the
        // pass.
        while (fdFrameNext(&framer, &p, &left) == kFrameMessage) {
            sum += DecodeOne(framer.current, framer.length);
            ++count;
        }
        benchmark::DoNotOptimize(sum);
        // This count proves the framing only, since a reply that fails to decode is still counted.
        if (count != kReplies) state.SkipWithError("lost replies");
    }
    state.SetItemsProcessed(state.iterations() * kReplies);
    state.SetBytesProcessed(state.iterations() * int64_t(s.size()));
}
BENCHMARK(BM_FrameAndDecode)->Unit(benchmark::kMillisecond);

// The floor: copying the same bytes once, message by message as the receiver copies them into
// ring slots would be slower; one flat copy is the fairest lower bound.
void BM_Memcpy(benchmark::State& state) {
    const auto& s = Stream();
    // Allocated once outside the loop, so the timing covers the copy and not the allocation.
    std::vector<uint8_t> dst(s.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), s.data(), s.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kReplies);
    state.SetBytesProcessed(state.iterations() * int64_t(s.size()));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
}  // namespace
