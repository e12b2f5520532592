// Invariants the code relies on, checked in the sanitizer and fuzz builds and compiled out of
// every other build (the build sets ORRAVEL_ASSERTS only there). A failed check names itself,
// its file and line, and aborts, so a fuzz run stops on the first broken invariant.
#pragma once

#if defined(ORRAVEL_ASSERTS)
#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void KWAssertFailed(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant failed: %s\n", file, line, what);
    std::abort();
}
#define KW_ASSERT(cond) ((cond) ? (void)0 : KWAssertFailed(#cond, __FILE__, __LINE__))
#else
#define KW_ASSERT(cond) ((void)0)
#endif
