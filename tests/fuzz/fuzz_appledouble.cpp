// Fuzz target for the AppleDouble sidecar parser: what it accepts must serialise and parse
// back to the same entries; anything else is a status, never a crash.
#include <cstdint>
#include <cstdlib>

#include "platform/appledouble.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AppleDouble ad;
    if (ADParse(data, size, &ad) != noErr) return 0;
    std::vector<uint8_t> bytes = ADSerialise(ad);
    AppleDouble again;
    if (ADParse(bytes.data(), bytes.size(), &again) != noErr || again.entries.size() != ad.entries.size()) std::abort();
    for (size_t i = 0; i < ad.entries.size(); ++i)
        if (again.entries[i].id != ad.entries[i].id || again.entries[i].bytes != ad.entries[i].bytes) std::abort();
    return 0;
}
