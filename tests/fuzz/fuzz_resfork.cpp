// Fuzz target for the resource-fork reader: the in-memory parser must round-trip what it
// accepts, and the file path (header, map, data read on demand) must fail cleanly.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>

#include "platform/files.h"
#include "platform/resources.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KWResFork fork;
    if (KWParseResFork(data, size, &fork) == noErr) {
        std::vector<uint8_t> bytes;
        if (KWSerialiseResFork(fork, &bytes) == noErr) {
            KWResFork again;
            if (KWParseResFork(bytes.data(), bytes.size(), &again) != noErr || again.items.size() != fork.items.size())
                std::abort();
            // A type listed twice comes back as one group, so compare by (type, id).
            std::map<std::pair<ResType, int16_t>, const KWResItem*> byKey;
            for (const KWResItem& it : again.items) byKey[{it.type, it.id}] = &it;
            for (const KWResItem& it : fork.items) {
                auto found = byKey.find({it.type, it.id});
                if (found == byKey.end() || found->second->data != it.data || found->second->name != it.name)
                    std::abort();
            }
        }
    }
    static std::string path;
    if (path.empty()) {
        const std::string& dir = fuzzsupport::Scratch("fuzz_resfork");
        if (dir.empty()) return 0;
        path = dir + "/Fork";
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    int16_t ref = KWOpenResForkFile(path, fsRdPerm);
    if (ref > 0) {
        for (int16_t t = 1; t <= Count1Types(); ++t) {
            ResType type;
            Get1IndType(&type, t);
            for (int16_t i = 1; i <= Count1Resources(type); ++i) {
                SetResLoad(i % 2 == 0);
                Handle h = Get1IndResource(type, i);
                SetResLoad(true);
                if (!h) continue;
                uint8_t buf[8];
                int32_t n = GetResourceSizeOnDisk(h);
                if (n >= 8) ReadPartialResource(h, n - 8, buf, 8);
                ReleaseResource(h);
            }
        }
        CloseResFile(ref);
    }
    return 0;
}
