// The resource fork's stored layout: its header, data area and map, read and written as
// bytes in memory (the open files, the compiler, the inspector and the fuzzer go through these).
//
// A fork, every number big-endian, offsets in bytes:
//
//   0           +---------------------------------------------+
//               | header                                  16  |
//   16          +---------------------------------------------+
//               | reserved: system 112, application 128;      |
//               | written as zeros, never read                |
//   dataOffset  +---------------------------------------------+  256 as written
//               | data area                       dataLength  |
//               |   per resource: u32 length, then its bytes  |
//   mapOffset   +---------------------------------------------+  after the data as written
//               | map                              mapLength  |
//               +---------------------------------------------+
//
//   header                            map (offsets from the map's start)
//   +0   u32 dataOffset               +0   16   a copy of the header (not read)
//   +4   u32 mapOffset                +16  u32  reserved, zero (next map)
//   +8   u32 dataLength               +20  u16  reserved, zero (file reference)
//   +12  u32 mapLength                +22  u16  map attributes (mapReadOnly ...)
//                                     +24  u16  type list offset
//                                     +26  u16  name list offset
//                                     +28       type list, then reference lists,
//                                               then name list (as written)
//
//   type list                                  reference, 12 bytes, one type's together
//   +0   u16  types - 1 (0xFFFF: none)         +0   i16  id
//   +2   per type, 8 bytes:                    +2   i16  name offset from the name list,
//        +0  u32  type                                   -1 for none
//        +4  u16  references - 1               +4   u8   attributes (resProtected ...)
//        +6  u16  reference list offset,       +5   u24  data offset of the length word,
//                 from the type list's start             from the data area's start
//                                              +8   u32  reserved, zero (handle)
//
//   name list: per name, a u8 length, then that many characters
//
// The reader refuses a data area or map beyond the fork; a map shorter than its fixed part and
// type count, or longer than kMapMaxLength; a list or a name beyond the map, or more references
// than it holds; a length word beyond the data area; and two references of one type and id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/resources.h"

namespace kwres {
// Header, at the fork's start.
constexpr size_t kHeaderDataOffsetAt = 0;
constexpr size_t kHeaderMapOffsetAt = 4;
constexpr size_t kHeaderDataLengthAt = 8;
constexpr size_t kHeaderMapLengthAt = 12;
constexpr size_t kHeaderSize = 16;
constexpr uint32_t kDataStart = 256;  // the data area as written: after the header and the reserved bytes

// Data area: each resource's bytes follow their length word.
constexpr size_t kLengthWordSize = 4;

// Map, offsets from its start.
constexpr size_t kMapAttrsAt = 22;
constexpr size_t kMapTypeListAt = 24;                  // the u16 offset of the type list
constexpr size_t kMapNameListAt = 26;                  // the u16 offset of the name list
constexpr size_t kMapFixedSize = 28;                   // the type list as written
constexpr uint32_t kMapMinLength = kMapFixedSize + 2;  // and an empty type list's count
// Longer is damage: no map a writer makes comes near it, its lists lying within the first
// 64 KiB (u16 offsets) and its names within 32 KiB and one name of the name list's start.
constexpr uint32_t kMapMaxLength = 0x10000 + 0x10000;
constexpr size_t kMaxListOffset = 0xFFFF;

// Type list: a count, then the entries. Counts of types and of a type's references are
// stored less one, so 0xFFFF stands for none.
constexpr size_t kTypeCountSize = 2;
constexpr size_t kTypeEntrySize = 8;
constexpr size_t kTypeEntryTypeAt = 0;
constexpr size_t kTypeEntryCountAt = 4;
constexpr size_t kTypeEntryRefListAt = 6;  // from the type list's start
constexpr uint16_t kStoredNone = 0xFFFF;
constexpr size_t kMaxTypes = 0x10000;

// Reference list entries.
constexpr size_t kRefSize = 12;
constexpr size_t kRefIdAt = 0;
constexpr size_t kRefNameAt = 2;  // from the name list's start
constexpr size_t kRefAttrsAt = 4;
constexpr size_t kRefDataAt = 5;  // u24, of the length word from the data area's start
constexpr int16_t kRefNoName = -1;

// Name list: a length byte, then the characters.
constexpr size_t kNameLengthSize = 1;
constexpr size_t kMaxNameLength = 255;
constexpr size_t kMaxNameOffset = 0x7FFF;  // name offsets are positive i16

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
[[nodiscard]] OSErr ParseHeader(const uint8_t* h, uint64_t forkLen, uint32_t* dataOff, uint32_t* mapOff,
                                uint32_t* dataLen, uint32_t* mapLen);
// Walks the map's type and reference lists; every offset is checked against the map's length
// and every data offset against the data area's.
[[nodiscard]] OSErr ParseMap(const uint8_t* map, uint32_t mapLen, uint32_t dataLen, uint16_t* attrs,
                             std::vector<MapRef>* refs);

// A reference's key and the data offset of its length word, without its name or attributes.
struct MapKey {
    uint64_t key;
    uint32_t dataOffset;
};
// ParseMap's checks, the same refusals, keeping only each reference's key and data offset, in
// a table for FindMapKey: a sort of a real sidecar's hundred keys cost more than its lookups.
[[nodiscard]] OSErr ParseMapKeys(const uint8_t* map, uint32_t mapLen, uint32_t dataLen, uint16_t* attrs,
                                 std::vector<MapKey>* table);
// The reference of key in a table ParseMapKeys made, or null.
const MapKey* FindMapKey(const std::vector<MapKey>& table, uint64_t key);

// Where Serialise put the data: each item's length word, from the data area's start.
struct Layout {
    std::vector<uint32_t> offsets;  // per item, of its length word in the data area
    uint32_t dataOffset = 0;
};
// The fork of `fork`'s items, grouped by type in first-seen order; addResFailed when it does
// not fit the format's offsets.
[[nodiscard]] OSErr Serialise(const KWResFork& fork, std::vector<uint8_t>* out, Layout* layout);
}  // namespace kwres
