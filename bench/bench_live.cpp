// Ticks per second through the live engine: a filled receive ring taken by the sequencer into
// the list, the intraday store, the rows of a 32-row main window and the ticker, with what Start
// Live Quotes shows (icons, ticker, quote bug) painted by a pass of the event loop after each
// fill, against decoding the same ticks alone. Rows beyond the window are the common case of a
// long list.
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

struct Live : LiveMainList {
    std::vector<std::vector<uint8_t>> ticks[2];  // [0] visible rows, [1] rows below
    uint32_t minuteCounter = 0;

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
        fdStartup();
        shown = ShowLiveWindows();
    }
    bool shown = false;
    // One fill of the ring: ticks for rows 1..32 (visible) or 33..64, a new minute every 50.
    void Fill(bool below) {
        uint8_t msg[kFeedMaxMessage] = {};
        for (int k = 0; k < kBatch; ++k) {
            int slot = 1 + k % 32 + (below ? 32 : 0);
            int minute = 571 + int((minuteCounter++ / 50) % 380);
            TickReply t{};
            t.hour = uint8_t(minute / 60);
            t.minute = uint8_t(minute % 60);
            t.priceCode = 2;
            t.price = 5000 + (k % 7) - 3;
            t.sizeOrAsk = 100;
            int len = fdEncodeTickReply(msg, t);
            uint16_t type = kFeedTick;
            uint32_t id = uint32_t(slot);
            uint8_t* ring = g.responseRing[g.ringWrite];
            std::memcpy(ring, msg, size_t(len));
            std::memcpy(ring, &type, 2);
            std::memcpy(ring + 4, &id, 4);
            g.responseLength[g.ringWrite] = int16_t(len);
            g.ringWrite = (g.ringWrite + 1) % kFeedRingSlots;
            g.ringCount++;
        }
    }
};

Live& L() {
    static Live live;
    return live;
}

void Run(benchmark::State& state, bool below) {
    Live& live = L();
    if (!live.shown) {
        state.SkipWithError("the live windows did not open (ORRAVEL_BINARY_DIR?)");
        return;
    }
    for (auto _ : state) {
        live.Fill(below);
        while (g.ringCount > 0) ProcessAmbrel();
        Live::Paint();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_TicksVisibleRows(benchmark::State& state) { Run(state, false); }
void BM_TicksRowsBelowTheWindow(benchmark::State& state) { Run(state, true); }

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
