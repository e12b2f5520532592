// AppleDouble sidecars: big-endian header and entry table, entries copied whole; plus the
// one safe replacement of a file (scratch beside it, fsync, rename over, fsync folder).
//
// The safe replacement is a state machine over one KWScratch record:
//
//   state     path          fd         the disk
//   Unmade    (none)        -1         target as it was
//   Open      the scratch   open       scratch (and with `pair` its sidecar) beside target
//   Written   the scratch   -1         the same; the caller wrote and closed it, or built a
//                                      copy whole (KWPutCopyInPlace, KWEndReplace)
//   Put       -             -1         scratch in target's place, or with `exchange` the old
//                                      pair at `backup` or removed; target as it was on failure
//
//   from            move                                   to
//   Unmade          KWOpenScratch                          Open, or Unmade when it fails
//   Open, Written   KWPutScratch(noErr): flush, rename     Put
//                   or exchange, folder flushed
//   any             KWPutScratch(error)                    Put: the scratch removed
//
// A record is opened once: KWOpenScratch is entered with no data part open in it. KWPutScratch
// with noErr is entered only with the scratch and its target named.
#include "platform/appledouble.h"
#include "platform/resources.h"
#include "platform/bigendian.h"
#include "platform/exchange.h"
#include "platform/kwassert.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <initializer_list>
#include <string_view>
#include <unordered_map>
#include <ctime>
#include <dirent.h>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
void (*gSafeWriteHook)(int) = nullptr;

void PutU32BE(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(uint8_t(x >> 24));
    v.push_back(uint8_t(x >> 16));
    v.push_back(uint8_t(x >> 8));
    v.push_back(uint8_t(x));
}

std::string DirOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
std::string LeafOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

constexpr char kTempMark[] = ".tmp";  // the safe write's temporary: "<name>.tmp" and 6 of mkstemp's characters
constexpr size_t kTempRandom = 6;
constexpr time_t kForeignLeftoverAge = 60;  // another file's temporary may still be in flight

// The target of one of our temporaries ("" when the name is not one).
std::string TempTarget(const std::string& name) {
    size_t mark = sizeof kTempMark - 1;
    if (name.size() <= mark + kTempRandom) return std::string();
    size_t at = name.size() - kTempRandom - mark;
    if (name.compare(at, mark, kTempMark) != 0) return std::string();
    for (size_t i = name.size() - kTempRandom; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return std::string();
    return name.substr(0, at);
}

// Folders found holding no temporary, with their identity and times then. A folder whose
// entries have not changed since holds none still, and is not listed again: a run that saves
// each of 1,500 files listed their folder of 3,000 entries for every one. Any change to its
// entries (another process's temporary among them) moves its times, and it is listed again.
struct FolderStamp {
    dev_t dev = 0;
    ino_t ino = 0;
    timespec modified{}, changed{};
};
std::unordered_map<std::string, FolderStamp>& CleanFolders() {
    static auto* folders = new std::unordered_map<std::string, FolderStamp>;  // as long as the program
    return *folders;
}
bool SameStamp(const FolderStamp& a, const struct stat& st) {
    return a.dev == st.st_dev && a.ino == st.st_ino && a.modified.tv_sec == st.st_mtim.tv_sec &&
           a.modified.tv_nsec == st.st_mtim.tv_nsec && a.changed.tv_sec == st.st_ctim.tv_sec &&
           a.changed.tv_nsec == st.st_ctim.tv_nsec;
}
bool KnownClean(const std::string& dir) {
    auto found = CleanFolders().find(dir);
    struct stat st;
    return found != CleanFolders().end() && ::stat(dir.c_str(), &st) == 0 && SameStamp(found->second, st);
}
// The folder as it stands now holds no temporary.
void NoteClean(const std::string& dir) {
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0) {
        CleanFolders().erase(dir);
        return;
    }
    CleanFolders()[dir] = FolderStamp{st.st_dev, st.st_ino, st.st_mtim, st.st_ctim};
}

// Removes what killed safe writes left in dir: every temporary of the files in `targets`, and
// the others once they are old enough that no write can still be making them and their file is
// there. True when the folder holds no temporary afterwards.
bool RemoveLeftovers(const std::string& dir, std::initializer_list<std::string_view> targets) {
    if (KnownClean(dir)) return true;
    CleanFolders().erase(dir);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return false;
    time_t now = ::time(nullptr);
    bool left = false;  // a temporary stays
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        std::string of = TempTarget(name);
        if (of.empty()) continue;
        std::string path = dir + "/" + name;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            left = true;
            continue;
        }
        // Another file's temporary goes only when old and beside the file it was to replace.
        struct stat beside;
        bool ours = std::find(targets.begin(), targets.end(), of) != targets.end() ||
                    (now - st.st_mtime > kForeignLeftoverAge && ::lstat((dir + "/" + of).c_str(), &beside) == 0);
        // A writer holds its temporary locked until the rename: one that is locked belongs to a
        // write still running in another process (a killed one has lost its lock).
        int fd = ours ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW) : -1;
        const bool removed = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.c_str()) == 0;
        if (fd >= 0) ::close(fd);
        left |= !removed;
    }
    ::closedir(d);
    if (!left) NoteClean(dir);
    return !left;
}

void FlushFolder(const std::string& dir) {
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}
}  // namespace

bool KWWriteAllTo(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w == 0) errno = EIO;
        if (w <= 0) return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

void KWRemoveSafeWriteLeftovers(const std::string& folder) { (void)RemoveLeftovers(folder, {}); }
void KWRemoveSafeWriteLeftoversOf(const std::string& path) { (void)RemoveLeftovers(DirOf(path), {LeafOf(path)}); }
void KWFlushFolderOf(const std::string& path) { FlushFolder(DirOf(path)); }

OSErr KWErrnoToOSErr(int err) {
    switch (err) {
        case ENOENT: return fnfErr;
        case ENOTDIR: return dirNFErr;
        case EACCES:
        case EPERM: return permErr;
        case EROFS: return vLckdErr;
        case ENOSPC:
        case EFBIG: return dskFulErr;  // past the file-size limit (ulimit -f): as full a disk as any
        case EEXIST: return dupFNErr;
        case ENAMETOOLONG: return bdNamErr;
        case EMFILE:
        case ENFILE: return tmfoErr;
        case ENOTEMPTY: return fBsyErr;
        case ELOOP:
        case EISDIR:
        case ENXIO: return notAFileErr;  // a link that loops, a folder, a pipe: no file
        default: return ioErr;
    }
}

OSErr ADParseEntryTable(const uint8_t* buf, size_t bufLen, uint64_t fileSize, std::vector<ADEntryLoc>* out) {
    out->clear();
    if (bufLen < kADHeaderSize || fileSize < kADHeaderSize) return eofErr;
    if (GetU32BE(buf) != kADMagic || GetU32BE(buf + 4) != kADVersion) return mapReadErr;
    size_t count = size_t(buf[24]) << 8 | buf[25];
    if (kADHeaderSize + count * 12 > bufLen) return eofErr;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = buf + kADHeaderSize + i * 12;
        ADEntryLoc loc{GetU32BE(e), GetU32BE(e + 4), GetU32BE(e + 8)};
        if (uint64_t(loc.offset) + loc.length > fileSize) return eofErr;
        for (const ADEntryLoc& seen : *out)
            if (seen.id == loc.id) return mapReadErr;  // one entry per id, or readers disagree
        out->push_back(loc);
    }
    return noErr;
}

OSErr ADParse(const uint8_t* buf, size_t len, AppleDouble* out) {
    out->entries.clear();
    std::vector<ADEntryLoc> locs;
    if (OSErr err = ADParseEntryTable(buf, len, len, &locs)) return err;
    for (const ADEntryLoc& l : locs)
        out->entries.push_back({l.id, std::vector<uint8_t>(buf + l.offset, buf + l.offset + l.length)});
    return noErr;
}

std::vector<uint8_t> ADSerialise(const AppleDouble& ad) {
    std::vector<uint8_t> v;
    PutU32BE(v, kADMagic);
    PutU32BE(v, kADVersion);
    v.resize(v.size() + 16, 0);
    v.push_back(uint8_t(ad.entries.size() >> 8));
    v.push_back(uint8_t(ad.entries.size()));
    uint32_t offset = uint32_t(kADHeaderSize + ad.entries.size() * 12);
    for (const ADEntry& e : ad.entries) {
        PutU32BE(v, e.id);
        PutU32BE(v, offset);
        PutU32BE(v, uint32_t(e.bytes.size()));
        offset += uint32_t(e.bytes.size());
    }
    for (const ADEntry& e : ad.entries) v.insert(v.end(), e.bytes.begin(), e.bytes.end());
    return v;
}

const ADEntry* ADFind(const AppleDouble& ad, uint32_t id) {
    for (const ADEntry& e : ad.entries)
        if (e.id == id) return &e;
    return nullptr;
}

void ADSet(AppleDouble* ad, uint32_t id, std::vector<uint8_t> bytes) {
    for (ADEntry& e : ad->entries)
        if (e.id == id) {
            e.bytes = std::move(bytes);
            return;
        }
    ad->entries.push_back({id, std::move(bytes)});
}

void ADStampModified(AppleDouble* ad, int64_t unixNow) {
    const uint32_t now = uint32_t(int32_t(unixNow - kADEpochFromUnix));
    std::vector<uint8_t> dates(16, 0);
    if (const ADEntry* e = ADFind(*ad, kADFileDates); e && e->bytes.size() >= 16) {
        dates = e->bytes;
    } else {
        PutU32BE(dates.data(), now);
        PutU32BE(dates.data() + 8, 0x80000000u);  // never backed up
    }
    PutU32BE(dates.data() + 4, now);
    PutU32BE(dates.data() + 12, now);
    ADSet(ad, kADFileDates, std::move(dates));
}

void ADRemove(AppleDouble* ad, uint32_t id) {
    for (size_t i = 0; i < ad->entries.size(); ++i)
        if (ad->entries[i].id == id) {
            ad->entries.erase(ad->entries.begin() + long(i));
            return;
        }
}

std::string ADSidecarPath(const std::string& dataPath) {
    std::string out;
    ADSidecarPathInto(dataPath, &out);
    return out;
}

void ADSidecarPathInto(const std::string& dataPath, std::string* out) {
    const size_t slash = dataPath.rfind('/');
    const size_t leaf = slash == std::string::npos ? 0 : slash + 1;
    out->reserve(dataPath.size() + 2);
    out->assign(dataPath, 0, leaf);
    out->append("._");
    out->append(dataPath, leaf, std::string::npos);
}

int KWOpenRegularFile(const std::string& path, int flags, OSErr* err, struct stat* opened) {
    *err = noErr;
    // O_NONBLOCK: a FIFO would otherwise hold open() until a writer came. The type is checked
    // on the descriptor, so nothing can be swapped in between.
    const int openFlags = flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(path.c_str(), openFlags);
    if (fd < 0) {
        *err = errno == ENXIO || errno == EISDIR ? notAFileErr : KWErrnoToOSErr(errno);
        return -1;
    }
    struct stat own;
    struct stat& st = opened ? *opened : own;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *err = notAFileErr;
        ::close(fd);
        return -1;
    }
    // O_NONBLOCK stays: it changes nothing for a regular file's reads and writes, and clearing
    // it would cost a call on every open.
    return fd;
}

OSErr KWReadWholeFile(const std::string& path, std::vector<uint8_t>* out) {
    out->clear();
    OSErr err;
    struct stat st;
    int fd = KWOpenRegularFile(path, O_RDONLY, &err, &st);
    if (fd < 0) return err;
    out->resize(size_t(st.st_size));
    size_t got = 0;
    while (got < out->size()) {
        ssize_t r = ::read(fd, out->data() + got, out->size() - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += size_t(r);
    }
    ::close(fd);
    out->resize(got);
    return noErr;
}

OSErr ADReadSidecar(const std::string& dataPath, AppleDouble* ad) {
    ad->entries.clear();
    std::vector<uint8_t> bytes;
    if (OSErr err = KWReadWholeFile(ADSidecarPath(dataPath), &bytes)) return err;
    return ADParse(bytes.data(), bytes.size(), ad);
}

OSErr ADWriteSidecar(const std::string& dataPath, const AppleDouble& ad) {
    std::vector<uint8_t> bytes = ADSerialise(ad);
    return KWWriteFileSafely(ADSidecarPath(dataPath), bytes.data(), bytes.size());
}

OSErr ADReadEntryTableFd(int fd, std::vector<ADEntryLoc>* out) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return ioErr;
    uint8_t head[kADHeaderSize];
    if (::pread(fd, head, sizeof head, 0) != ssize_t(sizeof head)) return eofErr;
    size_t count = size_t(head[24]) << 8 | head[25];
    std::vector<uint8_t> table(kADHeaderSize + count * 12);
    if (::pread(fd, table.data(), table.size(), 0) != ssize_t(table.size())) return eofErr;
    return ADParseEntryTable(table.data(), table.size(), uint64_t(st.st_size), out);
}

void KWSetSafeWriteHook(void (*hook)(int)) { gSafeWriteHook = hook; }

namespace {
bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// A file of the scratch made for target: O_EXCL, locked, with like's permissions (a new file's
// where it has none) and the owner's write, which the put takes off again where like lacks it.
// *mode gets like's. -1 with errno set.
int CreatePart(std::string* path, bool random, const std::string& like, uint32_t* mode) {
    int fd;
    if (random) {
        std::vector<char> name(path->begin(), path->end());
        name.push_back('\0');
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0) path->assign(name.data());
    } else {
        fd = ::open(path->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    }
    if (fd < 0) return -1;
    ::flock(fd, LOCK_EX | LOCK_NB);
    struct stat old;
    *mode = ::stat(like.c_str(), &old) == 0 ? uint32_t(old.st_mode & 07777) : 0;
    if (*mode) ::fchmod(fd, mode_t(*mode | S_IWUSR));
    else if (random) ::fchmod(fd, 0644);  // mkostemp's are the owner's alone
    return fd;
}

// The scratch's data part, and its sidecar with `pair`, on the disk: the writeback of each is
// started before waiting on any, so they go out together. fd, when open, is the data part's.
[[nodiscard]] OSErr SyncParts(const std::string& path, int fd, bool pair) {
    std::vector<int> fds, opened;
    if (fd >= 0) fds.push_back(fd);
    std::string parts[2] = {fd >= 0 ? std::string() : path, pair ? ADSidecarPath(path) : std::string()};
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        int pfd = ::open(part.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (pfd < 0) continue;  // a file without a sidecar
        fds.push_back(pfd);
        opened.push_back(pfd);
    }
    for (int f : fds) ::sync_file_range(f, 0, 0, SYNC_FILE_RANGE_WRITE);
    int failed = 0;
    for (int f : fds)
        if (!failed && ::fsync(f) != 0) failed = errno;
    for (int f : opened) ::close(f);
    return failed ? KWErrnoToOSErr(failed) : OSErr(noErr);
}

// The renames of the put, the sidecar first: a kill between the two leaves the old data under
// the new resource part only for a file being replaced anyway, and of a new file only a
// sidecar of no file, which lists pass over.
[[nodiscard]] OSErr RenameOnly(const std::string& from, const std::string& to, bool pair, bool replace) {
    const std::string fromSide = pair ? ADSidecarPath(from) : std::string();
    const std::string toSide = pair ? ADSidecarPath(to) : std::string();
    if (pair) {
        if (Exists(fromSide)) {
            if (::rename(fromSide.c_str(), toSide.c_str()) != 0) return KWErrnoToOSErr(errno);
        } else {
            ::unlink(toSide.c_str());
        }
    }
    if (replace ? ::rename(from.c_str(), to.c_str()) != 0
                : ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        const int saved = errno;
        if (pair && !replace) ::rename(toSide.c_str(), fromSide.c_str());
        return KWErrnoToOSErr(saved);
    }
    return noErr;
}

void RemoveScratch(const KWScratch& s) {
    ::unlink(s.path.c_str());
    if (s.pair) ::unlink(ADSidecarPath(s.path).c_str());
}
}  // namespace

OSErr KWOpenScratch(const std::string& target, const std::string& leaf, bool pair, const std::vector<uint8_t>* sidecar,
                    KWScratch* s) {
    KW_ASSERT(s->fd < 0);  // Unmade: no scratch of an earlier open is left open in the record
    KWForgetResourceSnapshots();
    const std::string dir = DirOf(target), name = LeafOf(target);
    s->target = target;
    s->pair = pair;
    s->fd = -1;
    const bool random = leaf.empty();
    s->path = random ? target + kTempMark + std::string(kTempRandom, 'X') : dir + "/" + leaf;
    if (s->path == target) return paramErr;  // a scratch named as its file would take the file away
    // What killed replacements of target left: the temporaries of its parts, the named scratch
    // and the temporaries of its sidecar (written while the scratch was).
    const std::string side = "._" + name, scratchSide = "._" + leaf;
    if (random) {
        s->folderClean = RemoveLeftovers(dir, {name});
    } else {
        s->folderClean = RemoveLeftovers(dir, {name, side, leaf, scratchSide});
        KWScratch old;
        old.target = target;
        old.path = s->path;
        old.pair = true;
        RemoveScratch(old);
    }
    s->fd = CreatePart(&s->path, random, target, &s->mode);
    if (s->fd < 0) return KWErrnoToOSErr(errno);
    if (pair && sidecar) {
        std::string sidePath = ADSidecarPath(s->path);
        uint32_t sideMode = 0;
        int sfd = CreatePart(&sidePath, false, ADSidecarPath(target), &sideMode);
        const bool ok = sfd >= 0 && KWWriteAllTo(sfd, sidecar->data(), sidecar->size());
        const int saved = errno;
        if (sfd >= 0) ::close(sfd);
        if (!ok) {
            ::close(s->fd);
            s->fd = -1;
            RemoveScratch(*s);
            return KWErrnoToOSErr(saved);
        }
    }
    return noErr;
}

OSErr KWPutScratch(KWScratch* s, OSErr status) {
    KW_ASSERT(status != noErr || (!s->path.empty() && !s->target.empty()));  // Open or Written
    if (!status && gSafeWriteHook) gSafeWriteHook(1);
    // A target the owner may not write keeps that: the scratch had the write while it was made.
    if (!status && s->mode && !(s->mode & S_IWUSR) &&
        (s->fd >= 0 ? ::fchmod(s->fd, mode_t(s->mode)) : ::chmod(s->path.c_str(), mode_t(s->mode))) != 0)
        status = KWErrnoToOSErr(errno);
    // What takes the name is on the disk before it does: a power loss after the rename must not
    // find the name holding a file whose bytes never got there.
    if (!status && s->durable) status = SyncParts(s->path, s->fd, s->pair);
    if (!status && gSafeWriteHook) gSafeWriteHook(2);
    bool keep = false;  // the scratch's name holds what must stay
    if (!status && !s->exchange) {
        status = RenameOnly(s->path, s->target, s->pair, true);
    } else if (!status) {
        // The old pair comes to the scratch's name, and from there to the backup's. An exchange
        // stuck midway is finished from its journal; after a whole one the old pair is kept
        // where its move fails.
        status = KWExchangeJournalled(s->target, s->path, &keep);
        if (!status && !s->backup.empty()) {
            keep = true;  // already on the disk: only the renames to flush
            status = RenameOnly(s->path, s->backup, s->pair, true);
        }
    }
    // Held, and locked, until the rename: another copy's clean-up leaves it while it is written.
    if (s->fd >= 0) ::close(s->fd);
    s->fd = -1;
    if (status) {
        if (!keep) RemoveScratch(*s);
        return status;
    }
    if (s->exchange && s->backup.empty()) RemoveScratch(*s);
    if (gSafeWriteHook) gSafeWriteHook(3);
    if (s->durable) FlushFolder(DirOf(s->target));
    // The scratch is renamed away: a folder clean before is so again.
    if (s->folderClean && !s->exchange) NoteClean(DirOf(s->target));
    return noErr;
}

OSErr KWRenameParts(const std::string& from, const std::string& to, bool pair, bool replace) {
    if (!replace && Exists(to)) return dupFNErr;
    if (OSErr err = SyncParts(from, -1, pair)) return err;
    if (OSErr err = RenameOnly(from, to, pair, replace)) return err;
    FlushFolder(DirOf(to));  // the renames reach the disk before the caller goes on
    return noErr;
}

OSErr KWWriteFileSafely(const std::string& path, const uint8_t* bytes, size_t len, bool durable) {
    for (int attempt = 0;; ++attempt) {
        KWScratch s;
        s.durable = durable;
        if (OSErr err = KWOpenScratch(path, std::string(), false, nullptr, &s)) return err;
        OSErr err = KWWriteAllTo(s.fd, bytes, len) ? noErr : KWErrnoToOSErr(errno);
        err = KWPutScratch(&s, err);
        // Another copy's clean-up can take a temporary in the moment before it is locked; the
        // write then starts again on a new one.
        if (err == fnfErr && attempt < 3) continue;
        return err;
    }
}
