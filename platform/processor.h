// What the processor runs beyond the baseline the program is built for, asked once. Loops with
// a faster form for such a processor ask here and keep a plain form that gives the same results.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
inline bool KWProcessorHasAvx2() {
    static const bool able = __builtin_cpu_supports("avx2");
    return able;
}
inline bool KWProcessorHasSsse3() {
    static const bool able = __builtin_cpu_supports("ssse3");
    return able;
}
inline bool KWProcessorHasFma() {
    static const bool able = __builtin_cpu_supports("fma");
    return able;
}
#else
inline bool KWProcessorHasAvx2() { return false; }
inline bool KWProcessorHasSsse3() { return false; }
inline bool KWProcessorHasFma() { return false; }
#endif
