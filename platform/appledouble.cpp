// AppleDouble sidecars: big-endian header and entry table, entries copied whole; plus the
// one crash-safe file rewrite (temporary beside the file, fsync, rename, fsync folder).
#include "platform/appledouble.h"
#include "platform/resources.h"
#include "platform/bigendian.h"

#include <cctype>
#include <cerrno>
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
    v.push_back(uint8_t(x >> 24)); v.push_back(uint8_t(x >> 16));
    v.push_back(uint8_t(x >> 8)); v.push_back(uint8_t(x));
}

std::string DirOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

constexpr char kTempMark[] = ".tmp";   // the safe write's temporary: "<name>.tmp" and 6 of mkstemp's characters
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

// Removes what killed safe writes left in dir: every temporary of `target`, and the others once
// they are old enough that no write can still be making them and their file is there.
void RemoveLeftovers(const std::string& dir, const std::string& target) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    time_t now = ::time(nullptr);
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        std::string of = TempTarget(name);
        if (of.empty()) continue;
        std::string path = dir + "/" + name;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // Another file's temporary goes only when old and beside the file it was to replace.
        struct stat beside;
        bool ours = of == target ||
                    (now - st.st_mtime > kForeignLeftoverAge && ::lstat((dir + "/" + of).c_str(), &beside) == 0);
        if (!ours) continue;
        // A writer holds its temporary locked until the rename: one that is locked belongs to a
        // write still running in another process (a killed one has lost its lock).
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(d);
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

void KWRemoveSafeWriteLeftovers(const std::string& folder) { RemoveLeftovers(folder, std::string()); }
void KWRemoveSafeWriteLeftoversOf(const std::string& path) { RemoveLeftovers(DirOf(path), path.substr(path.rfind('/') + 1)); }
void KWFlushFolderOf(const std::string& path) { FlushFolder(DirOf(path)); }

OSErr KWErrnoToOSErr(int err) {
    switch (err) {
    case ENOENT: return fnfErr;
    case ENOTDIR: return dirNFErr;
    case EACCES: case EPERM: return permErr;
    case EROFS: return vLckdErr;
    case ENOSPC: return dskFulErr;
    case EEXIST: return dupFNErr;
    case ENAMETOOLONG: return bdNamErr;
    case EMFILE: case ENFILE: return tmfoErr;
    case ENOTEMPTY: return fBsyErr;
    case ELOOP: case EISDIR: case ENXIO: return notAFileErr;   // a link that loops, a folder, a pipe: no file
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

OSErr KWWriteFileSafely(const std::string& path, const uint8_t* bytes, size_t len) {
    KWForgetResourceSnapshots();
    std::string dir = DirOf(path);
    RemoveLeftovers(dir, path.substr(path.rfind('/') + 1));
    std::string tmpl = path + kTempMark + std::string(kTempRandom, 'X');
    // Another copy's clean-up can take a temporary in the moment before it is locked; the write
    // then starts again on a new one.
    for (int attempt = 0;; ++attempt) {
        std::vector<char> name(tmpl.begin(), tmpl.end());
        name.push_back('\0');
        int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) return KWErrnoToOSErr(errno);
        ::flock(fd, LOCK_EX | LOCK_NB);
        struct stat old;
        if (::stat(path.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
        else ::fchmod(fd, 0644);
        bool ok = KWWriteAllTo(fd, bytes, len);
        int savedErrno = errno;
        if (ok && gSafeWriteHook) gSafeWriteHook(1);
        if (ok && ::fsync(fd) != 0) { ok = false; savedErrno = errno; }
        if (ok && gSafeWriteHook) gSafeWriteHook(2);
        if (!ok || ::rename(name.data(), path.c_str()) != 0) {
            if (ok) savedErrno = errno;
            ::unlink(name.data());
            ::close(fd);
            if (ok && savedErrno == ENOENT && attempt < 3) continue;
            return KWErrnoToOSErr(savedErrno);
        }
        ::close(fd);
        break;
    }
    if (gSafeWriteHook) gSafeWriteHook(3);
    FlushFolder(dir);
    return noErr;
}
