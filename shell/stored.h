// Big-endian words of stored settings blocks, read and written at explicit offsets.
// Callers check the block's size first.
#pragma once

#include <cstdint>

inline int16_t StoredI16(const uint8_t* block, int offset) {
    return int16_t(uint16_t(block[offset] << 8 | block[offset + 1]));
}
inline void StoreI16(uint8_t* block, int offset, int16_t value) {
    block[offset] = uint8_t(uint16_t(value) >> 8);
    block[offset + 1] = uint8_t(value);
}
inline int32_t StoredI32(const uint8_t* block, int offset) {
    return int32_t(uint32_t(block[offset]) << 24 | uint32_t(block[offset + 1]) << 16 |
                   uint32_t(block[offset + 2]) << 8 | uint32_t(block[offset + 3]));
}
inline void StoreI32(uint8_t* block, int offset, int32_t value) {
    for (int i = 0; i < 4; ++i) block[offset + i] = uint8_t(uint32_t(value) >> (24 - 8 * i));
}
