// The main list's drawing on a 1,500-row list: the full redraw of the visible rows (label
// band and rows, as an update draws them) and the one-row redraw after a quote.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/bench_app.h"
#include "records/securityrec.h"
#include "platform/quickdraw.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "shell/mainlist/mainlist.h"

namespace {
// Writes a length-prefixed string: the count goes in byte 0 and the text follows with no
// terminator, so "SYM1" is stored as 4, S, Y, M, 1. There is no bounds check; the destination must
// hold one byte more than the text, and the text must stay within 255.
void SetP(uint8_t* s, const std::string& t) {
    s[0] = uint8_t(t.size());
    std::copy(t.begin(), t.end(), s + 1);
}

struct MainFixture {
    std::unique_ptr<KWWindowRec> rec{new KWWindowRec{}};
    std::unique_ptr<ListBlock> block{new ListBlock{}};
    WindowRef window = nullptr;
    MainFixture() {
        BenchApp();
        const int16_t metrics[5] = {26, 16, 17, 12, 11};
        std::copy(metrics, metrics + 5, g.listMetrics);
        g.listColumnCount = 13;
        RGBColor colours[80];
        for (int i = 0; i < 80; ++i) colours[i] = RGBColor{uint16_t(i * 800), uint16_t(65535 - i * 700), 0x8000};
        g.palette = NewPalette(80, colours);
        Rect frame{47, 10, 472, 770};
        CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &frame, &window);
        rec->windowKind = kindMainList;
        rec->signature = FOUR_CC("KSWV");
        rec->listBlock = block.get();
        rec->contentHeight = 405;
        rec->contentWidth = 740;
        SetWRefCon(window, rec.get());
        int16_t left = 16;
        // Columns are 54 wide with a gap of one: the first spans 16 to 70, the second starts at
        // 71, and the thirteenth ends at 730, inside the content width of 740.
        for (int k = 1; k <= 13; ++k) {
            rec->columnRects[k] = Rect{1, left, 12, int16_t(left + 54)};
            left = int16_t(left + 55);
        }
        rec->controlRect.right = rec->columnRects[13].right;
        block->entryCount = 1500;
        block->topRow = 700;
        block->currentRow = 705;
        for (int i = 1; i <= 1500; ++i) {
            SecurityRec& e = block->entries[i];
            SetP(e.cells[kCellSymbol], "SYM" + std::to_string(i));
            for (int k = 1; k < 13; ++k) SetP(e.cells[k], std::to_string(100 + i % 97) + ".25");
            SetP(e.cells[kCellName], "A security with a long name " + std::to_string(i));
            // Gives neighbouring rows different states: row 705 has last, high and low all 0 with
            // a positive change, while row 710 has last equal to a high of 2, above its low, with
            // a negative change.
            e.last = e.high = float(i % 3);
            e.low = 0;
            e.netChange = float(i % 2 ? 1 : -1);
        }
        SetPortWindowPort(window);
    }
    // The window goes first, detached from its record, while the record and block it pointed to
    // are still alive; the members are freed only after this body.
    ~MainFixture() {
        SetWRefCon(window, nullptr);
        DisposeWindow(window);
        DisposePalette(g.palette);
        g.palette = nullptr;
    }
};

void BM_FullRedrawOfVisibleRows(benchmark::State& state) {
    MainFixture f;
    for (auto _ : state) {
        WriteMainHeader(f.rec.get());
        RewriteMain(f.rec.get(), f.window);
    }
    state.counters["rows"] = 32;
}
BENCHMARK(BM_FullRedrawOfVisibleRows)->Unit(benchmark::kMillisecond);

void BM_OneRowQuoteRedraw(benchmark::State& state) {
    MainFixture f;
    // Row 710 lies ten below the top row, so the redraw lands among the visible rows.
    for (auto _ : state) DrawOneMonitorLine(f.rec.get(), 710);
}
BENCHMARK(BM_OneRowQuoteRedraw)->Unit(benchmark::kMicrosecond);
}  // namespace
