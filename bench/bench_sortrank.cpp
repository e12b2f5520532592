// Sort and rank of a full list (1,500 entries) by a two-decimal analysis value from a shuffled
// order, and a screen of the same list to about half of it, each against its plain peer in the
// same run: std::stable_sort of the rows with each whole entry then moved once, and a filter
// copying the survivors, that sort and the survivors moved; and the screen against a tighter
// peer that sorts the survivors' row numbers and gathers each survivor once. Every entry is
// analysed, as Master Analysis leaves a list the screen reads.
#include <benchmark/benchmark.h>

#include <chrono>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "analysis/screening.h"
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
            e.alertExtras[0] = 7000;  // the day of its last analysis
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

using Clock = std::chrono::steady_clock;

void Restore(ListFixture& f) {
    f.block->entryCount = kEntries;
    f.block->currentRow = 0;
    std::copy(f.shuffled->entries + 1, f.shuffled->entries + kEntries + 1, f.block->entries + 1);
}

// The peer of both: the row numbers ordered by their entries' keys with std::stable_sort,
// largest first, equal keys as they came, then each whole entry moved once to its place.
void StableSortEntries(SecurityRec* first, SecurityRec* last) {
    const size_t n = size_t(last - first);
    std::vector<uint16_t> from(n);
    std::iota(from.begin(), from.end(), uint16_t(0));
    std::stable_sort(from.begin(), from.end(),
                     [&](uint16_t a, uint16_t b) { return first[a].stockAlerts[2] > first[b].stockAlerts[2]; });
    std::vector<bool> done(n, false);
    SecurityRec spare;
    for (size_t start = 0; start < n; ++start) {
        if (done[start] || from[start] == start) continue;
        spare = first[start];
        size_t p = start;
        for (;;) {
            done[p] = true;
            if (from[p] == start) break;
            first[p] = first[from[p]];
            p = from[p];
        }
        first[p] = spare;
    }
}

void Report(benchmark::State& state, Clock::duration ours, Clock::duration peer) {
    const double n = double(state.iterations());
    state.counters["ours_ms"] = std::chrono::duration<double, std::milli>(ours).count() / n;
    state.counters["peer_ms"] = std::chrono::duration<double, std::milli>(peer).count() / n;
    state.counters["ratio"] = double(ours.count()) / double(std::max<Clock::rep>(peer.count(), 1));
}

void BM_SortandRankAgainstStableSort(benchmark::State& state) {
    ListFixture& f = Fixture();
    Clock::duration ours{}, peer{};
    for (auto _ : state) {
        Restore(f);
        auto t0 = Clock::now();
        SortandRank(214);
        ours += Clock::now() - t0;
        benchmark::DoNotOptimize(f.block->entries[1].stockAlerts[2]);
        Restore(f);
        t0 = Clock::now();
        StableSortEntries(f.block->entries + 1, f.block->entries + kEntries + 1);
        peer += Clock::now() - t0;
        benchmark::DoNotOptimize(f.block->entries[1].stockAlerts[2]);
    }
    Report(state, ours, peer);
}
BENCHMARK(BM_SortandRankAgainstStableSort)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The list screened to the entries whose value lies outside 25 to 75 (about half), ranked.
// The screen of the restored list, its time added to ours.
void ScreenOnce(benchmark::State& state, ListFixture& f, Clock::duration& ours) {
    Str255 above, below;
    above[0] = 2, above[1] = '7', above[2] = '5';
    below[0] = 2, below[1] = '2', below[2] = '5';
    Restore(f);
    auto t0 = Clock::now();
    BuildListFromScreen(2, kScreenOutside, above, below);
    ours += Clock::now() - t0;
    if (f.block->entryCount < 600 || f.block->entryCount > 900) state.SkipWithError("screen kept an unexpected count");
    benchmark::DoNotOptimize(f.block->entries[1].stockAlerts[2]);
    Restore(f);
}

void BM_ScreeningAgainstFilterAndSort(benchmark::State& state) {
    ListFixture& f = Fixture();
    Clock::duration ours{}, peer{};
    std::vector<SecurityRec> kept;
    kept.reserve(kEntries);
    for (auto _ : state) {
        ScreenOnce(state, f, ours);
        auto t0 = Clock::now();
        kept.clear();
        for (int i = 1; i <= kEntries; ++i) {
            const float x = f.block->entries[i].stockAlerts[2];
            if (x > 75.0f || x < 25.0f) kept.push_back(f.block->entries[i]);
        }
        std::copy(kept.begin(), kept.end(), f.block->entries + 1);
        StableSortEntries(f.block->entries + 1, f.block->entries + kept.size() + 1);
        f.block->entryCount = int16_t(kept.size());
        peer += Clock::now() - t0;
        benchmark::DoNotOptimize(f.block->entries[1].stockAlerts[2]);
    }
    Report(state, ours, peer);
}
BENCHMARK(BM_ScreeningAgainstFilterAndSort)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same screen against the survivors' row numbers filtered and stable-sorted by their keys,
// largest first, and each survivor then gathered once into its place.
void BM_ScreeningAgainstGatherOnce(benchmark::State& state) {
    ListFixture& f = Fixture();
    Clock::duration ours{}, peer{};
    std::vector<uint16_t> rows;
    rows.reserve(kEntries);
    std::vector<SecurityRec> gathered(kEntries);
    for (auto _ : state) {
        ScreenOnce(state, f, ours);
        auto t0 = Clock::now();
        SecurityRec* const e = f.block->entries;
        rows.clear();
        for (int i = 1; i <= kEntries; ++i) {
            const float x = e[i].stockAlerts[2];
            if (x > 75.0f || x < 25.0f) rows.push_back(uint16_t(i));
        }
        std::stable_sort(rows.begin(), rows.end(),
                         [e](uint16_t a, uint16_t b) { return e[a].stockAlerts[2] > e[b].stockAlerts[2]; });
        for (size_t k = 0; k < rows.size(); ++k) gathered[k] = e[rows[k]];
        std::copy(gathered.begin(), gathered.begin() + std::ptrdiff_t(rows.size()), e + 1);
        f.block->entryCount = int16_t(rows.size());
        peer += Clock::now() - t0;
        benchmark::DoNotOptimize(f.block->entries[1].stockAlerts[2]);
    }
    Report(state, ours, peer);
}
BENCHMARK(BM_ScreeningAgainstGatherOnce)->Unit(benchmark::kMillisecond)->MinTime(2.0);
}  // namespace
