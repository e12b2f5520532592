// libFuzzer target for the exchange journal: any bytes as the journal of a scratch folder that
// holds two files with their sidecars, finished by the next open. The journal always goes, and
// the folder keeps exactly its four names whatever the journal said.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/exchange.h"
#include "platform/files.h"

namespace {
std::string gScratch;
void RemoveScratch() { std::filesystem::remove_all(gScratch); }
void Put(const std::string& name, const char* text) {
    if (std::FILE* f = std::fopen((gScratch + "/" + name).c_str(), "wb")) {
        std::fputs(text, f);
        std::fclose(f);
    }
}
std::set<std::string> Names() {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(gScratch)) names.insert(e.path().filename().string());
    return names;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (gScratch.empty()) {
        char tmpl[] = "/tmp/fuzz_exchange_XXXXXX";
        if (!mkdtemp(tmpl)) return 0;
        gScratch = tmpl;
        std::atexit(RemoveScratch);
        setenv("XDG_CONFIG_HOME", gScratch.c_str(), 1);
        for (const char* n : {"A", "B", "._A", "._B"}) Put(n, n);
    }
    const std::set<std::string> before = Names();
    std::string journal = gScratch + "/" + kKWExchangeJournalName;
    std::FILE* f = std::fopen(journal.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    KWFinishExchangeBeside(gScratch + "/A");
    if (std::filesystem::exists(journal) || Names() != before) __builtin_trap();
    return 0;
}
