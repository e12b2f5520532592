// Speed of every lower-pane study over a 2,000-bar chart, reported as time per bar (goal:
// 10 ns for the averages, RSI, MACD and stochastics), and of all of them for one chart; and,
// where Tulip Indicators is compiled in, each study timed against Tulip's interleaved on the
// same bars, with the clearing of our series timed apart.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/processor.h"
#include "records/studyrec.h"
#include "records/barblock.h"
#include "studies/studykernels.h"

namespace {

constexpr int kBars = 2000;

// A random walk of kBars bars; each seed gives another chart.
void FillBars(BarBlock& b, uint32_t seed) {
    uint32_t x = seed;
    float close = 50.0f;
    for (int i = 1; i <= kBars; ++i) {
        x = x * 1664525u + 1013904223u;
        close = std::max(1.0f, close + float(int(x >> 24) - 128) / 128.0f);
        b.close[i] = close;
        b.high[i] = close + float((x >> 8) % 7) * 0.125f;
        b.low[i] = close - float((x >> 4) % 7) * 0.125f;
        b.open[i] = (x & 1) ? b.high[i] : b.low[i];
        b.volume[i] = int32_t(1000 + x % 900000);
        b.openInterest[i] = int32_t(x % 5000);
    }
}

struct Chart {
    std::unique_ptr<BarBlock> bars = std::make_unique<BarBlock>();
    std::vector<float> s[4];
    Chart() {
        FillBars(*bars, 99);
        for (auto& v : s) v.assign(kSeriesEntries, 0.0f);
    }
    // What a procedure does before it recomputes: the series it uses start from zero. With
    // `clearApart` the study only notes how many; the caller clears them and times that alone.
    bool clearApart = false;
    int cleared = 0;
    void Clear(int count) {
        cleared = count;
        if (!clearApart) ClearNow(count);
    }
    void ClearNow(int count) {
        for (int i = 0; i < count; ++i) std::memset(s[i].data(), 0, sizeof(float) * kSeriesEntries);
    }
    float* S(int i) { return s[i].data(); }
};

using Study = void (*)(Chart&);

void Sma(Chart& c) {
    c.Clear(1);
    GetMovingAverage(c.bars->close, c.S(0), 20, 1, 1, kBars);
}
void Ema(Chart& c) {
    c.Clear(1);
    GetMovingAverage(c.bars->close, c.S(0), 20, 2, 1, kBars);
}
void Wma(Chart& c) {
    c.Clear(1);
    GetMovingAverage(c.bars->close, c.S(0), 20, 3, 1, kBars);
}
void StochasticsOfVariant(Chart& c, int variant) {
    c.Clear(3);
    ComputeStochastics({.high = c.bars->high,
                        .low = c.bars->low,
                        .close = c.bars->close,
                        .first = 1,
                        .last = kBars,
                        .kPeriod = 13,
                        .dPeriod = 3,
                        .slowPeriod = 3,
                        .variant = variant,
                        .k = c.S(0),
                        .d = c.S(1),
                        .slowD = c.S(2)});
}
void Stochastics(Chart& c) { StochasticsOfVariant(c, 0); }
void StochasticsSimple(Chart& c) { StochasticsOfVariant(c, 1); }
void Rsi(Chart& c) {
    c.Clear(1);
    ComputeRSI(c.bars->close, kBars, 11, c.S(0));
}
void Ksi(Chart& c) {
    c.Clear(1);
    ComputeKSI(c.bars->close, kBars, 11, c.S(0));
}
void Dmi(Chart& c) {
    c.Clear(4);
    ComputeDMI(c.bars->high, c.bars->low, c.bars->close, kBars, 11, c.S(0), c.S(1), c.S(2), c.S(3));
}
void Roc(Chart& c) {
    c.Clear(1);
    ComputeROC(c.bars->close, 1, kBars, 10, c.S(0));
}
void Macd(Chart& c) {  // the procedure clears nothing: the computation writes every entry
    ComputeMACD(c.bars->close, kBars, 12, 26, 9, c.S(0), c.S(1), c.S(2));
}
void Cci(Chart& c) {
    c.Clear(4);
    ComputeCCI(c.bars->high, c.bars->low, c.bars->close, kBars, 11, c.S(0), c.S(1), c.S(2), c.S(3));
}
void Kmi(Chart& c) {
    c.Clear(4);
    ComputeKMI(c.bars->high, c.bars->low, kBars, 25, c.S(0), c.S(1), c.S(2), c.S(3));
}
void WilliamsAD(Chart& c) {
    c.Clear(1);
    ComputeWilliamsAD(c.bars->high, c.bars->low, c.bars->close, kBars, c.S(0));
}
void PercentR(Chart& c) {
    c.Clear(1);
    ComputePctR(c.bars->high, c.bars->low, c.bars->close, 1, kBars, 13, c.S(0));
}
void Ultimate(Chart& c) {
    c.Clear(3);
    ComputeUltimate(c.bars->high, c.bars->low, c.bars->close, kBars, c.S(0), c.S(1), c.S(2));
}
void Volume(Chart& c) {
    c.Clear(4);
    ComputeVolume(c.bars->volume, c.bars->openInterest, c.bars->close, 1, kBars, 20, c.S(0), c.S(1), c.S(2), c.S(3));
}
void Chaiken(Chart& c) {
    c.Clear(2);
    ComputeChaiken(c.bars->volume, c.bars->close, c.bars->low, c.bars->high, 1, kBars, 10, c.S(0), c.S(1));
}
void Obv(Chart& c) {
    c.Clear(1);
    ComputeOBV(c.bars->close, c.bars->volume, kBars, c.S(0));
}
void Force(Chart& c) {
    c.Clear(2);
    ComputeForce(c.bars->volume, c.bars->close, 1, kBars, 2, c.S(0), c.S(1));
}
void Trix(Chart& c) {
    c.Clear(2);
    ComputeTRIX(c.bars->close, kBars, 9, 12, true, c.S(0), c.S(1));
}
void TrueRange(Chart& c) {
    c.Clear(2);
    ComputeTrueRange(c.bars->high, c.bars->low, c.bars->close, kBars, 10, 1, c.S(0), c.S(1));
}
void Atr(Chart& c) {
    c.Clear(2);
    ComputeTrueRange(c.bars->high, c.bars->low, c.bars->close, kBars, 14, 2, c.S(0), c.S(1));
}
void Power(Chart& c, int mode) {
    c.Clear(2);
    ComputePower(c.bars->high, c.bars->low, c.bars->close, 1, kBars, 13, 2, nullptr, mode, c.S(0), c.S(1));
}
void KRay(Chart& c) { Power(c, 3); }
void Bull(Chart& c) { Power(c, 1); }
void Bear(Chart& c) { Power(c, 2); }

// The lower-pane kinds 1 to 21 in the renderer's order.
const Study kPaneStudies[] = {Stochastics, Rsi,        Ksi,       Dmi,      Roc,    Macd,    Cci,
                              Kmi,         WilliamsAD, PercentR,  Ultimate, Volume, Chaiken, Obv,
                              Force,       Trix,       TrueRange, KRay,     Bull,   Bear,    Atr};

void PerBar(benchmark::State& state, int barsPerIteration) {
    state.counters["per_bar"] = benchmark::Counter(
        double(barsPerIteration), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Study(benchmark::State& state, Study study) {
    Chart chart;
    for (auto _ : state) {
        study(chart);
        benchmark::ClobberMemory();
    }
    PerBar(state, kBars);
}

void BM_AllPaneStudies(benchmark::State& state) {
    Chart chart;
    for (auto _ : state) {
        for (Study s : kPaneStudies) s(chart);
        benchmark::ClobberMemory();
    }
    PerBar(state, kBars);
}

#ifdef ORRAVEL_BENCH_TULIP
}  // namespace
extern "C" {
#include "indicators.h"
}
namespace {

// The same bars in Tulip's form: 0-based double arrays.
struct TulipBars {
    std::vector<double> high, low, close, volume;
    explicit TulipBars(const BarBlock& b) {
        for (int i = 1; i <= kBars; ++i) {
            high.push_back(b.high[i]);
            low.push_back(b.low[i]);
            close.push_back(b.close[i]);
            volume.push_back(b.volume[i]);
        }
    }
};

using TulipFn = int (*)(int, const double* const*, const double*, double* const*);
struct TulipCall {
    TulipFn fn;
    std::vector<double> options;
    const char* inputs;  // h, l, c, v in Tulip's input order
};

void RunTulip(const TulipBars& t, std::vector<double>* out, const TulipCall& call) {
    const double* in[4];
    int n = 0;
    for (const char* p = call.inputs; *p; ++p)
        in[n++] = *p == 'h' ? t.high.data() : *p == 'l' ? t.low.data() : *p == 'c' ? t.close.data() : t.volume.data();
    double* o[3] = {out[0].data(), out[1].data(), out[2].data()};
    call.fn(kBars, in, call.options.data(), o);
}

// Reads every input of one side into the cache, outside the timed parts.
template <typename T>
void Touch(const T* p, int count) {
    T sum{};
    for (int i = 0; i < count; ++i) sum += p[i];
    benchmark::DoNotOptimize(sum);
}

// Ours and Tulip's alternately on the same bars, each timed on its own; the figures are ns
// per bar. With range(0) = 1 the same chart comes back every time, and the branch predictor
// learns its bars: Tulip's branches on the direction of each move, a coin toss on a chart
// seen once, are then predicted. With 16 the bars change every turn, as they do between the
// charts a user opens; each side's inputs are read into the cache before it is timed.
// Tulip writes into arrays it is given and clears nothing, so `ratio` sets our computation
// against its; the clearing of our series before it (what the pane procedure does) is timed
// apart, and `ratio_with_clear` is what a chart pays against Tulip.
void BM_VersusTulip(benchmark::State& state, Study ours, TulipCall theirs) {
    const int charts = int(state.range(0));
    Chart chart;
    std::vector<std::unique_ptr<BarBlock>> bars;
    std::vector<TulipBars> tulip;
    for (int k = 0; k < charts; ++k) {
        bars.push_back(std::make_unique<BarBlock>());
        FillBars(*bars.back(), 99 + 7919u * uint32_t(k));
        tulip.emplace_back(*bars.back());
    }
    std::vector<double> out[3];
    for (auto& v : out) v.assign(kBars, 0.0);
    ours(chart);  // notes how many series the study clears
    chart.clearApart = true;
    using Clock = std::chrono::steady_clock;
    Clock::duration a{}, b{}, c{};
    int k = 0;
    for (auto _ : state) {
        std::swap(chart.bars, bars[size_t(k)]);
        const BarBlock& own = *chart.bars;
        for (const float* p : {own.high, own.low, own.close, own.open}) Touch(p + 1, kBars);
        Touch(own.volume + 1, kBars);
        Touch(own.openInterest + 1, kBars);
        auto t0 = Clock::now();
        chart.ClearNow(chart.cleared);
        benchmark::ClobberMemory();
        auto t1 = Clock::now();
        ours(chart);
        benchmark::ClobberMemory();
        auto t2 = Clock::now();
        const TulipBars& theirBars = tulip[size_t(k)];
        for (const auto* v : {&theirBars.high, &theirBars.low, &theirBars.close, &theirBars.volume})
            Touch(v->data(), kBars);
        auto t3 = Clock::now();
        RunTulip(theirBars, out, theirs);
        benchmark::ClobberMemory();
        auto t4 = Clock::now();
        std::swap(chart.bars, bars[size_t(k)]);
        c += t1 - t0;
        a += t2 - t1;
        b += t4 - t3;
        k = (k + 1) % charts;
    }
    const double n = double(state.iterations()) * kBars;
    auto perBar = [n](Clock::duration d) {
        return double(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count()) / n;
    };
    const double oursNs = perBar(a), clearNs = perBar(c), tulipNs = perBar(b);
    state.counters["ours_ns_bar"] = oursNs;
    state.counters["clear_ns_bar"] = clearNs;
    state.counters["tulip_ns_bar"] = tulipNs;
    state.counters["ratio"] = tulipNs > 0 ? oursNs / tulipNs : 0;
    state.counters["ratio_with_clear"] = tulipNs > 0 ? (oursNs + clearNs) / tulipNs : 0;
}

// Tulip's TRIX has no signal line.
void Trix9(Chart& c) {
    c.Clear(2);
    ComputeTRIX(c.bars->close, kBars, 9, 12, false, c.S(0), c.S(1));
}

#define VERSUS(name, ours, fn, inputs, ...) \
    BENCHMARK_CAPTURE(BM_VersusTulip, name, ours, TulipCall{fn, {__VA_ARGS__}, inputs})->Arg(16)->Arg(1)
VERSUS(SimpleAverage20, Sma, ti_sma, "c", 20);
VERSUS(ExponentialAverage20, Ema, ti_ema, "c", 20);
VERSUS(WeightedAverage20, Wma, ti_wma, "c", 20);
VERSUS(RSI11, Rsi, ti_rsi, "c", 11);
VERSUS(MACD_12_26_9, Macd, ti_macd, "c", 12, 26, 9);
VERSUS(Stochastics_13_3_3, Stochastics, ti_stoch, "hlc", 13, 3, 3);
VERSUS(DMI_vs_ADXR11, Dmi, ti_adxr, "hlc", 11);
VERSUS(TRIX9, Trix9, ti_trix, "c", 9);
VERSUS(CCI11, Cci, ti_cci, "hlc", 11);
VERSUS(OBV, Obv, ti_obv, "cv");
VERSUS(ROC10, Roc, ti_roc, "c", 10);
VERSUS(WilliamsR13, PercentR, ti_willr, "hlc", 13);
VERSUS(Ultimate_7_14_28, Ultimate, ti_ultosc, "hlc", 7, 14, 28);
VERSUS(AverageTrueRange14, Atr, ti_atr, "hlc", 14);
#endif

// The bare step that carries from bar to bar, alone in a loop over the same closes: ours
// as the studies take it (the value rounded to single precision and stored every bar) and
// the form Tulip uses in double. No kernel built on the step can run faster than its step.
// The guessed step is the engine's loop, its guesses checked against the exact step.
enum Step { kOurAverageStep, kGuessedAverageStep, kDoubleAverageStep, kOurWilderStep, kDoubleWilderStep };
void BM_StepAlone(benchmark::State& state, Step step) {
    Chart chart;
    const float* close = chart.bars->close;
    float* out = chart.S(0);
    std::vector<double> outDouble(kSeriesEntries);
    const double k = 2.0 / 21.0;
    const float keep = 10.0f, n = 11.0f;
    const bool fused = KWProcessorHasFma();
    for (auto _ : state) {
        if (step == kGuessedAverageStep) {
            ExponentialAverageBars(close, out, kBars, k, fused);
            benchmark::ClobberMemory();
            continue;
        }
        float v = close[1];
        double w = close[1];
        for (int i = 1; i <= kBars; ++i) {
            switch (step) {
                case kOurAverageStep: out[i] = v = EmaStep(close[i], v, k); break;
                case kGuessedAverageStep: break;
                case kDoubleAverageStep: outDouble[size_t(i)] = w = (close[i] - w) * k + w; break;
                case kOurWilderStep: out[i] = v = (keep * v + close[i]) / n; break;
                case kDoubleWilderStep: outDouble[size_t(i)] = w = (close[i] - w) * (1.0 / 11.0) + w; break;
            }
        }
        benchmark::ClobberMemory();
    }
    PerBar(state, kBars);
}
BENCHMARK_CAPTURE(BM_StepAlone, OurAverageStep, kOurAverageStep);
BENCHMARK_CAPTURE(BM_StepAlone, GuessedAverageStep, kGuessedAverageStep);
BENCHMARK_CAPTURE(BM_StepAlone, DoubleAverageStep, kDoubleAverageStep);
BENCHMARK_CAPTURE(BM_StepAlone, OurWilderStep, kOurWilderStep);
BENCHMARK_CAPTURE(BM_StepAlone, DoubleWilderStep, kDoubleWilderStep);

}  // namespace

BENCHMARK_CAPTURE(BM_Study, SimpleAverage, Sma);
BENCHMARK_CAPTURE(BM_Study, ExponentialAverage, Ema);
BENCHMARK_CAPTURE(BM_Study, WeightedAverage, Wma);
BENCHMARK_CAPTURE(BM_Study, Stochastics, Stochastics);
BENCHMARK_CAPTURE(BM_Study, StochasticsSimpleD, StochasticsSimple);
BENCHMARK_CAPTURE(BM_Study, RSI, Rsi);
BENCHMARK_CAPTURE(BM_Study, KSI, Ksi);
BENCHMARK_CAPTURE(BM_Study, DMI, Dmi);
BENCHMARK_CAPTURE(BM_Study, ROC, Roc);
BENCHMARK_CAPTURE(BM_Study, MACD, Macd);
BENCHMARK_CAPTURE(BM_Study, CCI, Cci);
BENCHMARK_CAPTURE(BM_Study, KMI, Kmi);
BENCHMARK_CAPTURE(BM_Study, WilliamsAD, WilliamsAD);
BENCHMARK_CAPTURE(BM_Study, PercentR, PercentR);
BENCHMARK_CAPTURE(BM_Study, Ultimate, Ultimate);
BENCHMARK_CAPTURE(BM_Study, Volume, Volume);
BENCHMARK_CAPTURE(BM_Study, VolumeAccumulation, Chaiken);
BENCHMARK_CAPTURE(BM_Study, OBV, Obv);
BENCHMARK_CAPTURE(BM_Study, Force, Force);
BENCHMARK_CAPTURE(BM_Study, TRIX, Trix);
BENCHMARK_CAPTURE(BM_Study, TrueRange, TrueRange);
BENCHMARK_CAPTURE(BM_Study, KRay, KRay);
BENCHMARK_CAPTURE(BM_Study, BullPower, Bull);
BENCHMARK_CAPTURE(BM_Study, BearPower, Bear);
BENCHMARK_CAPTURE(BM_Study, AverageTrueRange, Atr);
BENCHMARK(BM_AllPaneStudies);
