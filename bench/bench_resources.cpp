// Get1Resource of a 200-byte block from an open fork of 500 resources, cached and loaded
// from disk each time, against a plain 200-byte memcpy; and the cost of opening the fork.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/appledouble.h"
#include "platform/files.h"
#include "platform/resources.h"

namespace {
// Builds the fork on the first call and keeps its path in a static, so the benchmarks that call it
// all read the same file.
std::string ForkPath() {
    static std::string path;
    if (!path.empty()) return path;
    // A writable array, since mkstemp replaces the X's in place.
    char tmpl[] = "/tmp/bench_resources_XXXXXX";
    int fd = mkstemp(tmpl);
    close(fd);
    path = tmpl;
    KWResFork fork;
    for (int i = 0; i < 500; ++i) {
        KWResItem it;
        it.type = FOUR_CC("GNRL");
        it.id = int16_t(1000 + i);
        // The fill byte wraps at 256, so item 300 holds 44s; the ids, 1000 to 1499, are what tell
        // items apart.
        it.data.assign(200, uint8_t(i));
        fork.items.push_back(it);
    }
    std::vector<uint8_t> bytes;
    KWSerialiseResFork(fork, &bytes);
    KWWriteFileSafely(path, bytes.data(), bytes.size());
    return path;
}

void BM_Memcpy200(benchmark::State& state) {
    uint8_t src[200], dst[200];
    std::memset(src, 1, sizeof src);
    for (auto _ : state) {
        // Makes the compiler treat the source as possibly changed, so the copy can't be reduced to
        // a known constant.
        benchmark::DoNotOptimize(src);
        std::memcpy(dst, src, sizeof dst);
        benchmark::DoNotOptimize(dst);
        benchmark::ClobberMemory();
    }
}

void BM_Get1ResourceCached(benchmark::State& state) {
    int16_t ref = KWOpenResForkFile(ForkPath(), fsRdPerm);
    int i = 0;
    for (auto _ : state) {
        // Ids cycle: i = 499 asks for 1499 and i = 500 for 1000 again. No handle is released
        // between passes.
        Handle h = Get1Resource(FOUR_CC("GNRL"), int16_t(1000 + (i++ % 500)));
        benchmark::DoNotOptimize(h);
    }
    CloseResFile(ref);
}

void BM_Get1ResourceFromDisk(benchmark::State& state) {
    int16_t ref = KWOpenResForkFile(ForkPath(), fsRdPerm);
    int i = 0;
    for (auto _ : state) {
        Handle h = Get1Resource(FOUR_CC("GNRL"), int16_t(1000 + (i++ % 500)));
        benchmark::DoNotOptimize(h);
        // Released inside the timed loop, so its cost counts in the figure along with the load.
        ReleaseResource(h);
    }
    CloseResFile(ref);
}

void BM_OpenFork500(benchmark::State& state) {
    // Fetched before the loop to keep building the fork out of the timing.
    std::string path = ForkPath();
    for (auto _ : state) {
        int16_t ref = KWOpenResForkFile(path, fsRdPerm);
        benchmark::DoNotOptimize(ref);
        // Each iteration times a close as well as an open.
        CloseResFile(ref);
    }
}
}  // namespace

BENCHMARK(BM_Memcpy200);
BENCHMARK(BM_Get1ResourceCached);
BENCHMARK(BM_Get1ResourceFromDisk);
BENCHMARK(BM_OpenFork500);
