// Big-endian fields of stored records and resources, read and written at a byte pointer:
// every stored number of the program goes through these.
#pragma once

#include <cstdint>
#include <cstring>

inline uint16_t GetU16BE(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
inline uint32_t GetU32BE(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
inline void PutU16BE(uint8_t* p, uint16_t x) {
    p[0] = uint8_t(x >> 8);
    p[1] = uint8_t(x);
}
inline void PutU32BE(uint8_t* p, uint32_t x) {
    p[0] = uint8_t(x >> 24);
    p[1] = uint8_t(x >> 16);
    p[2] = uint8_t(x >> 8);
    p[3] = uint8_t(x);
}
inline int16_t GetI16BE(const uint8_t* p) { return int16_t(GetU16BE(p)); }
inline int32_t GetI32BE(const uint8_t* p) { return int32_t(GetU32BE(p)); }
inline float GetF32BE(const uint8_t* p) {
    uint32_t u = GetU32BE(p);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
inline void PutF32BE(uint8_t* p, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    PutU32BE(p, u);
}
inline uint32_t GetU24BE(const uint8_t* p) { return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; }
