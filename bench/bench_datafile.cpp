// Opening a 5,000-bar data file and loading its newest 999 bars, against one pread of the
// same bytes (a floor: no open, no header, no conversion) and against a plain program's open,
// reads and conversion of them; and weekly and monthly loads over 13,000 records.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "database/dataload.h"
#include "foundation/dates.h"
#include "database/datafile.h"
#include "platform/bigendian.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/periodicity.h"
#include "records/windowrec.h"

namespace {
// The run's scratch folder, removed with what it holds when the run ends.
struct ScratchFolder {
    std::string path;
    ~ScratchFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

std::string MakeFile(const std::string& name, int bars) {
    static ScratchFolder folder;
    std::string& dir = folder.path;
    if (dir.empty()) {
        char tmpl[] = "/tmp/bench_datafile_XXXXXX";
        dir = mkdtemp(tmpl);
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        g.barsToLoad = 999;
        g.today = 32000;
        g.tradingDay = 32000;
    }
    std::string path = dir + "/" + name;
    std::vector<uint8_t> bytes(size_t(bars + 1) * kDataRecordSize);
    DataFileHeader h{int16_t(bars > 32767 ? 32767 : bars), 0.01f, 0.01f, 2, 1, 1.0f, 0.0f};
    PackHeader(h, bytes.data());
    int16_t day = -5000;
    for (int i = 1; i <= bars; ++i) {
        while (!IsWeekday(day)) ++day;
        BarRecord r{11.0f + i % 7, 9.0f, 10.0f, 1000.0f, day++, 10.0f, 0};
        PackBar(r, bytes.data() + size_t(i) * kDataRecordSize);
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    FSSpec spec{};
    KWFSSpecFromPath(path, &spec);
    FSpCreateResFile(&spec, kProgramSignature, kDataFileType, 0);
    return path;
}

FSSpec SpecOf(const std::string& path) {
    FSSpec spec{};
    KWFSSpecFromPath(path, &spec);
    return spec;
}

struct Loader {
    std::unique_ptr<KWWindowRec> chart = std::make_unique<KWWindowRec>();
    std::unique_ptr<BarBlock> bars = std::make_unique<BarBlock>();
    void Load(benchmark::State& state, const FSSpec& spec, int16_t period) {
        *chart = KWWindowRec{};
        chart->bars = bars.get();
        chart->fileSpec = spec;
        chart->periodicity = period;
        OSErr err = OpnDF(spec, chart.get());
        if (!err)
            err = period == periodDaily    ? GetDailyData(chart.get())
                  : period == periodWeekly ? GetWeeklyData(chart.get())
                                           : GetMonthlyData(chart.get());
        if (err) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(bars->close[chart->lastBar]);
    }
};

void OpenAndLoad(benchmark::State& state, const std::string& path, int16_t period) {
    FSSpec spec = SpecOf(path);
    Loader loader;
    for (auto _ : state) loader.Load(state, spec, period);
    state.counters["bars"] = loader.chart->lastBar;
}

void BM_OpenAndLoadDaily(benchmark::State& state) {
    static std::string path = MakeFile("Daily5000", 5000);
    OpenAndLoad(state, path, 1);
}
BENCHMARK(BM_OpenAndLoadDaily);

// The floor: the same 999 records (26 KB) in one pread of an already open file.
void BM_PreadSameBytes(benchmark::State& state) {
    static std::string path = MakeFile("Daily5000", 5000);
    int fd = open(path.c_str(), O_RDONLY);
    std::vector<uint8_t> buf(999 * kDataRecordSize);
    for (auto _ : state) {
        ssize_t n = pread(fd, buf.data(), buf.size(), off_t(4002) * kDataRecordSize);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buf.data());
    }
    close(fd);
}
BENCHMARK(BM_PreadSameBytes);

// The daily open and load and a peer's work in turns, each timed on its own: the ratio is
// the data file's figure against it. peer(path) answers false when it fails.
const std::string& Daily5000() {
    static const std::string path = MakeFile("Daily5000", 5000);
    return path;
}
template <class Peer>
void LoadAgainst(benchmark::State& state, Peer peer) {
    const std::string& path = Daily5000();
    FSSpec spec = SpecOf(path);
    Loader loader;
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, other{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        loader.Load(state, spec, 1);
        auto t1 = Clock::now();
        if (!peer(path, *loader.bars, loader.chart->lastBar)) state.SkipWithError("the peer failed");
        other += Clock::now() - t1;
        ours += t1 - t0;
    }
    const double iterations = double(state.iterations());
    state.counters["load_us"] = std::chrono::duration<double, std::micro>(ours).count() / iterations;
    state.counters["peer_us"] = std::chrono::duration<double, std::micro>(other).count() / iterations;
    state.counters["ratio"] = double(ours.count()) / double(std::max<Clock::rep>(other.count(), 1));
}

// Against the floor: the same 999 records in one pread of an already open file.
void BM_OpenAndLoadAgainstPread(benchmark::State& state) {
    const int fd = open(Daily5000().c_str(), O_RDONLY);
    std::vector<uint8_t> buf(999 * kDataRecordSize);
    LoadAgainst(state, [&](const std::string&, const BarBlock&, int) {
        ssize_t n = pread(fd, buf.data(), buf.size(), off_t(4002) * kDataRecordSize);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buf.data());
        return n == ssize_t(buf.size());
    });
    close(fd);
}
BENCHMARK(BM_OpenAndLoadAgainstPread);

// A plain program's open and load of the same bars: open the file, read its header, read the
// newest 999 records after it, close, and convert each record field by field from its stored
// big-endian form into the same block of bars (a future's volume and open interest swapped
// back, as the program stores them).
bool PlainOpenAndLoad(const std::string& path, std::vector<uint8_t>* raw, BarBlock* bars) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    uint8_t header[kDataRecordSize];
    bool ok = pread(fd, header, sizeof header, 0) == ssize_t(sizeof header);
    const int32_t stored = ok ? GetI16BE(header + kDHBarCount) : 0;
    const int16_t kind = ok ? GetI16BE(header + kDHKind) : 0;
    const int32_t count = std::min<int32_t>(stored, 999);
    const int32_t first = stored - count + 1;
    raw->resize(size_t(count) * kDataRecordSize);
    ok = ok && pread(fd, raw->data(), raw->size(), off_t(first) * kDataRecordSize) == ssize_t(raw->size());
    close(fd);
    if (!ok) return false;
    const bool future = kind == kKindFuture;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* r = raw->data() + size_t(i) * kDataRecordSize;
        const int b = i + 1;
        bars->high[b] = GetF32BE(r + kBRHigh);
        bars->low[b] = GetF32BE(r + kBRLow);
        bars->close[b] = GetF32BE(r + kBRClose);
        bars->open[b] = GetF32BE(r + kBROpen);
        bars->date[b] = GetI16BE(r + kBRDate);
        const int32_t volume = int32_t(GetF32BE(r + kBRVolume));
        const int32_t interest = GetI32BE(r + kBROpenInterest);
        bars->volume[b] = future ? interest : volume;
        bars->openInterest[b] = future ? volume : interest;
    }
    return true;
}

// Against a plain program's open, reads and conversion of the same bars; the newest bars of
// the two loads agree.
void BM_OpenAndLoadAgainstPlainLoad(benchmark::State& state) {
    std::vector<uint8_t> raw;
    auto plainBars = std::make_unique<BarBlock>();
    LoadAgainst(state, [&](const std::string& path, const BarBlock& ours, int last) {
        const bool loaded = PlainOpenAndLoad(path, &raw, plainBars.get());
        benchmark::DoNotOptimize(plainBars->close[999]);
        return loaded && ours.close[last] == plainBars->close[999] && ours.date[last] == plainBars->date[999];
    });
}
BENCHMARK(BM_OpenAndLoadAgainstPlainLoad);

void BM_WeeklyLoad13000(benchmark::State& state) {
    static std::string path = MakeFile("Long13000", 13000);
    OpenAndLoad(state, path, 2);
}
BENCHMARK(BM_WeeklyLoad13000);

void BM_MonthlyLoad13000(benchmark::State& state) {
    static std::string path = MakeFile("Long13000", 13000);
    OpenAndLoad(state, path, 3);
}
BENCHMARK(BM_MonthlyLoad13000);
}  // namespace

namespace {
// The parts of the daily figure: opening alone, and the load from an open window.
void BM_OpnDFOnly(benchmark::State& state) {
    static std::string path = MakeFile("Daily5000", 5000);
    FSSpec spec = SpecOf(path);
    auto chart = std::make_unique<KWWindowRec>();
    for (auto _ : state) {
        *chart = KWWindowRec{};
        if (OpnDF(spec, chart.get()) == noErr) FSClose(chart->dataRefNum);
    }
}
BENCHMARK(BM_OpnDFOnly);
}  // namespace

namespace {
// The stored bytes of the newest 999 records of the 5,000-bar file, read once.
std::vector<uint8_t> NewestWindowBytes(benchmark::State& state) {
    static std::string path = MakeFile("Daily5000", 5000);
    std::vector<uint8_t> raw(999 * kDataRecordSize);
    FILE* f = std::fopen(path.c_str(), "rb");
    std::fseek(f, 4002L * kDataRecordSize, SEEK_SET);
    if (std::fread(raw.data(), 1, raw.size(), f) != raw.size()) state.SkipWithError("short read");
    std::fclose(f);
    return raw;
}

// The conversion of the 999-record window alone, from bytes in memory.
void BM_ConvertDailyWindow(benchmark::State& state) {
    const std::vector<uint8_t> raw = NewestWindowBytes(state);
    auto bars = std::make_unique<BarBlock>();
    for (auto _ : state) {
        ConvertDailyRecords(raw.data(), 999, kKindStock, false, *bars, 1);
        benchmark::DoNotOptimize(bars->close[999]);
    }
}
BENCHMARK(BM_ConvertDailyWindow);

// The 52-week range of the converted window alone: the newest year of 999 daily bars.
void BM_YearRangeOfWindow(benchmark::State& state) {
    const std::vector<uint8_t> raw = NewestWindowBytes(state);
    auto bars = std::make_unique<BarBlock>();
    ConvertDailyRecords(raw.data(), 999, kKindStock, false, *bars, 1);
    const int32_t cutoff = int32_t(bars->date[999]) - 366;
    for (auto _ : state) {
        YearRange y = FindYearRange(*bars, 999, cutoff);
        benchmark::DoNotOptimize(y);
    }
}
BENCHMARK(BM_YearRangeOfWindow);
}  // namespace
