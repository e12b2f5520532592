// Price text speed: FloatToString at two and four decimals against std::to_chars writing
// the same values with the same number of decimals (the goal is within 2x).
#include <benchmark/benchmark.h>

#include <charconv>
#include <vector>

#include "foundation/prices.h"

namespace {

// Prices of the kind a quote list shows: a few cents to a few thousand.
std::vector<float> Prices() {
    std::vector<float> v;
    uint32_t x = 12345;
    for (int i = 0; i < 4096; ++i) {
        x = x * 1664525u + 1013904223u;
        v.push_back(float(x % 500000) / 100.0f + float(x % 7) * 0.0013f);
    }
    return v;
}

void BM_FloatToString(benchmark::State& state) {
    const std::vector<float> values = Prices();
    const int16_t format = int16_t(state.range(0));
    Str255 out;
    size_t i = 0;
    for (auto _ : state) {
        FloatToString(values[i++ & 4095], format, out);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}

void BM_ToChars(benchmark::State& state) {
    const std::vector<float> values = Prices();
    const int decimals = int(state.range(0));
    char out[64];
    size_t i = 0;
    for (auto _ : state) {
        auto r = std::to_chars(out, out + sizeof out, values[i++ & 4095], std::chars_format::fixed, decimals);
        benchmark::DoNotOptimize(r.ptr);
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_FloatToString)->Arg(2)->Arg(4);
BENCHMARK(BM_ToChars)->Arg(2)->Arg(4);
