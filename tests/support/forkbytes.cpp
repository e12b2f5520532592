// Fixture builders: forks and sidecars assembled field by field at explicit offsets, so the
// code under test is checked against the layout rather than against itself.
#include "tests/support/forkbytes.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/files.h"

namespace {
// Writes the low 16 bits with the high byte first, so 0x1234 becomes 12 34. It overwrites in place
// and never grows the vector: at + 1 must already exist.
void P16(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    v[at] = uint8_t(x >> 8);
    v[at + 1] = uint8_t(x);
}
void P32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    v[at] = uint8_t(x >> 24);
    v[at + 1] = uint8_t(x >> 16);
    v[at + 2] = uint8_t(x >> 8);
    v[at + 3] = uint8_t(x);
}
// Returns 32 bits rather than 16, so that G32 can shift the upper half up by 16 without losing it.
// Neither reader checks the length.
uint32_t G16(const std::vector<uint8_t>& v, size_t at) { return uint32_t(v[at]) << 8 | v[at + 1]; }
uint32_t G32(const std::vector<uint8_t>& v, size_t at) { return G16(v, at) << 16 | G16(v, at + 2); }
}  // namespace

// Lays out dataStart bytes that open with the header, then the data, then the map. Resources of
// one type should stand together, since each run of equal types gets its own type entry. Types
// need four characters, and dataStart at least 16 to keep the header clear of the data.
std::vector<uint8_t> BuildFork(const std::vector<FixtureRes>& res, uint32_t dataStart) {
    std::vector<std::string> types;
    for (const FixtureRes& r : res)
        if (types.empty() || types.back() != r.type) types.push_back(r.type);
    std::vector<uint8_t> data;
    std::vector<uint32_t> offs;
    for (const FixtureRes& r : res) {
        // The offset is noted before the 4-byte length is added, and counts from the start of the
        // data: blocks of 3 and 5 bytes begin at 0 and 7.
        offs.push_back(uint32_t(data.size()));
        data.resize(data.size() + 4);
        P32(data, data.size() - 4, uint32_t(r.data.size()));
        data.insert(data.end(), r.data.begin(), r.data.end());
    }
    // All three are offsets from the start of the map. With two types and three resources the
    // references start at 28 + 2 + 16 = 46 and the names at 46 + 36 = 82.
    size_t typeList = 28, refs = typeList + 2 + 8 * types.size(), nameList = refs + 12 * res.size();
    std::vector<uint8_t> map(nameList, 0), names;
    P16(map, 24, uint32_t(typeList));
    P16(map, 26, uint32_t(nameList));
    // Counts are stored less one. An empty list therefore stores 0xFFFF, which
    // ReadForkIndependently turns back into 0.
    P16(map, typeList, uint32_t(types.size() - 1));
    size_t k = 0;
    for (size_t t = 0; t < types.size(); ++t) {
        size_t first = k;
        // k is not reset between types, so the references follow the order of res and a type's
        // entry needs only its first index and its count.
        while (k < res.size() && res[k].type == types[t]) {
            size_t at = refs + 12 * k;
            P16(map, at, uint16_t(res[k].id));
            if (res[k].name) {
                // The name's offset counts from the name list and is taken before the name is
                // added. The length has one byte, so a name can have at most 255 characters.
                P16(map, at + 2, uint32_t(names.size()));
                std::string n = res[k].name;
                names.push_back(uint8_t(n.size()));
                names.insert(names.end(), n.begin(), n.end());
            } else {
                P16(map, at + 2, 0xFFFF);
            }
            map[at + 4] = res[k].attrs;
            // Only 24 bits are kept for the data offset, beside the attribute byte.
            map[at + 5] = uint8_t(offs[k] >> 16);
            map[at + 6] = uint8_t(offs[k] >> 8);
            map[at + 7] = uint8_t(offs[k]);
            ++k;
        }
        size_t te = typeList + 2 + 8 * t;
        for (int i = 0; i < 4; ++i) map[te + size_t(i)] = uint8_t(types[t][size_t(i)]);
        P16(map, te + 4, uint32_t(k - first - 1));
        // This offset counts from the type list and not from the map: in the example above the
        // first type stores 46 - 28 = 18.
        P16(map, te + 6, uint32_t(refs + 12 * first - typeList));
    }
    map.insert(map.end(), names.begin(), names.end());
    std::vector<uint8_t> fork(dataStart, 0);
    fork.insert(fork.end(), data.begin(), data.end());
    uint32_t mapOff = uint32_t(fork.size());
    fork.insert(fork.end(), map.begin(), map.end());
    // The same 16 bytes go to the front of the fork and to the front of the map, and can only be
    // written now that both lengths are known.
    for (size_t base : {size_t(0), size_t(mapOff)}) {
        P32(fork, base, dataStart);
        P32(fork, base + 4, mapOff);
        P32(fork, base + 8, uint32_t(data.size()));
        P32(fork, base + 12, uint32_t(map.size()));
    }
    return fork;
}

// The table gets its full size first, so the data follows it directly: with two entries the first
// block starts at 26 + 24 = 50.
std::vector<uint8_t> BuildAppleDouble(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& entries) {
    std::vector<uint8_t> v(26 + 12 * entries.size(), 0);
    P32(v, 0, 0x00051607);
    P32(v, 4, 0x00020000);
    P16(v, 24, uint32_t(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        P32(v, 26 + 12 * i, entries[i].first);
        // The vector's present size is where this entry's data will land, so it must be read
        // before the insert below.
        P32(v, 30 + 12 * i, uint32_t(v.size()));
        P32(v, 34 + 12 * i, uint32_t(entries[i].second.size()));
        v.insert(v.end(), entries[i].second.begin(), entries[i].second.end());
    }
    return v;
}

// Fills out and names in step, one name for each resource, and leaves the name pointer in the
// record null. After a false return they can still hold the resources read before the failure.
bool ReadForkIndependently(const std::vector<uint8_t>& f, std::vector<FixtureRes>* out,
                           std::vector<std::string>* names) {
    out->clear();
    names->clear();
    if (f.size() < 16) return false;
    uint32_t dataOff = G32(f, 0), mapOff = G32(f, 4), dataLen = G32(f, 8), mapLen = G32(f, 12);
    // The sums are made in 64 bits: in 32, an offset of 0xFFFFFFF0 plus 0x20 would wrap to 0x10
    // and pass.
    if (uint64_t(dataOff) + dataLen > f.size() || uint64_t(mapOff) + mapLen > f.size()) return false;
    uint32_t typeList = mapOff + G16(f, mapOff + 24), nameList = mapOff + G16(f, mapOff + 26);
    uint32_t nTypes = (G16(f, typeList) + 1) & 0xFFFF;
    for (uint32_t t = 0; t < nTypes; ++t) {
        size_t te = typeList + 2 + 8 * t;
        std::string type(f.begin() + long(te), f.begin() + long(te + 4));
        uint32_t count = G16(f, te + 4) + 1, refList = typeList + G16(f, te + 6);
        for (uint32_t r = 0; r < count; ++r) {
            size_t re = refList + 12 * r;
            if (re + 12 > f.size()) return false;
            FixtureRes res{type, int16_t(G16(f, re)), nullptr, f[re + 4], {}};
            uint32_t nameOff = G16(f, re + 2);
            uint32_t d = dataOff + (uint32_t(f[re + 5]) << 16 | uint32_t(f[re + 6]) << 8 | f[re + 7]);
            uint32_t len = G32(f, d);
            if (uint64_t(d) + 4 + len > f.size()) return false;
            res.data.assign(f.begin() + long(d + 4), f.begin() + long(d + 4 + len));
            names->push_back(nameOff == 0xFFFF
                                 ? std::string("<none>")
                                 : std::string(f.begin() + long(nameList + nameOff + 1),
                                               f.begin() + long(nameList + nameOff + 1 + f[nameList + nameOff])));
            out->push_back(std::move(res));
        }
    }
    return true;
}

ScratchHome::ScratchHome() {
    char tmpl[] = "/tmp/orravel-test-XXXXXX";
    // mkdtemp writes the chosen name over the X characters, which is why the template is a local
    // array and not a literal.
    root = ::mkdtemp(tmpl);
    std::filesystem::create_directories(root + "/config");
    std::filesystem::create_directories(root + "/Desktop");
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    ::setenv("XDG_DESKTOP_DIR", (root + "/Desktop").c_str(), 1);
    // Comes last, once the directories exist and the variables point to them.
    KWResetFolderTable();
}
ScratchHome::~ScratchHome() {
    std::error_code ec;
    // The error code form does not throw, as a destructor must not; a failed removal is ignored.
    std::filesystem::remove_all(root, ec);
    KWResetFolderTable();
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and can be read back at once.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
