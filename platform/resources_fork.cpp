// The resource fork's header, map and data area, parsed from and serialised to bytes in memory.
#include "platform/resources_fork.h"

#include <algorithm>
#include <cstring>

#include "platform/bigendian.h"

namespace kwres {
OSErr ParseHeader(const uint8_t* h, uint64_t forkLen, uint32_t* dataOff, uint32_t* mapOff,
                  uint32_t* dataLen, uint32_t* mapLen) {
    if (forkLen < 16) return forkLen == 0 ? eofErr : mapReadErr;
    *dataOff = GetU32BE(h); *mapOff = GetU32BE(h + 4); *dataLen = GetU32BE(h + 8); *mapLen = GetU32BE(h + 12);
    if (uint64_t(*dataOff) + *dataLen > forkLen || uint64_t(*mapOff) + *mapLen > forkLen) return mapReadErr;
    if (*mapLen < 30 || *mapLen > 0x10000 + 0x10000) return mapReadErr;
    return noErr;
}

OSErr ParseMap(const uint8_t* map, uint32_t mapLen, uint32_t dataLen, uint16_t* attrs, std::vector<MapRef>* refs) {
    refs->clear();
    *attrs = GetU16BE(map + 22);
    uint32_t typeList = GetU16BE(map + 24), nameList = GetU16BE(map + 26);
    if (typeList + 2 > mapLen || nameList > mapLen) return mapReadErr;
    uint16_t rawTypes = GetU16BE(map + typeList);
    uint32_t nTypes = rawTypes == 0xFFFF ? 0 : uint32_t(rawTypes) + 1;
    if (typeList + 2 + uint64_t(nTypes) * 8 > mapLen) return mapReadErr;
    std::vector<uint64_t> seen;  // every key once: a second reference of one is damage
    for (uint32_t t = 0; t < nTypes; ++t) {
        const uint8_t* te = map + typeList + 2 + t * 8;
        ResType type = GetU32BE(te);
        uint16_t rawCount = GetU16BE(te + 4);
        uint32_t count = rawCount == 0xFFFF ? 0 : uint32_t(rawCount) + 1;
        uint32_t refList = typeList + GetU16BE(te + 6);
        if (refList + uint64_t(count) * 12 > mapLen) return mapReadErr;
        if (refs->size() + count > mapLen / 12) return mapReadErr;  // lists may not share entries
        for (uint32_t r = 0; r < count; ++r) {
            const uint8_t* re = map + refList + r * 12;
            MapRef ref{type, int16_t(GetU16BE(re)), re[4], false, {}, GetU24BE(re + 5)};
            int16_t nameOff = int16_t(GetU16BE(re + 2));
            if (nameOff != -1) {
                if (nameOff < 0) return mapReadErr;
                uint32_t at = nameList + uint32_t(nameOff);
                if (at >= mapLen || at + 1 + map[at] > mapLen) return mapReadErr;
                ref.hasName = true;
                ref.name.assign(map + at + 1, map + at + 1 + map[at]);
            }
            if (uint64_t(ref.dataOffset) + 4 > dataLen) return mapReadErr;
            seen.push_back(Key(type, ref.id));
            refs->push_back(std::move(ref));
        }
    }
    std::sort(seen.begin(), seen.end());
    return std::adjacent_find(seen.begin(), seen.end()) == seen.end() ? OSErr(noErr) : OSErr(mapReadErr);
}

OSErr Serialise(const KWResFork& fork, std::vector<uint8_t>* out, Layout* layout) {
    constexpr uint32_t kDataStart = 256;  // header, then the reserved system and application bytes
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
    for (ResType t : types)
        for (size_t i = 0; i < fork.items.size(); ++i)
            if (fork.items[i].type == t) order.push_back(i);
    layout->offsets.assign(fork.items.size(), 0);
    for (size_t i : order) {
        const KWResItem& it = fork.items[i];
        if (data.size() > kResForkMaxData || data.size() + 4 + it.data.size() > kResForkMaxData + 1) return addResFailed;
        layout->offsets[i] = uint32_t(data.size());
        uint8_t len[4];
        PutU32BE(len, uint32_t(it.data.size()));
        data.insert(data.end(), len, len + 4);
        data.insert(data.end(), it.data.begin(), it.data.end());
    }
    if (types.size() > 0x10000) return addResFailed;
    size_t typeList = 28;
    size_t refLists = typeList + 2 + types.size() * 8;
    size_t nameList = refLists + fork.items.size() * 12;
    if (nameList > 0xFFFF) return addResFailed;
    std::vector<uint8_t> map(nameList, 0);
    std::vector<uint8_t> names;
    PutU16BE(map.data() + 22, uint16_t(fork.attrs & ~mapChanged));
    PutU16BE(map.data() + 24, uint16_t(typeList));
    PutU16BE(map.data() + 26, uint16_t(nameList));
    PutU16BE(map.data() + typeList, uint16_t(types.size() - 1));  // 0xFFFF for an empty fork
    size_t ref = refLists;
    size_t k = 0;
    for (size_t t = 0; t < types.size(); ++t) {
        uint8_t* te = map.data() + typeList + 2 + t * 8;
        size_t first = ref, count = 0;
        for (; k < order.size() && fork.items[order[k]].type == types[t]; ++k, ++count) {
            const KWResItem& it = fork.items[order[k]];
            uint8_t* re = map.data() + ref;
            PutU16BE(re, uint16_t(it.id));
            if (it.hasName) {
                if (names.size() > 0x7FFF || it.name.size() > 255) return addResFailed;
                PutU16BE(re + 2, uint16_t(names.size()));
                names.push_back(uint8_t(it.name.size()));
                names.insert(names.end(), it.name.begin(), it.name.end());
            } else {
                PutU16BE(re + 2, 0xFFFF);
            }
            uint32_t off = layout->offsets[order[k]];
            re[4] = uint8_t(it.attrs & ~resChanged);
            re[5] = uint8_t(off >> 16); re[6] = uint8_t(off >> 8); re[7] = uint8_t(off);
            ref += 12;
        }
        PutU32BE(te, types[t]);
        PutU16BE(te + 4, uint16_t(count - 1));
        PutU16BE(te + 6, uint16_t(first - typeList));
    }
    map.insert(map.end(), names.begin(), names.end());
    uint32_t mapOffset = kDataStart + uint32_t(data.size());
    uint8_t header[16];
    PutU32BE(header, kDataStart);
    PutU32BE(header + 4, mapOffset);
    PutU32BE(header + 8, uint32_t(data.size()));
    PutU32BE(header + 12, uint32_t(map.size()));
    std::memcpy(map.data(), header, 16);
    out->assign(kDataStart, 0);
    std::memcpy(out->data(), header, 16);
    out->insert(out->end(), data.begin(), data.end());
    out->insert(out->end(), map.begin(), map.end());
    return noErr;
}
}  // namespace kwres

using namespace kwres;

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
        if (uint64_t(r.dataOffset) + 4 + size > dataLen) return eofErr;
        KWResItem it;
        it.type = r.type;
        it.id = r.id;
        it.attrs = r.attrs;
        it.hasName = r.hasName;
        it.name = std::move(r.name);
        it.data.assign(data + r.dataOffset + 4, data + r.dataOffset + 4 + size);
        out->items.push_back(std::move(it));
    }
    return noErr;
}

OSErr KWSerialiseResFork(const KWResFork& fork, std::vector<uint8_t>* out) {
    Layout layout;
    return Serialise(fork, out, &layout);
}
