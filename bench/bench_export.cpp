// The bar export of 200 securities x 1,000 daily bars (symbol, date, open, high, low, close,
// volume, comma-delimited) against std::to_chars of the same 200,000 lines into one buffer and
// one write of it, and against the same buffer replaced as safely as the export replaces its
// file. BM_ExportAgainstToChars times the three in turns and gives their ratios.
#include <benchmark/benchmark.h>

#include <chrono>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "bench/bench_app.h"
#include "bench/bench_files.h"
#include "database/datafile.h"
#include "database/listblock.h"
#include "database/listwindow.h"
#include "foundation/dates.h"
#include "platform/bigendian.h"
#include "platform/files.h"
#include "platform/navservices.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "shell/start/mainloop.h"
#include "ui/export.h"
#include "ui/windowprocs.h"

namespace {
constexpr int kSecurities = 200, kBars = 1000;

struct Fixture {
    std::string folder;
    std::unique_ptr<ListBlock> block = std::make_unique<ListBlock>();
    std::unique_ptr<KWWindowRec> main = std::make_unique<KWWindowRec>();
    Fixture() {
        BenchApp();
        char tmpl[] = "/tmp/bench_export_XXXXXX";
        folder = mkdtemp(tmpl);
        std::filesystem::create_directories(folder + "/config");
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        KWResetFolderTable();
        InitDateCache(&dateCache);
        g.today = g.tradingDay = 7000;
        g.prefsResFile = g.appResFile = -1;
        main->listBlock = block.get();
        main->windowKind = kindMainList;
        RegisterMainListRecord(main.get());
        for (int i = 1; i <= kSecurities; ++i) {
            std::string name = "Security " + std::to_string(i);
            FSSpec spec;
            KWFSSpecFromPath(folder + "/" + name, &spec);
            FSpCreate(&spec, kProgramSignature, kDataFileType, 0);
            std::vector<uint8_t> bytes(size_t(kBars + 1) * kDataRecordSize);
            PackHeader(DataFileHeader{kBars, 0.01f, 0.01f, 2, 1, 1.0f, 0}, bytes.data());
            for (int b = 1; b <= kBars; ++b) {
                float c = 10.0f + float(b % 17);
                PackBar(BarRecord{c + 1, c - 1, c, 1000.0f + float(b), int16_t(5000 + b), c, 0},
                        bytes.data() + size_t(b) * kDataRecordSize);
            }
            WriteBenchDataFile(spec, bytes, "S" + std::to_string(i));
            block->entries[i].dataFile = spec;
            block->entries[i].name[0] = uint8_t(name.size());
            std::memcpy(block->entries[i].name + 1, name.data(), name.size());
        }
        block->entryCount = kSecurities;
        // ORRAVEL_BENCH_NO_POLL: the export without its event passes.
        if (!std::getenv("ORRAVEL_BENCH_NO_POLL")) gWindowProcs.progressEvent = ProgressEvent;
        std::string out = folder + "/out.txt";
        KWSetNavHook([out](const KWNavRequest&, std::string* path) {
            *path = out;
            return true;
        });
    }
    ~Fixture() {
        KWSetNavHook(nullptr);
        RegisterMainListRecord(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

ExportSettings BarExportSettings() {
    ExportSettings s{};
    s.barsPerSecurity = kBars;
    const int16_t columns[8] = {1, 2, 3, 4, 5, 6, 7, 0};
    for (int i = 0; i < 8; ++i) s.exportColumns[i] = columns[i];
    s.exportPeriodicity = 1;
    s.exportScope = 1;
    s.exportDelimiter = 2;
    s.exportTarget = 1;
    return s;
}

void BM_ExportTheData(benchmark::State& state) {
    Fixture& f = Shared();
    static bool warmed = false;
    ExportSettings s = BarExportSettings();
    WindowRef ask = reinterpret_cast<WindowRef>(f.main.get());
    // The first export stores each file's 52-week texts, which the made-up files lack, as a
    // chart of each would; the runs measured find them current, as in a list in use.
    if (!warmed && ExportTheData(ask, &s) != noErr) state.SkipWithError("export failed");
    warmed = true;
    for (auto _ : state)
        if (ExportTheData(ask, &s) != noErr) state.SkipWithError("export failed");
    std::error_code ec;
    auto size = std::filesystem::file_size(f.folder + "/out.txt", ec);
    if (ec || size < size_t(kSecurities) * kBars * 30)
        state.SkipWithError(("the export wrote too little: " + std::to_string(ec ? -1 : int64_t(size))).c_str());
    state.SetItemsProcessed(state.iterations() * kSecurities * kBars);
}
BENCHMARK(BM_ExportTheData)->Unit(benchmark::kMillisecond);

// The same 200,000 lines, byte for byte, made by std::to_chars into one buffer and written
// to a file with one write: no data files, loads, events or replace.
size_t ToCharsLines(std::vector<char>& buffer) {
    using namespace std::chrono;
    char* at = buffer.data();
    char* const end = buffer.data() + buffer.size();
    auto put = [&](auto v) { at = std::to_chars(at, end, v).ptr; };
    auto price = [&](float v) { at = std::to_chars(at, end, double(v), std::chars_format::fixed, 2).ptr; };
    for (int i = 1; i <= kSecurities; ++i)
        for (int b = 1; b <= kBars; ++b) {
            const float c = 10.0f + float(b % 17);
            // Day numbers count from 1 January 1904 as day -29585.
            const year_month_day d{sys_days{1904y / January / 1} + days{5000 + b + 29585}};
            *at++ = 'S';
            put(i);
            *at++ = ',';
            put(unsigned(d.month()));
            *at++ = '/';
            put(unsigned(d.day()));
            *at++ = '/';
            const int yy = int(d.year()) % 100;
            *at++ = char('0' + yy / 10), *at++ = char('0' + yy % 10);
            *at++ = ',';
            price(c), *at++ = ',';
            price(c + 1), *at++ = ',';
            price(c - 1), *at++ = ',';
            price(c), *at++ = ',';
            put(1000 + b);
            *at++ = '\n';
        }
    return size_t(at - buffer.data());
}

bool WriteOnce(const std::string& path, const std::vector<char>& buffer, size_t n) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool whole = ::write(fd, buffer.data(), n) == ssize_t(n);
    return ::close(fd) == 0 && whole;
}

// The buffer put in place as the export puts its file: the text and its sidecar (the export's
// own bytes) each written to a temporary file in the folder and flushed, both renamed over the
// old ones, the folder flushed: three flushes and two renames.
bool WriteWhole(const std::string& path, const char* data, size_t n) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool whole = ::write(fd, data, n) == ssize_t(n) && ::fsync(fd) == 0;
    return ::close(fd) == 0 && whole;
}
bool ReplaceSafely(const std::string& folder, const std::string& name, const std::vector<char>& buffer, size_t n,
                   const std::string& sidecar) {
    const std::string temp = folder + "/#" + name + ".tmp", tempSidecar = folder + "/._#" + name + ".tmp";
    if (!WriteWhole(temp, buffer.data(), n) || !WriteWhole(tempSidecar, sidecar.data(), sidecar.size())) return false;
    if (::rename(tempSidecar.c_str(), (folder + "/._" + name).c_str()) != 0) return false;
    if (::rename(temp.c_str(), (folder + "/" + name).c_str()) != 0) return false;
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    const bool flushed = ::fsync(dir) == 0;
    return ::close(dir) == 0 && flushed;
}

void BM_ToCharsOneWrite(benchmark::State& state) {
    Fixture& f = Shared();
    std::vector<char> buffer(size_t(kSecurities) * kBars * 64);
    for (auto _ : state)
        if (!WriteOnce(f.folder + "/peer.txt", buffer, ToCharsLines(buffer))) state.SkipWithError("no write");
    state.SetItemsProcessed(state.iterations() * kSecurities * kBars);
}
BENCHMARK(BM_ToCharsOneWrite)->Unit(benchmark::kMillisecond);


// The export and its peer in turns, each timed on its own, wall clock and processor time: the
// ratios are the export's figures. same_bytes is 1 when the two files hold the same text.
void BM_ExportAgainstToChars(benchmark::State& state) {
    Fixture& f = Shared();
    ExportSettings s = BarExportSettings();
    WindowRef ask = reinterpret_cast<WindowRef>(f.main.get());
    if (ExportTheData(ask, &s) != noErr) return state.SkipWithError("export failed");  // the 52-week texts stored
    std::vector<char> buffer(size_t(kSecurities) * kBars * 64);
    using Clock = std::chrono::steady_clock;
    auto cpu = [] {
        timespec t;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    std::ifstream side(f.folder + "/._out.txt", std::ios::binary);
    const std::string sidecar{std::istreambuf_iterator<char>(side), {}};
    Clock::duration ours{}, peer{}, safe{};
    double oursCpu = 0, peerCpu = 0, safeCpu = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        double c0 = cpu();
        if (ExportTheData(ask, &s) != noErr) state.SkipWithError("export failed");
        double c1 = cpu();
        auto t1 = Clock::now();
        if (!WriteOnce(f.folder + "/peer.txt", buffer, ToCharsLines(buffer))) state.SkipWithError("no write");
        const double c2 = cpu();
        const auto t2 = Clock::now();
        if (!ReplaceSafely(f.folder, "safe.txt", buffer, ToCharsLines(buffer), sidecar))
            state.SkipWithError("no safe replace");
        safeCpu += cpu() - c2;
        safe += Clock::now() - t2;
        peerCpu += c2 - c1;
        peer += t2 - t1;
        ours += t1 - t0;
        oursCpu += c1 - c0;
    }
    const double n = double(state.iterations());
    std::ifstream a(f.folder + "/out.txt", std::ios::binary), b(f.folder + "/peer.txt", std::ios::binary);
    const std::string exported{std::istreambuf_iterator<char>(a), {}}, made{std::istreambuf_iterator<char>(b), {}};
    state.counters["same_bytes"] = exported == made && !made.empty();
    state.counters["export_ms"] = std::chrono::duration<double, std::milli>(ours).count() / n;
    state.counters["peer_ms"] = std::chrono::duration<double, std::milli>(peer).count() / n;
    state.counters["ratio"] = double(ours.count()) / double(std::max<Clock::rep>(peer.count(), 1));
    state.counters["cpu_ratio"] = peerCpu > 0 ? oursCpu / peerCpu : 0;
    // Against the peer that replaces its file as safely as the export does.
    std::ifstream c(f.folder + "/safe.txt", std::ios::binary);
    const std::string replaced{std::istreambuf_iterator<char>(c), {}};
    state.counters["safe_same_bytes"] = exported == replaced && !replaced.empty();
    state.counters["safe_peer_ms"] = std::chrono::duration<double, std::milli>(safe).count() / n;
    state.counters["safe_ratio"] = double(ours.count()) / double(std::max<Clock::rep>(safe.count(), 1));
    state.counters["safe_cpu_ratio"] = safeCpu > 0 ? oursCpu / safeCpu : 0;
}
BENCHMARK(BM_ExportAgainstToChars)->Unit(benchmark::kMillisecond)->MinTime(2.0);
}  // namespace
