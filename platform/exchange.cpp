// The exchange of two files' contents: data parts first, then sidecars, under a journal that
// names both paths and the inode each entry had, so a half-done exchange is told from either end.
#include "platform/exchange.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/appledouble.h"
#include "platform/bigendian.h"
#include "platform/resources.h"

const char kKWExchangeJournalName[] = "._Orravel exchange journal, finished when either file is next opened";

namespace {
constexpr uint32_t kJournalMagic = 0x4B575831;   // 'KWX1'
void (*gExchangeHook)(int) = nullptr;
void Step(int n) {
    if (gExchangeHook) gExchangeHook(n);
}

// Leaf names only, both in the journal's folder: a journal found in a folder never reaches
// files elsewhere.
struct Journal {
    std::string a, b;
    uint64_t dataA = 0, dataB = 0, sideA = 0, sideB = 0;   // inode numbers, 0 for none
};

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
std::string LeafOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
std::string JournalIn(const std::string& folder) { return folder + "/" + kKWExchangeJournalName; }
bool IsLeafName(const std::string& n) {
    return !n.empty() && n != "." && n != ".." && n.find('/') == std::string::npos && n.find('\0') == std::string::npos;
}

uint64_t InodeOf(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? uint64_t(st.st_ino) : 0;
}
bool Exists(const std::string& path) { return InodeOf(path) != 0; }

void PutU64(std::vector<uint8_t>& v, uint64_t x) {
    for (int s = 56; s >= 0; s -= 8) v.push_back(uint8_t(x >> s));
}
uint64_t GetU64(const uint8_t* p) {
    uint64_t x = 0;
    for (int i = 0; i < 8; ++i) x = x << 8 | p[i];
    return x;
}

std::vector<uint8_t> Encode(const Journal& j) {
    std::vector<uint8_t> v(4);
    PutU32BE(v.data(), kJournalMagic);
    for (const std::string* p : {&j.a, &j.b}) {
        size_t at = v.size();
        v.resize(at + 4);
        PutU32BE(v.data() + at, uint32_t(p->size()));
        v.insert(v.end(), p->begin(), p->end());
    }
    for (uint64_t x : {j.dataA, j.dataB, j.sideA, j.sideB}) PutU64(v, x);
    return v;
}

bool Decode(const std::vector<uint8_t>& v, Journal* j) {
    if (v.size() < 4 || GetU32BE(v.data()) != kJournalMagic) return false;
    size_t at = 4;
    for (std::string* p : {&j->a, &j->b}) {
        if (v.size() - at < 4) return false;
        uint32_t n = GetU32BE(v.data() + at);
        at += 4;
        if (n == 0 || v.size() - at < n) return false;
        p->assign(reinterpret_cast<const char*>(v.data() + at), n);
        if (!IsLeafName(*p)) return false;
        at += n;
    }
    if (v.size() - at != 32) return false;
    j->dataA = GetU64(v.data() + at);
    j->dataB = GetU64(v.data() + at + 8);
    j->sideA = GetU64(v.data() + at + 16);
    j->sideB = GetU64(v.data() + at + 24);
    return true;
}

// Swaps x and y where both exist, else moves the one there is to the other name.
int SwapOrMove(const std::string& x, const std::string& y) {
    bool hx = Exists(x), hy = Exists(y);
    if (hx && hy) return KWExchangePaths(x, y);
    if (hx) return ::rename(x.c_str(), y.c_str());
    if (hy) return ::rename(y.c_str(), x.c_str());
    return 0;
}

// The three-rename fallback killed midway: one name is missing and "<x>.xchg" holds x's old
// entry. Before the second rename it goes back; after it, it completes the swap.
void MendHalfSwap(const std::string& x, const std::string& y) {
    std::string held = x + ".xchg";
    if (!Exists(held)) return;
    if (!Exists(x)) ::rename(held.c_str(), x.c_str());
    else if (!Exists(y)) ::rename(held.c_str(), y.c_str());
}

bool Swapped(const std::string& x, const std::string& y, uint64_t wasX, uint64_t wasY) {
    return InodeOf(x) == wasY && InodeOf(y) == wasX;
}
bool AsWere(const std::string& x, const std::string& y, uint64_t wasX, uint64_t wasY) {
    return InodeOf(x) == wasX && InodeOf(y) == wasY;
}

void Finish(const std::string& folder) {
    std::string journal = JournalIn(folder);
    if (!Exists(journal)) return;
    KWForgetResourceSnapshots();
    std::vector<uint8_t> bytes;
    Journal j;
    if (KWReadWholeFile(journal, &bytes) == noErr && Decode(bytes, &j)) {
        const std::string a = folder + "/" + j.a, b = folder + "/" + j.b;
        const std::string ca = ADSidecarPath(a), cb = ADSidecarPath(b);
        MendHalfSwap(a, b);
        MendHalfSwap(ca, cb);
        bool dataSwapped = Swapped(a, b, j.dataA, j.dataB), dataAsWere = AsWere(a, b, j.dataA, j.dataB);
        bool sideSwapped = Swapped(ca, cb, j.sideA, j.sideB), sideAsWere = AsWere(ca, cb, j.sideA, j.sideB);
        // Only the sidecars' step can be missing or extra; the data parts decide which.
        if ((dataSwapped && sideAsWere && !sideSwapped) || (dataAsWere && sideSwapped && !sideAsWere))
            SwapOrMove(ca, cb);
    }
    ::unlink(journal.c_str());
    KWFlushFolderOf(journal);
}
}  // namespace

int KWExchangePaths(const std::string& a, const std::string& b) {
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    std::string tmp = a + ".xchg";
    if (::rename(a.c_str(), tmp.c_str()) != 0) return -1;
    if (::rename(b.c_str(), a.c_str()) != 0) { ::rename(tmp.c_str(), a.c_str()); return -1; }
    return ::rename(tmp.c_str(), b.c_str());
}

void KWFinishExchangeBeside(const std::string& path) { Finish(FolderOf(path)); }
void KWSetExchangeHook(void (*hook)(int step)) { gExchangeHook = hook; }

OSErr KWExchangeJournalled(const std::string& a, const std::string& b) {
    const std::string folder = FolderOf(a);
    Finish(folder);
    const bool sameFolder = FolderOf(b) == folder;
    if (!sameFolder) Finish(FolderOf(b));
    const std::string ca = ADSidecarPath(a), cb = ADSidecarPath(b);
    Journal j{LeafOf(a), LeafOf(b), InodeOf(a), InodeOf(b), InodeOf(ca), InodeOf(cb)};
    const std::string journal = JournalIn(folder);
    // The rewrites exchange a file with a copy beside it; files of two folders go unjournalled.
    if (sameFolder) {
        std::vector<uint8_t> bytes = Encode(j);
        if (OSErr err = KWWriteFileSafely(journal, bytes.data(), bytes.size())) return err;
    }
    Step(1);
    OSErr result = noErr;
    if (KWExchangePaths(a, b) != 0) {
        result = KWErrnoToOSErr(errno);
    } else if (Step(2), SwapOrMove(ca, cb) != 0) {
        result = KWErrnoToOSErr(errno);
        // The data parts go back to their sidecars; if even that fails the journal stays.
        if (KWExchangePaths(a, b) != 0) return result;
    } else {
        Step(3);
    }
    KWFlushFolderOf(a);   // the exchange is on disk before its journal goes
    if (sameFolder) ::unlink(journal.c_str());   // one a power loss brings back finds nothing to do
    return result;
}
