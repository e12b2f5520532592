// Carried averages run as eight stretches of the chart side by side.
//
// Wilder's smoothings carry one value from bar to bar, so a chart of 2,000 bars is 2,000
// dependent steps (a multiply, an add and a division each). Here the bars are cut into eight
// stretches, one to a vector lane, and every lane takes the same steps at once. The first lane
// starts from the true value; every other lane starts `settle` bars before its stretch from a
// guess, and the carried value forgets the guess as the smoothing forgets old bars: after
// enough bars its float steps land on exactly the value the chain from the first bar holds,
// and from then on both take the same steps. The guess itself is the moves before the lane's
// start weighed as the smoothing weighs them (products summed side by side, no chain), so few
// float steps are needed to land. Where a lane meets its stretch, its value is compared
// bit for bit with the exact value the lane before it ends with; a lane that has not landed
// yet is stepped again from that exact value, one bar at a time, until it meets its own
// values. Every value is therefore the one the plain loop gives, whatever the bars hold
// (a value that never settles, a NaN, a flat run merely take the slow steps).
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "studies/studykernels.h"

namespace chainstretches {

enum class Form {
    kAverage,   // x = ((n - 1) x + m) / n
    kWilderSum  // x = x - x / n + m
};

constexpr int kLanes = 8;
constexpr int kMaxWarm = 512;  // moves a guess weighs

template <Form F>
__attribute__((target("avx2"), always_inline)) inline Lanes8 Next(Lanes8 x, Lanes8 m, Lanes8 keep, Lanes8 fn) {
    if constexpr (F == Form::kAverage) {
        Lanes8 product = keep * x;
        asm("" : "+x"(product));  // rounded on its own, never fused with the add
        return (product + m) / fn;
    } else {
        return x - x / fn + m;
    }
}

// Eight floats from each of eight rows (row j at base + starts[j] + at), turned so that
// steps[i][j] is row j's float i. The halves come straight from memory, so the turn takes two
// shuffles a vector.
__attribute__((target("avx2"), always_inline)) inline void LoadTurned(const float* base, const int* starts, int at,
                                                                      __m256 (&steps)[8]) {
#pragma GCC unroll 2
    for (int half = 0; half < 2; ++half) {
        __m256 r[4];
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j)
            r[j] = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(base + starts[j] + at + 4 * half)),
                                        _mm_loadu_ps(base + starts[j + 4] + at + 4 * half), 1);
        const __m256 t0 = _mm256_unpacklo_ps(r[0], r[1]), t1 = _mm256_unpackhi_ps(r[0], r[1]);
        const __m256 t2 = _mm256_unpacklo_ps(r[2], r[3]), t3 = _mm256_unpackhi_ps(r[2], r[3]);
        steps[4 * half] = _mm256_shuffle_ps(t0, t2, 0x44);
        steps[4 * half + 1] = _mm256_shuffle_ps(t0, t2, 0xEE);
        steps[4 * half + 2] = _mm256_shuffle_ps(t1, t3, 0x44);
        steps[4 * half + 3] = _mm256_shuffle_ps(t1, t3, 0xEE);
    }
}

// The way back: row j's float i = steps[i][j].
__attribute__((target("avx2"), always_inline)) inline void StoreTurned(const __m256 (&steps)[8], float* base,
                                                                       const int* starts, int at) {
#pragma GCC unroll 2
    for (int half = 0; half < 2; ++half) {
        const __m256* s = steps + 4 * half;
        const __m256 t0 = _mm256_unpacklo_ps(s[0], s[1]), t1 = _mm256_unpackhi_ps(s[0], s[1]);
        const __m256 t2 = _mm256_unpacklo_ps(s[2], s[3]), t3 = _mm256_unpackhi_ps(s[2], s[3]);
        const __m256 u[4] = {_mm256_shuffle_ps(t0, t2, 0x44), _mm256_shuffle_ps(t0, t2, 0xEE),
                             _mm256_shuffle_ps(t1, t3, 0x44), _mm256_shuffle_ps(t1, t3, 0xEE)};
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) {
            _mm_storeu_ps(base + starts[j] + at + 4 * half, _mm256_castps256_ps128(u[j]));
            _mm_storeu_ps(base + starts[j + 4] + at + 4 * half, _mm256_extractf128_ps(u[j], 1));
        }
    }
}

// Eight steps of the lanes from `x`: the moves of their next eight bars (row j at base +
// starts[j] + at) turned into one vector a step, and each step's values put in its place.
template <Form F>
__attribute__((target("avx2"), always_inline)) inline void StepTurned(const float* base, const int* starts, int at,
                                                                      Lanes8 keep, Lanes8 fn, Lanes8& x,
                                                                      __m256 (&steps)[8]) {
    LoadTurned(base, starts, at, steps);
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) {
        x = Next<F>(x, (Lanes8)steps[i], keep, fn);
        steps[i] = (__m256)x;
    }
}

// The sum of each of the eight vectors, lane j of the result holding the sum of sums[j].
__attribute__((target("avx2"), always_inline)) inline __m256 SumsOfEight(const __m256 (&sums)[8]) {
    alignas(32) float lanes[8][8];
    for (int j = 0; j < 8; ++j) _mm256_store_ps(lanes[j], sums[j]);
    static constexpr int kRows[8] = {0, 8, 16, 24, 32, 40, 48, 56};
    __m256 turned[8];
    LoadTurned(&lanes[0][0], kRows, 0, turned);
    __m256 total = turned[0];
    for (int i = 1; i < 8; ++i) total = _mm256_add_ps(total, turned[i]);
    return total;
}

// How the bars from .. to are shared out. Lane j's steps take bars start[j] ..
// start[j] + steps - 1 and its own stretch is own[j] .. own[j + 1] - 1 (the first lane's starts
// at `from`, every other lane's `settle` bars after its start); the bars from own[kLanes] to
// `to`, fewer than eight, follow one at a time. The guess of lane j >= 1 weighs the `warm`
// moves before start[j].
struct Stretches {
    int start[kLanes], own[kLanes + 1];
    int steps, settle, warm;
};

// Each lane's own stretch of the bars from .. to.
inline int StretchLength(int from, int to, int settle) { return (to - from + 1 - settle) / kLanes; }

// False where bars from .. to are too few for the stretches to gain on the plain loop, so that a
// caller can tell before it prepares the moves.
inline bool StretchesPay(int from, int to, int settle) {
    settle = std::max(settle, 1);
    const int each = StretchLength(from, to, settle);
    return each >= 2 * settle && each >= 16;
}

// False where the chart is too short for the stretches to gain on the plain loop.
inline bool CutStretches(int from, int to, int settle, int warm, Stretches& s) {
    if (!StretchesPay(from, to, settle)) return false;
    settle = std::max(settle, 1);
    const int each = StretchLength(from, to, settle);
    s.steps = each + settle;
    s.settle = settle;
    s.warm = std::min({warm, each, kMaxWarm}) / 8 * 8;
    s.own[0] = s.start[0] = from;
    for (int j = 1; j < kLanes; ++j) {
        s.own[j] = from + settle + j * each;
        s.start[j] = s.own[j] - settle;
    }
    s.own[kLanes] = from + settle + kLanes * each;
    return true;
}

// states[c][b] = the chain's value after bar b, for bars from .. to and components c < C,
// where the value before bar `from` is start[c] and bar b moves component c by moves[c][b].
// Each component is its own chain, and its moves must be readable (whatever they hold) for
// seven bars past `to`. `settle` is how many float steps a lane takes before its stretch,
// `warm` how many moves its guess weighs. Returns false, computing nothing, where the chart is
// too short for stretches.
template <Form F, int C>
__attribute__((target("avx2"))) bool ChainInStretches(const float* const* moves, int from, int to, const float* start,
                                                      float keep, float fn, int settle, int warm,
                                                      float* const* states) {
    Stretches s;
    if (!CutStretches(from, to, settle, warm, s)) return false;
    const Lanes8 keep8 = {keep, keep, keep, keep, keep, keep, keep, keep};
    const Lanes8 fn8 = {fn, fn, fn, fn, fn, fn, fn, fn};
    // The guesses: each lane's weighted sum of the `warm` moves before its first step, with
    // the weights the smoothing gives them, plus what is left of the start value.
    const double w = F == Form::kAverage ? double(keep) / double(fn) : 1.0 - 1.0 / double(fn);
    const double share = F == Form::kAverage ? 1.0 / double(fn) : 1.0;
    // weight[i] = share * w^(warm - 1 - i), eight at a time from the end.
    alignas(32) float weight[kMaxWarm];
    alignas(32) float last8[8];
    double power = share;
    for (int r = 7; r >= 0; --r, power *= w) last8[r] = float(power);
    const double w8 = power / share;
    __m256 block = _mm256_load_ps(last8);
    const __m256 by = _mm256_set1_ps(float(w8));
    double left = 1.0;  // w^warm, what is left of the start value
    for (int i = s.warm - 8; i >= 0; i -= 8, left *= w8) {
        _mm256_store_ps(weight + i, block);
        block = _mm256_mul_ps(block, by);
    }
    Lanes8 x[C];
    for (int c = 0; c < C; ++c) {
        __m256 sums[8];
        for (int j = 0; j < 8; ++j) sums[j] = _mm256_setzero_ps();
        for (int i = 0; i < s.warm; i += 8) {
            const __m256 wi = _mm256_load_ps(weight + i);
#pragma GCC unroll 8
            for (int j = 1; j < 8; ++j)
                sums[j] =
                    _mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(moves[c] + s.start[j] - s.warm + i), wi), sums[j]);
        }
        x[c] = (Lanes8)SumsOfEight(sums) + float(left) * start[c];
        x[c][0] = start[c];
    }
    // The float steps, eight at a time: each lane's next eight moves are loaded as rows and
    // turned into one vector a step, and each step's values turned back into eight rows. A
    // component's eight steps and their turns run together, so that its rows and values stay
    // in registers; the components' blocks follow one another, and their chains overlap.
    // Each lane's value before its stretch (its step settle - 1), read back from the block
    // that stores it: that block is never the last, where the lane before writes the bar.
    float landed[C][kLanes];
    int k = 0;
    for (; k + 8 <= s.steps; k += 8)
#pragma GCC unroll 4
        for (int c = 0; c < C; ++c) {
            __m256 r[8];
            StepTurned<F>(moves[c], s.start, k, keep8, fn8, x[c], r);
            // In the order of the steps, so a bar a lane takes before its stretch is later
            // written by the lane before it, which holds the exact value there.
            StoreTurned(r, states[c], s.start, k);
            if (k <= s.settle - 1 && s.settle - 1 < k + 8)
                for (int j = 1; j < kLanes; ++j) landed[c][j] = states[c][s.own[j] - 1];
        }
    // The last block may hold fewer steps; the values past them are thrown away.
    if (k < s.steps)
        for (int c = 0; c < C; ++c) {
            __m256 r[8];
            StepTurned<F>(moves[c], s.start, k, keep8, fn8, x[c], r);
            alignas(32) float rows[8][8];
            for (int i = 0; i < 8; ++i) _mm256_store_ps(rows[i], r[i]);
            for (int i = 0; i < s.steps - k; ++i)
                for (int j = 0; j < 8; ++j) states[c][s.start[j] + k + i] = rows[i][j];
        }
    // Each lane from the second on: where its value before its stretch is not the exact one,
    // it is stepped from the exact value until it meets a value it holds.
    for (int c = 0; c < C; ++c) {
        float* out = states[c];
        for (int j = 1; j <= kLanes; ++j) {
            // The bars after the last stretch are always stepped one at a time.
            if (j < kLanes && SameBits(out[s.own[j] - 1], landed[c][j])) continue;
            float value = out[s.own[j] - 1];
            const int end = j < kLanes ? s.own[j + 1] : to + 1;
            for (int b = s.own[j]; b < end; ++b) {
                const Lanes8 one = {value}, m = {moves[c][b]};
                value = Next<F>(one, m, keep8, fn8)[0];
                if (j < kLanes && SameBits(value, out[b])) break;
                out[b] = value;
            }
        }
    }
    return true;
}

}  // namespace chainstretches
