// libFuzzer target for the companions' hot lists and the "Updating Histories" list: the input
// says what lies at each of the four names (the hot list, its copy and the XR hot list in the
// preferences folder, "Updating Histories" beside the current list): a kind byte, a length
// (u16) and bytes: nothing, a file (Finder type and creator, then its resource part as raw
// bytes), a hot list whose 'SPEC' 1024 holds the bytes, an empty folder, a folder with a file
// in it, or a symbolic link to the list; then the list's entries (a count, and for each a bar
// count and a name). The program makes the hot list, swaps in a temporary one and back, writes
// the updating list with its XR hot list and deletes it again. The user's list and a file of
// another program at the updating list's name never change, the swap and the swap back leave
// the hot list as it was, and a written updating list names the entries without history.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "database/listfile.h"
#include "feed/hotlists.h"
#include "foundation/resfile.h"
#include "platform/bigendian.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "tests/fuzz/fuzz_support.h"
#include "ui/windows.h"

using namespace fuzzsupport;
namespace fs = std::filesystem;

namespace {
void Remove(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
    fs::remove(fs::path(path).parent_path() / ("._" + fs::path(path).filename().string()), ec);
}
// Puts at path what kind and bytes say.
void Place(const std::string& path, const std::string& list, uint8_t kind, const std::vector<uint8_t>& bytes) {
    Remove(path);
    std::error_code ec;
    switch (kind % 6) {
        case 0: return;
        case 1: {
            char tc[9] = "TEXTttxt";
            if (!bytes.empty()) std::memcpy(tc, bytes.data(), std::min<size_t>(8, bytes.size()));
            const std::vector<uint8_t> fork(bytes.begin() + long(std::min<size_t>(8, bytes.size())), bytes.end());
            WriteWithFork(path, {}, tc, fork);
            return;
        }
        case 2: WriteWithFork(path, {}, "listKWvq", Fork({Item(FOUR_CC("SPEC"), 1024, bytes)})); return;
        case 3: fs::create_directory(path, ec); return;
        case 4:
            fs::create_directory(path, ec);
            WriteBytes(path + "/inside", bytes);
            return;
        default: fs::create_symlink(bytes.size() % 2 ? path + " gone" : list, path, ec); return;
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static WindowRef main = nullptr;
    static std::string dir, prefs, list;
    if (!main) {
        Program();
        dir = Scratch("fuzz_hotlists");
        if (dir.empty()) return 0;
        prefs = dir + "/config";
        list = dir + "/Lists/My List";
        fs::create_directories(prefs);
        fs::create_directories(dir + "/Lists");
        setenv("XDG_CONFIG_HOME", prefs.c_str(), 1);
        WriteWithFork(list, std::vector<uint8_t>(kListRecordSize, 0), "KSW3KSWV", {});
        KWWindowRec* rec = MainList();
        KWFSSpecFromPath(list, &rec->fileSpec);
        main = CreateWindow(rec);
        if (!main) return 0;
        g.mainWindow = main;
    }
    const std::string names[4] = {prefs + "/Linkvane Hot List", prefs + "/Linkvane Hot List Copy",
                                  prefs + "/Linkvane XR Hot List", dir + "/Lists/Updating Histories"};
    size_t at = 0;
    for (const std::string& n : names) {
        const uint8_t kind = at < size ? data[at] : 0;
        const size_t length = at + 3 <= size ? std::min<size_t>(GetU16BE(data + at + 1), size - at - 3) : 0;
        const size_t from = std::min(size, at + 3);
        Place(n, list, kind, std::vector<uint8_t>(data + from, data + from + length));
        at = from + length;
    }
    ListBlock* block = MainList()->listBlock;
    block->entryCount = at < size ? int16_t(data[at++] % 40) : 0;
    for (int16_t i = 1; i <= block->entryCount; ++i) {
        SecurityRec& e = block->entries[i];
        e.barCount = at < size ? int16_t(data[at++] % 4) : 0;
        const size_t n = at < size ? std::min<size_t>(data[at++], size - at) : 0;
        e.name[0] = uint8_t(n);
        std::memcpy(e.name + 1, data + at, n);
        at += n;
    }
    const std::string listBefore = Look(list);
    const std::string updatingBefore = Look(names[3]);
    FInfo info{};
    FSSpec updating;
    KWFSSpecFromPath(names[3], &updating);
    const bool ours = FSpGetFInfo(&updating, &info) == noErr && info.fdType == kListFileType &&
                      info.fdCreator == kProgramSignature && !fs::is_symlink(names[3]);
    const bool someoneElses = Look(names[3]) != "none" && !ours;

    CreateHotList();
    const std::string hotBefore = Look(names[0]);
    const OSErr swapped = CreateTempHotList(0);
    const bool moved = swapped == noErr && hotBefore != "none" && Look(names[1]) == hotBefore;
    if (CreateTempHotList(1) == noErr && moved && Look(names[0]) != hotBefore) __builtin_trap();
    const int16_t written = CreateXRHotList(0);
    if (someoneElses && Look(names[3]) != updatingBefore) __builtin_trap();
    if (written == 1) {
        // The updating list: a count, then one record a security with at most one bar, by name.
        const std::string bytes = ReadAll(names[3]);
        std::vector<std::string> want;
        for (int16_t i = 1; i <= block->entryCount; ++i)
            if (block->entries[i].barCount <= 1)
                want.emplace_back(reinterpret_cast<const char*>(block->entries[i].name + 1),
                                  std::min<size_t>(block->entries[i].name[0], 32));
        if (bytes.size() != size_t(kListRecordSize) * (want.size() + 1) ||
            GetU16BE(reinterpret_cast<const uint8_t*>(bytes.data())) != want.size())
            __builtin_trap();
        for (size_t k = 0; k < want.size(); ++k) {
            const uint8_t* r = reinterpret_cast<const uint8_t*>(bytes.data()) + kListRecordSize * (k + 1);
            if (GetU16BE(r + kLRNameLength) != want[k].size() ||
                std::memcmp(r + kLRName, want[k].data(), want[k].size()) != 0)
                __builtin_trap();
        }
    }
    DeleteXRHotList(main);
    if (someoneElses && Look(names[3]) != updatingBefore) __builtin_trap();
    if (Look(list) != listBefore) __builtin_trap();
    return 0;
}
