// The resource fork's header, map and data area, parsed from and serialised to bytes in memory.
#include "platform/resources_fork.h"

#include <algorithm>
#include <cstring>

#include "platform/bigendian.h"

namespace kwres {
// An empty fork gives eofErr, while one of 1 to 15 bytes gives mapReadErr, and h isn't read in
// either case. Past that, the four outputs are written even when a later check refuses them, so
// use them only after noErr.
OSErr ParseHeader(const uint8_t* h, uint64_t forkLen, uint32_t* dataOff, uint32_t* mapOff, uint32_t* dataLen,
                  uint32_t* mapLen) {
    if (forkLen < kHeaderSize) return forkLen == 0 ? eofErr : mapReadErr;
    *dataOff = GetU32BE(h + kHeaderDataOffsetAt);
    *mapOff = GetU32BE(h + kHeaderMapOffsetAt);
    *dataLen = GetU32BE(h + kHeaderDataLengthAt);
    *mapLen = GetU32BE(h + kHeaderMapLengthAt);
    // Summed in 64 bits: an offset of 0xFFFFFFF0 and a length of 0x20 would wrap to 0x10 in 32
    // bits and pass.
    if (uint64_t(*dataOff) + *dataLen > forkLen || uint64_t(*mapOff) + *mapLen > forkLen) return mapReadErr;
    // The minimum of 30 bytes is what lets WalkMap read the map's fixed fields without a check of
    // its own; its callers must have been through here.
    if (*mapLen < kMapMinLength || *mapLen > kMapMaxLength) return mapReadErr;
    return noErr;
}

namespace {
// One reference as the map holds it: name points at its length byte, or is null.
struct StoredRef {
    ResType type;
    int16_t id;
    uint8_t attrs;
    // Points into the caller's map bytes, so a taker that keeps the name must copy it.
    const uint8_t* name;
    uint32_t dataOffset;
};

// Walks the map's type and reference lists, checking every offset; `reserve` hears how many
// references there can be before the first, `take` each one in map order. Duplicates are the
// caller's to find.
template <typename Reserve, typename Take>
[[nodiscard]] OSErr WalkMap(const uint8_t* map, uint32_t mapLen, uint32_t dataLen, uint16_t* attrs, Reserve reserve,
                            Take take) {
    *attrs = GetU16BE(map + kMapAttrsAt);
    uint32_t typeList = GetU16BE(map + kMapTypeListAt), nameList = GetU16BE(map + kMapNameListAt);
    if (typeList + kTypeCountSize > mapLen || nameList > mapLen) return mapReadErr;
    uint16_t rawTypes = GetU16BE(map + typeList);
    uint32_t nTypes = rawTypes == kStoredNone ? 0 : uint32_t(rawTypes) + 1;
    if (typeList + kTypeCountSize + uint64_t(nTypes) * kTypeEntrySize > mapLen) return mapReadErr;
    // A first pass over the type entries only adds up their counts, since `reserve` has to run
    // before the first `take`: ParseMapKeys can't place a key until its table has a size.
    size_t total = 0;
    for (uint32_t t = 0; t < nTypes; ++t) {
        const uint16_t rawCount = GetU16BE(map + typeList + kTypeCountSize + t * kTypeEntrySize + kTypeEntryCountAt);
        total += rawCount == kStoredNone ? 0 : size_t(rawCount) + 1;
    }
    // The cap is also a promise to the takers: the check on `taken` below uses the same bound, so
    // `take` never runs more often than `reserve` was told.
    reserve(std::min<size_t>(total, mapLen / kRefSize));  // more is damage, found below
    size_t taken = 0;
    for (uint32_t t = 0; t < nTypes; ++t) {
        const uint8_t* te = map + typeList + kTypeCountSize + t * kTypeEntrySize;
        ResType type = GetU32BE(te + kTypeEntryTypeAt);
        uint16_t rawCount = GetU16BE(te + kTypeEntryCountAt);
        uint32_t count = rawCount == kStoredNone ? 0 : uint32_t(rawCount) + 1;
        uint32_t refList = typeList + GetU16BE(te + kTypeEntryRefListAt);
        if (refList + uint64_t(count) * kRefSize > mapLen) return mapReadErr;
        // Each list may lie within the map and still overlap another. A map of 1200 bytes has room
        // for 100 references, so a running total above that is refused.
        if (taken + count > mapLen / kRefSize) return mapReadErr;  // lists may not share entries
        for (uint32_t r = 0; r < count; ++r) {
            const uint8_t* re = map + refList + r * kRefSize;
            StoredRef ref{type, GetI16BE(re + kRefIdAt), re[kRefAttrsAt], nullptr, GetU24BE(re + kRefDataAt)};
            int16_t nameOff = GetI16BE(re + kRefNameAt);
            if (nameOff != kRefNoName) {
                if (nameOff < 0) return mapReadErr;
                uint32_t at = nameList + uint32_t(nameOff);
                // The order matters: `at` must be known to lie inside the map before its length
                // byte is read. An empty name on the map's last byte still fits.
                if (at >= mapLen || at + kNameLengthSize + map[at] > mapLen) return mapReadErr;
                ref.name = map + at;
            }
            // Only the length word is checked here, as the walk has no data bytes to read it from.
            // Whether the resource's own bytes fit is left to whoever reads that word, as
            // KWParseResFork does.
            if (uint64_t(ref.dataOffset) + kLengthWordSize > dataLen) return mapReadErr;
            take(ref);
            ++taken;
        }
    }
    return noErr;
}
}  // namespace

// References come out in map order. After an error, refs may hold those taken before the damage
// was found.
OSErr ParseMap(const uint8_t* map, uint32_t mapLen, uint32_t dataLen, uint16_t* attrs, std::vector<MapRef>* refs) {
    refs->clear();
    std::vector<uint64_t> seen;  // every key once: a second reference of one is damage
    OSErr err = WalkMap(
        map, mapLen, dataLen, attrs,
        [&](size_t total) {
            refs->reserve(total);
            seen.reserve(total);
        },
        [&](const StoredRef& r) {
            MapRef ref{r.type, r.id, r.attrs, r.name != nullptr, {}, r.dataOffset};
            if (r.name) ref.name.assign(r.name + kNameLengthSize, r.name + kNameLengthSize + r.name[0]);
            seen.push_back(Key(r.type, r.id));
            refs->push_back(std::move(ref));
        });
    if (err) return err;
    // Only the keys are sorted, which brings equal ones side by side and leaves refs in map order.
    std::sort(seen.begin(), seen.end());
    return std::adjacent_find(seen.begin(), seen.end()) == seen.end() ? OSErr(noErr) : OSErr(mapReadErr);
}

namespace {
constexpr uint64_t kNoKey = ~uint64_t(0);  // no reference's: keys have 48 bits
// Multiplying carries the id's and the type's bits upward, so the slot is taken from bit 32 up;
// the product's lowest bits would depend on the id alone. The mask must be a power of two less
// one.
size_t SlotOf(uint64_t key, size_t mask) { return size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & mask; }
}  // namespace

OSErr ParseMapKeys(const uint8_t* map, uint32_t mapLen, uint32_t dataLen, uint16_t* attrs, std::vector<MapKey>* table) {
    table->clear();
    size_t mask = 0;
    bool twice = false;
    OSErr err = WalkMap(
        map, mapLen, dataLen, attrs,
        [&](size_t total) {
            // For 100 references the size doubles up to 256, because 128 * 3 = 384 is still below
            // 400. The slots left empty are what end the probing loops here and in FindMapKey.
            size_t slots = 16;
            while (slots * 3 < total * 4) slots <<= 1;  // never more than three quarters full
            table->assign(slots, MapKey{kNoKey, 0});
            mask = slots - 1;
        },
        [&](const StoredRef& r) {
            const uint64_t key = Key(r.type, r.id);
            for (size_t i = SlotOf(key, mask);; i = (i + 1) & mask) {
                MapKey& at = (*table)[i];
                if (at.key == kNoKey) {
                    at = MapKey{key, r.dataOffset};
                    return;
                }
                if (at.key == key) {
                    // `take` can't stop the walk, so a repeated key is only noted and reported at
                    // the end, with the same mapReadErr as ParseMap gives.
                    twice = true;
                    return;
                }
            }
        });
    if (err) return err;
    return twice ? OSErr(mapReadErr) : OSErr(noErr);
}

// Probes from the same slot and in the same steps as ParseMapKeys did. No key is ever taken out of
// the table, so reaching an empty slot proves the key absent.
const MapKey* FindMapKey(const std::vector<MapKey>& table, uint64_t key) {
    if (table.empty()) return nullptr;
    const size_t mask = table.size() - 1;
    for (size_t i = SlotOf(key, mask);; i = (i + 1) & mask) {
        if (table[i].key == key) return &table[i];
        if (table[i].key == kNoKey) return nullptr;
    }
}

OSErr Serialise(const KWResFork& fork, std::vector<uint8_t>* out, Layout* layout) {
    std::vector<uint8_t> data;
    layout->offsets.clear();
    layout->dataOffset = kDataStart;
    std::vector<ResType> types;
    for (const KWResItem& it : fork.items) {
        bool known = false;
        for (ResType t : types) known = known || t == it.type;
        if (!known) types.push_back(it.type);
    }
    // Items grouped by type in first-seen order; data laid out in the same order.
    std::vector<size_t> order;
    // For items of types A, B, A the order is 0, 2, 1. The map loop below relies on each type's
    // items being adjacent here, while layout->offsets stays indexed by the item's place in the
    // fork.
    for (ResType t : types)
        for (size_t i = 0; i < fork.items.size(); ++i)
            if (fork.items[i].type == t) order.push_back(i);
    layout->offsets.assign(fork.items.size(), 0);
    for (size_t i : order) {
        const KWResItem& it = fork.items[i];
        if (data.size() > kResForkMaxData || data.size() + kLengthWordSize + it.data.size() > kResForkMaxData + 1)
            return addResFailed;
        layout->offsets[i] = uint32_t(data.size());
        uint8_t len[kLengthWordSize];
        PutU32BE(len, uint32_t(it.data.size()));
        data.insert(data.end(), len, len + kLengthWordSize);
        data.insert(data.end(), it.data.begin(), it.data.end());
    }
    if (types.size() > kMaxTypes) return addResFailed;
    size_t typeList = kMapFixedSize;
    size_t refLists = typeList + kTypeCountSize + types.size() * kTypeEntrySize;
    size_t nameList = refLists + fork.items.size() * kRefSize;
    // The name list starts last, so this one test covers every list offset stored as a u16. With a
    // single type, 5458 references put it at 65534 and one more is refused.
    if (nameList > kMaxListOffset) return addResFailed;
    std::vector<uint8_t> map(nameList, 0);
    std::vector<uint8_t> names;
    PutU16BE(map.data() + kMapAttrsAt, uint16_t(fork.attrs & ~mapChanged));
    PutU16BE(map.data() + kMapTypeListAt, uint16_t(typeList));
    PutU16BE(map.data() + kMapNameListAt, uint16_t(nameList));
    PutU16BE(map.data() + typeList, uint16_t(types.size() - 1));  // kStoredNone for an empty fork
    size_t ref = refLists;
    size_t k = 0;
    for (size_t t = 0; t < types.size(); ++t) {
        uint8_t* te = map.data() + typeList + kTypeCountSize + t * kTypeEntrySize;
        size_t first = ref, count = 0;
        // k runs on across types, each taking up where the last stopped. Every type came from an
        // item, so count is at least 1 and count - 1 below can't wrap to kStoredNone.
        for (; k < order.size() && fork.items[order[k]].type == types[t]; ++k, ++count) {
            const KWResItem& it = fork.items[order[k]];
            uint8_t* re = map.data() + ref;
            PutU16BE(re + kRefIdAt, uint16_t(it.id));
            if (it.hasName) {
                // The limit is on where a name starts: the last may begin at 0x7FFF and run past
                // it.
                if (names.size() > kMaxNameOffset || it.name.size() > kMaxNameLength) return addResFailed;
                PutU16BE(re + kRefNameAt, uint16_t(names.size()));
                names.push_back(uint8_t(it.name.size()));
                names.insert(names.end(), it.name.begin(), it.name.end());
            } else {
                PutU16BE(re + kRefNameAt, uint16_t(kRefNoName));
            }
            uint32_t off = layout->offsets[order[k]];
            re[kRefAttrsAt] = uint8_t(it.attrs & ~resChanged);
            uint8_t* data24 = re + kRefDataAt;
            data24[0] = uint8_t(off >> 16);
            data24[1] = uint8_t(off >> 8);
            data24[2] = uint8_t(off);
            ref += kRefSize;
        }
        PutU32BE(te + kTypeEntryTypeAt, types[t]);
        PutU16BE(te + kTypeEntryCountAt, uint16_t(count - 1));
        // With two types the first list is at 46, stored as 46 - 28 = 18; if it has three
        // references, the second is stored as 54.
        PutU16BE(te + kTypeEntryRefListAt, uint16_t(first - typeList));
    }
    map.insert(map.end(), names.begin(), names.end());
    uint32_t mapOffset = kDataStart + uint32_t(data.size());
    uint8_t header[kHeaderSize];
    PutU32BE(header + kHeaderDataOffsetAt, kDataStart);
    PutU32BE(header + kHeaderMapOffsetAt, mapOffset);
    PutU32BE(header + kHeaderDataLengthAt, uint32_t(data.size()));
    PutU32BE(header + kHeaderMapLengthAt, uint32_t(map.size()));
    std::memcpy(map.data(), header, kHeaderSize);  // the map opens with a copy of the header
    // out is first touched here, so every refusal above leaves it as it was.
    out->assign(kDataStart, 0);
    std::memcpy(out->data(), header, kHeaderSize);
    out->insert(out->end(), data.begin(), data.end());
    out->insert(out->end(), map.begin(), map.end());
    return noErr;
}
}  // namespace kwres

using namespace kwres;

// Copies names and data, so out doesn't depend on bytes afterwards. On an error out may hold the
// items read so far.
OSErr KWParseResFork(const uint8_t* bytes, size_t len, KWResFork* out) {
    out->items.clear();
    out->attrs = 0;
    uint32_t dataOff, mapOff, dataLen, mapLen;
    if (OSErr err = ParseHeader(bytes, len, &dataOff, &mapOff, &dataLen, &mapLen)) return err;
    std::vector<MapRef> refs;
    if (OSErr err = ParseMap(bytes + mapOff, mapLen, dataLen, &out->attrs, &refs)) return err;
    const uint8_t* data = bytes + dataOff;
    for (MapRef& r : refs) {
        uint32_t size = GetU32BE(data + r.dataOffset);
        // With a data area of 100 bytes and a length word at 90, a size of 6 just fits and 7 gives
        // eofErr.
        if (uint64_t(r.dataOffset) + kLengthWordSize + size > dataLen) return eofErr;
        KWResItem it;
        it.type = r.type;
        it.id = r.id;
        it.attrs = r.attrs;
        it.hasName = r.hasName;
        it.name = std::move(r.name);
        const uint8_t* bytesAt = data + r.dataOffset + kLengthWordSize;
        it.data.assign(bytesAt, bytesAt + size);
        out->items.push_back(std::move(it));
    }
    return noErr;
}

// Parsing the result gives the items back grouped by type, which may differ from their order in
// fork.
OSErr KWSerialiseResFork(const KWResFork& fork, std::vector<uint8_t>* out) {
    Layout layout;
    return Serialise(fork, out, &layout);
}
