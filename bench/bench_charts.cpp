// Speed of the chart renderer (a 1,000-bar daily chart at 1,000 x 600), of opening charts of
// the demo list end to end, and of the later views, layouts and live pieces beside them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <fcntl.h>
#include <unistd.h>

#include "bench/bench_app.h"
#include "bench/bench_files.h"
#include "bench/bench_chartglobals.h"
#include "charts/geometry.h"
#include "charts/graph.h"
#include "charts/layouts.h"
#include "charts/pointfigure.h"
#include "charts/quoteline.h"
#include "charts/volumebar.h"
#include "charts/opener.h"
#include "charts/studytables.h"
#include "database/baredit.h"
#include "database/datafile.h"
#include "database/dataload.h"
#include "database/listblock.h"
#include "foundation/resfile.h"
#include "database/listfile.h"
#include "database/listwindow.h"
#include "platform/bigendian.h"
#include "platform/files.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "shell/settings/clock.h"
#include "studies/studyprocs.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/studyrec.h"
#include "shell/settings/prefs.h"
#include "shell/start/startup.h"
#include "shell/start/mainloop.h"
#include "shell/menus/menubar.h"
#include "platform/events.h"
#include "ui/windows.h"
#include "tools/chart-open-peer/peer.h"


namespace {
std::string BinDir() {
    const char* d = getenv("ORRAVEL_BINARY_DIR");
    return d ? std::string(d) + "/bin" : std::string("bin");
}

// The benchmark chart: 1,000 daily bars in a 1,000 x 600 window.
struct BenchChart {
    WindowRef w = nullptr;
    std::unique_ptr<KWWindowRec> rec = std::make_unique<KWWindowRec>();
    std::unique_ptr<BarBlock> bars = std::make_unique<BarBlock>();
    BenchChart() {
        BenchApp();
        BenchChartGlobals();
        Rect r{40, 40, 640, 1040};
        CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &r, &w);
        SizeWindow(w, 1020, 620, false);
        rec->bars = bars.get();
        rec->windowKind = kindChart;
        rec->periodicity = 1;
        rec->priceFormat = 2;
        rec->tick = 0.01f;
        rec->securityKind = 1;
        rec->lastBar = rec->loadedBars = 1000;
        float p = 50;
        for (int i = 1; i <= 1000; ++i) {
            p += float((i * 7919) % 21 - 10) / 20.0f;
            bars->open[i] = p, bars->close[i] = p + 0.3f, bars->high[i] = p + 1, bars->low[i] = p - 1;
            bars->volume[i] = 1000 + i;
            bars->date[i] = int16_t(3000 + i + i / 5 * 2);
        }
        SetWRefCon(w, rec.get());
    }
    void Draw() {
        rec->barSpacing = 1;  // all but the margin of the 1,000 bars on the plot
        rec->firstBar = 0;
        Graph(w);
        benchmark::DoNotOptimize(rec->picture);
    }
    ~BenchChart() {
        for (int16_t k = 0; k < 25; ++k) FreeOverStudy(rec.get(), k);
        if (rec->picture) KillPicture(rec->picture);
        rec->picture = nullptr;
        SetWRefCon(w, nullptr);
        DisposeWindow(w);
    }
};

void BM_GraphDaily1000(benchmark::State& state) {
    BenchChart chart;
    for (auto _ : state) chart.Draw();
    state.counters["firstBar"] = chart.rec->firstBar;
}
BENCHMARK(BM_GraphDaily1000)->Unit(benchmark::kMillisecond);

// The same chart with overlays: one kind (its argument), -1 for 0, 1, 2, 6, 8, 12 and 19
// together, -2 for none. Its peer, the chart without overlays (BM_GraphDaily1000), is drawn
// in turns with it and timed on its own: the time shown is the chart's with overlays, and
// "ratio" is that time over the peer's, both from the same moments of the run.
void BM_GraphDaily1000Overlays(benchmark::State& state) {
    BenchChart chart, peer;
    InstallStudyProcs();
    KWWindowRec* c = chart.rec.get();
    c->studyParams[70] = 20, c->studyParams[71] = 50, c->studyParams[72] = 200, c->studyParams[69] = 1;
    c->studyParams[66] = 2, c->studyParams[67] = 3, c->studyParams[27] = 200, c->studyParams[11] = 200;
    c->studyParams[73] = 12, c->studyParams[74] = 6, c->studyParams[75] = 3, c->studyParams[78] = 20;
    const int16_t kind = int16_t(state.range(0));
    for (int16_t k : {0, 1, 2, 6, 8, 12, 19})
        if (kind == -1 || k == kind) MakeOverStudy(c, k);
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, plain{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        peer.Draw();
        auto t1 = Clock::now();
        chart.Draw();
        auto t2 = Clock::now();
        plain += t1 - t0;
        ours += t2 - t1;
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    const double iterations = double(state.iterations());
    state.counters["peer_ms"] = std::chrono::duration<double, std::milli>(plain).count() / iterations;
    state.counters["ratio"] = double(ours.count()) / double(std::max<Clock::rep>(plain.count(), 1));
}
BENCHMARK(BM_GraphDaily1000Overlays)
    ->Arg(-2)
    ->Arg(-1)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(6)
    ->Arg(8)
    ->Arg(12)
    ->Arg(19)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The demo list read into a main list record, with the window pool and the application's
// resources, as the program has them when a chart is opened from the list. With the defaults
// of a new preferences file (copied there from the application's file, so read from it here),
// a chart gets the panes and overlays its chart template and general preferences give.
struct DemoList {
    std::unique_ptr<KWWindowRec> main = std::make_unique<KWWindowRec>();
    std::unique_ptr<ListBlock> block = std::make_unique<ListBlock>();
    bool read = false, withMenus = false;
    explicit DemoList(int atLeast, bool userDefaults = false) {
        BenchApp();
        BenchChartGlobals();
        Rect screen{0, 0, 900, 1400};
        KWSetTestScreens(&screen, 1);
        InitWindowPool();
        g.appResFile = KWOpenResForkFile(BinDir() + "/Orravel.rsrc", 1);
        if (userDefaults && g.appResFile != kNoResFile) {
            g.prefsResFile = g.appResFile;
            LoadSettingsBlocks();
            FixGeneralPrefs(&g.generalPrefs);
            InstallWindowProcs();
            withMenus = SetUpMenuBar() == noErr;
        }
        main->windowKind = kindMainList;
        main->listBlock = block.get();
        RegisterMainListRecord(main.get());
        FSSpec list{};
        KWFSSpecFromPath(BinDir() + "/Demo Data/A Tour List", &list);
        ListFileReport report;
        read = ReadListInto(list, main.get(), &report) == noErr && block->entryCount >= atLeast;
    }
    bool Ready(benchmark::State& state) const {
        if (!read) state.SkipWithError("no demo list");
        return read;
    }
    ~DemoList() {
        g.prefsResFile = kNoResFile;
        if (withMenus) KWDisposeMenus();
        RegisterMainListRecord(nullptr);
        DisposeWindowPool();
        CloseResFile(g.appResFile);
        KWSetTestScreens(nullptr, 0);
    }
};

void BM_OpenChartFromList(benchmark::State& state) {
    DemoList demo(1);
    if (!demo.Ready(state)) return;
    ListBlock* block = demo.block.get();
    FSSpec file = block->entries[1].dataFile;
    int failures = 0;
    for (auto _ : state) {
        OSErr err = HandleChartsMenu(file, 131, 0, nullptr);
        failures += err != noErr;
        state.PauseTiming();
        WindowRef w = FrontWindow();
        if (KWWindowRec* c = GetKWWindowPtr(w)) c->hasFile = 0, c->modified = 0;
        CloseAnyWindow(w);
        for (ChartWindowNode* n; (n = block->entries[1].chartWindowChain);)
            block->entries[1].chartWindowChain = n->next, delete n;
        state.ResumeTiming();
    }
    state.counters["failures"] = failures;
}
BENCHMARK(BM_OpenChartFromList)->Unit(benchmark::kMillisecond);

// A security of 10,000 daily bars, alone in a list read as the program holds it, with the
// application's resources and a new preferences file's defaults.
struct TenThousandBars {
    static constexpr int kBars = 10000;
    std::string folder, path;
    FSSpec spec{};
    std::unique_ptr<KWWindowRec> main = std::make_unique<KWWindowRec>();
    std::unique_ptr<ListBlock> block = std::make_unique<ListBlock>();
    bool ready = false, withMenus = false;
    float price = 50;
    TenThousandBars() {
        BenchApp();
        BenchChartGlobals();
        Rect screen{0, 0, 900, 1400};
        KWSetTestScreens(&screen, 1);
        InitWindowPool();
        g.appResFile = KWOpenResForkFile(BinDir() + "/Orravel.rsrc", 1);
        if (g.appResFile != kNoResFile) {
            g.prefsResFile = g.appResFile;
            LoadSettingsBlocks();
            FixGeneralPrefs(&g.generalPrefs);
            InstallWindowProcs();
            withMenus = SetUpMenuBar() == noErr;
        }
        g.today = g.tradingDay = 30000;  // every bar written in the run lies before it
        char tmpl[] = "/tmp/bench_open10000_XXXXXX";
        folder = mkdtemp(tmpl);
        path = folder + "/Ten Thousand";
        KWFSSpecFromPath(path, &spec);
        FSpCreate(&spec, kProgramSignature, kDataFileType, 0);
        std::vector<uint8_t> bytes(size_t(kBars + 1) * kDataRecordSize);
        PackHeader(DataFileHeader{kBars, 0.01f, 0.01f, 2, 1, 1.0f, 0}, bytes.data());
        SecurityRec& e = block->entries[1];
        for (int b = 1; b <= kBars; ++b) {
            const BarRecord r = NextBar(int16_t(10000 + b));
            PackBar(r, bytes.data() + size_t(b) * kDataRecordSize);
            TakeNewestBar(&e, r.date, r);
        }
        WriteBenchDataFile(spec, bytes, "TEN");
        main->windowKind = kindMainList;
        main->listBlock = block.get();
        RegisterMainListRecord(main.get());
        e.dataFile = spec;
        e.kind = 1;
        e.barCount = kBars;
        e.name[0] = 3, e.name[1] = 'T', e.name[2] = 'E', e.name[3] = 'N';
        block->entryCount = 1;
        ready = g.appResFile != kNoResFile;
    }
    // A random walk of daily bars.
    BarRecord NextBar(int16_t date) {
        price += float((date * 7919) % 21 - 10) / 20.0f;
        if (price < 5) price += 10;
        return BarRecord{price + 1, price - 1, price + 0.3f, 1000.0f + float(date % 977), date, price, 0};
    }
    // Today's bar written to the file as the program writes a bar: the record, the header.
    bool WriteBar() {
        SecurityRec& e = block->entries[1];
        return RecordEditedBar(&e, NextBar(int16_t(e.lastDate + 1)), true) == noErr;
    }
    // A bar above every high before it, written as another program writes one: the record and
    // the header straight into the file, the list entry not told. The open finds a new 52-week
    // range and stores its texts in the file's resource part. With sameDay, after the first
    // such bar, the newest record is written again with a higher high each time, as a day's bar
    // is while it makes new highs: the window's bars stay those of the other cases. Without it
    // each new high is a new day's bar two above the last, and after a few hundred the window
    // is a steep ramp of bars a few pixels tall.
    bool WriteNewHigh(bool sameDay) {
        SecurityRec& e = block->entries[1];
        const bool rewrite = sameDay && highRecord > 0;
        if (rewrite) {
            // Steps of a cent, a cycle of 50: the scale the peer paints on stays as it was.
            today.high = peak + 0.01f * float(1 + highs++ % 50);
        } else {
            price = std::max(price, e.yearHigh) + 2;
            today = NextBar(int16_t(e.lastDate + 1));
            peak = today.high;
        }
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) return false;
        uint8_t record[kDataRecordSize], header[kDataRecordSize];
        PackBar(today, record);
        bool ok = ::pread(fd, header, sizeof header, 0) == ssize_t(sizeof header);
        const int16_t count = int16_t(GetI16BE(header) + (rewrite ? 0 : 1));
        PutU16BE(header, uint16_t(count));
        ok = ok && ::pwrite(fd, record, sizeof record, off_t(count) * kDataRecordSize) == ssize_t(sizeof record) &&
             (rewrite || ::pwrite(fd, header, sizeof header, 0) == ssize_t(sizeof header));
        highRecord = count;
        e.lastDate = today.date, e.barCount = count;
        return ::close(fd) == 0 && ok;
    }
    BarRecord today{};       // the newest bar WriteNewHigh wrote
    float peak = 0;          // the high it first had
    int highs = 0;           // its rewrites
    int16_t highRecord = 0;  // its record, 0 before the first
    ~TenThousandBars() {
        g.prefsResFile = kNoResFile;
        if (withMenus) KWDisposeMenus();
        RegisterMainListRecord(nullptr);
        DisposeWindowPool();
        CloseResFile(g.appResFile);
        KWSetTestScreens(nullptr, 0);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// The chart of the 10,000-bar security opened as a double click on its row opens it, to its
// window's first paint, against the peer (tools/chart-open-peer) reading the same file and
// painting the bars the chart shows in a window of the chart's size, in turns. With argument 1
// a bar is written to the file before each open, as the program writes one (the list entry
// taking it): the first open after the file changed; with 2 the bar is a new 52-week high
// another program wrote, so that the open finds a new range: the open to the painted window,
// which the user waits for, is what is timed; the store of the new range's texts that the open
// leaves to the main loop's next idle turn (RunPendingYearStores, as that turn runs it) follows
// the paint and is timed on its own (store_ms: its mean over the opens, stores: the opens that
// left one). With 2 the new high is today's bar written again higher each time, so that both
// sides paint the bars of the other cases; with 3 each new high is a new day's bar, and the
// window soon holds only a ramp of short bars, which the peer paints in about half its time of
// the other cases while the chart's paint stays as it was. Each side's mean and the ratio are
// the counters.
void BM_OpenChart10000AgainstQPainter(benchmark::State& state) {
    const int64_t change = state.range(0);
    TenThousandBars f;
    auto write = [&] { return change == 1 ? f.WriteBar() : f.WriteNewHigh(change == 2); };
    if (!f.ready) return state.SkipWithError("no application resources");
    bool painted = false;
    int width = 0, height = 0, shown = 0, failures = 0, watched = 0;
    // Open to painted: the opening, then the events it queued, as the main loop takes them,
    // until the window's first paint with no update pending, or until the queue is empty and
    // one more pass has flushed the window and delivered its paint (the paint then came while
    // an update region was still pending, and a later one finds nothing new to show).
    auto openOurs = [&] {
        painted = false;
        // The window the chart takes from the pool, watched from before its opening.
        WindowRef pooled = g.windowPoolTop >= 0 ? g.windowPool[g.windowPoolTop] : nullptr;
        if (pooled) KWWatchFirstPaint(pooled, nullptr, [&] { painted = true; });
        if (HandleChartsMenu(f.spec, kChartsMenuID, 0, nullptr) != noErr) return false;
        WindowRef w = FrontWindow();
        if (w != pooled) KWWatchFirstPaint(w, nullptr, [&] { painted = true; });
        for (int quiet = 0; !painted && quiet < 2;) {
            EventRecord e;
            if (WaitNextEvent(everyEvent, &e, 0, nullptr)) HandleEvent(&e), quiet = 0;
            else ++quiet;
        }
        watched += painted;
        KWWatchFirstPaint(w, nullptr, nullptr);
        return true;
    };
    auto closeOurs = [&] {
        for (WindowRef w; (w = FrontWindow());) {
            if (KWWindowRec* c = GetKWWindowPtr(w)) c->hasFile = 0, c->modified = 0;
            CloseAnyWindow(w);
        }
        for (ChartWindowNode* n; (n = f.block->entries[1].chartWindowChain);)
            f.block->entries[1].chartWindowChain = n->next, delete n;
    };
    // One open first: fonts, resources, the pool and the list entry's 52-week range in place,
    // and the chart's size and bars for the peer.
    if (!openOurs()) return state.SkipWithError("the chart did not open");
    if (KWWindowRec* c = GetKWWindowPtr(FrontWindow())) {
        width = c->contentWidth, height = c->contentHeight;
        shown = c->lastBar - std::abs(c->firstBar) + 1;
    }
    closeOurs();
    RunPendingYearStores();
    KWPeerOpenAndPaintChart(f.path.c_str(), width, height, shown);
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, peer{}, stored{};
    int stores = 0;
    for (auto _ : state) {
        if (change && !write()) state.SkipWithError("no bar written");
        auto t0 = Clock::now();
        failures += !openOurs();
        auto t1 = Clock::now();
        state.PauseTiming();
        if (YearStoresPending()) {  // the loop's next idle turn, after the paint
            ++stores;
            RunPendingYearStores();
            stored += Clock::now() - t1;
        }
        closeOurs();
        if (change && !write()) state.SkipWithError("no bar written");
        state.ResumeTiming();
        auto t2 = Clock::now();
        failures += !KWPeerOpenAndPaintChart(f.path.c_str(), width, height, shown);
        peer += Clock::now() - t2;
        ours += t1 - t0;
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = std::chrono::duration<double, std::milli>(ours).count() / n;
    state.counters["peer_ms"] = std::chrono::duration<double, std::milli>(peer).count() / n;
    state.counters["ratio"] = double(ours.count()) / double(std::max<Clock::rep>(peer.count(), 1));
    state.counters["store_ms"] = std::chrono::duration<double, std::milli>(stored).count() / n;
    state.counters["stores"] = stores;
    state.counters["bars_shown"] = shown;
    state.counters["failures"] = failures;
    state.counters["watched_paints"] = watched;
}
BENCHMARK(BM_OpenChart10000AgainstQPainter)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// Resident bytes of this process now.
double ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// The three figures of charts and memory, once, with charts opened as a user opens them from
// the list: the default panes and overlays, drawn once as their first update draws them (picture,
// off-screen world, study series). The resident bytes one chart window adds (14 open) against its
// budget, three times its own pixels plus its bar block; the time to close the 14 as quitting
// does, against the start-up to a painted window (bench_startup); and the resident size after
// opening and closing 100 charts against where it started.
// With argument 1 every chart gets the RSI pane and the moving averages through the Analysis
// menu's own toggles (its overlay codes start at 25), as a user adds them, before it is
// counted. Run each argument in a process of its own: freed memory stays resident.
void BM_ChartWindowsMemoryAndQuit(benchmark::State& state) {
    const bool studies = state.range(0) == 1;
    DemoList demo(14, true);
    if (!demo.Ready(state)) return;
    ListBlock* block = demo.block.get();
    auto closeAll = [&] {
        for (WindowRef w; (w = FrontWindow());) {
            if (KWWindowRec* c = GetKWWindowPtr(w)) c->hasFile = 0, c->modified = 0;
            CloseAnyWindow(w);
        }
        for (int i = 1; i <= block->entryCount; ++i)
            for (ChartWindowNode* n; (n = block->entries[i].chartWindowChain);)
                block->entries[i].chartWindowChain = n->next, delete n;
    };
    int panes = 0, overlays = 0, seriesCount = 0;
    auto open = [&](int row) {
        if (HandleChartsMenu(block->entries[row].dataFile, 131, 0, nullptr) != noErr) return false;
        WindowRef w = FrontWindow();
        // The events the opening queued (activation, menus, the first update), as the main loop
        // takes them.
        for (EventRecord e; WaitNextEvent(everyEvent, &e, 0, nullptr);) HandleEvent(&e);
        if (studies && (HandleAnalysisOsc(underRSI, w) != noErr ||
                        HandleAnalysisOver(int16_t(25 + overMovingAverages), w) != noErr))
            return false;
        for (EventRecord e; WaitNextEvent(everyEvent, &e, 0, nullptr);) HandleEvent(&e);
        if (KWWindowRec* c = GetKWWindowPtr(w)) {
            panes = 0, overlays = 0;
            for (StudyRec* s : c->underStudies) panes += s != nullptr;
            for (StudyRec* s : c->overStudies) overlays += s != nullptr;
            for (StudyRec* s : c->underStudies)
                if (s)
                    for (float* f : s->series) seriesCount += f != nullptr;
            for (StudyRec* s : c->overStudies)
                if (s)
                    for (float* f : s->series) seriesCount += f != nullptr;
        }
        return true;
    };
    // One chart opened and closed first: fonts, resources and the pool are then in place.
    open(1);
    closeAll();
    for (auto _ : state) {
        const double before = ResidentBytes();
        double pixels = 0;
        seriesCount = 0;
        for (int row = 1; row <= 14; ++row) {
            if (!open(row)) state.SkipWithError("a chart did not open");
            Rect r;
            GetPortBounds(GetWindowPort(FrontWindow()), &r);
            pixels += double(r.right - r.left) * double(r.bottom - r.top) * 4;
        }
        const double fourteen = ResidentBytes();
        auto t0 = std::chrono::steady_clock::now();
        closeAll();
        const double quitMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        const double start = ResidentBytes();
        for (int k = 0; k < 100; ++k) {
            if (!open(1 + k % 14)) state.SkipWithError("a chart did not open");
            closeAll();
        }
        const double end = ResidentBytes();
        // The budget: three times the window's pixels, its bar block, and the series its studies
        // hold (each a float a bar, in the block's 2,001 places).
        double series = 0;
        if (studies) series = double(seriesCount) * kSeriesEntries * sizeof(float) / 14;
        const double perChart = (fourteen - before) / 14, budget = 3 * pixels / 14 + double(sizeof(BarBlock)) + series;
        state.counters["panes"] = panes;
        state.counters["overlays"] = overlays;
        state.counters["series"] = seriesCount / 14.0;
        state.counters["chart_MB"] = perChart / 1e6;
        state.counters["budget_MB"] = budget / 1e6;
        state.counters["chart_vs_budget"] = perChart / budget;
        state.counters["quit14_ms"] = quitMs;
        state.counters["growth_100_pct"] = 100 * (end - start) / start;
    }
}
BENCHMARK(BM_ChartWindowsMemoryAndQuit)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
// The later views and live pieces against the work they stand beside: the point-and-figure
// layout against the bar layout of the same 1,000 bars, the live volume bar and the quote box
// against the full rendering a trade avoids, and a layout of ten charts against ten opened
// one by one.
void BM_LayoutBars1000(benchmark::State& state) {
    BenchChart c;
    c.rec->contentWidth = 1000, c.rec->contentHeight = 600;
    for (auto _ : state) {
        c.rec->barSpacing = 1, c.rec->firstBar = 0;
        GetPTDH(c.rec.get());
        benchmark::DoNotOptimize(c.rec->pixelsPerUnit);
    }
}
BENCHMARK(BM_LayoutBars1000)->Unit(benchmark::kMicrosecond);

// Every call rebuilds the columns (the box is automatic again), as a new chart does.
void BM_PFPreset1000(benchmark::State& state) {
    BenchChart c;
    c.rec->chartStyle = stylePointFigure;
    c.rec->pfReversal = 3;
    c.rec->contentWidth = 1000, c.rec->contentHeight = 600;
    for (auto _ : state) {
        c.rec->pfBoxSize = 0;
        PFPreset(c.rec.get());
        benchmark::DoNotOptimize(c.rec->pixelsPerUnit);
    }
    state.counters["columns"] = reinterpret_cast<PFColumnBlock*>(c.rec->pfBlock)->columnCount;
}
BENCHMARK(BM_PFPreset1000)->Unit(benchmark::kMicrosecond);

void BM_AddToVolume(benchmark::State& state) {
    BenchChart c;
    c.Draw();
    StudyRec s{};
    s.studyTop = 450, s.studyBottom = 580, s.scaleMax = 3000, s.studySpacing = 1;
    s.studyRect = Rect{450, 0, 580, 960};
    s.lineOn[0] = s.lineOn[1] = 1;
    SetPortWindowPort(c.w);
    int32_t v = 100;
    for (auto _ : state) {
        AddToVolume(&s, int16_t(v & 1), c.rec->lastBarX, v, c.rec->lastBar);
        v = v % 2900 + 7;
    }
    for (float*& p : s.series) delete[] p, p = nullptr;
    DisposeRgn(g.savedClipRgn);
    g.savedClipRgn = nullptr;
}
BENCHMARK(BM_AddToVolume)->Unit(benchmark::kMicrosecond);

void BM_UpdateQuoteLine(benchmark::State& state) {
    BenchChart c;
    c.Draw();
    g.monacoFont = kFontIDMonaco;
    g.listMetrics[3] = 12;
    auto entry = std::make_unique<SecurityRec>();
    entry->kind = 1;
    for (int i = 0; i <= 13; ++i) {
        const char* t = i == 0 ? "Acme Industries" : "123.45";
        entry->cells[i][0] = uint8_t(std::strlen(t));
        std::memcpy(entry->cells[i] + 1, t, entry->cells[i][0]);
    }
    for (auto _ : state) UpdateQuoteLine(entry.get(), c.rec.get(), c.w);
}
BENCHMARK(BM_UpdateQuoteLine)->Unit(benchmark::kMicrosecond);

void CloseCharts(ListBlock* block) {
    for (WindowRef w; (w = FrontWindow());) {
        if (KWWindowRec* c = GetKWWindowPtr(w)) c->hasFile = 0, c->modified = 0;
        CloseAnyWindow(w);
    }
    for (int i = 1; i <= block->entryCount; ++i)
        for (ChartWindowNode* n; (n = block->entries[i].chartWindowChain);)
            block->entries[i].chartWindowChain = n->next, delete n;
}

void BM_OpenTenChartsBaseline(benchmark::State& state) {
    DemoList demo(10);
    if (!demo.Ready(state)) return;
    for (auto _ : state) {
        for (int i = 1; i <= 10; ++i) HandleChartsMenu(demo.block->entries[i].dataFile, 105, 1, nullptr);
        state.PauseTiming();
        CloseCharts(demo.block.get());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenTenChartsBaseline)->Unit(benchmark::kMillisecond);

void BM_UseLayoutTen(benchmark::State& state) {
    DemoList demo(10);
    if (!demo.Ready(state)) return;
    for (int i = 1; i <= 10; ++i) HandleChartsMenu(demo.block->entries[i].dataFile, 105, 1, nullptr);
    std::string path = std::filesystem::temp_directory_path().string() + "/orravel-bench-ten.layout";
    FSSpec spec{};
    KWFSSpecFromPath(path, &spec);
    OSErr saved = SaveLayoutTo(spec);
    CloseCharts(demo.block.get());
    if (saved != noErr) return state.SkipWithError("layout not written");
    int failures = 0;
    for (auto _ : state) {
        failures += UseLayout(spec) != noErr;
        state.PauseTiming();
        CloseCharts(demo.block.get());
        state.ResumeTiming();
    }
    state.counters["failures"] = failures;
    FSpDelete(&spec);
}
BENCHMARK(BM_UseLayoutTen)->Unit(benchmark::kMillisecond);
}  // namespace
