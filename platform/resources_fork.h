// The resource fork's stored layout: its header, data area and map, read and written as
// bytes in memory (the open files, the compiler, the inspector and the fuzzer go through these).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/resources.h"

namespace kwres {
// A reference's type and id as one number, ordered by type, then by id.
inline uint64_t Key(ResType type, int16_t id) { return uint64_t(type) << 16 | uint16_t(id); }

// One reference of a map as read: its data offset is of the length word, from the data area's start.
struct MapRef {
    ResType type;
    int16_t id;
    uint8_t attrs;
    bool hasName;
    std::vector<uint8_t> name;
    uint32_t dataOffset;
};

// Checks the header against the fork's length; mapReadErr when it cannot be a fork.
OSErr ParseHeader(const uint8_t* h, uint64_t forkLen, uint32_t* dataOff, uint32_t* mapOff,
                  uint32_t* dataLen, uint32_t* mapLen);
// Walks the map's type and reference lists; every offset is checked against the map's length
// and every data offset against the data area's.
OSErr ParseMap(const uint8_t* map, uint32_t mapLen, uint32_t dataLen, uint16_t* attrs, std::vector<MapRef>* refs);

// Where Serialise put the data: each item's length word, from the data area's start.
struct Layout {
    std::vector<uint32_t> offsets;  // per item, of its length word in the data area
    uint32_t dataOffset = 0;
};
// The fork of `fork`'s items, grouped by type in first-seen order; addResFailed when it does
// not fit the format's offsets.
OSErr Serialise(const KWResFork& fork, std::vector<uint8_t>* out, Layout* layout);
}  // namespace kwres
