// The computations of the lower-pane and breadth studies as plain functions over bar arrays:
// inputs are a BarBlock's arrays (bars 1 .. last), results go into kSeriesEntries-float series.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/kwassert.h"
#include "records/studyrec.h"

// Every kernel clamps its last bar into 0 .. 2000 and its first bar to at least 1, so no
// period or bar count reads outside bars 1 .. 2000 (entry 0 of a bar array is not a bar).
// Periods are taken as given; each kernel keeps its own loops inside the bars.

// Shared by every study: simple (1), exponential (2) or weighted (3) average of source into
// destination; entry 0 of destination is the start marker that lets a repeat call return
// at once. Any other type is simple; a period below 1 is 1.
void GetMovingAverage(const float* source, float* destination, int16_t period, int16_t type, int16_t first,
                      int16_t last);

// A window of one value throughout averages to that value, which a running sum that has
// drifted from the window's exact total (or rounded products and sums) can miss: bars
// from .. end whose window (the n bars up to each, none before `start`) holds one value take
// it where destination missed it.
void PutFlatWindows(const float* source, float* destination, int n, int start, int from, int end);
// Whether `length` bars in a row among from .. to (length >= 1) each equal the bar before them
// (source[j] == source[j - 1]): a vector of bars at a time.
bool EqualRun(const float* source, int from, int to, int length);
// Whether the first `bits` bits of marks (bit j of byte j / 8 ... in order) hold `length` set
// bits in a row; marks is read eight bytes at a time, so it runs to a whole word.
bool MarksHoldRun(const uint8_t* marks, int bits, int length);

// The weighted average of bars from .. to (each bar's n-bar window inside the source), eight
// bars to a vector where `wide` (only when KWProcessorHasAvx2()), else four: the same results.
void WeightedAverageBars(const float* source, float* destination, int n, int from, int to, bool wide);

// One step of the exponential average: the new value is stored as a float each bar.
inline float EmaStep(float source, float previous, double k) { return float(source * k + previous * (1.0 - k)); }

// The exponential average of source bars 1 .. last into destination, seeded with bar 1, each
// value exactly as EmaStep gives it. With `fused` (only when KWProcessorHasFma()) the guess of
// each next value takes one fused multiply-add: the same results.
void ExponentialAverageBars(const float* source, float* destination, int last, double k, bool fused);

// The exponential average carried from bar to bar, for loops that run one or several.
// EmaStep's chain from one bar to the next is a conversion to double, a multiply, an add and a
// conversion back. Here the carried value stays in a double that holds a float, and the next
// one is guessed by rounding the sum to float precision on its bits: half a float unit at the
// values' binade is added with the source's share, and the low 29 bits are cleared, so the
// chain is a multiply-add and a mask. The exact step runs beside it, off the chain, and
// checks every guess bit for bit; a wrong one (a tie, a binade crossed, a value outside
// float's normal range) is replaced by the exact value, so the results are EmaStep's.
typedef double EmaLanes __attribute__((vector_size(16)));  // both lanes alike
typedef int64_t EmaLaneBits __attribute__((vector_size(16)));

// A product the compiler may not fuse with the add that takes it (code built for FMA would
// otherwise round once where EmaStep rounds twice).
[[gnu::always_inline]] inline double EmaProduct(double a, double b) {
    double r = a * b;
    asm("" : "+x"(r));
    return r;
}

// Half a float unit in the last place at t's binade, with t's sign; zero where t is zero or
// too small for the shift (the guesses then fail and take the exact steps).
inline EmaLanes EmaHalfUnit(double t) {
    uint64_t bits;
    std::memcpy(&bits, &t, sizeof bits);
    const uint64_t shift = uint64_t(24) << 52;
    const uint64_t half = (bits & 0x7FF0000000000000u) > shift ? (bits & 0xFFF0000000000000u) - shift : 0;
    double h;
    std::memcpy(&h, &half, sizeof h);
    return EmaLanes{h, h};
}

struct EmaChain {
    EmaLanes value;  // the last value, a float held in double
    EmaLanes half;   // EmaHalfUnit of the value the guesses last failed on (or the seed)
    EmaLanes keep;   // 1 - k
    double k;
};

inline EmaChain EmaChainStart(float seed, double k) {
    return EmaChain{EmaLanes{double(seed), double(seed)}, EmaHalfUnit(seed), EmaLanes{1.0 - k, 1.0 - k}, k};
}

// EmaStep(source, the last value, k), and the chain moves on to it.
[[gnu::always_inline]] inline float EmaChainStep(EmaChain& e, float source) {
    const double share = EmaProduct(double(source), e.k);
    // The guess: built for FMA, the multiply and the add below fuse into one instruction; the
    // check makes either form exact.
    const EmaLanes sum = e.value * e.keep + (EmaLanes{share, share} + e.half);
    const EmaLaneBits low = {0x1FFFFFFF, 0x1FFFFFFF};
    const EmaLanes guess = (EmaLanes)((EmaLaneBits)sum & ~low);
    const float exact = float(share + EmaProduct(e.value[0], e.keep[0]));
    const double widened = exact, guessed = guess[0];
    uint64_t a, b;
    std::memcpy(&a, &widened, sizeof a);
    std::memcpy(&b, &guessed, sizeof b);
    e.value = guess;
    if (__builtin_expect(a != b, 0)) {
        e.value = EmaLanes{widened, widened};
        e.half = EmaHalfUnit(widened);
        asm("" : "+x"(e.value), "+x"(e.half));  // a branch, not a select that waits on the check
    }
    return exact;
}

int StudyLastBar(int last);  // last clamped into 0 .. kSeriesEntries - 1

// A kernel's check of its call, live where KW_ASSERT is (the sanitizer build) and made once its
// own clamps are done: its arrays are there, and the bars its loops touch, from `lowest` (the
// earliest a window or a carried value reaches back to) to `last`, lie inside them, entries
// 0 .. kSeriesEntries - 1 (a span with lowest past last touches nothing).
template <typename... Arrays>
inline void CheckKernelSpan([[maybe_unused]] int lowest, [[maybe_unused]] int last,
                            [[maybe_unused]] const Arrays*... arrays) {
    KW_ASSERT(((arrays != nullptr) && ...));
    KW_ASSERT(last < kSeriesEntries);
    KW_ASSERT(lowest >= 0 || lowest > last);
}
// A window or an average of at least one bar, for the routines that take their period as
// their callers made it.
inline void CheckKernelPeriod([[maybe_unused]] int n) { KW_ASSERT(n >= 1); }

// Four floats side by side (the GCC and Clang vector extension): each lane is computed with
// exactly the operations of the scalar code, four bars at once.
typedef float Lanes4 __attribute__((vector_size(16)));
typedef int32_t Lanes4Mask __attribute__((vector_size(16)));  // a lane comparison: 0 or -1
inline Lanes4 LoadLanes(const float* p) {
    Lanes4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void StoreLanes(float* p, Lanes4 v) { std::memcpy(p, &v, sizeof v); }

// `a > b ? a : b` lane by lane, as the scalar expression picks (b when unordered).
inline Lanes4 PickLarger(Lanes4 a, Lanes4 b) {
    const Lanes4Mask m = a > b;
    return (Lanes4)(((Lanes4Mask)a & m) | ((Lanes4Mask)b & ~m));
}

// Eight floats side by side, for the processors that run them as one vector (AVX2). Such a
// vector is never passed or returned by value outside AVX code, where the calling
// convention would change.
typedef float Lanes8 __attribute__((vector_size(32)));
typedef int32_t Lanes8Mask __attribute__((vector_size(32)));

// Loads and stores of any lane vector through a reference (see Lanes8).
template <typename V>
[[gnu::always_inline]] inline void LoadVector(V& v, const float* p) {
    std::memcpy(&v, p, sizeof v);
}
template <typename V>
[[gnu::always_inline]] inline void StoreVector(float* p, const V& v) {
    std::memcpy(p, &v, sizeof v);
}

// Whether any lane of a lane comparison's vector (or of several or-ed together) is set.
template <typename M>
[[gnu::always_inline]] inline bool AnyLane(const M& m) {
    bool any = false;
    for (int lane = 0; lane < int(sizeof m / sizeof m[0]); ++lane) any |= m[lane] != 0;
    return any;
}

// The same float to the bit (a NaN equals itself, -0 differs from +0).
inline bool SameBits(float a, float b) {
    uint32_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

// Bars found in a vector pass that must be mended, marked eight to a byte from a first bar
// and mended in order afterwards (Hold: each takes the value of the bar before it, so a run
// of them holds the value before the run). Only the bytes that hold a mark are visited.
struct HeldBars {
    int from;
    // (Padded to whole words: ForEach reads eight bytes at a time.)
    alignas(8) uint8_t marks[(kSeriesEntries / 8 + 9) & ~7] = {};
    explicit HeldBars(int first) : from(first) {}
    // Bits 0 .. 7 are bars at .. at + 7, with at - from a multiple of 8. (Nothing else is
    // kept per mark: a flag set in the loop would carry a store from each turn to the next.)
    void MarkEight(int at, unsigned bits) { marks[(at - from) >> 3] = uint8_t(bits); }
    // Bits 0 .. 3 (or 0 .. 7) are bars at .. at + 3 (+ 7), within one byte of the marks.
    void AlsoMark(int at, unsigned bits) { marks[(at - from) >> 3] |= uint8_t(bits << ((at - from) & 7)); }
    void Mark(int bar) { marks[(bar - from) >> 3] |= uint8_t(1u << ((bar - from) & 7)); }
    // Each marked bar up to `to`, in order.
    template <class F>
    void ForEach(int to, F mend) const {
        for (int word = 0; from + 64 * word <= to; ++word) {
            uint64_t bits;
            std::memcpy(&bits, marks + 8 * word, sizeof bits);
            for (; bits; bits &= bits - 1) {
                const int bar = from + 64 * word + __builtin_ctzll(bits);  // little-endian bytes
                if (bar <= to) mend(bar);
            }
        }
    }
    void Hold(float* values, int to) const {
        ForEach(to, [values](int bar) { values[bar] = values[bar - 1]; });
    }
};

// 100 x a / (a + b) for a, b >= 0 (an index of gains a against losses b, or of one
// direction against the other) with its exact points exact: b = 0 is 100 and a = b is 50,
// which the rounded product and quotient can miss by a unit. Not finite or both zero: the
// formula as it stands (the callers hold the value before where both are zero).
inline bool IndexEnd(float a, float b) { return (b == 0.0f || a == b) && a > 0.0f && a <= 3.4028235e38f; }
inline float IndexOf(float a, float b, float sum) {
    if (IndexEnd(a, b)) return b == 0.0f ? 100.0f : 50.0f;
    return 100.0f * a / sum;
}

// 100 x a / b with its exact point exact: a equal to b (an unchanged close against the one
// before, a direction's sum equal to the range's) is 100, which the rounded product and
// quotient can miss by a unit.
inline bool SameNonZero(float a, float b) { return a == b && a != 0.0f && std::fabs(a) <= 3.4028235e38f; }
inline float PercentOf(float a, float b) { return SameNonZero(a, b) ? 100.0f : 100.0f * a / b; }

// The largest of high - low, high - previous close and previous close - low (bar i >= 2).
inline float StudyTrueRange(const float* high, const float* low, const float* close, int i) {
    const float a = high[i] - low[i], b = high[i] - close[i - 1], c = close[i - 1] - low[i];
    const float m = a > b ? a : b;
    return m > c ? m : c;
}

// Momentum. One stochastics run: the bars it reads, the bars wanted (first is raised to
// kPeriod + 1, last kept inside the chart), the periods (each at least 1), the form of the
// two smoothings and the three series it writes.
struct StochasticsRun {
    const float* high;
    const float* low;
    const float* close;
    int first, last;
    int kPeriod;     // %K: the window of highs and lows
    int dPeriod;     // %D: the smoothing of %K
    int slowPeriod;  // slow %D: the smoothing of %D
    int variant;     // 1: whole-number means over the period; else the smoothed form
    float* k;
    float* d;
    float* slowD;
};
// Returns the first bar it computed from (the recompute marker).
int ComputeStochastics(const StochasticsRun& run);
// Its %K of bars first .. last (n >= 1, first > n, last clamped), k[first - 1] set to zero
// for a flat first window to repeat: the extremes of each window and %K itself `width` bars
// at a time, 8 (only when KWProcessorHasAvx2()) or 4, or else one bar at a time from block
// extremes. The same results.
void StochasticsK(const float* high, const float* low, const float* close, int first, int last, int n, float* k,
                  int width);
// The RSI: Wilder's averages of gains and losses over n bars, seeded with bars 2 .. n + 1.
void ComputeRSI(const float* close, int last, int n, float* index);
// The same, its carried averages run as stretches of the chart side by side where `stretches`
// (only when KWProcessorHasAvx2()) and the chart is long enough: the same results.
void ComputeRSIBars(const float* close, int last, int n, float* index, bool stretches);
// The one-sided KSI: each side's average seeded with its own first n moves and smoothed only
// on a bar that moves its way.
void ComputeKSI(const float* close, int last, int n, float* index);
void ComputePctR(const float* high, const float* low, const float* close, int firstBar, int last, int p, float* pctR);
// The same, its quotients eight bars at a time where `width` is 8 (only when
// KWProcessorHasAvx2()), four where 4, else one bar at a time: the same results.
void PercentRBars(const float* high, const float* low, const float* close, int firstBar, int last, int p, float* pctR,
                  int width);
void ComputeUltimate(const float* high, const float* low, const float* close, int last, float* ultimate, float* tr,
                     float* bp);

// Direction and rate of change. ComputeROC returns its first bar (raised to 1).
void ComputeDMI(const float* high, const float* low, const float* close, int last, int n, float* adx, float* plusDI,
                float* minusDI, float* adxr);
// The same by the path `width` names: 8 (only when KWProcessorHasAvx2()) the smoothed sums and
// the ADX run as stretches of the chart side by side where the chart is long enough, else as
// 4; 4 the moves four bars at a time and the three sums side by side in one vector; any other
// one bar at a time. The same results.
void ComputeDMIBars(const float* high, const float* low, const float* close, int last, int n, float* adx, float* plusDI,
                    float* minusDI, float* adxr, int width);
int ComputeROC(const float* close, int first, int last, int p, float* roc);
// Every entry of the three series (kSeriesEntries each) is written: bars 1 .. last, the markers
// at 0 and zeros after the last bar.
void ComputeMACD(const float* close, int last, int a, int b, int s, float* histogram, float* macd, float* signal);
void ComputeTRIX(const float* close, int last, int n, int m, bool signalOn, float* trix, float* signal);
// Their averages over bars 1 .. last (already clamped) with the factors k of EmaStep, without
// the markers and the clearing past the last bar. With `lanes` (only when KWProcessorHasAvx2()
// and KWProcessorHasFma()) the averages run side by side in vectors of doubles, each step
// guessed and checked (the MACD's, on a long enough chart, over stretches of the bars side by
// side, each checked against the one before): the same results.
void MacdAverages(const float* close, int last, double ka, double kb, double ks, float* histogram, float* macd,
                  float* signal, bool lanes);
void TrixAverages(const float* close, int last, double k, double ks, bool signalOn, float* trix, float* signal,
                  bool lanes);
void ComputeCCI(const float* high, const float* low, const float* close, int last, int n, float* cci, float* tp,
                float* dev, float* meanDev);

// Volume and accumulation. The volume pane's average has period n (none when n < 1).
void ComputeVolume(const int32_t* volume, const int32_t* openInterest, const float* close, int first, int last, int n,
                   float* up, float* down, float* average, float* oi);
void ComputeOBV(const float* close, const int32_t* volume, int last, float* obv);
// ComputeOBV with the vector width chosen: eight bars at a time where `wide` (only when
// KWProcessorHasAvx2()), else four: the same results.
void ComputeOBVBars(const float* close, const int32_t* volume, int last, float* obv, bool wide);
void ComputeForce(const int32_t* volume, const float* close, int first, int last, int n, float* force, float* raw);
void ComputeWilliamsAD(const float* high, const float* low, const float* close, int last, float* ad);
void ComputeChaiken(const int32_t* volume, const float* close, const float* low, const float* high, int firstBar,
                    int last, int n, float* average, float* raw);

// Range and power. ComputePower's mode: 1 bull, 2 bear (alone: low - average), 3 KRay;
// `overlayAverage` is the moving-average overlay's first series, or null.
void ComputeTrueRange(const float* high, const float* low, const float* close, int last, int n, int variant,
                      float* value, float* tr);
// The same, the ranges and the averages four bars at a time where `lanes`, else one bar at a
// time: the same results.
void TrueRangeBars(const float* high, const float* low, const float* close, int last, int n, int variant, float* value,
                   float* tr, bool lanes);
void ComputeKMI(const float* high, const float* low, int last, int n, float* index, float* e1, float* e2, float* ratio);
void ComputePower(const float* high, const float* low, const float* close, int first, int last, int period, int type,
                  const float* overlayAverage, int mode, float* power, float* average);

// Market breadth: open = advances, high = declines, close = up volume, volume = down volume.
void ComputeADLine(const float* open, const float* high, int first, int last, int n, float* raw, float* line);
void ComputeADVol(const float* close, const int32_t* volume, int first, int last, int n, float* raw, float* line);
void ComputeTRIN(const float* open, const float* high, const float* close, const int32_t* volume, int first, int last,
                 int n, float* raw, float* line);
void ComputeMcClellan(const float* open, const float* high, const int32_t* volume, int last, float startValue,
                      float* oscillator, float* summation, float* slow, float* fast);
