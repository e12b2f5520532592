// Speed of the chart's interaction: one rubber-band step of a tracking loop with the window
// brought up to date (1,000 x 600), and the data list of 1,000 daily bars; each beside the full
// rendering of the same chart, their baseline in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/bench_app.h"
#include "charts/charttools.h"
#include "charts/datalist.h"
#include "charts/graph.h"
#include "charts/studytables.h"
#include "platform/events.h"
#include "platform/lists.h"
#include "platform/quickdraw.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "ui/windows.h"

namespace {
struct Chart {
    WindowRef w = nullptr;
    KWWindowRec* rec = new KWWindowRec{};
    Chart() {
        BenchApp();
        g.chartTextSize = 9;
        g.genevaFont = kFontIDGeneva;
        g.monacoFont = kFontIDMonaco;
        g.generalPrefs.rightMarginBars = 3;
        InitStudyTables();
        Rect r{40, 40, 640, 1040};
        CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &r, &w);
        SizeWindow(w, 1020, 620, false);
        ShowWindow(w);
        rec->bars = new BarBlock{};
        rec->windowKind = kindChart;
        rec->periodicity = 1;
        rec->priceFormat = 2;
        rec->securityKind = 1;
        rec->lastBar = rec->loadedBars = 1000;
        float p = 50;
        for (int i = 1; i <= 1000; ++i) {
            p += float((i * 7919) % 21 - 10) / 20.0f;
            BarBlock& b = *rec->bars;
            b.open[i] = p, b.close[i] = p + 0.3f, b.high[i] = p + 1, b.low[i] = p - 1;
            b.volume[i] = 1000 + i;
            b.date[i] = int16_t(3000 + i + i / 5 * 2);
        }
        SetWRefCon(w, rec);
        Render();
    }
    void Render() {
        rec->barSpacing = 1;
        rec->firstBar = 0;
        Graph(w);
    }
    ~Chart() {
        DisposeWindowData(rec);
        KWFreeRecordBlocks(rec);
        SetWRefCon(w, nullptr);
        delete rec;
        DisposeWindow(w);
    }
};

void BM_InteractBaselineRender(benchmark::State& state) {
    Chart chart;
    for (auto _ : state) chart.Render();
}
BENCHMARK(BM_InteractBaselineRender)->Unit(benchmark::kMillisecond);

// Steps of mouseDraw's loop: the old band erased, the new one drawn, the window updated.
void BM_RubberBandStep(benchmark::State& state) {
    Chart chart;
    SetPortWindowPort(chart.w);
    constexpr int kSteps = 200;
    std::vector<KWMouseSample> path;
    for (int i = 0; i < kSteps; ++i) path.push_back({Point{int16_t(100 + i), int16_t(200 + 3 * i)}, true});
    path.push_back({path.back().where, false});
    const Point start{80, 150};
    for (auto _ : state) {
        KWSetMouseScript(path.data(), int(path.size()));
        benchmark::DoNotOptimize(mouseDraw(start, 0));
    }
    KWSetMouseScript(nullptr, 0);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSteps);  // steps; one takes time / 200
}
BENCHMARK(BM_RubberBandStep)->Unit(benchmark::kMillisecond);

void BM_MakeDataList1000(benchmark::State& state) {
    Chart chart;
    chart.rec->firstBar = 1;
    chart.rec->contentHeight = 600, chart.rec->contentWidth = 1000;
    for (auto _ : state) {
        MakeDataList(chart.w);
        benchmark::DoNotOptimize(chart.rec->listHandle);
    }
    state.counters["rows"] = KWListRows(chart.rec->listHandle);
}
BENCHMARK(BM_MakeDataList1000)->Unit(benchmark::kMillisecond);
}  // namespace
