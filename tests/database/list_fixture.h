// A main list record with its block, and data files and list files written byte by byte
// from their documented layouts, for the list tests.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "database/listblock.h"
#include "database/listfile.h"
#include "database/listwindow.h"
#include "records/windowrec.h"
#include "tests/database/datafile_fixture.h"

namespace listtest {
using namespace dftest;

struct MainList {
    std::unique_ptr<ListBlock> block{new ListBlock()};
    std::unique_ptr<KWWindowRec> rec{new KWWindowRec()};
    MainList() {
        rec->listBlock = block.get();
        rec->windowKind = kindMainList;
        RegisterMainListRecord(rec.get());
        for (int i = 0; i < 13; ++i) block->columnWidths[i] = 10;
    }
    ~MainList() { RegisterMainListRecord(nullptr); }
};

// A stock (or other kind) data file with `bars` weekday bars and its symbol.
inline FSSpec MakeDataFile(const ScratchHome& home, const std::string& name, int bars = 5, int16_t kind = 1,
                           const std::string& symbol = "ABC") {
    auto v = Header(int16_t(bars), 0.01f, 0.01f, 2, kind, 1.0f, 0.0f);
    for (const Bar& b : Weekdays(6990, bars)) AddBar(v, b);
    WriteBytes(home.Path(name), v);
    WriteSidecar(home, name, {{"STR ", 103, nullptr, 0, Pstr(symbol)}});
    return Spec(home, name);
}

// A list file record: the name at 0 (its first 16 bytes), length at 16, the name at 20.
inline void AddListRecord(std::vector<uint8_t>& v, const std::string& name, int16_t length = INT16_MIN) {
    std::vector<uint8_t> r(128, 0);
    std::memcpy(r.data(), name.data(), std::min<size_t>(name.size(), 16));
    int16_t n = length != INT16_MIN ? length : int16_t(name.size());
    r[16] = uint8_t(n >> 8);
    r[17] = uint8_t(n);
    std::memcpy(r.data() + 20, name.data(), std::min<size_t>(name.size(), 108));
    v.insert(v.end(), r.begin(), r.end());
}
inline std::vector<uint8_t> ListHeader(int16_t count) {
    std::vector<uint8_t> v(128, 0);
    v[0] = uint8_t(count >> 8);
    v[1] = uint8_t(count);
    return v;
}
inline FSSpec WriteListFile(const ScratchHome& home, const std::string& name, const std::vector<uint8_t>& bytes) {
    WriteBytes(home.Path(name), bytes);
    std::vector<uint8_t> finfo(32, 0);
    std::memcpy(finfo.data(), "KSW3KSWV", 8);
    WriteBytes(home.Path("._" + name), BuildAppleDouble({{9, finfo}}));
    return Spec(home, name);
}
inline std::string Text(const uint8_t* s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }
inline void SetP(uint8_t* s, const std::string& t) {
    s[0] = uint8_t(t.size());
    std::memcpy(s + 1, t.data(), t.size());
}
// The names a list file on disk holds, in order; records whose names do not read are left out.
inline std::vector<std::string> NamesIn(const std::string& listPath) {
    const std::vector<uint8_t> bytes = ReadBytes(listPath);
    std::vector<std::string> names;
    const int count = bytes.size() >= 2 ? (bytes[0] << 8 | bytes[1]) : 0;
    for (int i = 1; i <= count && (i + 1) * 128 <= int(bytes.size()); ++i) {
        Str255 name;
        if (GetListRecordName(bytes.data() + i * 128, name) == noErr) names.push_back(Text(name));
    }
    return names;
}
}  // namespace listtest
