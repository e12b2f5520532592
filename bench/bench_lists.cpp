// Opening a list of 1,500 securities (list file read, every entry filled from its data file
// and resource part) against plain POSIX opens and reads of the same files' headers and last
// two bars. The ratio of the two is the figure to watch.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "database/datafile.h"
#include "database/dataload.h"
#include "database/listblock.h"
#include "database/listfile.h"
#include "database/listwindow.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/windowrec.h"

#include "bench_files.h"

namespace {
constexpr int kSecurities = 1500, kBars = 500;

struct Fixture {
    std::string folder;
    FSSpec list{};
    std::vector<std::string> paths;
    // pad: the bytes of one more resource in each resource part (0: none), to make it the size
    // of a real security's.
    explicit Fixture(size_t pad = 0) {
        char tmpl[] = "/tmp/bench_lists_XXXXXX";
        folder = mkdtemp(tmpl);
        std::filesystem::create_directories(folder + "/config");
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        KWResetFolderTable();
        std::vector<uint8_t> listBytes(128, 0);
        PutU16BE(listBytes.data(), kSecurities);
        for (int i = 0; i < kSecurities; ++i) {
            std::string name = "Security " + std::to_string(i);
            std::string path = folder + "/" + name;
            paths.push_back(path);
            FSSpec spec;
            KWFSSpecFromPath(path, &spec);
            FSpCreate(&spec, kProgramSignature, kDataFileType, 0);
            std::vector<uint8_t> bytes(size_t(kBars + 1) * kDataRecordSize);
            PackHeader(DataFileHeader{kBars, 0.01f, 0.01f, 2, 1, 1.0f, 0}, bytes.data());
            for (int b = 1; b <= kBars; ++b) {
                float c = 10.0f + float(b % 17);
                PackBar(BarRecord{c + 1, c - 1, c, 1000.0f + float(b), int16_t(6000 + b), c, 0},
                        bytes.data() + size_t(b) * kDataRecordSize);
            }
            int16_t ref;
            FSpOpenDF(&spec, fsRdWrPerm, &ref);
            int32_t n = int32_t(bytes.size());
            FSWrite(ref, &n, bytes.data());
            FSClose(ref);
            KWResFork fork;
            auto str = [&](int16_t id, const std::string& t) {
                KWResItem it;
                it.type = FOUR_CC("STR ");
                it.id = id;
                it.data.push_back(uint8_t(t.size()));
                for (char ch : t) it.data.push_back(uint8_t(ch));
                fork.items.push_back(it);
            };
            str(103, "S" + std::to_string(i));
            str(100, "30.00");
            str(101, "5.00");
            str(999, "3");
            KWResItem aprf;
            aprf.type = FOUR_CC("aprf");
            aprf.id = 128;
            aprf.data.assign(200, 0);
            fork.items.push_back(aprf);
            if (pad > 0) {
                KWResItem general;
                general.type = FOUR_CC("GNRL");
                general.id = 128;
                general.data.assign(pad, uint8_t(i));
                fork.items.push_back(general);
            }
            std::vector<uint8_t> forkBytes;
            KWSerialiseResFork(fork, &forkBytes);
            KWWriteResourcePart(&spec, forkBytes);
            uint8_t record[128] = {0};
            uint8_t field[33] = {uint8_t(name.size())};
            std::memcpy(field + 1, name.data(), name.size());
            PutListRecordName(field, record);
            listBytes.insert(listBytes.end(), record, record + 128);
        }
        KWFSSpecFromPath(folder + "/Big List", &list);
        FSpCreate(&list, kProgramSignature, kListFileType, 0);
        int16_t ref;
        FSpOpenDF(&list, fsRdWrPerm, &ref);
        int32_t n = int32_t(listBytes.size());
        FSWrite(ref, &n, listBytes.data());
        FSClose(ref);
    }
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

struct ListReader {
    std::unique_ptr<ListBlock> block = std::make_unique<ListBlock>();
    std::unique_ptr<KWWindowRec> main = std::make_unique<KWWindowRec>();
    ListReader() {
        main->listBlock = block.get();
        g.prefsResFile = -1;
        g.appResFile = -1;
        g.today = g.tradingDay = 7000;
        g.listColumnCount = 13;
    }
    void Read(benchmark::State& state, const Fixture& f) {
        ListFileReport report;
        ReadListInto(f.list, main.get(), &report);
        if (block->entryCount != kSecurities) state.SkipWithError("not every entry was made");
        benchmark::DoNotOptimize(block->entries[kSecurities].last);
    }
};

// What the list reads of each data file, in plain POSIX calls: its header and last two bars.
void PosixHeadersAndLastBars(benchmark::State& state, const Fixture& f) {
    float sum = 0;
    for (const std::string& p : f.paths) {
        int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
        uint8_t header[kDataRecordSize], bars[2 * kDataRecordSize];
        if (::pread(fd, header, sizeof header, 0) != ssize_t(sizeof header)) state.SkipWithError("short read");
        int16_t n = GetI16BE(header);
        if (::pread(fd, bars, sizeof bars, off_t(n - 1) * kDataRecordSize) != ssize_t(sizeof bars))
            state.SkipWithError("short read");
        sum += GetF32BE(bars + 8) + GetF32BE(bars + kDataRecordSize + 8);
        ::close(fd);
    }
    benchmark::DoNotOptimize(sum);
}

void BM_OpenList1500(benchmark::State& state) {
    Fixture& f = Shared();
    ListReader reader;
    for (auto _ : state) reader.Read(state, f);
}
BENCHMARK(BM_OpenList1500)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PosixHeadersAndLastBars(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) PosixHeadersAndLastBars(state, f);
}
BENCHMARK(BM_PosixHeadersAndLastBars)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The two above in turns, each timed on its own: a re-read, the list's descriptors and
// resource snapshots kept from the read before, against opens of every file each time.
void BM_ReReadAgainstPosix(benchmark::State& state) {
    Fixture& f = Shared();
    ListReader reader;
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, posix{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        reader.Read(state, f);
        auto t1 = Clock::now();
        PosixHeadersAndLastBars(state, f);
        posix += Clock::now() - t1;
        ours += t1 - t0;
    }
    const double n = double(state.iterations());
    state.counters["list_ms"] = std::chrono::duration<double, std::milli>(ours).count() / n;
    state.counters["posix_ms"] = std::chrono::duration<double, std::milli>(posix).count() / n;
    state.counters["ratio"] = double(ours.count()) / double(std::max<Clock::rep>(posix.count(), 1));
}
BENCHMARK(BM_ReReadAgainstPosix)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A chart opened from the list once it has been read: the daily load of each entry in turn, so
// that most opens find no descriptor kept from the list's own.
void BM_ChartFromList(benchmark::State& state) {
    Fixture& f = Shared();
    ListReader reader;
    reader.Read(state, f);
    auto chart = std::make_unique<KWWindowRec>();
    auto bars = std::make_unique<BarBlock>();
    g.barsToLoad = 999;
    std::vector<FSSpec> specs(f.paths.size());
    for (size_t i = 0; i < specs.size(); ++i) KWFSSpecFromPath(f.paths[i], &specs[i]);
    size_t next = 0;
    for (auto _ : state) {
        *chart = KWWindowRec{};
        chart->bars = bars.get();
        chart->fileSpec = specs[next];
        chart->periodicity = 1;
        OSErr err = OpnDF(chart->fileSpec, chart.get());
        if (!err) err = GetDailyData(chart.get());
        if (err) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(bars->close[chart->lastBar]);
        next = (next + 7) % f.paths.size();
    }
}
BENCHMARK(BM_ChartFromList)->MinTime(1.0);
// The first read of a list whose resource parts are the size real ones are (8.7 KB): nothing
// kept of them from a read before. Made last: its fixture starts the folder table again.
Fixture& RealSized() {
    static Fixture f(8400);
    return f;
}
void BM_FirstReadOfRealSizedParts(benchmark::State& state) {
    Fixture& f = RealSized();
    ListReader reader;
    for (auto _ : state) {
        state.PauseTiming();
        KWForgetResourceSnapshots();
        state.ResumeTiming();
        reader.Read(state, f);
    }
}
BENCHMARK(BM_FirstReadOfRealSizedParts)->Unit(benchmark::kMillisecond)->MinTime(2.0);
}  // namespace

namespace {
// A first read, as at a launch: a list block just made, as the main window makes it, and no
// descriptor and no resource snapshot kept from a read before, against a plain program's opens and reads of the same files (the list file, each data file's
// header and last two bars, each resource part whole), in turns, each timed on its own. The
// resource parts are the size real ones are. The ratio of the medians is the list's figure.
void BM_FirstReadAgainstPosixWithSidecars(benchmark::State& state) {
    Fixture& f = RealSized();
    ListReader reader;
    const std::string listPath = f.folder + "/Big List";
    using Clock = std::chrono::steady_clock;
    std::vector<double> ours, plain;
    ListBlock* block = nullptr;
    for (auto _ : state) {
        DisposeListBlock(block);
        block = NewListBlock();
        if (!block) {
            state.SkipWithError("no list block");
            break;
        }
        reader.main->listBlock = block;
        KWForgetResourceSnapshots();
        KWDropKeptFiles("");
        auto t0 = Clock::now();
        ListFileReport report;
        ReadListInto(f.list, reader.main.get(), &report);
        if (block->entryCount != kSecurities) state.SkipWithError("not every entry was made");
        auto t1 = Clock::now();
        float sum = 0;
        if (!PlainListRead(listPath, f.paths, &sum)) state.SkipWithError("the plain read failed");
        benchmark::DoNotOptimize(sum);
        auto t2 = Clock::now();
        ours.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        plain.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    reader.main->listBlock = reader.block.get();
    DisposeListBlock(block);
    const double a = BenchMedian(ours), b = BenchMedian(plain);
    state.counters["list_ms"] = a;
    state.counters["posix_ms"] = b;
    state.counters["median_ratio"] = b > 0 ? a / b : 0;
}
BENCHMARK(BM_FirstReadAgainstPosixWithSidecars)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);
}  // namespace
