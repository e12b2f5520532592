// Direction and rate-of-change studies: directional movement with ADX and ADXR, rate of
// change, MACD, TRIX and the commodity channel index.
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/processor.h"
#include "studies/chainstretches.h"
#include "studies/studykernels.h"

namespace {

double EmaFactor(int period) { return 2.0 / (double(std::max(period, 1)) + 1.0); }

// DX from the two DI: one of them zero (every move one way) is 100 exactly, which the
// rounded product and quotient can miss by a unit.
inline float DxOf(float plus, float minus, float sum) {
    if ((plus == 0.0f) != (minus == 0.0f) && sum <= 3.4028235e38f) return 100.0f;
    return 100.0f * std::fabs(plus - minus) / sum;
}

// Bar 1 of the TRIX: E3 against the 100 before it, 100 x E3 / 100, which is E3 itself
// (the rounded product and quotient can miss it by a unit).
inline float TrixOfFirst(float e3) { return e3; }

// For bars 0 .. 3 (or 0 .. 7) of the arrays (each reading the bar before it): plus movement,
// minus movement and true range, one lane a bar. Which move counts is picked by lane masks,
// as a random walk mispredicts every other branch: up when it rises and the low does not
// fall further, down the mirror, neither on a tie.
template <typename V>
struct LaneMoves {
    V plus, minus, tr;
};
template <typename V>
[[gnu::always_inline]] inline LaneMoves<V> DirectionMovesOf(const float* high, const float* low, const float* close) {
    using M = decltype(V{} > V{});
    V h, l, c1, h1, l1;
    LoadVector(h, high), LoadVector(l, low), LoadVector(c1, close - 1), LoadVector(h1, high - 1);
    LoadVector(l1, low - 1);
    const V up = h - h1, fall = -(l - l1);
    // The larger of each pair as `a > b ? a : b` picks it (b when unordered).
    const V hl = h - l, hc = h - c1, cl = c1 - l;
    const V wider = hl > hc ? hl : hc;
    const V tr = wider > cl ? wider : cl;
    const V plus = (V)((M)up & ((up > 0.0f) & ((fall <= 0.0f) | (up > fall))));
    const V minus = (V)((M)fall & ((fall > 0.0f) & ((up <= 0.0f) | (fall > up))));
    return LaneMoves<V>{plus, minus, tr};
}

// The moves of four bars in lanes 0 to 2 of one vector per bar, lane 3 zero.
inline void FourDirectionMoves(const float* high, const float* low, const float* close, Lanes4* moves) {
    const auto [plus, minus, tr] = DirectionMovesOf<Lanes4>(high, low, close);
    // From one vector per quantity to one per bar.
    const Lanes4 zero{};
    const Lanes4 pm01 = __builtin_shufflevector(plus, minus, 0, 4, 1, 5);
    const Lanes4 pm23 = __builtin_shufflevector(plus, minus, 2, 6, 3, 7);
    const Lanes4 t01 = __builtin_shufflevector(tr, zero, 0, 4, 1, 5);
    const Lanes4 t23 = __builtin_shufflevector(tr, zero, 2, 6, 3, 7);
    moves[0] = __builtin_shufflevector(pm01, t01, 0, 1, 4, 5);
    moves[1] = __builtin_shufflevector(pm01, t01, 2, 3, 6, 7);
    moves[2] = __builtin_shufflevector(pm23, t23, 0, 1, 4, 5);
    moves[3] = __builtin_shufflevector(pm23, t23, 2, 3, 6, 7);
}

// Calls take(bar, high, low, close) for every fourth bar from .. to with the arrays (each
// read from the bar before it) positioned at the bar; the last few bars come from a window
// padded past the chart's end, and take then keeps only the bars up to `to`.
template <class Take>
void EveryFourBars(const float* high, const float* low, const float* close, int from, int to, Take take) {
    int i = from;
    for (; i + 3 <= to; i += 4) take(i, high + i, low + i, close + i);
    if (i > to) return;
    float h[5] = {}, l[5] = {}, c[5] = {};
    for (int j = 0; j <= to - i + 1; ++j) h[j] = high[i - 1 + j], l[j] = low[i - 1 + j], c[j] = close[i - 1 + j];
    take(i, h + 1, l + 1, c + 1);
}

// The moves of bars from .. to into moves[from .. to], four bars per step.
void AllDirectionMoves(const float* high, const float* low, const float* close, int from, int to, Lanes4* moves) {
    EveryFourBars(high, low, close, from, to, [&](int bar, const float* h, const float* l, const float* c) {
        Lanes4 four[4];
        FourDirectionMoves(h, l, c, four);
        for (int j = 0; j < 4 && bar + j <= to; ++j) moves[bar + j] = four[j];
    });
}

// The same moves, each quantity in an array of its own, eight bars per step while they last.
__attribute__((target("avx2"))) void DirectionMovesApart(const float* high, const float* low, const float* close,
                                                         int from, int to, float* plus, float* minus, float* tr) {
    for (; from + 7 <= to; from += 8) {
        const LaneMoves<Lanes8> eight = DirectionMovesOf<Lanes8>(high + from, low + from, close + from);
        StoreVector(plus + from, eight.plus), StoreVector(minus + from, eight.minus), StoreVector(tr + from, eight.tr);
    }
    EveryFourBars(high, low, close, from, to, [&](int bar, const float* h, const float* l, const float* c) {
        const LaneMoves<Lanes4> four = DirectionMovesOf<Lanes4>(h, l, c);
        if (bar + 3 <= to) {
            StoreLanes(plus + bar, four.plus), StoreLanes(minus + bar, four.minus), StoreLanes(tr + bar, four.tr);
            return;
        }
        for (int j = 0; bar + j <= to; ++j)
            plus[bar + j] = four.plus[j], minus[bar + j] = four.minus[j], tr[bar + j] = four.tr[j];
    });
}

// Exponential averages side by side in the lanes of one vector of doubles (AVX2 and FMA),
// each lane taking EmaStep exactly. As in EmaChainStep, a lane's value is carried as a
// double that holds a float and the next one is guessed by one fused multiply-add and a mask
// of the low 29 bits; the exact steps run beside the guesses, off the carried chain, and
// check them bit for bit, and when a lane misses the exact values take the guesses' place.
// Half a float unit is added with the source's share at the binade of the value a lane last
// missed on, or (kAnyBinade, for averages that cross zero and binades often) to the sum's
// bits, an integer add more on the chain.
typedef double Doubles4 __attribute__((vector_size(32)));
typedef int64_t DoubleBits4 __attribute__((vector_size(32)));

template <bool kAnyBinade>
__attribute__((target("avx2,fma"), always_inline)) inline Lanes4 LaneStep(Doubles4& value, Doubles4& half,
                                                                          Lanes4 source, const Doubles4& k,
                                                                          const Doubles4& keep) {
    Doubles4 share = Doubles4(_mm256_cvtps_pd(__m128(source))) * k, carried = value * keep;
    asm("" : "+x"(share), "+x"(carried));  // exact products, fused with no add
    const DoubleBits4 low = {0x1FFFFFFF, 0x1FFFFFFF, 0x1FFFFFFF, 0x1FFFFFFF};
    Doubles4 guess;
    if constexpr (kAnyBinade) {
        // The mask in the floating-point domain: on the chain, it takes a cycle less after
        // the integer add than the integer form.
        const __m256d sum = _mm256_fmadd_pd(__m256d(value), __m256d(keep), __m256d(share));
        const __m256d bumped = __m256d(((DoubleBits4)sum) + (low >> 1) + 1);
        guess = Doubles4(_mm256_and_pd(bumped, __m256d(~low)));
    } else {
        const __m256d sum = _mm256_fmadd_pd(__m256d(value), __m256d(keep), __m256d(share + half));
        guess = (Doubles4)(((DoubleBits4)sum) & ~low);
    }
    const Lanes4 exact = Lanes4(_mm256_cvtpd_ps(__m256d(share + carried)));
    const Doubles4 widened = Doubles4(_mm256_cvtps_pd(__m128(exact)));
    const __m256i miss = _mm256_xor_si256(__m256i(guess), __m256i(widened));
    value = guess;
    if (__builtin_expect(!_mm256_testz_si256(miss, miss), 0)) {
        value = widened;
        if constexpr (!kAnyBinade)
            for (int lane = 0; lane < 4; ++lane) half[lane] = EmaHalfUnit(widened[lane])[0];
        asm("" : "+x"(value), "+x"(half));  // a branch, not a select that waits on the check
    }
    return exact;
}

// A close in the averages' lanes and a line in the signal's.
__attribute__((target("avx2,fma"), always_inline)) inline Lanes4 MacdSource(const float* close, const float* line) {
    return Lanes4(_mm_blend_ps(_mm_broadcast_ss(close), _mm_broadcast_ss(line), 4));
}

// The MACD's averages four lanes wide: the two averages of one bar and the signal of a bar
// some turns before (the fourth lane repeats the first). The signal would often miss the
// binade it last missed on, and the lanes share one chain, so all of them add the half unit
// to the sum's bits. The signal's lane works kMacdLag bars behind the averages, on a line
// long since stored: a source from the turn before would put the exact steps on the
// carried chain.
constexpr int kMacdLag = 6;

// The turns from bar `from` (> kMacdLag) on: the averages of bars from .. to and the signal
// of bars from - kMacdLag .. to, with `value` holding the averages at bar from - 1 and the
// signal at bar from - 1 - kMacdLag, and macd the lines before `from`. The turns past `to`
// read the closes after it (the last close past the last bar) and their averages are thrown
// away. Returns the averages of bar `to` (lanes 0 and 1).
__attribute__((target("avx2,fma"), always_inline)) inline Lanes4 MacdTurns(const float* close, int from, int to,
                                                                           int last, Doubles4& value, const Doubles4& k,
                                                                           const Doubles4& keep, float* macd,
                                                                           float* signal) {
    Doubles4 unused{};
    Lanes4 atTo{};
    int i = from;
    for (; i <= to; ++i) {
        atTo = LaneStep<true>(value, unused, MacdSource(close + i, macd + i - kMacdLag), k, keep);
        macd[i] = atTo[0] - atTo[1];
        signal[i - kMacdLag] = atTo[2];
    }
    for (; i <= to + kMacdLag; ++i) {
        const Lanes4 source = MacdSource(close + std::min(i, last), macd + i - kMacdLag);
        signal[i - kMacdLag] = LaneStep<true>(value, unused, source, k, keep)[2];
    }
    return atTo;
}

__attribute__((target("avx2,fma"), always_inline)) inline Doubles4 Widened(Lanes4 v) {
    return Doubles4(_mm256_cvtps_pd(__m128(v)));
}

__attribute__((target("avx2,fma"), always_inline)) inline Doubles4 RoundedToFloats(const Doubles4& v) {
    return Widened(Lanes4(_mm256_cvtpd_ps(__m256d(v))));
}

// The MACD over four stretches of the bars side by side, each average in a vector of its
// own with a lane per stretch: the turns take about a quarter of the bars' count, and no
// lane is idle. An exponential average forgets where it started, so each stretch but the
// first is started `warm` bars early, from plain averages in doubles over the bars before
// (which come within a few float units of the rounded ones), and the warm-up in the exact
// steps closes those units. At the end the values of each stretch at the bar before it are
// checked bit for bit against the end of the stretch before (mended first); where one
// differs (closes that hold an average a unit or two away, a NaN), the stretch is worked
// again in the one-vector turns from the right values. So the values are always the
// averages' own. False where the bars are too few for the warm-ups to pay.
constexpr int kStretches = 4;

// How bars 1 .. last are cut into the stretches for averages whose slowest factor is kMin:
// the plain averages over `early` bars before a stretch's start, `settle` times the bars the
// slowest takes to forget a start by a factor e in the warm-up. False where they would not pay.
struct EmaStretchCut {
    int early, warm;
    int turns;  // the steps of each lane; the last stretch reaches the last bar
    int apart;  // lane g works bars 1 + g x apart on
};
bool CutEmaStretches(double kMin, int last, double settle, EmaStretchCut& cut) {
    if (!(kMin > 0.0)) return false;
    const double forget = kMin >= 1.0 ? 1.0 : 1.0 / -std::log1p(-kMin);
    if (forget * 25.0 * 5.0 > double(last)) return false;
    cut.early = int(std::ceil(18.0 * forget)), cut.warm = (int(std::ceil(settle * forget)) + 3) & ~3;
    cut.turns = (last + 3 * cut.warm + 3) / 4;
    cut.apart = cut.turns - cut.warm;
    return cut.apart >= cut.early && cut.warm <= cut.apart;
}

__attribute__((target("avx2,fma"))) bool MacdStretches(const float* close, int last, double ka, double kb, double ks,
                                                       float* histogram, float* macd, float* signal) {
    EmaStretchCut cut;
    if (!CutEmaStretches(std::min({ka, kb, ks}), last, 7.0, cut)) return false;
    const int early = cut.early, warm = cut.warm, turns = cut.turns, apart = cut.apart;
    auto startOf = [apart](int g) { return 1 + g * apart; };
    const Doubles4 kFast = {ka, ka, ka, ka}, keepFast = {1.0 - ka, 1.0 - ka, 1.0 - ka, 1.0 - ka};
    const Doubles4 kSlow = {kb, kb, kb, kb}, keepSlow = {1.0 - kb, 1.0 - kb, 1.0 - kb, 1.0 - kb};
    const Doubles4 kSignal = {ks, ks, ks, ks}, keepSignal = {1.0 - ks, 1.0 - ks, 1.0 - ks, 1.0 - ks};
    // The starts of the warm-ups: plain averages over the `early` bars before them, in
    // doubles and unrounded, from the first of those closes. (Lane 0 idles here.)
    Doubles4 fast, slow, sig;
    {
        auto closesAt = [&](int u) {
            return Lanes4{close[1], close[startOf(1) - early + u], close[startOf(2) - early + u],
                          close[startOf(3) - early + u]};
        };
        Doubles4 f = Widened(closesAt(0)), s = f, g{};
        for (int u = 0; u < early; ++u) {
            const Doubles4 c = Widened(closesAt(u));
            f = f * keepFast + c * kFast;
            s = s * keepSlow + c * kSlow;
            const Doubles4 line = f - s;
            g = u == 0 ? line : g * keepSignal + line * kSignal;
        }
        fast = RoundedToFloats(f), slow = RoundedToFloats(s), sig = RoundedToFloats(g);
        fast[0] = slow[0] = close[1];  // lane 0 from the first bar's own seeds
    }
    // The turns in blocks, whose closes, lines and signals (a turn's four lanes side by
    // side) stay in the nearest cache: the closes turned from the bars before a block, its
    // lines and signals into the series after it. A lane's warm-up bars are the last bars of
    // the lane before, which writes them a stretch's turns later and so over them; only the
    // last lane can pass the last bar.
    constexpr int kBlock = 64;
    Lanes4 closes[kBlock], lines[kBlock], signals[kBlock];
    Doubles4 unused{};
    Lanes4 fastAt[2], slowAt[2], signalAt[2];             // at the bar before each lane's stretch, at its end
    const int lastTurn = last - startOf(kStretches - 1);  // the last lane's
    for (int block = 0; block < turns; block += kBlock) {
        const int count = std::min(kBlock, turns - block);
        int u = 0;
        for (; u + 3 < count && startOf(kStretches - 1) + block + u + 3 <= last; u += 4) {
            const int t = block + u;
            __m128 r0 = _mm_loadu_ps(close + startOf(0) + t), r1 = _mm_loadu_ps(close + startOf(1) + t);
            __m128 r2 = _mm_loadu_ps(close + startOf(2) + t), r3 = _mm_loadu_ps(close + startOf(3) + t);
            _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
            closes[u] = Lanes4(r0), closes[u + 1] = Lanes4(r1), closes[u + 2] = Lanes4(r2), closes[u + 3] = Lanes4(r3);
        }
        for (; u < count; ++u)
            for (int g = 0; g < kStretches; ++g) closes[u][g] = close[std::min(startOf(g) + block + u, last)];
        // The three marked turns (the first, which seeds lane 0's signal with its line, and
        // the two whose values the checks take) are worked apart from the plain ones.
        auto turn = [&]<bool kMarked>(int u) __attribute__((target("avx2,fma"), always_inline)) {
            const int t = block + u;
            const Lanes4 f = LaneStep<true>(fast, unused, closes[u], kFast, keepFast);
            const Lanes4 s = LaneStep<true>(slow, unused, closes[u], kSlow, keepSlow);
            const Lanes4 line = f - s;
            if (kMarked && t == 0) sig[0] = line[0];
            lines[u] = line;
            signals[u] = LaneStep<true>(sig, unused, line, kSignal, keepSignal);
            if (kMarked && t == warm - 1) fastAt[0] = f, slowAt[0] = s, signalAt[0] = signals[u];
            if (kMarked && t == turns - 1) fastAt[1] = f, slowAt[1] = s, signalAt[1] = signals[u];
        };
        u = 0;
        while (u < count) {
            int mark = count;
            for (const int t : {0, warm - 1, turns - 1})
                if (t - block >= u && t - block < mark) mark = t - block;
            for (; u < mark; ++u) turn.template operator()<false>(u);
            if (u < count) turn.template operator()<true>(u++);
        }
        // The histogram goes out with the lines it is made of, while they are in the nearest
        // cache, in the same places: the last write of each bar is the same turn's for all three.
        for (int series = 0; series < 3; ++series) {
            float* out = (series == 0 ? macd : series == 1 ? signal : histogram) + block;
            auto row = [&](int v) __attribute__((target("avx2,fma"), always_inline)) {
                if (series == 0) return __m128(lines[v]);
                if (series == 1) return __m128(signals[v]);
                return _mm_sub_ps(__m128(lines[v]), __m128(signals[v]));
            };
            for (u = 0; u + 3 < count; u += 4) {
                __m128 r0 = row(u), r1 = row(u + 1), r2 = row(u + 2), r3 = row(u + 3);
                _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
                _mm_storeu_ps(out + startOf(0) + u, r0);
                _mm_storeu_ps(out + startOf(1) + u, r1);
                _mm_storeu_ps(out + startOf(2) + u, r2);
                if (block + u + 3 <= lastTurn) {
                    _mm_storeu_ps(out + startOf(3) + u, r3);
                } else {
                    for (int v = 0; v < 4 && block + u + v <= lastTurn; ++v) out[startOf(3) + u + v] = Lanes4(r3)[v];
                }
            }
            for (; u < count; ++u) {
                const Lanes4 values = Lanes4(row(u));
                for (int g = 0; g < kStretches; ++g)
                    if (g < kStretches - 1 || block + u <= lastTurn) out[startOf(g) + u] = values[g];
            }
        }
    }
    // The checks, in order, each against the stretch before as it now stands.
    float rightFast = fastAt[1][0], rightSlow = slowAt[1][0], rightSignal = signalAt[1][0];
    const Doubles4 k = {ka, kb, ks, ka}, keep = {1.0 - ka, 1.0 - kb, 1.0 - ks, 1.0 - ka};
    for (int g = 1; g < kStretches; ++g) {
        const int from = startOf(g) + warm, to = std::min(startOf(g) + turns - 1, last);
        if (SameBits(fastAt[0][g], rightFast) && SameBits(slowAt[0][g], rightSlow) &&
            SameBits(signalAt[0][g], rightSignal)) {
            rightFast = fastAt[1][g], rightSlow = slowAt[1][g], rightSignal = signalAt[1][g];
            continue;
        }
        Doubles4 value = {rightFast, rightSlow, signal[from - 1 - kMacdLag], rightFast};
        const Lanes4 atTo = MacdTurns(close, from, to, last, value, k, keep, macd, signal);
        rightFast = atTo[0], rightSlow = atTo[1], rightSignal = signal[to];
        for (int j = from - kMacdLag; j <= to; ++j) histogram[j] = macd[j] - signal[j];  // the turns' bars
    }
    return true;
}

__attribute__((target("avx2,fma"))) void MacdLanes(const float* close, int last, double ka, double kb, double ks,
                                                   float* histogram, float* macd, float* signal) {
    if (MacdStretches(close, last, ka, kb, ks, histogram, macd, signal)) return;
    const Doubles4 k = {ka, kb, ks, ka}, keep = {1.0 - ka, 1.0 - kb, 1.0 - ks, 1.0 - ka};
    // Bar 1 seeds each average with its own first value; the signal's lane idles on
    // zeros until its first bar, which it seeds with the first line.
    const float first = close[1];
    Doubles4 value = {first, first, 0.0, first}, unused{};
    for (int i = 1; i <= kMacdLag; ++i) {
        const float c = close[std::min(i, last)];
        const Lanes4 exact = LaneStep<true>(value, unused, Lanes4{c, c, 0.0f, c}, k, keep);
        if (i <= last) macd[i] = exact[0] - exact[1];
    }
    value[2] = macd[1];
    MacdTurns(close, kMacdLag + 1, last, last, value, k, keep, macd, signal);
    // The histogram from the stored lines, eight bars at a time.
    int j = 1;
    for (; j + 7 <= last; j += 8)
        _mm256_storeu_ps(histogram + j, _mm256_loadu_ps(macd + j) - _mm256_loadu_ps(signal + j));
    for (; j <= last; ++j) histogram[j] = macd[j] - signal[j];
}

// The TRIX's three averages four lanes wide: E1 of bar i, E2 of bar i - kLag and E3 of bar
// i - 2 kLag (the fourth lane idles). The sources of E2 and E3 are what lanes 1 and 2 gave
// kLag turns before, stored side by side: a source from the turn before would put the exact
// steps on the carried chain. Each lane idles on zeros until its first bar, which seeds it
// with its own source. E3 goes into `e3`, where the ratio pass reads it.
constexpr int kTrixLag = 6;

template <bool kEdge>  // a turn near the first or the last bar: seeds, bars clamped
__attribute__((target("avx2,fma"), always_inline)) inline void TrixTurn(const float* close, int i, int last,
                                                                        float (*pairs)[2], float* e3, Doubles4& value,
                                                                        Doubles4& half, const Doubles4& k,
                                                                        const Doubles4& keep) {
    // pairs[t + kTrixLag] holds E1 and E2 as turn t gave them; the first kTrixLag are zeros.
    // The pair is stored and loaded whole, so that the load takes it from the store (a load
    // that spans two stores waits for both to reach the cache).
    const __m128i pair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pairs[i]));
    Lanes4 source = Lanes4(_mm_castsi128_ps(pair));
    source = __builtin_shufflevector(source, source, 0, 0, 1, 2);
    source[0] = close[kEdge ? std::min(i, last) : i];
    if constexpr (kEdge) {
        if (i - kTrixLag == 1) value[1] = source[1], half[1] = EmaHalfUnit(source[1])[0];
        if (i - 2 * kTrixLag == 1) value[2] = source[2], half[2] = EmaHalfUnit(source[2])[0];
    }
    const Lanes4 exact = LaneStep<false>(value, half, source, k, keep);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(pairs[i + kTrixLag]), _mm_castps_si128(__m128(exact)));
    const int j3 = i - 2 * kTrixLag;
    if (!kEdge || (j3 >= 1 && j3 <= last)) e3[j3] = exact[2];
}

// The TRIX's three averages over four stretches of the bars side by side, as the MACD's
// (MacdStretches): each average in a vector of its own with a lane per stretch, and E2 and E3
// a few turns behind the average they take, reading what it gave kTrixLag turns before, so
// that no step waits on the exact step of another in the same turn. Each stretch but the
// first starts `warm` bars early from plain averages in doubles; where a stretch's three
// values at the bar before it differ from the end of the stretch before, it is worked again
// one bar at a time from the right values. E3 of bars 1 .. last goes into `e3`. False,
// computing nothing, where the bars are too few for the warm-ups to pay.
__attribute__((target("avx2,fma"))) bool TrixStretches(const float* close, int last, double k, float* e3) {
    // Three averages in a row settle more slowly than one: a longer warm-up.
    EmaStretchCut cut;
    constexpr int kMaxTurns = kSeriesEntries / 2;
    if (!CutEmaStretches(k, last, 10.0, cut) || cut.turns > kMaxTurns) return false;
    const int early = cut.early, warm = cut.warm, turns = cut.turns, apart = cut.apart;
    auto startOf = [apart](int g) { return 1 + g * apart; };
    const Doubles4 k4 = {k, k, k, k}, keep = {1.0 - k, 1.0 - k, 1.0 - k, 1.0 - k};
    // The starts of the warm-ups: the three averages in doubles over the `early` closes
    // before them, unrounded. (Lane 0 starts from the first bar's own seeds.)
    Doubles4 v1, v2, v3;  // E1, E2, E3
    {
        auto closesAt = [&](int u) {
            return Lanes4{close[1], close[startOf(1) - early + u], close[startOf(2) - early + u],
                          close[startOf(3) - early + u]};
        };
        Doubles4 a = Widened(closesAt(0)), b = a, c = a;
        for (int u = 0; u < early; ++u) {
            a = a * keep + Widened(closesAt(u)) * k4;
            b = b * keep + a * k4;
            c = c * keep + b * k4;
        }
        v1 = RoundedToFloats(a), v2 = RoundedToFloats(b), v3 = RoundedToFloats(c);
        v1[0] = close[1];
    }
    Doubles4 h1, h2, h3;
    for (int g = 0; g < kStretches; ++g)
        h1[g] = EmaHalfUnit(v1[g])[0], h2[g] = EmaHalfUnit(v2[g])[0], h3[g] = EmaHalfUnit(v3[g])[0];
    // Each lane's closes, turned (the last lane's past the last bar are the last close), and
    // what each average gives at each turn: E1 of its lane's step t at turn t, E2 of step t
    // at turn t + kTrixLag, E3 at turn t + 2 kTrixLag.
    Lanes4 closes[kMaxTurns], rows[3][kMaxTurns + 2 * kTrixLag];
    int t = 0;
    for (; t + 3 < turns && startOf(kStretches - 1) + t + 3 <= last; t += 4) {
        __m128 r0 = _mm_loadu_ps(close + startOf(0) + t), r1 = _mm_loadu_ps(close + startOf(1) + t);
        __m128 r2 = _mm_loadu_ps(close + startOf(2) + t), r3 = _mm_loadu_ps(close + startOf(3) + t);
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        closes[t] = Lanes4(r0), closes[t + 1] = Lanes4(r1), closes[t + 2] = Lanes4(r2), closes[t + 3] = Lanes4(r3);
    }
    for (; t < turns; ++t)
        for (int g = 0; g < kStretches; ++g) closes[t][g] = close[std::min(startOf(g) + t, last)];
    auto first = [&](int turn) __attribute__((target("avx2,fma"), always_inline)) {
        rows[0][turn] = LaneStep<false>(v1, h1, closes[turn], k4, keep);
    };
    auto second = [&](int turn) __attribute__((target("avx2,fma"), always_inline)) {
        rows[1][turn] = LaneStep<false>(v2, h2, rows[0][turn - kTrixLag], k4, keep);
    };
    auto third = [&](int turn) __attribute__((target("avx2,fma"), always_inline)) {
        rows[2][turn] = LaneStep<false>(v3, h3, rows[1][turn - kTrixLag], k4, keep);
    };
    // Lane 0 seeds E2 and E3 with their first sources at their first turns.
    t = 0;
    for (; t < kTrixLag; ++t) first(t);
    v2[0] = rows[0][0][0], h2[0] = EmaHalfUnit(v2[0])[0];
    for (; t < 2 * kTrixLag; ++t) first(t), second(t);
    v3[0] = rows[1][kTrixLag][0], h3[0] = EmaHalfUnit(v3[0])[0];
    for (; t < turns; ++t) first(t), second(t), third(t);
    for (; t < turns + kTrixLag; ++t) second(t), third(t);
    for (; t < turns + 2 * kTrixLag; ++t) third(t);
    // E3 into the series four turns at a time, so that a lane's warm-up bars are written
    // over by the lane before, whose steps reach them later; only the last lane can pass the
    // last bar.
    const Lanes4* out = rows[2] + 2 * kTrixLag;
    const int lastTurn = last - startOf(kStretches - 1);  // the last lane's
    for (t = 0; t + 3 < turns; t += 4) {
        __m128 r0 = __m128(out[t]), r1 = __m128(out[t + 1]), r2 = __m128(out[t + 2]), r3 = __m128(out[t + 3]);
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        _mm_storeu_ps(e3 + startOf(0) + t, r0);
        _mm_storeu_ps(e3 + startOf(1) + t, r1);
        _mm_storeu_ps(e3 + startOf(2) + t, r2);
        if (t + 3 <= lastTurn) {
            _mm_storeu_ps(e3 + startOf(3) + t, r3);
        } else {
            for (int u = 0; u < 4 && t + u <= lastTurn; ++u) e3[startOf(3) + t + u] = Lanes4(r3)[u];
        }
    }
    for (; t < turns; ++t)
        for (int g = 0; g < kStretches; ++g)
            if (g < kStretches - 1 || t <= lastTurn) e3[startOf(g) + t] = out[t][g];
    // The checks, in order, each against the stretch before as it now stands.
    auto at = [&](int e, int turn, int g) { return rows[e][turn + e * kTrixLag][g]; };
    float right[3] = {at(0, turns - 1, 0), at(1, turns - 1, 0), at(2, turns - 1, 0)};
    for (int g = 1; g < kStretches; ++g) {
        if (SameBits(at(0, warm - 1, g), right[0]) && SameBits(at(1, warm - 1, g), right[1]) &&
            SameBits(at(2, warm - 1, g), right[2])) {
            for (int e = 0; e < 3; ++e) right[e] = at(e, turns - 1, g);
            continue;
        }
        // EmaStep's products, kept apart from the add (this code is built for FMA).
        auto exact = [k](float source, float previous) {
            return float(EmaProduct(source, k) + EmaProduct(previous, 1.0 - k));
        };
        const int to = std::min(startOf(g) + turns - 1, last);
        for (int bar = startOf(g) + warm; bar <= to; ++bar) {
            right[0] = exact(close[bar], right[0]);
            right[1] = exact(right[0], right[1]);
            e3[bar] = right[2] = exact(right[1], right[2]);
        }
    }
    return true;
}

// E3 of bars 1 .. last into `e3`, the three averages in the lanes of one vector.
__attribute__((target("avx2,fma"))) void TrixLagged(const float* close, int last, double k, float* e3) {
    const Doubles4 k4 = {k, k, k, k}, keep = {1.0 - k, 1.0 - k, 1.0 - k, 1.0 - k};
    float pairs[kSeriesEntries + 3 * kTrixLag][2];
    for (int t = 0; t <= kTrixLag; ++t) pairs[t][0] = pairs[t][1] = 0.0f;
    const float first = close[1];
    Doubles4 value = {first, 0.0, 0.0, 0.0}, half = {EmaHalfUnit(first)[0], 0.0, 0.0, 0.0};
    const int edge = std::min(2 * kTrixLag + 1, last);  // through the seeding of E3
    int i = 1;
    for (; i <= edge; ++i) TrixTurn<true>(close, i, last, pairs, e3, value, half, k4, keep);
    for (; i <= last; ++i) TrixTurn<false>(close, i, last, pairs, e3, value, half, k4, keep);
    for (; i <= last + 2 * kTrixLag; ++i) TrixTurn<true>(close, i, last, pairs, e3, value, half, k4, keep);
}

// The TRIX and its signal from E3 of bars 1 .. last, which `signal` holds on entry.
__attribute__((target("avx2,fma"))) void TrixOfAverages(int last, double ks, bool signalOn, float* trix,
                                                        float* signal) {
    // The ratio of each E3 to the one before (100 before bar 1, so bar 1 holds E3 itself),
    // which holds where that one is zero: divided in one pass, and only then mended in order
    // where a zero was found, or an E3 equal to the one before (100 exactly, PercentOf).
    trix[1] = TrixOfFirst(signal[1]);
    Lanes8Mask odd{};
    int j = 2;
    for (; j + 7 <= last; j += 8) {
        Lanes8 e, before;
        LoadVector(e, signal + j);
        LoadVector(before, signal + j - 1);
        odd |= (before == 0.0f) | (e == before);
        StoreVector(trix + j, Lanes8(100.0f * e / before));
    }
    bool zero = AnyLane(odd);
    for (; j <= last; ++j) {
        zero |= signal[j - 1] == 0.0f || signal[j] == signal[j - 1];
        trix[j] = 100.0f * signal[j] / signal[j - 1];
    }
    if (zero)
        for (int bar = 2; bar <= last; ++bar)
            trix[bar] = signal[bar - 1] == 0.0f ? trix[bar - 1] : PercentOf(signal[bar], signal[bar - 1]);
    if (!signalOn || last < 2) return;
    // The signal starts from the first TRIX value (bar 2): bar 1 holds the smoothed price.
    signal[1] = trix[2];
    EmaChain line = EmaChainStart(trix[2], ks);
    for (int bar = 2; bar <= last; ++bar) signal[bar] = EmaChainStep(line, trix[bar]);
}

__attribute__((target("avx2,fma"))) void TrixLanes(const float* close, int last, double k, double ks, bool signalOn,
                                                   float* trix, float* signal) {
    if (!TrixStretches(close, last, k, signal)) TrixLagged(close, last, k, signal);
    TrixOfAverages(last, ks, signalOn, trix, signal);
}

}  // namespace

namespace {

// The directional movement with its three smoothed sums and its ADX each run as stretches of
// the chart side by side (see chainstretches.h); false, leaving everything as it was, where
// the chart is too short for the stretches to gain.
__attribute__((target("avx2"))) bool DMIInStretches(const float* high, const float* low, const float* close, int last,
                                                    int n, float* adx, float* plusDI, float* minusDI, float* adxr) {
    using chainstretches::ChainInStretches;
    using chainstretches::Form;
    const float fn = float(n), keep = fn - 1.0f;
    const int from = std::max(n, 2);  // the first smoothed bar
    const int settle = 3 * n, warm = 16 * n;
    if (!chainstretches::StretchesPay(from, last, settle)) return false;
    // The moves padded past the chart's end for the stretches' last block.
    float plus[kSeriesEntries + 8], minus[kSeriesEntries + 8], tr[kSeriesEntries + 8];
    DirectionMovesApart(high, low, close, 2, last, plus, minus, tr);
    for (float* m : {plus, minus, tr}) std::fill(m + last + 1, m + last + 8, 0.0f);
    float start[3] = {};
    for (int i = 2; i < from; ++i) start[0] += plus[i], start[1] += minus[i], start[2] += tr[i];
    float sPlus[kSeriesEntries], sMinus[kSeriesEntries], sTR[kSeriesEntries];
    const float* const moves[3] = {plus, minus, tr};
    float* const sums[3] = {sPlus, sMinus, sTR};
    if (!ChainInStretches<Form::kWilderSum, 3>(moves, from, last, start, keep, fn, settle, warm, sums)) return false;
    // Each bar's DI and DX in one branch-free pass. A bar without range holds both DI and the
    // DX, and a bar whose DI add up to zero holds the DX; a bar that moved nothing at all
    // shrinks the three sums by one factor, so its DI stand too (from the second smoothed bar
    // on); and a DI whose sum is the range's, or a DX with one DI zero, is exact (PercentOf,
    // DxOf). Bars that may be any of these are marked and mended in order (every other bar's
    // values are its own, whatever the bars before it hold).
    float dx[kSeriesEntries + 8];
    std::fill(dx + last + 1, dx + last + 8, 0.0f);
    HeldBars marked(from);
    int b = from;
    for (; b + 7 <= last; b += 8) {
        Lanes8 range, p, m, size;
        LoadVector(range, sTR + b);
        LoadVector(p, sPlus + b);
        LoadVector(m, sMinus + b);
        LoadVector(size, tr + b);
        // (A bar that moved nothing has no true range; a DI sum at zero or at the range's, or
        // both DI zero, shows in the smaller and the larger of the two sums.)
        const Lanes8 larger = p > m ? p : m, smaller = p < m ? p : m;
        const Lanes8Mask odd = (range == 0.0f) | (size == 0.0f) | (larger == range) | (smaller == 0.0f);
        marked.MarkEight(b, unsigned(_mm256_movemask_ps(__m256(odd))));
        p = 100.0f * p / range;
        m = 100.0f * m / range;
        const Lanes8 sum = p + m;
        const Lanes8 apart = (Lanes8)((Lanes8Mask)(p - m) & 0x7FFFFFFF);
        StoreVector(plusDI + b, p);
        StoreVector(minusDI + b, m);
        StoreVector(dx + b, Lanes8(100.0f * apart / sum));
    }
    for (; b <= last; ++b) {
        const float p = 100.0f * sPlus[b] / sTR[b], m = 100.0f * sMinus[b] / sTR[b];
        if (sTR[b] == 0.0f || tr[b] == 0.0f || std::max(sPlus[b], sMinus[b]) == sTR[b] ||
            std::min(sPlus[b], sMinus[b]) == 0.0f)
            marked.Mark(b);
        plusDI[b] = p;
        minusDI[b] = m;
        dx[b] = 100.0f * std::fabs(p - m) / (p + m);
    }
    // (The first smoothed bar has no DI before it to hold.)
    auto still = [&](int b) { return b > from && plus[b] == 0.0f && minus[b] == 0.0f && tr[b] == 0.0f; };
    auto moved = [&](int b) { return sTR[b] != 0.0f && plusDI[b] + minusDI[b] != 0.0f; };
    marked.ForEach(last, [&](int b) {
        if (sTR[b] == 0.0f || still(b)) {
            plusDI[b] = plusDI[b - 1], minusDI[b] = minusDI[b - 1];
        } else {
            plusDI[b] = PercentOf(sPlus[b], sTR[b]);
            minusDI[b] = PercentOf(sMinus[b], sTR[b]);
        }
        // The DX kept from the bar before: its own, or the one it kept.
        dx[b] = moved(b) ? DxOf(plusDI[b], minusDI[b], plusDI[b] + minusDI[b]) : b == from ? 0.0f : dx[b - 1];
    });
    // The ADX holds before bar 2n, is the mean of the DX so far at 2n, then is smoothed.
    const float before = adx[from - 1];
    for (int b = from; b < 2 * n; ++b) adx[b] = before;
    float dxSum = 0.0f;
    for (int b = from; b <= 2 * n; ++b)
        if (moved(b)) dxSum += dx[b];
    adx[2 * n] = dxSum / fn;
    const float* const dxs[1] = {dx};
    float* const smoothed[1] = {adx};
    if (!ChainInStretches<Form::kAverage, 1>(dxs, 2 * n + 1, last, &adx[2 * n], keep, fn, settle, warm, smoothed))
        for (int b = 2 * n + 1; b <= last; ++b) adx[b] = (keep * adx[b - 1] + dx[b]) / fn;
    for (b = from; b + 7 <= last; b += 8) {
        Lanes8 now, then;
        LoadVector(now, adx + b);
        LoadVector(then, adx + b - n);
        StoreVector(adxr + b, Lanes8((now + then) / 2.0f));
    }
    for (; b <= last; ++b) adxr[b] = (adx[b] + adx[b - n]) / 2.0f;
    return true;
}

// One bar's moves (bar i >= 2) as DirectionMovesOf picks them in each lane.
struct DirectionMove {
    float plus, minus, tr;
};
inline DirectionMove DirectionMoveAt(const float* high, const float* low, const float* close, int i) {
    const float up = high[i] - high[i - 1], fall = -(low[i] - low[i - 1]);
    return DirectionMove{up > 0.0f && (fall <= 0.0f || up > fall) ? up : 0.0f,
                         fall > 0.0f && (up <= 0.0f || fall > up) ? fall : 0.0f, StudyTrueRange(high, low, close, i)};
}

// The three sums smoothed to a bar and what the DI take from them.
struct SmoothedSums {
    float plus, minus, range;           // the smoothed sums of +DM, -DM and the true range
    float plusQuotient, minusQuotient;  // 100 x each DM sum / the range's (when that is not zero)
    bool moved;                         // the bar moved at all
};

// The DI, DX, ADX and ADXR of bars first .. last (first the first smoothed bar), the smoothed
// sums carried by smooth(bar) from bar to bar. The phases of the ADX run in their own loops:
// before bar 2n it holds, at 2n it is the mean of the DX so far, then it is smoothed.
template <class Smooth>
[[gnu::always_inline]] inline void DirectionFromSums(int first, int last, int n, float* adx, float* plusDI,
                                                     float* minusDI, float* adxr, Smooth smooth) {
    const float fn = float(n);
    // Bar i - 1's values stay in registers; before the first smoothed bar they are the
    // series' own.
    float lastPlus = plusDI[first - 1], lastMinus = minusDI[first - 1], lastAdx = adx[first - 1];
    float dx = 0, dxSum = 0;
    auto step = [&](int bar) {
        const SmoothedSums sums = smooth(bar);
        if (sums.range != 0.0f) {
            // A bar that moved nothing at all shrinks the three sums by one factor: the DI
            // stand (from the second smoothed bar on, when there are DI to stand).
            if (bar == first || sums.moved) {
                lastPlus = SameNonZero(sums.plus, sums.range) ? 100.0f : sums.plusQuotient;
                lastMinus = SameNonZero(sums.minus, sums.range) ? 100.0f : sums.minusQuotient;
            }
            const float sum = lastPlus + lastMinus;
            if (sum != 0.0f) {
                dx = DxOf(lastPlus, lastMinus, sum);
                dxSum += dx;
            }
        }
        plusDI[bar] = lastPlus;
        minusDI[bar] = lastMinus;
    };
    auto finish = [&](int bar) {
        adx[bar] = lastAdx;
        adxr[bar] = (lastAdx + adx[bar - n]) / 2.0f;
    };
    int i = first;
    for (; i < 2 * n && i <= last; ++i) {
        step(i);
        finish(i);
    }
    if (i == 2 * n && i <= last) {
        step(i);
        lastAdx = dxSum / fn;
        finish(i++);
    }
    const float keep = fn - 1.0f;
    for (; i <= last; ++i) {
        step(i);
        lastAdx = (keep * lastAdx + dx) / fn;
        finish(i);
    }
}

// The directional movement one bar at a time: the plain steps every other path must match.
void DMIOneBarAtATime(const float* high, const float* low, const float* close, int last, int n, float* adx,
                      float* plusDI, float* minusDI, float* adxr) {
    const float fn = float(n);
    float sPlus = 0.0f, sMinus = 0.0f, sTR = 0.0f;
    int i = 2;
    for (; i < n && i <= last; ++i) {
        const DirectionMove m = DirectionMoveAt(high, low, close, i);
        sPlus += m.plus, sMinus += m.minus, sTR += m.tr;
    }
    if (i > last) return;
    DirectionFromSums(i, last, n, adx, plusDI, minusDI, adxr, [&](int bar) {
        const DirectionMove m = DirectionMoveAt(high, low, close, bar);
        sPlus = sPlus - sPlus / fn + m.plus;
        sMinus = sMinus - sMinus / fn + m.minus;
        sTR = sTR - sTR / fn + m.tr;
        return SmoothedSums{sPlus,
                            sMinus,
                            sTR,
                            100.0f * sPlus / sTR,
                            100.0f * sMinus / sTR,
                            m.plus != 0.0f || m.minus != 0.0f || m.tr != 0.0f};
    });
}

// The same with the moves taken four bars at a time and the three smoothed sums side by side
// in the lanes of one vector: each lane takes exactly the plain steps, and one division serves
// both DI.
void DMIInFourLanes(const float* high, const float* low, const float* close, int last, int n, float* adx, float* plusDI,
                    float* minusDI, float* adxr) {
    const float fn = float(n);
    Lanes4 sums{};  // sPlus, sMinus, sTR, unused
    Lanes4 moves[kSeriesEntries];
    AllDirectionMoves(high, low, close, 2, last, moves);
    int i = 2;
    for (; i < n && i <= last; ++i) sums += moves[i];
    if (i > last) return;
    DirectionFromSums(i, last, n, adx, plusDI, minusDI, adxr, [&](int bar) {
        sums = sums - sums / fn + moves[bar];
        const float sTR = sums[2];
        const Lanes4 move = moves[bar];
        const Lanes4 di = (100.0f * sums) / Lanes4{sTR, sTR, sTR, sTR};
        return SmoothedSums{sums[0], sums[1], sTR, di[0], di[1], move[0] != 0.0f || move[1] != 0.0f || move[2] != 0.0f};
    });
}

}  // namespace

void ComputeDMI(const float* high, const float* low, const float* close, int last, int n, float* adx, float* plusDI,
                float* minusDI, float* adxr) {
    ComputeDMIBars(high, low, close, last, n, adx, plusDI, minusDI, adxr, KWProcessorHasAvx2() ? 8 : 4);
}

void ComputeDMIBars(const float* high, const float* low, const float* close, int last, int n, float* adx, float* plusDI,
                    float* minusDI, float* adxr, int width) {
    n = std::max(n, 1);
    last = StudyLastBar(last);
    CheckKernelSpan(1, last, high, low, close, adx, plusDI, minusDI, adxr);
    if (width == 8 && DMIInStretches(high, low, close, last, n, adx, plusDI, minusDI, adxr)) return;
    if (width == 4 || width == 8) DMIInFourLanes(high, low, close, last, n, adx, plusDI, minusDI, adxr);
    else DMIOneBarAtATime(high, low, close, last, n, adx, plusDI, minusDI, adxr);
}

namespace {

// The quotients of bars from .. to a vector of bars at a time, an unchanged close 100 exactly
// (PercentOf); notes where a close p bars back is zero or not finite, for the caller to
// mend in order. Returns the first bar left for one at a time.
template <typename V>
[[gnu::always_inline]] inline int RocVectors(const float* close, int from, int to, int p, float* roc, bool* odd) {
    using M = decltype(V{} == V{});
    constexpr int kWidth = int(sizeof(V) / sizeof(float));
    const V hundred = V{} + 100.0f;
    M oddLanes{};
    int i = from;
    for (; i + kWidth - 1 <= to; i += kWidth) {
        V before, now;
        LoadVector(before, close + i - p);
        LoadVector(now, close + i);
        oddLanes |= (before == 0.0f) | ((before - before) != 0.0f);
        const V q = 100.0f * now / before;
        StoreVector(roc + i, now == before ? hundred : q);
    }
    *odd = AnyLane(oddLanes);
    return i;
}

__attribute__((target("avx2"))) int RocWide(const float* close, int from, int to, int p, float* roc, bool* odd) {
    return RocVectors<Lanes8>(close, from, to, p, roc, odd);
}

}  // namespace

int ComputeROC(const float* close, int first, int last, int p, float* roc) {
    last = StudyLastBar(last);
    if (first < 1) first = 1;
    CheckKernelSpan(first - 1, last, close, roc);
    if (first > last) return first;
    roc[first - 1] = 100.0f;
    // Bars without a bar p before them hold 100; the rest are divided in one branch-free
    // pass, and only a zero close, which keeps the value before, is then mended in order
    // (with a close back that is not finite, which takes the plain quotient).
    const int from = std::clamp(p + 1, first, last + 1), to = p < 0 ? std::min(last, last + p) : last;
    for (int i = first; i < from; ++i) roc[i] = 100.0f;
    for (int i = std::max(to + 1, from); i <= last; ++i) roc[i] = 100.0f;
    // The zero closes are looked for in the same vector pass: a scalar test per bar cost
    // more than the divisions.
    bool odd = false;
    int i = KWProcessorHasAvx2() ? RocWide(close, from, to, p, roc, &odd)
                                 : RocVectors<Lanes4>(close, from, to, p, roc, &odd);
    for (; i <= to; ++i) {
        const float before = close[i - p];
        odd |= before == 0.0f || before - before != 0.0f;
        roc[i] = PercentOf(close[i], before);
    }
    if (odd)
        for (int i = from; i <= to; ++i) {
            const float before = close[i - p];
            if (before == 0.0f) roc[i] = roc[i - 1];
            else if (before - before != 0.0f) roc[i] = 100.0f * close[i] / before;
        }
    return first;
}

// The three exponential averages of the MACD run in one pass (the same steps as three calls
// of the engine, each seeded at bar 1), so their dependency chains overlap.
void MacdAverages(const float* close, int last, double ka, double kb, double ks, float* histogram, float* macd,
                  float* signal, bool lanes) {
    CheckKernelSpan(0, last, close, histogram, macd, signal);
    if (last < 1) return;
    if (lanes) {
        MacdLanes(close, last, ka, kb, ks, histogram, macd, signal);
        return;
    }
    // Bar 1 seeds each average with its own first value. The loop works the signal of bar i
    // and the two averages of bar i + 1, so that its steps wait only on the turn before; the
    // step past the last bar reads the last close and is thrown away.
    auto at = [close, last](int i) { return close[std::min(i, last)]; };
    float slow = EmaStep(close[1], close[1], kb), fast = EmaStep(close[1], close[1], ka);
    float line = fast - slow, sig = EmaStep(line, line, ks);
    auto put = [&](int i) {
        macd[i] = line;
        signal[i] = sig;
        histogram[i] = line - sig;
    };
    put(1);
    slow = EmaStep(at(2), slow, kb);  // bar 2
    fast = EmaStep(at(2), fast, ka);
    for (int i = 2; i <= last; ++i) {
        line = fast - slow;                   // bar i
        slow = EmaStep(at(i + 1), slow, kb);  // bar i + 1
        fast = EmaStep(at(i + 1), fast, ka);
        sig = EmaStep(line, sig, ks);  // bar i
        put(i);
    }
}

void ComputeMACD(const float* close, int last, int a, int b, int s, float* histogram, float* macd, float* signal) {
    last = StudyLastBar(last);
    if (last >= 1)
        MacdAverages(close, last, EmaFactor(a), EmaFactor(b), EmaFactor(s), histogram, macd, signal,
                     KWProcessorHasAvx2() && KWProcessorHasFma());
    // Every entry is written, so the pane procedure does not clear the series first: a clear of
    // all three costs as much as a tenth of the computation.
    for (float* series : {histogram, macd, signal}) std::fill(series + last + 1, series + kSeriesEntries, 0.0f);
    histogram[0] = 0.0f;
    macd[0] = signal[0] = last >= 1 ? 1.0f : 0.0f;  // the engine's markers
}

void TrixAverages(const float* close, int last, double k, double ks, bool signalOn, float* trix, float* signal,
                  bool lanes) {
    CheckKernelSpan(0, last, close, trix, signal);
    if (last < 1) return;
    if (lanes) {
        TrixLanes(close, last, k, ks, signalOn, trix, signal);
        return;
    }
    // Bar 1 seeds each average with its own first value. The loop works E3 of bar i, E2 of
    // bar i + 1 and E1 of bar i + 2, so that its three steps wait only on the turn before
    // and not on one another; the steps past the last bar read the last close and are
    // thrown away.
    auto at = [close, last](int i) { return close[std::min(i, last)]; };
    float e1 = EmaStep(close[1], close[1], k);
    float e2 = EmaStep(e1, e1, k);
    float e3 = EmaStep(e2, e2, k);
    float previousE3 = 100.0f, value = 100.0f;
    auto put = [&](int i) {
        if (i == 1) value = TrixOfFirst(e3);
        else if (previousE3 != 0.0f) value = PercentOf(e3, previousE3);
        trix[i] = value;
        signal[i] = e3;
        previousE3 = e3;
    };
    put(1);
    e1 = EmaStep(at(2), e1, k);  // bar 2
    e2 = EmaStep(e1, e2, k);     // bar 2
    e1 = EmaStep(at(3), e1, k);  // bar 3
    for (int i = 2; i <= last; ++i) {
        const float nextE3 = EmaStep(e2, e3, k);  // bar i
        const float nextE2 = EmaStep(e1, e2, k);  // bar i + 1
        e1 = EmaStep(at(i + 2), e1, k);           // bar i + 2
        e2 = nextE2;
        e3 = nextE3;
        put(i);
    }
    if (!signalOn || last < 2) return;
    // The signal starts from the first TRIX value (bar 2): bar 1 holds the smoothed price.
    float line = signal[1] = trix[2];  // kept in a register, not read back from the series
    for (int i = 2; i <= last; ++i) signal[i] = line = EmaStep(trix[i], line, ks);
}

void ComputeTRIX(const float* close, int last, int n, int m, bool signalOn, float* trix, float* signal) {
    last = StudyLastBar(last);
    if (last < 1) return;
    TrixAverages(close, last, EmaFactor(n), EmaFactor(m), signalOn, trix, signal,
                 KWProcessorHasAvx2() && KWProcessorHasFma());
    trix[0] = signal[0] = 100.0f;
    if (!signalOn) return;
    // Bars 1 .. last hold the signal (from bar 2 on); only those after them are cleared.
    if (last < 2) {
        std::fill(signal, signal + kSeriesEntries, 0.0f);
        return;
    }
    std::fill(signal + last + 1, signal + kSeriesEntries, 0.0f);
    signal[0] = 1.0f;
}

void ComputeCCI(const float* high, const float* low, const float* close, int last, int n, float* cci, float* tp,
                float* dev, float* meanDev) {
    n = std::max(n, 1);
    last = StudyLastBar(last);
    CheckKernelSpan(1, last, high, low, close, cci, tp, dev, meanDev);
    for (int i = 1; i <= last; ++i) tp[i] = (high[i] + low[i] + close[i]) / 3.0f;
    if (n > last) return;
    const float fn = float(n);
    // The two running sums, of the typical prices and of the deviations' magnitudes, carried
    // in one loop so that their chains of additions overlap. A window of one typical price
    // throughout deviates by nothing, however far the carried sum has drifted from its exact
    // total, and a window of n such bars has no mean deviation (the CCI then holds): those
    // are put in exactly. The carried sums keep their own values, so every other bar is as
    // it was.
    float shown[kSeriesEntries];  // the deviations as they are shown and divided
    float s = 0.0f;
    int level = 0;  // bars in a row whose typical price equals the one before
    for (int i = 1; i <= n; ++i) {
        s += tp[i];
        level = i > 1 && tp[i] == tp[i - 1] ? level + 1 : 0;
    }
    dev[n] = tp[n] - s / fn;
    shown[n] = level >= n - 1 ? 0.0f : dev[n];
    float d = 0.0f;
    int still = 0;  // bars in a row of flat windows
    for (int i = n + 1; i <= last; ++i) {
        s += tp[i];
        s -= tp[i - n];
        dev[i] = tp[i] - s / fn;
        level = tp[i] == tp[i - 1] ? level + 1 : 0;
        const bool flat = level >= n - 1;
        shown[i] = flat ? 0.0f : dev[i];
        still = flat ? still + 1 : 0;
        d += std::fabs(dev[i]);
        if (i > 2 * n) d -= std::fabs(dev[i - n]);
        if (i >= 2 * n) meanDev[i] = still >= n ? 0.0f : d / fn;
    }
    std::memcpy(dev + n, shown + n, sizeof(float) * size_t(last - n + 1));
    // The index from bar 2n + 1, divided four bars at a time; a bar without mean deviation
    // holds the value before it, mended in order where one was found.
    Lanes4Mask zeros{};
    int i = 2 * n + 1;
    for (; i + 3 <= last; i += 4) {
        const Lanes4 md = LoadLanes(meanDev + i);
        zeros |= md == 0.0f;
        StoreLanes(cci + i, LoadLanes(dev + i) / (0.015f * md));
    }
    bool zero = AnyLane(zeros);
    for (; i <= last; ++i) {
        zero |= meanDev[i] == 0.0f;
        cci[i] = dev[i] / (0.015f * meanDev[i]);
    }
    if (zero)
        for (int bar = 2 * n + 1; bar <= last; ++bar)
            if (meanDev[bar] == 0.0f) cci[bar] = cci[bar - 1];
}
