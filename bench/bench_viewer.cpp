// The report viewer on a 50 MB report of about 800,000 lines: loading it with its line index
// against one read of the file and a memchr scan of its returns; a line and a page scroll
// near its end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/bench_app.h"
#include "platform/controls.h"
#include "platform/files.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "ui/viewer.h"
#include "ui/windows.h"

namespace {
// Every benchmark works on one generated report, written to a temporary folder on first use and
// shared for the rest of the process. The load benchmark keeps a single window and record and
// fills the record afresh each turn, while the raw read needs only the path. Both scroll
// benchmarks drive one static viewer through its control's action procedure, so the large load
// happens once, outside their timed loops. BenchApp runs before a window is made or a report
// loaded.
constexpr int kLines = 800000;

std::string Report() {
    static std::string path;
    if (!path.empty()) return path;
    char tmpl[] = "/tmp/bench_viewer_XXXXXX";
    static std::string dir = mkdtemp(tmpl);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    // Registered after dir is constructed, so at exit the handler runs before dir is destroyed and
    // can still read it.
    std::atexit([] { std::filesystem::remove_all(dir); });  // 50 MB is not left behind
    path = dir + "/Report";
    std::string text;
    // A line is 60 characters plus its return, so the text takes 800,000 * 61 = 48,800,000 bytes;
    // 66 a line leaves room and spares regrowth.
    text.reserve(size_t(kLines) * 66);
    char line[128];
    for (int i = 1; i <= kLines; ++i) {
        int n = std::snprintf(line, sizeof line, "%7d  ACME  %10.4f %10.4f %10.4f %10d  ", i, 10.0 + i % 97,
                              9.5 + i % 89, 10.25 + i % 83, 1000 + i % 5000);
        text.append(line, size_t(n));
        text.push_back('\r');
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    FSSpec spec{};
    KWFSSpecFromPath(path, &spec);
    FInfo info{FOUR_CC("TEXT"), kProgramSignature, 0, {0, 0}, 0};
    FSpSetFInfo(&spec, &info);
    return path;
}

FSSpec SpecOf(const std::string& path) {
    FSSpec spec{};
    KWFSSpecFromPath(path, &spec);
    return spec;
}

// The window keeps only the record's address, so the record must outlive the window and stay in
// place.
WindowRef ViewerWindow(KWWindowRec* rec) {
    Rect r{60, 60, 660, 700};
    WindowRef w = NewCWindow(nullptr, &r, nullptr, false, 0, nullptr, false, 0);
    SetWRefCon(w, rec);
    return w;
}

void Unload(KWWindowRec* rec) {
    // The index is closed first, then the text goes; the null keeps a disposed handle out of the
    // record.
    KWCloseViewerIndex(rec);
    DisposeHandle(rec->charsText);
    rec->charsText = nullptr;
}

void BM_GetCharsData(benchmark::State& state) {
    BenchApp();
    FSSpec spec = SpecOf(Report());
    KWWindowRec rec{};
    WindowRef w = ViewerWindow(&rec);
    for (auto _ : state) {
        // Assigning over the record keeps its address, which the window's reference still holds.
        rec = KWWindowRec{};
        rec.windowKind = kindReportViewer;
        if (GetCharsData(w, spec, &rec) != noErr) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(ViewerLineCount(&rec));
        // Freeing the text and index is kept out of the load time.
        state.PauseTiming();
        Unload(&rec);
        state.ResumeTiming();
    }
    state.counters["lines"] = kLines;
    DisposeWindow(w);
}
BENCHMARK(BM_GetCharsData)->Unit(benchmark::kMillisecond);

// The floor: the file read whole into a block, its returns counted with memchr.
void BM_ReadAndScan(benchmark::State& state) {
    const std::string path = Report();
    for (auto _ : state) {
        int fd = open(path.c_str(), O_RDONLY);
        off_t size = lseek(fd, 0, SEEK_END);
        // The vector zeroes its bytes on construction, so that cost is part of the floor. Text
        // starts at index 1.
        std::vector<uint8_t> buf(size_t(size) + 256);
        ssize_t n = pread(fd, buf.data() + 1, size_t(size), 0);
        close(fd);
        int32_t count = 0;
        // The count rises only after a return is found: "a\rb" gives 1, because the search from b
        // finds none and breaks before the increment.
        for (const uint8_t *p = buf.data() + 1, *end = buf.data() + 1 + n; p < end; ++count) {
            p = static_cast<const uint8_t*>(std::memchr(p, '\r', size_t(end - p)));
            if (!p) break;
            ++p;
        }
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_ReadAndScan)->Unit(benchmark::kMillisecond);

// A viewer loaded once, shown near the file's end.
struct Loaded {
    KWWindowRec rec{};
    WindowRef w = nullptr;
    Loaded() {
        BenchApp();
        rec.windowKind = kindReportViewer;
        w = ViewerWindow(&rec);
        GetCharsData(w, SpecOf(Report()), &rec);
        rec.textSize = 12;
        Rect port;
        GetPortBounds(GetWindowPort(w), &port);
        // With bounds 0, 0, 600, 640 this gives 0, 0, 585, 625, and the inset makes it 5, 5, 580,
        // 620.
        Rect text{port.top, port.left, int16_t(port.bottom - 15), int16_t(port.right - 15)};
        InsetRect(&text, 5, 5);
        rec.columnRects[0] = text;
        ViewerFirstLine(&rec) = 1;
        AdjustCharsDocument(w, &rec);
        Rect bar{-1, int16_t(port.right - 15), int16_t(port.bottom - 14), int16_t(port.right + 1)};
        rec.vScroll = NewControl(w, &bar, nullptr, true, 1, 1, 32767, scrollBarProc, 0);
    }
    // The value stands for the first line; the control holds 32,767, the file 800,000 lines.
    void At(int32_t first) {
        ViewerFirstLine(&rec) = first;
        SetControlMaximum(rec.vScroll, 32767);
        // 16,000 lies near the middle of the control's range, away from both ends.
        SetControlValue(rec.vScroll, 16000);
        AdjustCharsDocument(w, &rec);
    }
};

// Down and up in turn, so that every step stays near the end.
void ScrollNearEnd(benchmark::State& state, ControlPartCode down, ControlPartCode up) {
    // Static, so line and page scrolling, and repeated calls by the library, reuse one load.
    static Loaded v;
    v.At(kLines - 200);
    bool forward = true;
    for (auto _ : state) {
        CharsScrollAction(v.rec.vScroll, forward ? down : up);
        forward = !forward;
    }
    state.counters["shown"] = ViewerLinesShown(&v.rec);
}
void BM_LineScrollNearEnd(benchmark::State& state) {
    ScrollNearEnd(state, kControlDownButtonPart, kControlUpButtonPart);
}
BENCHMARK(BM_LineScrollNearEnd)->Unit(benchmark::kMicrosecond);
void BM_PageScrollNearEnd(benchmark::State& state) { ScrollNearEnd(state, kControlPageDownPart, kControlPageUpPart); }
BENCHMARK(BM_PageScrollNearEnd)->Unit(benchmark::kMicrosecond);
}  // namespace
