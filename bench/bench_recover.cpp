// Recovering a 5,000-bar data file (rebuild, resources carried over, exchange, backup) against
// copying the same file and its sidecar; the recovery's goal is within five times the copy. The
// plain copy is not flushed; the flushed copy beside it has the recovery's durability.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "database/datafile.h"
#include "database/listwindow.h"
#include "database/repair.h"
#include "foundation/dates.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "records/globals.h"

namespace {
constexpr int kBars = 5000;

std::string Dir() {
    static std::string dir;
    if (dir.empty()) {
        char tmpl[] = "/tmp/bench_recover_XXXXXX";
        dir = mkdtemp(tmpl);
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        g.today = 32000;
        g.appResFile = -1;
    }
    return dir;
}

// A daily file with a holiday every 50th trading day and a few settings in its resource part.
std::string MakeFile() {
    std::string path = Dir() + "/Bench";
    std::vector<uint8_t> bytes(size_t(kBars + 1) * kDataRecordSize);
    int16_t day = -4000;
    int written = 0;
    for (int i = 1; written < kBars; ++i) {
        while (!IsWeekday(day)) ++day;
        if (i % 50 == 0) {
            ++day;
            continue;
        }
        BarRecord r{11.0f + i % 7, 9.0f, 10.0f, 1000.0f, day++, 10.0f, 0};
        PackBar(r, bytes.data() + size_t(++written) * kDataRecordSize);
    }
    DataFileHeader h{int16_t(kBars), 0.01f, 0.01f, 2, 1, 1.0f, 0.0f};
    PackHeader(h, bytes.data());
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    FSSpec spec{};
    KWFSSpecFromPath(path, &spec);
    FSpCreateResFile(&spec, kProgramSignature, kDataFileType, 0);
    int16_t res = FSpOpenResFile(&spec, fsRdWrPerm);
    std::vector<uint8_t> block(200, 1);
    for (int16_t id : {1, 2, 3000, 3001, 3002}) {
        Handle hnd = NewHandle(200);
        hnd->data = block;
        AddResource(hnd, FOUR_CC("GNRL"), id, reinterpret_cast<const uint8_t*>(""));
    }
    CloseResFile(res);
    return path;
}

int16_t NoCancel(uint16_t) { return 0; }

void BM_RecoverFile(benchmark::State& state) {
    std::string path = MakeFile();
    gListServices.progressEvent = NoCancel;
    FSSpec spec{};
    KWFSSpecFromPath(path, &spec);
    for (auto _ : state) {
        OSErr err = RecoverFile(nullptr, spec, kRecoverFromFirst, 32000, 0, 1);
        if (err) state.SkipWithError("recovery failed");
    }
}
BENCHMARK(BM_RecoverFile)->Unit(benchmark::kMicrosecond);

void CopyBeside(const std::string& path) {
    std::filesystem::copy_file(path, path + " copy", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(Dir() + "/._Bench", Dir() + "/._Bench copy",
                               std::filesystem::copy_options::overwrite_existing);
}

// The baseline: the file and its sidecar copied beside them.
void BM_CopyFile(benchmark::State& state) {
    std::string path = MakeFile();
    for (auto _ : state) CopyBeside(path);
}
BENCHMARK(BM_CopyFile)->Unit(benchmark::kMicrosecond);

void Flush(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The same copy made as durable as a recovery leaves its file: both copies and the folder flushed.
void BM_CopyFileFlushed(benchmark::State& state) {
    std::string path = MakeFile();
    for (auto _ : state) {
        CopyBeside(path);
        Flush(path + " copy");
        Flush(Dir() + "/._Bench copy");
        Flush(Dir());
    }
}
BENCHMARK(BM_CopyFileFlushed)->Unit(benchmark::kMicrosecond);
}  // namespace
