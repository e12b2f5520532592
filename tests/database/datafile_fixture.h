// Security data files written byte by byte from the documented layout (header, 26-byte
// bars, big-endian), with an optional resource part in the AppleDouble sidecar.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "records/globals.h"
#include "tests/support/forkbytes.h"

namespace dftest {
// Builds a security data file in memory and puts it on disk: Header starts a byte vector, AddBar
// appends bars to it, and the caller hands the result to WriteBytes. U16, U32 and F32 push the
// high byte first whatever the host's byte order. The header takes 26 bytes, as a bar does, so bar
// k starts at offset k * 26; its count is whatever the caller passes and must match the bars
// added. WriteSidecar puts the resources in a second file.
struct Bar {
    float high, low, close, volume;
    int16_t date;
    float open;
    int32_t oi;
};

inline void U16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(uint8_t(x >> 8));
    v.push_back(uint8_t(x));
}
inline void U32(std::vector<uint8_t>& v, uint32_t x) {
    U16(v, uint16_t(x >> 16));
    U16(v, uint16_t(x));
}
inline void F32(std::vector<uint8_t>& v, float f) {
    uint32_t u;
    // Copies the bits instead of converting the value: 1.0f is stored as 3F 80 00 00.
    std::memcpy(&u, &f, 4);
    U32(v, u);
}

inline std::vector<uint8_t> Header(int16_t count, float incr, float tick, int16_t fmt, int16_t kind, float pv,
                                   float comm) {
    std::vector<uint8_t> v;
    U16(v, uint16_t(count));
    U16(v, 0);
    F32(v, incr);
    F32(v, tick);
    U16(v, uint16_t(fmt));
    U16(v, 0);
    U16(v, uint16_t(kind));
    F32(v, pv);
    F32(v, comm);
    return v;
}
inline void AddBar(std::vector<uint8_t>& v, const Bar& b) {
    F32(v, b.high);
    F32(v, b.low);
    F32(v, b.close);
    F32(v, b.volume);
    U16(v, uint16_t(b.date));
    F32(v, b.open);
    U32(v, uint32_t(b.oi));
}
inline std::vector<uint8_t> Pstr(const std::string& s) {
    std::vector<uint8_t> v;
    v.reserve(s.size() + 1);
    // The length is a single byte, so s may hold at most 255 characters.
    v.push_back(uint8_t(s.size()));
    for (char c : s) v.push_back(uint8_t(c));
    return v;
}
// Finder info 'KSW1'/'KSWV' and the given resources as the sidecar of `name`.
inline void WriteSidecar(const ScratchHome& home, const std::string& name, const std::vector<FixtureRes>& res) {
    std::vector<uint8_t> finfo(32, 0);
    std::memcpy(finfo.data(), "KSW1KSWV", 8);
    WriteBytes(home.Path("._" + name), BuildAppleDouble({{9, finfo}, {2, BuildFork(res)}}));
}
inline FSSpec Spec(const ScratchHome& home, const std::string& name) {
    FSSpec spec{};
    KWFSSpecFromPath(home.Path(name), &spec);
    return spec;
}
// Weekday bars from day `first` on, closes 10, 11, 12 ...
inline std::vector<Bar> Weekdays(int16_t first, int n) {
    std::vector<Bar> bars;
    for (int16_t d = first; int(bars.size()) < n; ++d) {
        // Adding 7 keeps the remainder of a negative day within 0 to 6. From 6990, whose remainder
        // is 4, the next day kept is 6993.
        if (((d % 7) + 7) % 7 >= 5) continue;
        float c = 10.0f + float(bars.size());
        bars.push_back({c + 1, c - 1, c, 1000.0f, d, c - 0.5f, 0});
    }
    return bars;
}
// Tests share these globals, so each fixture resets them before it loads or creates anything.
inline void PinGlobals() {
    g.today = 7000;
    g.tradingDay = 7000;
    g.barsToLoad = 999;
    g.feedConnected = 0;
    g.listLoading = 0;
    g.studyComputeOnly = 0;
    g.generalPrefs.adjustForDistributions = 0;
    g.appFolderPath[0] = 0;
    g.curName[0] = 0;
}
}  // namespace dftest
