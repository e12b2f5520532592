// The copies of a secret in the memory a core dump of this process would hold: every mapping it
// can write (stacks, heap, anonymous memory, written data) less those marked to be left out of
// dumps. The secret is given masked, so that the search itself keeps no copy of it.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace memscan {

// A secret whose bytes are kept XORed with a mask.
struct Masked {
    std::vector<uint8_t> bytes;
    uint8_t mask = 0x5A;
    uint8_t At(size_t i) const { return uint8_t(bytes[i] ^ mask); }
};

struct Region {
    uint64_t start = 0, end = 0;
    bool writable = false, dontDump = false;
    std::string name;
};

inline std::vector<Region> DumpedRegions() {
    std::vector<Region> out;
    std::ifstream smaps("/proc/self/smaps");
    for (std::string line; std::getline(smaps, line);) {
        if (line.rfind("VmFlags:", 0) == 0) {
            if (!out.empty()) out.back().dontDump = line.find(" dd") != std::string::npos;
            continue;
        }
        const size_t dash = line.find('-'), space = line.find(' ');
        if (dash == std::string::npos || space == std::string::npos || dash > space) continue;
        if (line.find(':') < space) continue;  // a field line such as "Rss:"
        Region r;
        r.start = std::stoull(line.substr(0, dash), nullptr, 16);
        r.end = std::stoull(line.substr(dash + 1, space - dash - 1), nullptr, 16);
        std::istringstream rest(line.substr(space + 1));
        std::string perms, offset, dev, inode;
        rest >> perms >> offset >> dev >> inode;
        std::getline(rest, r.name);
        r.writable = perms.size() >= 2 && perms[1] == 'w';
        out.push_back(r);
    }
    std::vector<Region> kept;
    for (const Region& r : out)
        if (r.writable && !r.dontDump && r.name.find("[vvar") == std::string::npos) kept.push_back(r);
    return kept;
}

// The number of places the secret is found; `where` receives the first few, with their mapping.
inline int Copies(const Masked& secret, std::string* where = nullptr) {
    const size_t n = secret.bytes.size();
    if (n == 0) return 0;
    int found = 0;
    const int fd = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    constexpr size_t kChunk = 1 << 20;
    std::vector<uint8_t> buf(kChunk + n);
    const uint8_t first = secret.At(0);
    for (const Region& r : DumpedRegions()) {
        for (uint64_t at = r.start; at < r.end; at += kChunk) {
            const size_t want = size_t(std::min<uint64_t>(kChunk + n - 1, r.end - at));
            const ssize_t got = ::pread(fd, buf.data(), want, off_t(at));
            if (got <= 0) continue;  // a page that cannot be read is in no dump either
            const size_t last = std::min<size_t>(size_t(got), kChunk + n - 1);
            for (size_t i = 0; i + n <= last && i < kChunk; ++i) {
                if (buf[i] != first) continue;
                size_t k = 1;
                while (k < n && buf[i + k] == secret.At(k)) ++k;
                if (k < n) continue;
                if (where && found < 4) {
                    char text[160];
                    std::snprintf(text, sizeof text, " at %#llx in %#llx-%#llx%s", (unsigned long long)(at + i),
                                  (unsigned long long)r.start, (unsigned long long)r.end, r.name.c_str());
                    *where += text;
                }
                ++found;
            }
        }
    }
    ::close(fd);
    std::memset(buf.data(), 0, buf.size());
    return found;
}

}  // namespace memscan
