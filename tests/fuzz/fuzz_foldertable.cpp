// libFuzzer target for the folder-id table: any bytes as the table file of a scratch
// preferences folder, read back at a new run's first folder lookup.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/files.h"

namespace {
std::string gScratch;
void RemoveScratch() { std::filesystem::remove_all(gScratch); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (gScratch.empty()) {
        char tmpl[] = "/tmp/fuzz_foldertable_XXXXXX";
        if (!mkdtemp(tmpl)) return 0;
        gScratch = tmpl;
        std::atexit(RemoveScratch);
        setenv("XDG_CONFIG_HOME", gScratch.c_str(), 1);
        std::filesystem::create_directories(gScratch + "/Kestrelwave");
    }
    std::FILE* f = std::fopen((gScratch + "/Kestrelwave/folder-ids").c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    KWResetFolderTable();
    std::string path;
    for (int32_t id : {100, 101, 102, 1000, 2147483647}) {
        if (KWPathFromFolderID(id, &path) != noErr) continue;
        if (path.empty() || path[0] != '/') __builtin_trap();
        KWFolderIDFromPath(path);
    }
    return 0;
}
