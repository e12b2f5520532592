// Ticks per second through the live engine: a filled receive ring taken by the sequencer into
// the list, the intraday store and the rows of a 32-row main window drawn offscreen, against
// decoding the same ticks alone. Rows beyond the window are the common case of a long list.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/bench_app.h"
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
constexpr int kRows = 64;         // 32 shown, 32 below the window
constexpr int kBatch = 300;       // ticks a ring fill holds

struct Live {
    std::unique_ptr<ListBlock> block{new ListBlock()};
    std::unique_ptr<KWWindowRec> rec{new KWWindowRec()};
    std::string folder;
    std::vector<std::vector<uint8_t>> ticks[2];  // [0] visible rows, [1] rows below
    uint32_t minuteCounter = 0;

    Live() {
        BenchApp();
        char tmpl[] = "/tmp/orravel-bench-live-XXXXXX";
        folder = mkdtemp(tmpl);
        rec->listBlock = block.get();
        rec->windowKind = kindMainList;
        const int16_t metrics[5] = {26, 16, 17, 12, 11};
        std::memcpy(g.listMetrics, metrics, sizeof metrics);
        rec->contentHeight = int16_t(16 + 32 * 12);
        Rect bounds{40, 10, int16_t(40 + 20 + 16 + 32 * 12 + 30), 830};
        WindowRef w = nullptr;
        CreateNewWindow(kDocumentWindowClass, 0, &bounds, &w);
        SetWRefCon(w, rec.get());
        g.mainWindow = w;
        RegisterMainListRecord(rec.get());
        ResetDefaultRects(rec.get());
        g.quoteMonitorOn = 1;
        g.listColumnCount = 15;
        g.today = g.tradingDay = 7000;
        g.nowMinute = 960;
        const int16_t times[4] = {555, 975, 570, 960};
        std::memcpy(g.sessionTimes, times, sizeof times);
        block->entryCount = kRows;
        block->topRow = 1;
        for (int i = 1; i <= kRows; ++i) {
            SecurityRec& e = block->entries[i];
            e.symbol[0] = 3;
            std::memcpy(e.symbol + 1, "SYM", 3);
            e.kind = 1;
            e.tick = 0.01f;
            e.priceFormat = 2;
            e.slot = i;
            e.last = e.high = e.low = e.open = 50.0f;
            e.prevClose = 49.5f;
            e.minuteBar = BarRecord{50, 50, 50, 0, g.tradingDay, 50, 570};
            g.slotToRow[i] = int16_t(i);
        }
        g.quoteSlotCount = kRows;
        g.updateIndex = kRows;
        // The store of 64 slots, open as a session leaves it.
        std::string path = folder + "/Intraday1";
        FILE* f = std::fopen(path.c_str(), "wb");
        std::vector<uint8_t> slot(12000 * 26, 0);
        for (int s = 0; s < kRows; ++s) std::fwrite(slot.data(), 1, slot.size(), f);
        std::fclose(f);
        KWFSSpecFromPath(path, &g.intradayFileSpec);
        FSpCreateResFile(&g.intradayFileSpec, FOUR_CC("KSWV"), FOUR_CC("KSW6"), 0);
        FSpOpenDF(&g.intradayFileSpec, fsRdWrPerm, &g.intradayFileRef);
        g.savedUpTo = 100000;  // the tables' save every 15 minutes is left out of the figure
        fdStartup();
    }
    ~Live() {
        std::string cmd = "rm -rf '" + folder + "'";
        (void)!std::system(cmd.c_str());
    }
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
    for (auto _ : state) {
        live.Fill(below);
        while (g.ringCount > 0) ProcessAmbrel();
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
