// libFuzzer target for the layout reader: any bytes as a layout file's data part, header
// and chart records read as the opener reads them, and what is read written back the same.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "charts/layouts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < size_t(kLayoutRecordSize)) return 0;
    int16_t count = 0;
    if (ReadLayoutHeader(data, &count) != 0) return 0;
    size_t held = size / kLayoutRecordSize - 1;
    for (size_t n = 1; n <= held && n <= size_t(count < 0 ? 0 : count); ++n) {
        LayoutChartRecord r{};
        if (!UnpackLayoutRecord(data + n * kLayoutRecordSize, &r)) continue;
        uint8_t again[kLayoutRecordSize];
        PackLayoutRecord(r, again);
        LayoutChartRecord back{};
        if (!UnpackLayoutRecord(again, &back)) __builtin_trap();
        if (std::memcmp(&back.settings, &r.settings, sizeof r.settings) != 0) __builtin_trap();
        if (back.file.name[0] != r.file.name[0] || back.file.parID != r.file.parID) __builtin_trap();
    }
    return 0;
}
