// Ticks per second through the live engine: a filled receive ring taken by the sequencer into
// the list, the intraday store, the rows of a 32-row main window and the ticker, with what Start
// Live Quotes shows (icons, ticker, quote bug) painted by a pass of the event loop after each
// fill, against decoding the same ticks alone. Rows beyond the window are the common case of a
// long list. The ring holds what the simulated feed sends: each security's every fourth tick a
// bid and ask, the rest trades (the earlier feed), or, in the market-mix fixtures, the
// simulator's default mix of standing quotes and rare trades; and now and then a value of one
// of the two breadth chains whose rows are shown.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/bench_app.h"
#include "bench/bench_livelist.h"
#include "database/listwindow.h"
#include "feed/messages.h"
#include "feed/sequencer.h"
#include "feed/session.h"
#include "feed/transport.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/windowrec.h"

namespace {
constexpr int kRows = 64;    // 32 shown, 32 below the window
constexpr int kBatch = 300;  // ticks a ring fill holds
// The breadth rows, shown at the window's foot, and the first letters of their symbols.
constexpr int16_t kChainRows[2] = {31, 32};
constexpr uint8_t kChainLetters[2] = {'N', 'O'};
constexpr int kTickedShown = 30;  // rows 1..30 take the shown ticks, rows 33..64 the others

struct Live : LiveMainList {
    uint32_t minuteCounter = 0;
    uint32_t ordinal[kRows + 1] = {};  // ticks each row was sent, as the feed counts them
    int32_t middle[kRows + 1] = {};    // the market mix's price each row's quote stands around
    uint32_t chainReplies = 0;
    uint32_t random = 0x2545F491u;

    Live() : LiveMainList(kRows) {
        g.quoteMonitorOn = 1;
        for (int i = 1; i <= kRows; ++i) {
            SecurityRec& e = block->entries[i];
            e.symbol[0] = 3;
            std::memcpy(e.symbol + 1, "SYM", 3);
            e.last = e.high = e.low = e.open = 50.0f;
            e.prevClose = 49.5f;
            e.minuteBar = BarRecord{50, 50, 50, 0, g.tradingDay, 50, 570};
            // Numbered as a list read from its file numbers them: the first three feed the quote window.
            e.listIndex = int16_t(i);
        }
        for (int c = 0; c < 2; ++c) {
            SecurityRec& e = block->entries[kChainRows[c]];
            e.kind = kKindGeneralMarket;
            e.symbol[1] = kChainLetters[c];
            std::memcpy(e.symbol + 2, "ADV", 3);
            e.symbol[0] = 4;
            for (int v = 0; v < 4; ++v) g.slotToRow[ChainId(c, v)] = kChainRows[c];
        }
        fdStartup();
        shown = ShowLiveWindows();
    }
    bool shown = false;
    static uint32_t ChainId(int chain, int value) {
        return 900 + 4 * uint32_t(kChainLetters[chain] - 64) + uint32_t(value);
    }
    uint32_t Random() {
        random ^= random << 13;
        random ^= random >> 17;
        random ^= random << 5;
        return random;
    }
    void Put(uint16_t type, uint32_t id, const uint8_t* msg, int len) {
        uint8_t* ring = g.responseRing[g.ringWrite];
        std::memcpy(ring, msg, size_t(len));
        std::memcpy(ring, &type, 2);
        std::memcpy(ring + 4, &id, 4);
        g.responseLength[g.ringWrite] = int16_t(len);
        g.ringWrite = (g.ringWrite + 1) % kFeedRingSlots;
        g.ringCount++;
    }
    // One fill of the ring: ticks for rows 1..30 (visible) or 33..64, a new minute every 50,
    // and a breadth chain's next value. The mix is the earlier feed's (every fourth tick of a
    // row a bid and ask, the rest trades at one of 7 prices) or, with market, the simulator's
    // default: the row's standing bid and ask with new sizes, and one tick in 7,800 a trade
    // whose price walks, the quotes after it standing around it.
    void Fill(bool below, bool market = false) {
        uint8_t msg[kFeedMaxMessage] = {};
        const int minuteNow = 571 + int((minuteCounter / 50) % 380);
        {
            const int chain = int(chainReplies % 2), value = int(chainReplies / 2 % 4);
            ++chainReplies;
            QuoteReply q{};
            q.form = 1;
            q.priceCode = 2;
            q.hour = uint8_t(minuteNow / 60);
            q.minute = uint8_t(minuteNow % 60);
            q.last = int32_t(150000 + Random() % 2000);
            Put(kFeedQuote, ChainId(chain, value), msg, fdEncodeQuoteReply(msg, q));
        }
        for (int k = 0; k < kBatch - 1; ++k) {
            const int slot = below ? 33 + k % 32 : 1 + k % kTickedShown;
            int minute = 571 + int((minuteCounter++ / 50) % 380);
            TickReply t{};
            t.hour = uint8_t(minute / 60);
            t.minute = uint8_t(minute % 60);
            t.priceCode = 2;
            if (market) {
                int32_t& mid = middle[slot];
                if (mid == 0) mid = 5000;
                if (++ordinal[slot] % 7800 == 0) {
                    mid += int32_t(Random() % 7) - 3;
                    t.price = mid;
                    t.sizeOrAsk = int32_t(1 + Random() % 20) * 100;
                } else {
                    t.kind = 1;
                    t.price = mid - 1;
                    t.sizeOrAsk = mid + 1;
                    t.bidSize = int16_t(1 + Random() % 50);
                    t.askSize = int16_t(1 + Random() % 50);
                }
                Put(kFeedTick, uint32_t(slot), msg, fdEncodeTickReply(msg, t));
                continue;
            }
            const int32_t price = 5000 + (k % 7) - 3;
            if (++ordinal[slot] % 4 == 0) {
                t.kind = 1;
                t.price = price - 1;
                t.sizeOrAsk = price + 1;
                t.bidSize = int16_t(1 + Random() % 50);
                t.askSize = int16_t(1 + Random() % 50);
            } else {
                t.price = price;
                t.sizeOrAsk = 100;
            }
            Put(kFeedTick, uint32_t(slot), msg, fdEncodeTickReply(msg, t));
        }
    }
};

Live& L() {
    static Live live;
    return live;
}

void Run(benchmark::State& state, bool below, bool market = false) {
    Live& live = L();
    if (!live.shown) {
        state.SkipWithError("the live windows did not open (ORRAVEL_BINARY_DIR?)");
        return;
    }
    for (auto _ : state) {
        live.Fill(below, market);
        while (g.ringCount > 0) ProcessAmbrel();
        Live::Paint();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_TicksVisibleRows(benchmark::State& state) { Run(state, false); }
void BM_TicksRowsBelowTheWindow(benchmark::State& state) { Run(state, true); }
// The same on the simulator's default mix.
void BM_TicksVisibleRowsMarketMix(benchmark::State& state) { Run(state, false, true); }
void BM_TicksRowsBelowTheWindowMarketMix(benchmark::State& state) { Run(state, true, true); }

// Baseline: the same ring fill, each tick only taken out and decoded.
void BM_TicksDecodeOnly(benchmark::State& state) {
    Live& live = L();
    uint8_t buf[kFeedMaxMessage];
    for (auto _ : state) {
        live.Fill(true);
        int16_t len;
        TickReply t;
        while (fdGetResponse(buf, &len) == kFeedOK) benchmark::DoNotOptimize(fdDecodeTickReply(buf, len, &t));
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
}  // namespace

BENCHMARK(BM_TicksDecodeOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TicksRowsBelowTheWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TicksVisibleRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TicksRowsBelowTheWindowMarketMix)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TicksVisibleRowsMarketMix)->Unit(benchmark::kMicrosecond);
