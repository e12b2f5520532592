// Speed of the later chart views and live pieces against the work they stand beside: the
// point-and-figure layout against the bar layout, the live volume bar and quote box against
// a full rendering, and opening a layout of ten charts against ten charts opened one by one.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_app.h"
#include "charts/geometry.h"
#include "charts/graph.h"
#include "charts/layouts.h"
#include "charts/opener.h"
#include "charts/pointfigure.h"
#include "charts/quoteline.h"
#include "charts/studytables.h"
#include "charts/volumebar.h"
#include "database/listblock.h"
#include "database/listfile.h"
#include "database/listwindow.h"
#include "platform/files.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/studyrec.h"
#include "shell/clock.h"
#include "ui/windows.h"

namespace {
// Three kinds of setup feed the benchmarks. The layout ones call the layout routines directly on a
// synthetic record of 1,000 bars; the drawing ones put that record in a window, and the live
// pieces run only after Graph has drawn it. The chart-opening ones read the demo list from the bin
// folder, which is taken from the environment or else relative to the working directory. All of
// them depend on the shared global record g, which must be filled before anything is laid out or
// drawn.
std::string BinDir() {
    const char* d = getenv("ORRAVEL_BINARY_DIR");
    return d ? std::string(d) + "/bin" : std::string("bin");
}
// In the window and list setups this runs after BenchApp, so these values replace whatever that
// left in the same fields.
void Globals() {
    g.chartTextSize = 9;
    g.barsToLoad = 999;
    g.genevaFont = kFontIDGeneva;
    g.monacoFont = kFontIDMonaco;
    g.generalPrefs.rightMarginBars = 3;
    g.generalPrefs.defaultPeriodicity = 1;
    g.prefsResFile = -1;
    g.today = g.tradingDay = GetToday();
    g.listMetrics[3] = 12;
    InitStudyTables();
}

// The record only points at the bars, which the unique_ptr owns. Its pfBlock starts null and is
// freed here with delete[], which does nothing for a record that never had columns.
struct Daily1000 {
    KWWindowRec rec{};
    std::unique_ptr<BarBlock> bars{new BarBlock{}};
    Daily1000() {
        rec.bars = bars.get();
        rec.windowKind = kindChart;
        rec.periodicity = 1;
        rec.priceFormat = 2;
        rec.tick = 0.01f;
        rec.securityKind = 1;
        rec.pfReversal = 3;
        rec.contentWidth = 1000, rec.contentHeight = 600;
        rec.lastBar = rec.loadedBars = 1000;
        float p = 50;
        for (int i = 1; i <= 1000; ++i) {
            // Since 7919 leaves 2 on division by 21, the first steps are -0.4 and -0.3, giving
            // 49.6 and 49.3. Any 21 successive steps cover -0.5 to +0.5 once each and cancel, so
            // the price keeps returning to about 50.
            p += float((i * 7919) % 21 - 10) / 20.0f;
            bars->open[i] = p, bars->close[i] = p + 0.3f, bars->high[i] = p + 1, bars->low[i] = p - 1;
            bars->volume[i] = 1000 + i;
            // Two days are skipped at every fifth bar, like a weekend: bar 4 is 3004, bar 5 is
            // 3007. Bar 1,000 is 4400, well within 16 bits.
            bars->date[i] = int16_t(3000 + i + i / 5 * 2);
        }
    }
    ~Daily1000() { delete[] rec.pfBlock; }
};

// Baseline of the point-and-figure layout: the same 1,000 bars laid out as a bar chart.
void BM_LayoutBars1000(benchmark::State& state) {
    Globals();
    Daily1000 d;
    for (auto _ : state) {
        // Reset before every call, so each turn starts from the same spacing and first bar
        // whatever the last one left.
        d.rec.barSpacing = 1, d.rec.firstBar = 0;
        GetPTDH(&d.rec);
        benchmark::DoNotOptimize(d.rec.pixelsPerUnit);
    }
}
BENCHMARK(BM_LayoutBars1000)->Unit(benchmark::kMicrosecond);

// Every call rebuilds the columns (the box is automatic again), as a new chart does.
void BM_PFPreset1000(benchmark::State& state) {
    Globals();
    Daily1000 d;
    d.rec.chartStyle = stylePointFigure;
    for (auto _ : state) {
        d.rec.pfBoxSize = 0;
        PFPreset(&d.rec);
        benchmark::DoNotOptimize(d.rec.pixelsPerUnit);
    }
    // Read after the loop, when the block has been built; the destructor of d frees it later.
    state.counters["columns"] = reinterpret_cast<PFColumnBlock*>(d.rec.pfBlock)->columnCount;
}
BENCHMARK(BM_PFPreset1000)->Unit(benchmark::kMicrosecond);

// The full rendering a live trade avoids, baseline of the two live pieces below.
struct ChartWindow {
    WindowRef w = nullptr;
    Daily1000 d;
    ChartWindow() {
        BenchApp();
        Globals();
        Rect r{40, 40, 640, 1040};
        CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &r, &w);
        SizeWindow(w, 1020, 620, false);
        SetWRefCon(w, &d.rec);
    }
    // The body runs before d is destroyed, so the window lets go of the record and is disposed
    // while the record still exists.
    ~ChartWindow() {
        if (d.rec.picture) KillPicture(d.rec.picture);
        SetWRefCon(w, nullptr);
        DisposeWindow(w);
    }
};

void BM_GraphDaily1000Baseline(benchmark::State& state) {
    ChartWindow cw;
    for (auto _ : state) {
        cw.d.rec.barSpacing = 1, cw.d.rec.firstBar = 0;
        Graph(cw.w);
        benchmark::DoNotOptimize(cw.d.rec.picture);
    }
}
BENCHMARK(BM_GraphDaily1000Baseline)->Unit(benchmark::kMillisecond);

void BM_AddToVolume(benchmark::State& state) {
    ChartWindow cw;
    cw.d.rec.barSpacing = 1, cw.d.rec.firstBar = 0;
    // Fills the window and lays out the chart before lastBarX is read in the loop below.
    Graph(cw.w);
    StudyRec s{};
    s.studyTop = 450, s.studyBottom = 580, s.scaleMax = 3000, s.studySpacing = 1;
    s.studyRect = Rect{450, 0, 580, 960};
    s.lineOn[0] = s.lineOn[1] = 1;
    SetPortWindowPort(cw.w);
    int32_t v = 100;
    for (auto _ : state) {
        AddToVolume(&s, int16_t(v & 1), cw.d.rec.lastBarX, v, cw.d.rec.lastBar);
        // Keeps v between 7 and 2,906, under the scale's 3,000. Adding 7 to a remainder by the
        // even 2,900 flips the parity, so v & 1 alternates every turn.
        v = v % 2900 + 7;
    }
    // The study record is a local built by hand, so its series are released here; null entries are
    // harmless to delete[].
    for (float*& p : s.series) delete[] p, p = nullptr;
    DisposeRgn(g.savedClipRgn);
    // Cleared so that later drawing does not find a disposed region in the global.
    g.savedClipRgn = nullptr;
}
BENCHMARK(BM_AddToVolume)->Unit(benchmark::kMicrosecond);

void BM_UpdateQuoteLine(benchmark::State& state) {
    ChartWindow cw;
    cw.d.rec.barSpacing = 1, cw.d.rec.firstBar = 0;
    Graph(cw.w);
    auto entry = std::make_unique<SecurityRec>();
    entry->kind = 1;
    for (int i = 0; i <= 13; ++i) {
        const char* t = i == 0 ? "Acme Industries" : "123.45";
        // Cells hold a length byte and then the characters, without a terminator: 15 for the name,
        // 6 for "123.45".
        entry->cells[i][0] = uint8_t(std::strlen(t));
        std::memcpy(entry->cells[i] + 1, t, entry->cells[i][0]);
    }
    for (auto _ : state) UpdateQuoteLine(entry.get(), &cw.d.rec, cw.w);
}
BENCHMARK(BM_UpdateQuoteLine)->Unit(benchmark::kMicrosecond);

// Ten daily charts of the demo list: opened one by one (the baseline), and as one layout.
struct DemoList {
    std::unique_ptr<KWWindowRec> main{new KWWindowRec{}};
    std::unique_ptr<ListBlock> block{new ListBlock()};
    bool ok = false;
    DemoList() {
        BenchApp();
        Globals();
        // Static, so the address handed over stays valid after the constructor returns.
        static Rect screen{0, 0, 900, 1400};
        KWSetTestScreens(&screen, 1);
        InitWindowPool();
        g.appResFile = KWOpenResForkFile(BinDir() + "/Orravel.rsrc", 1);
        main->windowKind = kindMainList;
        main->listBlock = block.get();
        RegisterMainListRecord(main.get());
        FSSpec list{};
        KWFSSpecFromPath(BinDir() + "/Demo Data/A Tour List", &list);
        ListFileReport report;
        // The benchmarks index entries 1 to 10 unchecked, so a shorter list counts as a failure.
        ok = ReadListInto(list, main.get(), &report) == noErr && block->entryCount >= 10;
    }
    void CloseAll() {
        while (g.firstWindow) {
            WindowRef w = g.firstWindow;
            // Both marks are cleared first, so the close meets a chart with no file and no
            // changes.
            if (KWWindowRec* c = GetKWWindowPtr(w)) c->hasFile = 0, c->modified = 0;
            CloseAnyWindow(w);
            // A window that is still first did not close; stopping here avoids an endless loop.
            if (g.firstWindow == w) break;
        }
        // Chain nodes left after the closing are freed, including entry 0's; each next pointer is
        // read before its node is deleted.
        for (int i = 0; i <= block->entryCount; ++i)
            for (ChartWindowNode* n; (n = block->entries[i].chartWindowChain);) block->entries[i].chartWindowChain = n->next, delete n;
    }
    ~DemoList() {
        // Charts close while the list is still registered and its block alive; the test screens
        // are withdrawn last.
        CloseAll();
        RegisterMainListRecord(nullptr);
        DisposeWindowPool();
        CloseResFile(g.appResFile);
        KWSetTestScreens(nullptr, 0);
    }
};

void BM_OpenTenChartsBaseline(benchmark::State& state) {
    DemoList demo;
    if (!demo.ok) return state.SkipWithError("no demo list");
    for (auto _ : state) {
        // All ten stay open together until the untimed close, as they do with a layout.
        for (int i = 1; i <= 10; ++i) HandleChartsMenu(demo.block->entries[i].dataFile, 105, 1, nullptr);
        state.PauseTiming();
        demo.CloseAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenTenChartsBaseline)->Unit(benchmark::kMillisecond);

void BM_UseLayoutTen(benchmark::State& state) {
    DemoList demo;
    if (!demo.ok) return state.SkipWithError("no demo list");
    // Opened outside the timed loop, only so that the saved layout has ten charts to describe.
    for (int i = 1; i <= 10; ++i) HandleChartsMenu(demo.block->entries[i].dataFile, 105, 1, nullptr);
    std::string path = std::filesystem::temp_directory_path().string() + "/orravel-bench-ten.layout";
    FSSpec spec{};
    KWFSSpecFromPath(path, &spec);
    if (SaveLayoutTo(spec) != noErr) return state.SkipWithError("layout not written");
    // The first timed turn must start with no charts open, like those after it.
    demo.CloseAll();
    int failures = 0;
    for (auto _ : state) {
        // A failed opening adds 1 and the run goes on, so a nonzero counter means the time covers
        // incomplete work.
        failures += UseLayout(spec) != noErr;
        state.PauseTiming();
        demo.CloseAll();
        state.ResumeTiming();
    }
    state.counters["failures"] = failures;
    FSpDelete(&spec);
}
BENCHMARK(BM_UseLayoutTen)->Unit(benchmark::kMillisecond);
}  // namespace
