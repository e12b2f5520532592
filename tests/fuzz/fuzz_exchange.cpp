// libFuzzer target for the exchange journal, finished by the next open in a scratch folder that
// holds two files with their sidecars. The first byte picks the journal: the bytes after it
// (even), or a whole redo entry of today's (1 mod 4) or an earlier release's (3 mod 4) form, sealed with its
// checksum so that random bytes get past it, naming one of the four files (with its inode, or
// another) or a name of the input's, at an offset and with bytes of the input's. The journal
// always goes and the folder keeps exactly its four names; a whole entry writes its bytes into
// the file it names when its inode is that file's, and leaves every other file as it was.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/exchange.h"
#include "platform/files.h"

namespace {
std::string gScratch;
const char* const kNames[] = {"A", "B", "._A", "._B"};
const std::string kContents[] = {"contents of A", "B", "sidecar of A, a little longer", ""};

void RemoveScratch() { std::filesystem::remove_all(gScratch); }
// The file's first contents again, in the same inode.
void Put(int k) {
    int fd = ::open((gScratch + "/" + kNames[k]).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    if (!kContents[k].empty()) (void)!::write(fd, kContents[k].data(), kContents[k].size());
    ::close(fd);
}
std::set<std::string> Names() {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(gScratch)) names.insert(e.path().filename().string());
    return names;
}
uint64_t InodeOf(int k) {
    struct stat st {};
    return ::lstat((gScratch + "/" + kNames[k]).c_str(), &st) == 0 ? uint64_t(st.st_ino) : 0;
}
uint64_t Take(const uint8_t*& p, const uint8_t* end, int bytes) {
    uint64_t x = 0;
    for (int i = 0; i < bytes; ++i) x = x << 8 | (p < end ? *p++ : 0);
    return x;
}

// The entry an earlier release wrote: magic, name, inode, offset, length, bytes, FNV-1a of all.
std::vector<uint8_t> EarlierEntry(const std::string& leaf, uint64_t inode, uint64_t offset, const uint8_t* bytes,
                                  size_t length) {
    std::vector<uint8_t> v;
    auto put = [&v](uint64_t x, int n) {
        for (int s = 8 * (n - 1); s >= 0; s -= 8) v.push_back(uint8_t(x >> s));
    };
    put(0x4B575731, 4);
    put(leaf.size(), 4);
    v.insert(v.end(), leaf.begin(), leaf.end());
    put(inode, 8);
    put(offset, 8);
    put(length, 4);
    v.insert(v.end(), bytes, bytes + length);
    uint32_t h = 2166136261u;
    for (uint8_t b : v) h = (h ^ b) * 16777619u;
    put(h, 4);
    return v;
}

// Whether file k holds its first contents with `bytes` put at `offset` (zeros in any gap); read
// where anything was kept or written and a page into any gap, as a far offset leaves a sparse file.
bool Holds(int k, uint64_t offset, const uint8_t* bytes, size_t length) {
    const std::string& was = kContents[k];
    const uint64_t end = length ? std::max<uint64_t>(was.size(), offset + length) : was.size();
    auto want = [&](uint64_t i) -> uint8_t {
        if (i >= offset && i - offset < length) return bytes[i - offset];
        return i < was.size() ? uint8_t(was[size_t(i)]) : 0;
    };
    const int fd = ::open((gScratch + "/" + kNames[k]).c_str(), O_RDONLY);
    struct stat st {};
    bool ok = fd >= 0 && ::fstat(fd, &st) == 0 && uint64_t(st.st_size) == end;
    const uint64_t ranges[2][2] = {{0, std::min<uint64_t>(end, was.size() + 4096)}, {offset, offset + length}};
    for (const auto& r : ranges) {
        std::vector<uint8_t> got(size_t(r[1] > r[0] ? r[1] - r[0] : 0));
        ok = ok && ::pread(fd, got.data(), got.size(), off_t(r[0])) == ssize_t(got.size());
        for (size_t i = 0; ok && i < got.size(); ++i) ok = got[i] == want(r[0] + i);
    }
    if (fd >= 0) ::close(fd);
    return ok;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (gScratch.empty()) {
        char tmpl[] = "/tmp/fuzz_exchange_XXXXXX";
        if (!mkdtemp(tmpl)) return 0;
        gScratch = tmpl;
        std::atexit(RemoveScratch);
        setenv("XDG_CONFIG_HOME", gScratch.c_str(), 1);
    }
    for (int k = 0; k < 4; ++k) Put(k);
    const std::set<std::string> before = Names();
    std::vector<uint8_t> journal(data + (size ? 1 : 0), data + size);
    // A whole entry: what it names, the file it should reach (-1 none), its offset and bytes.
    int target = -1;
    uint64_t offset = 0;
    const uint8_t* bytes = nullptr;
    size_t length = 0;
    const bool whole = size > 0 && (data[0] & 1);
    if (whole) {
        const uint8_t* p = data + 1;
        const uint8_t* end = data + size;
        const int pick = int(Take(p, end, 1));
        std::string leaf;
        uint64_t inode = 0;
        if ((pick & 7) < 4) {  // one of the four, with its inode
            leaf = kNames[pick & 3];
            inode = InodeOf(pick & 3);
            target = pick & 3;
        } else {  // a name of the input's, or one of the four with an inode of the input's
            const size_t n = std::min<size_t>(size_t(Take(p, end, 1)), size_t(end - p));
            leaf = (pick & 7) == 4 ? std::string(reinterpret_cast<const char*>(p), n) : kNames[pick & 3];
            if ((pick & 7) == 4) p += n;
            inode = Take(p, end, 8);
            for (int k = 0; k < 4; ++k)
                if (leaf == kNames[k] && inode == InodeOf(k)) target = k;
        }
        offset = (pick & 8) ? Take(p, end, 8) : Take(p, end, 2);
        bytes = p;
        length = size_t(end - p);
        journal = (data[0] & 2) ? EarlierEntry(leaf, inode, offset, bytes, length)
                                : KWRedoJournalBytes(leaf, inode, offset, bytes, length);
        if (offset > uint64_t(INT32_MAX)) target = -1;  // no write reaches that far
    }
    const std::string path = gScratch + "/" + kKWExchangeJournalName;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (!journal.empty()) std::fwrite(journal.data(), 1, journal.size(), f);
    std::fclose(f);
    KWFinishExchangeBeside(gScratch + "/A");
    if (std::filesystem::exists(path) || Names() != before) __builtin_trap();
    if (whole)
        for (int k = 0; k < 4; ++k)
            if (!(k == target ? Holds(k, offset, bytes, length) : Holds(k, 0, nullptr, 0))) __builtin_trap();
    return 0;
}
