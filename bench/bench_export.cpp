// The bar export of 200 securities x 1,000 daily bars (symbol, date, open, high, low, close,
// volume, comma-delimited) against snprintf of the same 200,000 lines into one buffer. The
// ratio of lines per second is the figure to watch.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_app.h"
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
#include "shell/mainloop.h"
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
            int16_t ref;
            FSpOpenDF(&spec, fsRdWrPerm, &ref);
            int32_t n = int32_t(bytes.size());
            FSWrite(ref, &n, bytes.data());
            FSClose(ref);
            KWResFork fork;
            KWResItem symbol;
            symbol.type = kSTRType;
            symbol.id = kSymbolStringID;
            std::string text = "S" + std::to_string(i);
            symbol.data.push_back(uint8_t(text.size()));
            symbol.data.insert(symbol.data.end(), text.begin(), text.end());
            fork.items.push_back(symbol);
            std::vector<uint8_t> forkBytes;
            KWSerialiseResFork(fork, &forkBytes);
            KWWriteResourcePart(&spec, forkBytes);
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

void BM_ExportTheData(benchmark::State& state) {
    Fixture& f = Shared();
    static bool warmed = false;
    ExportSettings s{};
    s.barsPerSecurity = kBars;
    const int16_t columns[8] = {1, 2, 3, 4, 5, 6, 7, 0};
    for (int i = 0; i < 8; ++i) s.exportColumns[i] = columns[i];
    s.exportPeriodicity = 1;
    s.exportScope = 1;
    s.exportDelimiter = 2;
    s.exportTarget = 1;
    WindowRef ask = reinterpret_cast<WindowRef>(f.main.get());
    // The first export stores each file's 52-week texts, which the made-up files lack, as a
    // chart of each would; the runs measured find them current, as in a list in use.
    if (!warmed && ExportTheData(ask, &s) != noErr) state.SkipWithError("export failed");
    warmed = true;
    for (auto _ : state)
        if (ExportTheData(ask, &s) != noErr) state.SkipWithError("export failed");
    std::error_code ec;
    auto size = std::filesystem::file_size(f.folder + "/out.txt", ec);
    if (ec || size < size_t(kSecurities) * kBars * 30) state.SkipWithError(("the export wrote too little: " + std::to_string(ec ? -1 : int64_t(size))).c_str());
    state.SetItemsProcessed(state.iterations() * kSecurities * kBars);
}
BENCHMARK(BM_ExportTheData)->Unit(benchmark::kMillisecond);

// The same lines made by snprintf into one buffer: no files, loads or events.
void BM_SnprintfLines(benchmark::State& state) {
    std::vector<char> buffer(size_t(kSecurities) * kBars * 64);
    for (auto _ : state) {
        size_t at = 0;
        for (int i = 1; i <= kSecurities; ++i)
            for (int b = 1; b <= kBars; ++b) {
                float c = 10.0f + float(b % 17);
                at += size_t(std::snprintf(buffer.data() + at, 64, "S%d,%d/%d/%02d,%.2f,%.2f,%.2f,%.2f,%d\r", i,
                                           1 + b % 12, 1 + b % 28, b % 100, c, c + 1, c - 1, c, 1000 + b));
            }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations() * kSecurities * kBars);
}
BENCHMARK(BM_SnprintfLines)->Unit(benchmark::kMillisecond);
}  // namespace
