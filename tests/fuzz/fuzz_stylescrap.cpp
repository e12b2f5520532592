// Fuzz target for the 'styl' scrap parser: what it accepts must write back to the bytes it
// was given (the pad byte after each face is written as 0) and parse again; anything else is
// refused, never a crash.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/textedit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StScrpHandle s = KWParseStyleScrap(data, size);
    if (!s) return 0;
    std::vector<uint8_t> bytes = KWStyleScrapBytes(*s);
    // The parser reads only what the count announces.
    if (bytes.size() > size) std::abort();
    std::vector<uint8_t> given(data, data + bytes.size());
    for (size_t at = 2 + 11; at < given.size(); at += 20) given[at] = 0;
    if (given != bytes) std::abort();
    StScrpHandle again = KWParseStyleScrap(bytes.data(), bytes.size());
    if (!again || again->runs.size() != s->runs.size()) std::abort();
    DisposeStyleScrap(again);
    DisposeStyleScrap(s);
    return 0;
}
