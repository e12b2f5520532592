// Fuzz target for the stored page format ('Prnt' 1000): a record it accepts has sizes a page
// can have and writes back to the same 54 bytes; anything else is refused, never a crash.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/print.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KWPageFormat f;
    if (!KWUnflattenPageFormat(data, size, &f)) return 0;
    double r[4];
    KWAdjustedPageRect(f, r);
    for (double v : r)
        if (!std::isfinite(v)) std::abort();
    if (r[2] <= 0 || r[3] <= 0) std::abort();
    uint8_t back[kPageFormatBytes];
    KWFlattenPageFormat(f, back);
    KWPageFormat again;
    if (!KWUnflattenPageFormat(back, sizeof back, &again)) std::abort();
    if (std::memcmp(back + 6, data + 6, 48) != 0) std::abort();
    return 0;
}
