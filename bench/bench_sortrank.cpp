// Sort and rank of a full list (1,500 entries) by a two-decimal analysis value from a shuffled
// order, whole-entry exchanges included, against sorting the same keys alone (std::sort).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "analysis/sortrank.h"
#include "bench/bench_app.h"
#include "database/listwindow.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/windowrec.h"

namespace {
constexpr int kEntries = 1500;

struct ListFixture {
    std::unique_ptr<KWWindowRec> rec{new KWWindowRec{}};
    std::unique_ptr<ListBlock> block{new ListBlock{}};
    std::unique_ptr<ListBlock> shuffled{new ListBlock{}};
    std::vector<float> keys;
    ListFixture() {
        BenchApp();
        g.listColumnCount = 13;
        rec->windowKind = kindMainList;
        rec->listBlock = block.get();
        RegisterMainListRecord(rec.get());
        std::mt19937 random(7);
        std::uniform_real_distribution<float> rsi(0.0f, 100.0f);
        shuffled->entryCount = kEntries;
        for (int i = 1; i <= kEntries; ++i) {
            SecurityRec& e = shuffled->entries[i];
            e.name[0] = 1;
            e.name[1] = uint8_t('A' + i % 26);
            e.stockAlerts[2] = rsi(random);
            e.listIndex = int16_t(i);
            keys.push_back(e.stockAlerts[2]);
        }
    }
    ~ListFixture() { RegisterMainListRecord(nullptr); }
};
ListFixture& Fixture() {
    static ListFixture f;
    return f;
}

void BM_SortandRankTwoDecimalCode(benchmark::State& state) {
    ListFixture& f = Fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.block->entryCount = kEntries;
        std::copy(f.shuffled->entries + 1, f.shuffled->entries + kEntries + 1, f.block->entries + 1);
        state.ResumeTiming();
        SortandRank(214);
        benchmark::DoNotOptimize(f.block->entries[1].stockAlerts[2]);
    }
}
BENCHMARK(BM_SortandRankTwoDecimalCode)->Unit(benchmark::kMillisecond);

// Baseline: the same keys ordered by the standard library, nothing moved but the keys.
void BM_StdSortOfTheKeys(benchmark::State& state) {
    ListFixture& f = Fixture();
    for (auto _ : state) {
        std::vector<float> k = f.keys;
        std::sort(k.begin(), k.end(), std::greater<float>());
        benchmark::DoNotOptimize(k.data());
    }
}
BENCHMARK(BM_StdSortOfTheKeys)->Unit(benchmark::kMillisecond);
}  // namespace
