// libFuzzer target for the recent-items lists read from the preferences: the input is a run of
// 'alis' resources, each a kind byte (odd: the bytes are the record as stored; even: an alias of
// the path the bytes name in a scratch folder of lists, layouts, a data file, a folder, a
// symbolic link and a name of nothing), an id (i16) and a length byte before its bytes. The
// menus are loaded, a list is opened (stored at the front), an item's alias moved off its id and
// the lists' menu cleared; after each step every item names a file of its menu's kind, once,
// under an alias the preferences hold, and no menu holds more items than it may.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "database/listfile.h"
#include "database/recent.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/aliases.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "tests/fuzz/fuzz_support.h"

using namespace fuzzsupport;

namespace {
void Made(const std::string& path, OSType type) {
    FSSpec spec;
    KWFSSpecFromPath(path, &spec);
    (void)FSpCreate(&spec, kProgramSignature, type, 0);
}

std::vector<uint8_t> AliasOf(const std::string& path) {
    std::vector<uint8_t> v{0, 1, uint8_t(path.size() >> 8), uint8_t(path.size())};
    v.insert(v.end(), path.begin(), path.end());
    v.insert(v.end(), {0, 0});
    return v;
}

// What each menu must hold: items of its file kind, each file once, each alias stored.
void Check(Handle slots[], int16_t max, OSType kind) {
    const int16_t n = CountRecentItems(slots);
    if (n < 0 || n > max) __builtin_trap();
    std::set<std::string> files;
    for (int16_t i = 1; i <= n; ++i) {
        Str255 text;
        GetRecentItemText(slots, i, text);
        FSSpec target;
        Boolean changed = false;
        FInfo info{};
        std::string path;
        if (text[0] == 0 || !slots[i - 1] || ResolveAlias(nullptr, slots[i - 1], &target, &changed) != noErr ||
            FSpGetFInfo(&target, &info) != noErr || info.fdType != kind || KWPathFromFSSpec(&target, &path) != noErr ||
            !files.insert(path).second)
            __builtin_trap();
        UseResFile(g.prefsResFile);
        Handle stored = Get1Resource(kAlisType, GetRecentItemAliasID(slots, i));
        if (!stored) __builtin_trap();
        ReleaseResource(stored);
    }
    for (int16_t k = n; k < max; ++k)
        if (slots[k]) __builtin_trap();
}
void CheckBoth() {
    Check(g.recentListAliases + 1, kRecentListMax, kListFileType);
    Check(g.recentLayoutAliases + 1, kRecentLayoutMax, kLayoutFileType);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        const std::string& d = Scratch("fuzz_recent");
        if (d.empty()) return d;
        for (const char* f : {"Lists", "Other", "Folder"}) std::filesystem::create_directories(d + "/" + f);
        Made(d + "/Lists/My List", kListFileType);
        Made(d + "/Other/My List", kListFileType);
        Made(d + "/Other/Second", kListFileType);
        Made(d + "/Charts", kLayoutFileType);
        Made(d + "/Acme", FOUR_CC("KSW1"));
        std::error_code ec;
        std::filesystem::create_symlink(d + "/Lists/My List", d + "/Link", ec);
        return d;
    }();
    if (dir.empty()) return 0;
    std::vector<KWResItem> items;
    std::set<int16_t> ids;
    size_t at = 0;
    for (; at + 4 <= size; at += 4 + data[at + 3]) {
        const size_t n = std::min<size_t>(data[at + 3], size - at - 4);
        const int16_t id = int16_t(data[at + 1] << 8 | data[at + 2]);
        std::vector<uint8_t> bytes(data + at + 4, data + at + 4 + n);
        if (!(data[at] & 1)) bytes = AliasOf(dir + "/" + std::string(bytes.begin(), bytes.end()));
        if (ids.insert(id).second) items.push_back(Item(kAlisType, id, bytes));
    }
    const std::string prefs = dir + "/Preferences";
    WriteWithFork(prefs, {}, "prefKSWV", Fork(items));
    FSSpec prefsSpec;
    KWFSSpecFromPath(prefs, &prefsSpec);
    g.prefsResFile = FSpOpenResFile(&prefsSpec, fsRdWrPerm);
    if (g.prefsResFile == kNoResFile) return 0;
    LoadRecentMenus();
    CheckBoth();

    // A list opened: it goes to the front of its menu, in whichever folder it lies.
    const uint8_t pick = size ? data[size - 1] : 0;
    const char* const lists[] = {"/Lists/My List", "/Other/My List", "/Other/Second"};
    FSSpec list;
    KWFSSpecFromPath(dir + lists[pick % 3], &list);
    Handle alias = nullptr;
    if (NewAlias(nullptr, &list, &alias) == noErr) {
        Handle* slots = g.recentListAliases + 1;
        if (UpdateRecentMenu(alias, list, slots, nullptr, kRecentListMax) == noErr) {
            FSSpec front;
            Boolean changed = false;
            if (!slots[0] || ResolveAlias(nullptr, slots[0], &front, &changed) != noErr ||
                !EqualString(front.name, list.name, false, false) || front.parID != list.parID)
                __builtin_trap();
        }
        CheckBoth();
    }
    if (!items.empty()) (void)MoveRecentAliasFrom(items[pick % items.size()].id);
    CheckBoth();
    ClearRecentMenu(nullptr, kListFileType);
    if (CountRecentItems(g.recentListAliases + 1) != 0) __builtin_trap();
    CheckBoth();
    ForgetRecentItems();
    CloseResFile(g.prefsResFile);
    g.prefsResFile = kNoResFile;
    return 0;
}
