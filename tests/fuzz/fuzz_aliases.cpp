// libFuzzer target for alias records: any bytes as an 'alis' resource's data, resolved from a
// list file in a scratch folder; a damaged record is an error, never a crash.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/aliases.h"
#include "platform/files.h"
#include "platform/memory.h"

namespace {
std::string gScratch;
void RemoveScratch() { std::filesystem::remove_all(gScratch); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FSSpec from{};
    if (gScratch.empty()) {
        char tmpl[] = "/tmp/fuzz_aliases_XXXXXX";
        if (!mkdtemp(tmpl)) return 0;
        gScratch = tmpl;
        std::atexit(RemoveScratch);
        std::filesystem::create_directories(gScratch + "/Lists");
        std::FILE* f = std::fopen((gScratch + "/Lists/Target").c_str(), "w");
        if (f) std::fclose(f);
        KWFSSpecFromPath(gScratch + "/Lists/My List", &from);
    }
    Handle alias = NewHandle(int32_t(size));
    if (!alias) return 0;
    std::copy(data, data + size, alias->data.begin());
    FSSpec target{};
    Boolean changed = false;
    ResolveAlias(&from, alias, &target, &changed);
    ResolveAlias(nullptr, alias, &target, &changed);
    DisposeHandle(alias);
    return 0;
}
