// The exchange of two files' contents: data parts first, then sidecars, under a journal that
// names both paths and the inode each entry had, so a half-done exchange is told from either end.
#include "platform/exchange.h"

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

#include "platform/appledouble.h"
#include "platform/bigendian.h"
#include "platform/files.h"
#include "platform/folderwatch.h"
#include "platform/resources.h"
#include <unordered_map>

const char kKWExchangeJournalName[] = "._Orravel exchange journal, finished when either file is next opened";

namespace {
constexpr uint32_t kJournalMagic = 0x4B575831;  // 'KWX1'
void (*gExchangeHook)(int) = nullptr;
void Step(int n) {
    if (gExchangeHook) gExchangeHook(n);
}

// Leaf names only, both in the journal's folder: a journal found in a folder never reaches
// files elsewhere.
struct Journal {
    std::string a, b;
    uint64_t dataA = 0, dataB = 0, sideA = 0, sideB = 0;  // inode numbers, 0 for none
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
void FlushFolder(const std::string& folder) { KWFlushFolderOf(JournalIn(folder)); }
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

// A redo journal of one write in place. Its first four bytes say it is live; a checksum covers
// all the rest, so that a journal a kill tore is told from a whole one:
//   0 magic, 4 the entry's length (checksum included), 8 the leaf name's length n, 12 the name,
//   12+n inode, 20+n offset, 28+n the bytes' length, 32+n the bytes, then the checksum.
// Bytes past the entry's length are left from a longer entry before it and mean nothing.
constexpr uint32_t kWriteJournalMagic = 0x4B575732;  // 'KWW2'
constexpr size_t kRedoFixed = 40;                    // the entry without its name and bytes
struct Redo {
    std::string leaf;
    uint64_t inode = 0;
    uint64_t offset = 0;
    const uint8_t* bytes = nullptr;
    size_t length = 0;
};

// A 64-bit checksum taken eight bytes at a time in four lanes, seeded by what came before.
uint64_t Rotl(uint64_t x, int r) { return x << r | x >> (64 - r); }
uint64_t Load64(const uint8_t* p) {
    uint64_t x;
    std::memcpy(&x, p, 8);
    return x;
}
uint64_t Checksum(const uint8_t* p, size_t n, uint64_t seed) {
    constexpr uint64_t P1 = 0x9E3779B185EBCA87u, P2 = 0xC2B2AE3D27D4EB4Fu, P3 = 0x165667B19E3779F9u,
                       P4 = 0x85EBCA77C2B2AE63u, P5 = 0x27D4EB2F165667C5u;
    auto round = [](uint64_t acc, uint64_t in) { return Rotl(acc + in * P2, 31) * P1; };
    uint64_t a = seed + P1 + P2, b = seed + P2, c = seed, d = seed - P1;
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        a = round(a, Load64(p + i));
        b = round(b, Load64(p + i + 8));
        c = round(c, Load64(p + i + 16));
        d = round(d, Load64(p + i + 24));
    }
    uint64_t h = Rotl(a, 1) + Rotl(b, 7) + Rotl(c, 12) + Rotl(d, 18) + uint64_t(n);
    for (; i + 8 <= n; i += 8) h = Rotl(h ^ round(0, Load64(p + i)), 27) * P1 + P4;
    for (; i < n; ++i) h = Rotl(h ^ (p[i] * P5), 11) * P1;
    h ^= h >> 33;
    h *= P2;
    h ^= h >> 29;
    h *= P3;
    return h ^ (h >> 32);
}

// An entry's parts: the head (magic to the bytes' length), the bytes, the checksum.
struct RedoParts {
    std::vector<uint8_t> head;
    uint8_t sum[8];
};
void EncodeWrite(const Redo& w, RedoParts* e) {
    std::vector<uint8_t>& v = e->head;
    v.assign(12, 0);
    PutU32BE(v.data(), kWriteJournalMagic);
    PutU32BE(v.data() + 4, uint32_t(kRedoFixed + w.leaf.size() + w.length));
    PutU32BE(v.data() + 8, uint32_t(w.leaf.size()));
    v.insert(v.end(), w.leaf.begin(), w.leaf.end());
    PutU64(v, w.inode);
    PutU64(v, w.offset);
    const size_t at = v.size();
    v.resize(at + 4);
    PutU32BE(v.data() + at, uint32_t(w.length));
    const uint64_t sum = Checksum(w.bytes, w.length, Checksum(v.data() + 4, v.size() - 4, 0));
    for (int k = 0; k < 8; ++k) e->sum[k] = uint8_t(sum >> (56 - 8 * k));
}

// The bytes stay in v.
// The entry an earlier release wrote, one file a write ('KWW1'): magic, the leaf name's length
// n, the name, inode, offset, the bytes' length, the bytes, then an FNV-1a checksum of all
// before it. A kill of that release mid-write leaves one behind, finished as any other.
constexpr uint32_t kWriteJournalMagicV1 = 0x4B575731;  // 'KWW1'
uint32_t ChecksumV1(const uint8_t* p, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}
bool DecodeWriteV1(const std::vector<uint8_t>& v, Redo* w) {
    if (v.size() < 8 + 16 + 4 + 4 || GetU32BE(v.data()) != kWriteJournalMagicV1) return false;
    if (ChecksumV1(v.data(), v.size() - 4) != GetU32BE(v.data() + v.size() - 4)) return false;
    const size_t n = GetU32BE(v.data() + 4);
    if (v.size() - 32 < n) return false;
    w->leaf.assign(reinterpret_cast<const char*>(v.data() + 8), n);
    if (!IsLeafName(w->leaf)) return false;
    size_t at = 8 + n;
    w->inode = GetU64(v.data() + at);
    w->offset = GetU64(v.data() + at + 8);
    w->length = GetU32BE(v.data() + at + 16);
    at += 20;
    if (v.size() - 4 - at != w->length || w->offset > uint64_t(INT32_MAX)) return false;
    w->bytes = v.data() + at;
    return true;
}

bool DecodeWrite(const std::vector<uint8_t>& v, Redo* w) {
    if (v.size() >= 4 && GetU32BE(v.data()) == kWriteJournalMagicV1) return DecodeWriteV1(v, w);
    if (v.size() < kRedoFixed || GetU32BE(v.data()) != kWriteJournalMagic) return false;
    const size_t total = GetU32BE(v.data() + 4), n = GetU32BE(v.data() + 8);
    if (total < kRedoFixed || total > v.size() || n > total - kRedoFixed) return false;
    const size_t at = 12 + n, head = at + 20, length = GetU32BE(v.data() + at + 16);
    if (length != total - kRedoFixed - n) return false;
    if (Checksum(v.data() + head, length, Checksum(v.data() + 4, head - 4, 0)) != GetU64(v.data() + total - 8))
        return false;
    w->leaf.assign(reinterpret_cast<const char*>(v.data() + 12), n);
    if (!IsLeafName(w->leaf)) return false;
    w->inode = GetU64(v.data() + at);
    w->offset = GetU64(v.data() + at + 8);
    w->length = length;
    if (w->offset > uint64_t(INT32_MAX)) return false;
    w->bytes = v.data() + head;
    return true;
}

// Puts a whole journal's bytes in place again, in its own file only.
void Replay(const std::string& folder, const Redo& w) {
    const std::string path = folder + "/" + w.leaf;
    int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_ino) == w.inode) {
        size_t done = 0;
        while (done < w.length) {
            ssize_t n = ::pwrite(fd, w.bytes + done, w.length - done, off_t(w.offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += size_t(n);
        }
        ::fsync(fd);
        KWNoteWriteOutside();
    }
    ::close(fd);
}

// A journal made new by this process at its name: whatever else stood there (another user's
// file, which would not be finished, or a link) goes first, as a truncation would lose it.
int NewJournal(const std::string& journal, int access) {
    ::unlink(journal.c_str());
    return ::open(journal.c_str(), access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

// The journal at its own name, not through a renamed temporary: a torn one does not decode and
// is dropped by the next touch, before which nothing was exchanged. The caller flushes the
// folder before exchanging. -1 with errno set on a failure.
int WriteJournal(const std::string& folder, const Journal& j) {
    std::vector<uint8_t> bytes = Encode(j);
    const std::string journal = JournalIn(folder);
    int fd = NewJournal(journal, O_WRONLY);
    if (fd < 0) return -1;
    if (KWWriteAllTo(fd, bytes.data(), bytes.size())) return fd;
    int saved = errno;
    ::close(fd);
    ::unlink(journal.c_str());
    errno = saved;
    return -1;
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

// Folders seen without a journal, with the watch's moment of the look: while its name has no
// event since (a create or a rename to it would be one), it is still not there.
std::unordered_map<std::string, uint64_t> gNoJournal;
constexpr size_t kNoJournalFolders = 256;

// The folder last found without a journal and the moment of the look:
// opens in one folder follow one another, and then ask the watch only.
struct LastLook {
    std::string folder;
    uint64_t moment = 0;  // 0 when none
};
LastLook gLastLook;

// The redo journal kept between the writes that need not reach the disk at once (a kill must
// not tear them, no more): made at the first of them in a folder, idle between writes (its
// magic cleared), it goes when the data part that wrote through it last closes, when a durable
// write or an exchange in its folder wants the name, or when a write in another folder takes
// its place. Its descriptor is shared with a forked child, which may write through it too.
struct HeldJournal {
    int fd = -1;
    int dataFd = -1;  // the data part that wrote through it last
    dev_t dev = 0;
    ino_t ino = 0;
    std::string folder, path;
};
HeldJournal gHeld;

bool HeldIn(const std::string& folder) { return gHeld.fd >= 0 && gHeld.folder == folder; }

// The held journal is still the one under its name and holds no live entry (a writer killed
// midway, a forked child's, can have left one).
bool HeldIdle() {
    struct stat st;
    if (::lstat(gHeld.path.c_str(), &st) != 0 || st.st_ino != gHeld.ino || st.st_dev != gHeld.dev) return false;
    uint8_t magic[4];
    ssize_t n;
    do n = ::pread(gHeld.fd, magic, sizeof magic, 0);
    while (n < 0 && errno == EINTR);
    return n >= 0 && (n < 4 || GetU32BE(magic) != kWriteJournalMagic);
}

// Forgets the held journal; remove: its name goes too while it is idle (an entry it holds stays
// for the next touch of the folder to finish).
void LetGoHeld(bool remove) {
    if (gHeld.fd < 0) return;
    if (remove && HeldIdle()) ::unlink(gHeld.path.c_str());
    ::close(gHeld.fd);
    gHeld = HeldJournal{};
}

// The journal's bytes, when it is a plain file of the user's own. In a folder others may write
// to, a journal one of them planted would otherwise put their bytes into the user's files, or
// exchange them. False for anything else (a link, one that will not open); what cannot be read
// of one's own is left out, and a torn journal does not decode.
bool ReadOwnJournal(const std::string& journal, std::vector<uint8_t>* bytes) {
    bytes->clear();
    int fd = ::open(journal.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    const bool own = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    if (own) {
        bytes->resize(size_t(std::max<off_t>(st.st_size, 0)));
        size_t done = 0;
        while (done < bytes->size()) {
            ssize_t n = ::pread(fd, bytes->data() + done, bytes->size() - done, off_t(done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += size_t(n);
        }
        bytes->resize(done);
    }
    ::close(fd);
    return own;
}

void Finish(const std::string& folder) {
    std::string journal = JournalIn(folder);
    const uint64_t now = KWWatchNow(journal);
    if (HeldIn(folder)) {
        if (HeldIdle()) {  // until the journal's name has an event, nothing here is to finish
            gLastLook = now ? LastLook{folder, now} : LastLook{};
            return;
        }
        LetGoHeld(false);  // what is under the name now is finished below like any journal
    }
    if (now) {
        auto known = gNoJournal.find(folder);
        if (known != gNoJournal.end() && KWWatchUnchangedSince(journal, known->second)) {
            gLastLook = LastLook{folder, known->second};
            return;
        }
    }
    if (!Exists(journal)) {
        if (now) {
            if (gNoJournal.size() >= kNoJournalFolders) gNoJournal.clear();
            gNoJournal[folder] = now;
            gLastLook = LastLook{folder, now};
        }
        return;
    }
    std::vector<uint8_t> bytes;
    if (!ReadOwnJournal(journal, &bytes)) {
        // Another user's (or no plain file): neither finished nor removed, and not read again
        // until its name changes.
        if (now) gNoJournal[folder] = now;
        gLastLook = now ? LastLook{folder, now} : LastLook{};
        return;
    }
    gLastLook.moment = 0;
    KWForgetResourceSnapshots();
    KWDropKeptFiles("");  // the names of the files it exchanges are not what they were
    Journal j;
    Redo w;
    if (DecodeWrite(bytes, &w)) {
        Replay(folder, w);
    } else if (Decode(bytes, &j)) {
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
    if (::rename(b.c_str(), a.c_str()) != 0) {
        ::rename(tmp.c_str(), a.c_str());
        return -1;
    }
    return ::rename(tmp.c_str(), b.c_str());
}

void KWFinishExchangeBeside(const std::string& path) {
    // Finish(FolderOf(path)) where the folder is the last one looked at, without its strings.
    const size_t slash = path.rfind('/');
    const std::string_view folder = slash == std::string::npos ? std::string_view(".")
                                    : slash == 0               ? std::string_view("/")
                                                               : std::string_view(path).substr(0, slash);
    if (gLastLook.moment && folder == gLastLook.folder) {
        const uint64_t now = KWWatchNowIn(folder);  // the journal's folder, as JournalIn names it
        if (now && KWWatchUnchangedSinceIn(folder, kKWExchangeJournalName, gLastLook.moment)) return;
    }
    Finish(std::string(folder));
}
void KWSetExchangeHook(void (*hook)(int step)) { gExchangeHook = hook; }

std::vector<uint8_t> KWRedoJournalBytes(const std::string& leaf, uint64_t inode, uint64_t offset, const uint8_t* bytes,
                                        size_t length) {
    RedoParts e;
    EncodeWrite(Redo{leaf, inode, offset, bytes, length}, &e);
    std::vector<uint8_t> v = std::move(e.head);
    v.insert(v.end(), bytes, bytes + length);
    v.insert(v.end(), e.sum, e.sum + sizeof e.sum);
    return v;
}

namespace {
// Writes the pieces one after another from at; false with errno set when not all went.
bool WriteAt(int fd, off_t at, iovec* iov, int count) {
    while (count > 0) {
        ssize_t n = ::pwritev(fd, iov, count, at);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        at += n;
        for (; count > 0 && size_t(n) >= iov->iov_len; ++iov, --count) n -= ssize_t(iov->iov_len);
        if (count > 0) {
            iov->iov_base = static_cast<uint8_t*>(iov->iov_base) + n;
            iov->iov_len -= size_t(n);
        }
    }
    return true;
}

// length bytes at offset of fd; the count put in.
size_t PutInPlace(int fd, int64_t offset, const uint8_t* bytes, size_t length) {
    size_t done = 0;
    while (done < length) {
        ssize_t n = ::pwrite(fd, bytes + done, length - done, off_t(offset) + off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;
        if (n <= 0) break;
        done += size_t(n);
    }
    return done;
}

// A durable write: its own journal, made durable with its name before the bytes go in place,
// and removed, durably, once they are on the disk.
[[nodiscard]] OSErr WriteDurably(int fd, const std::string& folder, const Redo& w) {
    const std::string journal = JournalIn(folder);
    RedoParts e;
    EncodeWrite(w, &e);
    int jfd = NewJournal(journal, O_WRONLY);
    if (jfd < 0) return KWErrnoToOSErr(errno);
    iovec iov[3] = {{e.head.data(), e.head.size()}, {const_cast<uint8_t*>(w.bytes), w.length}, {e.sum, sizeof e.sum}};
    bool ok = WriteAt(jfd, 0, iov, 3) && ::fsync(jfd) == 0;
    int saved = errno;
    ::close(jfd);
    if (!ok) {
        ::unlink(journal.c_str());
        return KWErrnoToOSErr(saved);
    }
    FlushFolder(folder);
    Step(4);
    size_t done = PutInPlace(fd, int64_t(w.offset), w.bytes, w.length);
    saved = errno;
    if (done == w.length && ::fsync(fd) != 0) {
        saved = errno;
        done = 0;
    }
    // A write that failed midway stays journalled: the next touch of the folder completes it,
    // which is all the caller can be told besides the failure.
    if (done != w.length) return KWErrnoToOSErr(saved);
    ::unlink(journal.c_str());
    FlushFolder(folder);
    return noErr;
}

// A write a kill must not tear, through the held journal: the entry without its magic, then
// the magic, then the bytes in place, then the magic cleared. A kill before the magic leaves a
// journal that is not live (whatever of the entry went in); after it, a whole entry.
[[nodiscard]] OSErr WriteThroughHeld(int fd, const std::string& folder, const Redo& w) {
    if (!(HeldIn(folder) && HeldIdle())) {
        Finish(folder);   // lets go a held journal that holds an entry, and finishes it
        LetGoHeld(true);  // one of another folder
        const std::string journal = JournalIn(folder);
        const int jfd = NewJournal(journal, O_RDWR);
        if (jfd < 0) return KWErrnoToOSErr(errno);
        struct stat st;
        if (::fstat(jfd, &st) != 0) {
            const int saved = errno;
            ::close(jfd);
            ::unlink(journal.c_str());
            return KWErrnoToOSErr(saved);
        }
        gHeld = HeldJournal{jfd, fd, st.st_dev, st.st_ino, folder, journal};
    }
    gHeld.dataFd = fd;
    RedoParts e;
    EncodeWrite(w, &e);
    iovec entry[3] = {
        {e.head.data() + 4, e.head.size() - 4}, {const_cast<uint8_t*>(w.bytes), w.length}, {e.sum, sizeof e.sum}};
    iovec magic[1] = {{e.head.data(), 4}};
    if (!WriteAt(gHeld.fd, 4, entry, 3) || !WriteAt(gHeld.fd, 0, magic, 1)) {
        const int saved = errno;
        LetGoHeld(true);
        return KWErrnoToOSErr(saved);
    }
    Step(4);
    if (PutInPlace(fd, int64_t(w.offset), w.bytes, w.length) != w.length) {
        const int saved = errno;
        LetGoHeld(false);  // the entry stays for the next touch of the folder to complete
        return KWErrnoToOSErr(saved);
    }
    uint8_t cleared[4] = {};
    iovec clear[1] = {{cleared, sizeof cleared}};
    if (!WriteAt(gHeld.fd, 0, clear, 1)) {
        ::unlink(gHeld.path.c_str());  // an entry left live would be put in again over later writes
        LetGoHeld(false);
    }
    return noErr;
}
}  // namespace

OSErr KWWriteJournalled(int fd, const std::string& path, int64_t offset, const uint8_t* bytes, size_t length,
                        bool durable) {
    const std::string folder = FolderOf(path);
    if (durable) {
        Finish(folder);
        if (HeldIn(folder)) LetGoHeld(true);
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) return ioErr;
    const Redo w{LeafOf(path), uint64_t(st.st_ino), uint64_t(offset), bytes, length};
    return durable ? WriteDurably(fd, folder, w) : WriteThroughHeld(fd, folder, w);
}

void KWWriteJournalClosed(int fd) {
    if (gHeld.fd >= 0 && gHeld.dataFd == fd) LetGoHeld(true);
}

namespace {
// Exchanges the data parts, then their sidecars; when the sidecars fail the data parts go back
// to them. 0, or the errno of the failure; *stuck when even going back failed (the journal must
// stay for the next touch to finish).
int ExchangePair(const std::string& a, const std::string& b, bool* stuck) {
    *stuck = false;
    if (KWExchangePaths(a, b) != 0) return errno;
    Step(2);
    if (SwapOrMove(ADSidecarPath(a), ADSidecarPath(b)) != 0) {
        const int err = errno;
        *stuck = KWExchangePaths(a, b) != 0;
        return err;
    }
    Step(3);
    return 0;
}
}  // namespace

OSErr KWExchangeJournalled(const std::string& a, const std::string& b, bool* stuckOut) {
    if (stuckOut) *stuckOut = false;
    const std::string folder = FolderOf(a);
    Finish(folder);
    const bool sameFolder = FolderOf(b) == folder;
    if (!sameFolder) Finish(FolderOf(b));
    if (HeldIn(folder)) LetGoHeld(true);  // the exchange's journal takes the name
    const std::string ca = ADSidecarPath(a), cb = ADSidecarPath(b);
    Journal j{LeafOf(a), LeafOf(b), InodeOf(a), InodeOf(b), InodeOf(ca), InodeOf(cb)};
    const std::string journal = JournalIn(folder);
    // The rewrites exchange a file with a copy beside it; files of two folders go unjournalled.
    if (sameFolder) {
        int fd = WriteJournal(folder, j);
        bool synced = fd >= 0 && ::fsync(fd) == 0;
        int saved = errno;
        if (fd >= 0) ::close(fd);
        if (!synced) {
            if (fd >= 0) ::unlink(journal.c_str());
            return KWErrnoToOSErr(saved);
        }
        FlushFolder(folder);
    }
    Step(1);
    bool stuck = false;
    const int failed = ExchangePair(a, b, &stuck);
    const OSErr result = failed ? KWErrnoToOSErr(failed) : OSErr(noErr);
    if (stuckOut) *stuckOut = stuck;
    if (stuck) return result;
    KWFlushFolderOf(a);                         // the exchange is on disk before its journal goes
    if (sameFolder) ::unlink(journal.c_str());  // one a power loss brings back finds nothing to do
    return result;
}

namespace {
// The sidecar a replacement puts in place: the file's own entries where they read, the Finder
// info's type and creator set as a created file's are, and the new resource part.
std::vector<uint8_t> ReplacementSidecar(const std::string& path, const std::vector<uint8_t>& resourcePart, OSType type,
                                        OSType creator) {
    AppleDouble ad;
    if (ADReadSidecar(path, &ad) != noErr) ad.entries.clear();
    std::vector<uint8_t> finfo(kADFinderInfoSize, 0);
    if (const ADEntry* e = ADFind(ad, kADFinderInfo))
        std::copy(e->bytes.begin(), e->bytes.begin() + long(std::min(e->bytes.size(), finfo.size())), finfo.begin());
    PutU32BE(finfo.data(), type);
    PutU32BE(finfo.data() + 4, creator);
    ADSet(&ad, kADFinderInfo, std::move(finfo));
    // Modified and accessed now; a file without dates gets them as a created one does.
    ADStampModified(&ad, int64_t(::time(nullptr)));
    ADSet(&ad, kADResourceFork, resourcePart);
    return ADSerialise(ad);
}

}  // namespace

OSErr KWReplaceKeepingOld(const FSSpec* file, const FSSpec* scratch, const FSSpec* backup,
                          const std::vector<uint8_t>& data, const std::vector<uint8_t>& resourcePart, OSType type,
                          OSType creator) {
    KWForgetResourceSnapshots();
    std::string a, b, bak;
    if (OSErr err = KWPathFromFSSpec(file, &a)) return err;
    if (OSErr err = KWPathFromFSSpec(scratch, &b)) return err;
    if (OSErr err = KWPathFromFSSpec(backup, &bak)) return err;
    const std::string folder = FolderOf(a);
    if (FolderOf(b) != folder || FolderOf(bak) != folder || a == b || b == bak || a == bak) return paramErr;
    Finish(folder);
    for (const std::string* p : {&a, &b, &bak}) KWDropKeptFiles(*p);
    struct stat st;
    if (::stat(a.c_str(), &st) != 0) return KWErrnoToOSErr(errno);
    if (!S_ISREG(st.st_mode)) return paramErr;
    const std::vector<uint8_t> sidecar = ReplacementSidecar(a, resourcePart, type, creator);
    KWScratch s;
    if (OSErr err = KWOpenScratch(a, LeafOf(b), true, &sidecar, &s)) return err;
    s.exchange = true;
    s.backup = bak;
    const OSErr written = KWWriteAllTo(s.fd, data.data(), data.size()) ? noErr : KWErrnoToOSErr(errno);
    return KWPutScratch(&s, written);
}
