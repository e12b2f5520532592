// Chart-sized drawing through the toolbox layer: 2,000 bars of three segments and a
// 2,000-point study line into a 1,000 x 600 off-screen world while recording the picture,
// the picture replayed into a window port, and the same work written straight on QPainter.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "bench/bench_app.h"
#include "platform/quickdraw.h"
#include "platform/windows.h"
#include "tools/qpainter-reference/reference.h"

namespace {
constexpr int kBars = 2000, kWidth = 1000, kHeight = 600;

struct Bar {
    int16_t x, high, low, open, close, study;
};

// Built once from a fixed seed and then shared, so the toolbox and QPainter benchmarks draw
// identical coordinates on every run.
const std::vector<Bar>& Bars() {
    static std::vector<Bar> bars = [] {
        std::vector<Bar> v;
        double p = 300;
        unsigned s = 12345;
        for (int i = 0; i < kBars; ++i) {
            s = s * 1103515245u + 12345u;
            // The remainder is cast to int before 10 is taken off, since unsigned arithmetic would
            // wrap below zero. The step then runs from -8 to 8.
            double step = (int((s >> 16) % 21) - 10) * 0.8;
            double o = p, c = p + step;
            double hi = std::max(o, c) + (s >> 8) % 9, lo = std::min(o, c) - (s >> 12) % 9;
            // Only the next bar's open is clamped. A close can reach 548 and its high 556, which
            // still fits the 600 rows.
            p = std::clamp(c, 60.0, 540.0);
            // Two bars share each x: bars 0 and 1 fall on 0, and bar 1999 on 999. The study sits
            // 20 to one side of the price and changes side every 50 bars.
            v.push_back(Bar{int16_t(i * kWidth / kBars), int16_t(hi), int16_t(lo), int16_t(o), int16_t(c),
                            int16_t(p + 20 * ((i / 50) % 2 ? 1 : -1))});
        }
        return v;
    }();
    return bars;
}

void DrawChart() {
    Rect all{0, 0, kHeight, kWidth};
    EraseRect(&all);
    RGBColor barColour{0, 0, 0}, studyColour{0, 0, 0xFFFF};
    RGBForeColor(&barColour);
    for (const Bar& b : Bars()) {
        MoveTo(b.x, b.high);
        LineTo(b.x, b.low);
        MoveTo(int16_t(b.x - 2), b.open);
        LineTo(b.x, b.open);
        MoveTo(b.x, b.close);
        LineTo(int16_t(b.x + 2), b.close);
    }
    RGBForeColor(&studyColour);
    MoveTo(Bars()[0].x, Bars()[0].study);
    // The first step ends where the pen already is, so 2,000 points give 1,999 segments with
    // length.
    for (const Bar& b : Bars()) LineTo(b.x, b.study);
}

// The world must be the current port before the picture opens, and it stays current on return. The
// caller owns the picture and must kill it.
PicHandle RecordOnce(GWorldPtr world) {
    SetGWorld(world, nullptr);
    Rect frame{0, 0, kHeight, kWidth};
    PicHandle pic = OpenPicture(&frame);
    DrawChart();
    ClosePicture();
    return pic;
}

void BM_ToolboxDrawAndRecord(benchmark::State& state) {
    BenchApp();
    GWorldPtr world = nullptr;
    Rect frame{0, 0, kHeight, kWidth};
    NewGWorld(&world, 32, &frame, nullptr, nullptr, 0);
    for (auto _ : state) {
        PicHandle pic = RecordOnce(world);
        benchmark::DoNotOptimize(pic);
        // Killed inside the loop so that pictures don't pile up; the timing therefore includes the
        // disposal.
        KillPicture(pic);
    }
    DisposeGWorld(world);
}
BENCHMARK(BM_ToolboxDrawAndRecord)->Unit(benchmark::kMicrosecond);

void BM_ToolboxReplayIntoWindow(benchmark::State& state) {
    BenchApp();
    GWorldPtr world = nullptr;
    Rect frame{0, 0, kHeight, kWidth};
    NewGWorld(&world, 32, &frame, nullptr, nullptr, 0);
    PicHandle pic = RecordOnce(world);
    Rect bounds{40, 40, 40 + kHeight, 40 + kWidth};
    WindowRef w = nullptr;
    CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &w);
    // Recording left the off-screen world as the current port, so the window must be selected here
    // or the replay would draw into the world instead.
    SetPortWindowPort(w);
    for (auto _ : state) DrawPicture(pic, &frame);
    KillPicture(pic);
    DisposeWindow(w);
    DisposeGWorld(world);
}
BENCHMARK(BM_ToolboxReplayIntoWindow)->Unit(benchmark::kMicrosecond);

// The same lines straight on QPainter (tools/qpainter-reference).
KWReferenceChart* ReferenceChart() {
    std::vector<KWRefLine> lines;
    for (const Bar& b : Bars()) {
        lines.push_back({b.x, b.high, b.x, b.low, false});
        lines.push_back({int16_t(b.x - 2), b.open, b.x, b.open, false});
        lines.push_back({b.x, b.close, int16_t(b.x + 2), b.close, false});
    }
    // Starts at 1 because each segment joins a point to the one before it. With three lines per
    // bar that makes 7,999 in all, and the last field tells study segments from bar segments.
    for (size_t i = 1; i < Bars().size(); ++i)
        lines.push_back({Bars()[i - 1].x, Bars()[i - 1].study, Bars()[i].x, Bars()[i].study, true});
    return KWNewReferenceChart(kWidth, kHeight, std::move(lines));
}

void BM_QPainterDrawAndRecord(benchmark::State& state) {
    BenchApp();
    KWReferenceChart* chart = ReferenceChart();
    for (auto _ : state) benchmark::DoNotOptimize(KWReferenceDrawAndRecord(chart));
    KWDisposeReferenceChart(chart);
}
BENCHMARK(BM_QPainterDrawAndRecord)->Unit(benchmark::kMicrosecond);

void BM_QPainterReplay(benchmark::State& state) {
    BenchApp();
    KWReferenceChart* chart = ReferenceChart();
    // One recording is made ahead of the loop, so that only the replay is timed, as in the toolbox
    // counterpart.
    KWReferenceDrawAndRecord(chart);
    for (auto _ : state) KWReferenceReplay(chart);
    KWDisposeReferenceChart(chart);
}
BENCHMARK(BM_QPainterReplay)->Unit(benchmark::kMicrosecond);
}  // namespace
