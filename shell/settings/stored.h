// Big-endian words of stored settings blocks, read and written at explicit offsets.
// Callers check the block's size first.
#pragma once

#include <cstdint>

#include "platform/bigendian.h"

inline int16_t StoredI16(const uint8_t* block, int offset) { return GetI16BE(block + offset); }
inline void StoreI16(uint8_t* block, int offset, int16_t value) { PutU16BE(block + offset, uint16_t(value)); }
inline int32_t StoredI32(const uint8_t* block, int offset) { return GetI32BE(block + offset); }
