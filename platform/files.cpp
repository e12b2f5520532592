// Data parts and catalogue info: open files are POSIX descriptors behind refNums; Finder
// info and dates live in the sidecar, which rename, delete and exchange carry along.
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/bigendian.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/appledouble.h"
#include "platform/exchange.h"
#include "platform/folderwatch.h"

namespace {
constexpr int32_t kHeadBytes = 64;
uint64_t gWrites = 1;  // writes through the platform so far

// Bytes a small read found at one place of a file and gWrites then: they answer a read inside
// them while no write went through the platform since, the watch vouching for the rest.
struct Stretch {
    int64_t at = 0;
    int32_t length = 0;  // 0: none
    uint64_t writes = 0;
    uint8_t bytes[kHeadBytes];
    bool Holds() const { return length > 0 && writes == gWrites; }
    bool Serves(int64_t offset, int32_t count) const {
        return Holds() && offset >= at && offset + count <= at + length;
    }
    void Take(int64_t offset, const void* from, int32_t count) {
        at = offset;
        length = count;
        writes = gWrites;
        std::memcpy(bytes, from, size_t(count));
    }
};

// The mark is kept here, not in the descriptor: reads and writes are pread/pwrite at it, so
// positioning costs no system call.
// The status taken at open answers the length and permission questions of whoever opens a
// file only to read it once; `serial` tells one open from every other.
// `watched` is the folder watch's moment at the open (0 where the watch is not trusted): the
// descriptor, and `opened`, are the name's while no later event touches it.
struct OpenFile {
    int fd;
    bool writable;
    int64_t mark;
    std::string path;
    struct stat opened;
    uint64_t serial;
    uint64_t watched = 0;
    bool keep = false;          // a regular file with one link, opened by a name that is no link
    bool readWrite = false;     // the descriptor is open read-write (whatever `writable` allows)
    bool writeRefused = false;  // a read-write open was refused, so fsCurPerm reads only
    // The file's first bytes as a read at 0 found them while kept opens of the name follow one
    // another (a chart's loads read the header first): they serve a read at 0 while no write
    // went through the platform since (gWrites), the watch vouching for the rest.
    std::vector<uint8_t> head;
    uint64_t headWrites = 0;
    size_t pathHash = 0;        // KWPathHash(path): most names compared are told apart by it
    Stretch tail;               // the last small read past the first bytes (a list entry's newest bars)
    struct KnownFile* known = nullptr;  // the name's status record the open found, while gKnownDrops holds
    uint64_t knownDrops = 0;
};
// Open files by refNum, records never moved while open (KWViewOpenedFile hands out their
// fields); a closed file's record serves the next open. RefNums stay below 30001.
std::vector<std::unique_ptr<OpenFile>> gOpen;
std::vector<std::unique_ptr<OpenFile>> gSpareRecords;
int16_t gNextRefNum = 1;
uint64_t gOpens = 0;

// Descriptors of closed data parts kept for the next open of the same name: a chart's loads
// open the same file over and over. Only a regular file with one link, opened by a name that
// is no link, in a watched folder: the watch then sees every change of the name, and reads
// through the descriptor see every write in place. The one opened longest ago is
// closed first (O(kept) to find). A change of the name closes the descriptor at the next open
// of any file.
// Nothing locks through these descriptors (holds take their own), so keeping them open
// changes no lock; they count against the open-file limit, and an open that meets it closes
// them all and tries again.
constexpr size_t kKeptFiles = 32;
std::vector<OpenFile> gKept;
uint64_t gKeptSwept = 0;  // KWWatchEvents() when the kept ones were last looked over

// The one read ahead kept: it serves the reads that follow until any write through the
// platform (gWrites counts them), the next read ahead, or its file's close.
struct Ahead {
    uint64_t serial = 0;  // of the open it belongs to; 0 when none is kept
    int64_t at = 0;
    int64_t length = 0;   // of the bytes it holds from `at`
    uint64_t writes = 0;
    std::vector<uint8_t> bytes;  // grown, never shrunk: one read ahead reuses the last one's
};
Ahead gAhead;


OpenFile* Find(int16_t refNum) {
    return refNum > 0 && size_t(refNum) < gOpen.size() ? gOpen[size_t(refNum)].get() : nullptr;
}


void EncodeFInfo(const FInfo& f, uint8_t* p) {
    PutU32BE(p, f.fdType);
    PutU32BE(p + 4, f.fdCreator);
    PutU16BE(p + 8, f.fdFlags);
    PutU16BE(p + 10, uint16_t(f.fdLocation.v));
    PutU16BE(p + 12, uint16_t(f.fdLocation.h));
    PutU16BE(p + 14, uint16_t(f.fdFldr));
}
void DecodeFInfo(const uint8_t* p, FInfo* f) {
    f->fdType = GetU32BE(p);
    f->fdCreator = GetU32BE(p + 4);
    f->fdFlags = GetU16BE(p + 8);
    f->fdLocation.v = int16_t(GetU16BE(p + 10));
    f->fdLocation.h = int16_t(GetU16BE(p + 12));
    f->fdFldr = int16_t(GetU16BE(p + 14));
}

std::vector<uint8_t> EncodeDates(uint32_t create, uint32_t modify, uint32_t backup) {
    std::vector<uint8_t> v(16);
    auto conv = [](uint32_t mac) { return uint32_t(int32_t(KWUnixFromMacSeconds(mac) - kADEpochFromUnix)); };
    PutU32BE(v.data(), conv(create));
    PutU32BE(v.data() + 4, conv(modify));
    PutU32BE(v.data() + 8, backup ? conv(backup) : 0x80000000u);  // "never backed up"
    PutU32BE(v.data() + 12, conv(modify));
    return v;
}
// The sidecar of a file just created: its type and creator, created and modified now.
AppleDouble CreatedSidecar(OSType creator, OSType fileType) {
    AppleDouble ad;
    std::vector<uint8_t> finfo(kADFinderInfoSize, 0);
    EncodeFInfo(FInfo{fileType, creator, 0, {0, 0}, 0}, finfo.data());
    const uint32_t now = KWMacNow();
    ADSet(&ad, kADFileDates, EncodeDates(now, now, 0));
    ADSet(&ad, kADFinderInfo, std::move(finfo));
    return ad;
}
uint32_t DecodeDate(const uint8_t* p) {
    uint32_t raw = GetU32BE(p);
    if (raw == 0x80000000u) return 0;
    return KWMacSecondsFromUnix(int64_t(int32_t(raw)) + kADEpochFromUnix);
}

OSErr ExistingPath(const FSSpec* spec, std::string* path, struct stat* st) {
    if (OSErr err = KWPathFromFSSpec(spec, path)) return err;
    if (::stat(path->c_str(), st) != 0) return KWErrnoToOSErr(errno);
    return noErr;
}

// ExistingPath for a rename or a delete, which act on a link that loops itself.
OSErr ExistingEntry(const FSSpec* spec, std::string* path, struct stat* st) {
    OSErr err = ExistingPath(spec, path, st);
    if (err == notAFileErr && ::lstat(path->c_str(), st) == 0 && S_ISLNK(st->st_mode)) return noErr;
    return err;
}

bool Exists(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

}  // namespace

size_t KWPathHash(std::string_view path) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ path.size();
    size_t at = 0;
    for (; at + 8 <= path.size(); at += 8) {
        uint64_t word;
        std::memcpy(&word, path.data() + at, 8);
        h = (h ^ word) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    uint64_t rest = 0;
    std::memcpy(&rest, path.data() + at, path.size() - at);
    h = (h ^ rest) * 0xC4CEB9FE1A85EC53ull;
    return size_t(h ^ (h >> 29));
}

int16_t KWNewFileRefNum() {
    if (gNextRefNum <= 0 || gNextRefNum > 30000) gNextRefNum = 1;
    return gNextRefNum++;
}

namespace {
// The record refNum names, a spare one (or a new one) where it has none yet.
OpenFile& RecordAt(int16_t refNum) {
    if (gOpen.size() <= size_t(refNum)) gOpen.resize(size_t(refNum) + 1);
    std::unique_ptr<OpenFile>& at = gOpen[size_t(refNum)];
    if (!at && !gSpareRecords.empty()) {
        at = std::move(gSpareRecords.back());
        gSpareRecords.pop_back();
    }
    if (!at) at = std::make_unique<OpenFile>();
    return *at;
}

// f as the open file refNum names.
void Place(int16_t refNum, OpenFile&& f) { RecordAt(refNum) = std::move(f); }

// In no order: the serial of an entry's open tells the least recently used.
void RemoveKept(size_t i) {
    if (i + 1 != gKept.size()) gKept[i] = std::move(gKept.back());
    gKept.pop_back();
}

void LeaveReads(const OpenFile& f);

// What the kept open read stays with the name's status.
void CloseKept(size_t i) {
    LeaveReads(gKept[i]);
    ::close(gKept[i].fd);
    RemoveKept(i);
}

// Closes the kept descriptors whose names had an event since: a file deleted or replaced
// behind the program's back gives its space back. O(kept), only after new events.
void SweepKept() {
    if (gKept.empty() || KWWatchEvents() == gKeptSwept) return;
    gKeptSwept = KWWatchEvents();
    for (size_t i = gKept.size(); i-- > 0;)
        if (!KWWatchUnchangedSince(gKept[i].path, gKept[i].watched)) CloseKept(i);
}

// A kept descriptor of path that still names it and allows what the open asks for, given a
// new refNum with a new serial and a fresh mark, as an open would give it. `now`: the
// watch's moment taken at the start of this open.
bool Reuse(const std::string& path, int8_t permission, uint64_t now, int16_t* refNum) {
    if (!now || gKept.empty()) return false;
    const size_t hash = KWPathHash(path);
    for (size_t i = 0; i < gKept.size(); ++i) {
        OpenFile& k = gKept[i];
        if (k.pathHash != hash || k.path != path) continue;
        if (!KWWatchUnchangedSince(path, k.watched)) {
            CloseKept(i);
            return false;
        }
        const bool fits = permission == fsRdPerm || k.readWrite || (permission == fsCurPerm && k.writeRefused);
        if (!fits) return false;   // a new open is made; its close takes this one's place
        k.writable = permission != fsRdPerm && k.readWrite;
        k.mark = 0;
        k.headWrites = gWrites;
        k.tail.writes = gWrites;
        k.serial = ++gOpens;
        k.watched = now;
        *refNum = KWNewFileRefNum();
        Place(*refNum, std::move(k));  // straight from its place among the kept
        RemoveKept(i);
        return true;
    }
    return false;
}

// The status of regular files with one link as their last open found them, with the watch's
// moment before it: while the name has no event since, an open of it finds the same file and
// needs no fstat. Past kKnownFiles names it starts again.
// With it, what the small reads of the last open that closed found at the start and near the
// end of the file (a list entry's header and newest bars), with that open's moment: they serve
// the next open's reads while the name has had no event since and no write went through the
// platform (a list read again takes no read of them).
struct KnownFile {
    struct stat st;
    uint64_t watched;
    uint64_t readWatched = 0;  // the moment of the open that read `head` and `tail`
    Stretch head, tail;
};
constexpr size_t kKnownFiles = 4096;
std::unordered_map<std::string, KnownFile, KWPathHasher> gKnown;
uint64_t gKnownDrops = 0;  // grows whenever records of gKnown go: a pointer to one taken before may dangle

// KWOpenNoLinkFirst, or with `follow` false KWOpenRegularFile refusing a link, and without
// its fstat where gKnown answers. `now`: the watch's moment at the start of this open. An open
// that finds the open-file limit reached closes the kept descriptors and tries again.
// *found: the name's record where it answered, for the bytes its last open read.
int OpenData(const std::string& path, int flags, bool follow, uint64_t now, OSErr* err, struct stat* st, bool* link,
             KnownFile** found) {
    *link = false;
    *found = nullptr;
    for (int attempt = 0;; ++attempt) {
        int fd;
        auto known = now ? gKnown.find(path) : gKnown.end();
        if (known != gKnown.end() && KWWatchUnchangedSince(path, known->second.watched)) {
            fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            *err = fd < 0 ? KWErrnoToOSErr(errno) : OSErr(noErr);
            if (fd >= 0) *st = known->second.st, *found = &known->second;
        } else {
            fd = follow ? KWOpenNoLinkFirst(path, flags, err, st, link)
                        : KWOpenRegularFile(path, flags | O_NOFOLLOW, err, st);
            if (fd >= 0 && now && !*link && st->st_nlink == 1) {
                if (gKnown.size() >= kKnownFiles) gKnown.clear(), ++gKnownDrops;
                KnownFile& k = gKnown[path];
                k = KnownFile{*st, now, 0, {}, {}};
                *found = &k;
            }
        }
        if (fd >= 0 || *err != tmfoErr || gKept.empty() || attempt > 0) return fd;
        while (!gKept.empty()) CloseKept(gKept.size() - 1);
    }
}

// A new open of path: its record takes path into the room the record's last path left, and
// finds its first bytes' room as the last open left it, holding what the name's last open read
// where that still holds.
void Opened(int16_t* refNum, OpenFile f, const std::string& path, KnownFile* known) {
    *refNum = KWNewFileRefNum();
    OpenFile* at = &RecordAt(*refNum);
    std::string room = std::move(at->path);
    std::vector<uint8_t> headRoom = std::move(at->head);
    *at = std::move(f);
    room.assign(path);
    headRoom.clear();
    at->path = std::move(room);
    at->head = std::move(headRoom);
    at->pathHash = KWPathHash(at->path);
    at->known = known;
    at->knownDrops = gKnownDrops;
    // A name with a record is a regular file with one link opened while the watch is trusted.
    if (known && known->readWatched && KWWatchUnchangedSince(at->path, known->readWatched)) {
        if (known->head.Holds()) {
            at->head.assign(known->head.bytes, known->head.bytes + known->head.length);
            at->headWrites = gWrites;
        }
        if (known->tail.Holds()) at->tail = known->tail;
    }
}

// What a closing kept open's small reads found, left with its name's status for the next open.
void LeaveReads(const OpenFile& f) {
    const bool head = !f.head.empty() && f.headWrites == gWrites;
    const bool tail = f.tail.Holds();
    if (!(head || tail) || !f.known || f.knownDrops != gKnownDrops) return;
    KnownFile& k = *f.known;
    const struct stat& a = k.st;
    const struct stat& b = f.opened;
    if (a.st_dev != b.st_dev || a.st_ino != b.st_ino || a.st_size != b.st_size ||
        a.st_mtim.tv_sec != b.st_mtim.tv_sec || a.st_mtim.tv_nsec != b.st_mtim.tv_nsec)
        return;
    k.readWatched = f.watched;
    k.head.length = 0;
    if (head) k.head.Take(0, f.head.data(), int32_t(f.head.size()));
    if (tail) k.tail = f.tail;
    else k.tail.length = 0;
}

// The paths of the opens under way: an open's path is built where the last one was.
std::string gDataPath, gEntryPath;
}  // namespace

bool KWOpenedFileIs(int16_t refNum, const FSSpec* spec) {
    static std::string named;
    OpenFile* f = Find(refNum);
    return f && KWPathFromFSSpec(spec, &named) == noErr && named == f->path;
}

// One open call where it can be: read-write first when writing is wanted, read-only where
// the current permission allows falling back to it. A descriptor kept from an earlier open
// of the same name serves where the folder watch says the name is unchanged.
OSErr FSpOpenDF(const FSSpec* spec, int8_t permission, int16_t* refNum) {
    *refNum = 0;
    std::string& path = gDataPath;
    if (OSErr err = KWPathFromFSSpec(spec, &path)) return err;
    KWFinishExchangeBeside(path);   // a data part is opened only beside its own sidecar; takes the folder's events
    const uint64_t now = KWWatchLast(path);
    SweepKept();
    if (Reuse(path, permission, now, refNum)) return noErr;
    OSErr err = noErr;
    int fd = -1;
    bool writable = false, refused = false, link = false;
    struct stat st;
    KnownFile* known = nullptr;
    if (permission != fsRdPerm) {
        fd = OpenData(path, O_RDWR, true, now, &err, &st, &link, &known);
        writable = fd >= 0;
        if (fd < 0 && !(permission == fsCurPerm && (err == permErr || err == vLckdErr))) return err;
        refused = fd < 0;
    }
    if (fd < 0) fd = OpenData(path, O_RDONLY, true, now, &err, &st, &link, &known);
    if (fd < 0) return err;
    Opened(refNum, OpenFile{fd, writable, 0, {}, st, ++gOpens, now, !link && st.st_nlink == 1, writable, refused, {}, 0, 0, {}},
           path, known);
    return noErr;
}

namespace {
std::string gRunFolder;  // the folder of KWBeginFolderRun while its run lasts, else ""

std::string_view FolderPart(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string_view(".") : std::string_view(path).substr(0, slash == 0 ? 1 : slash);
}
}  // namespace

void KWBeginFolderRun(int32_t dirID) {
    gRunFolder.clear();
    std::string folder;
    if (KWPathFromFolderID(dirID, &folder) != noErr) return;
    KWFinishExchangeBeside(folder + "/");
    gRunFolder = folder;
}

void KWEndFolderRun() { gRunFolder.clear(); }

OSErr KWOpenEntryDF(const FSSpec* spec, int16_t* refNum) {
    *refNum = 0;
    std::string& path = gEntryPath;
    if (OSErr err = KWPathFromFSSpec(spec, &path)) return err;
    const std::string_view folder = FolderPart(path);
    if (path.compare(folder.size() + (folder == "/" ? 0 : 1), 2, "._") == 0) return fnfErr;  // a sidecar
    const uint64_t now = gRunFolder.empty() || folder != gRunFolder ? (KWFinishExchangeBeside(path), KWWatchLast(path))
                                                                    : KWWatchNow(path);
    SweepKept();
    if (Reuse(path, fsRdPerm, now, refNum)) return noErr;
    // A name that is no link opens at once; a link, or any failure, takes the full check.
    OSErr err;
    struct stat st;
    bool link;
    KnownFile* known;
    int fd = OpenData(path, O_RDONLY, false, now, &err, &st, &link, &known);
    if (fd < 0) {
        if (OSErr bad = KWCheckEntryPath(path)) return bad;
        return FSpOpenDF(spec, fsRdPerm, refNum);
    }
    Opened(refNum, OpenFile{fd, false, 0, {}, st, ++gOpens, now, st.st_nlink == 1, false, false, {}, 0, 0, {}}, path, known);
    return noErr;
}

int KWOpenNoLinkFirst(const std::string& path, int flags, OSErr* err, struct stat* st, bool* link) {
    *link = false;
    int fd = KWOpenRegularFile(path, flags | O_NOFOLLOW, err, st);
    if (fd < 0 && errno == ELOOP) {  // a link, which O_NOFOLLOW refuses: followed now
        *link = true;
        fd = KWOpenRegularFile(path, flags, err, st);
    }
    return fd;
}

void KWDropKeptFiles(const std::string& path) {
    if (path.empty()) gKnown.clear();
    else gKnown.erase(path);
    ++gKnownDrops;
    for (size_t i = gKept.size(); i-- > 0;)
        if (path.empty() || gKept[i].path == path) CloseKept(i);
}

OSErr KWOpenedLength(int16_t refNum, int32_t* length) {
    OpenFile* f = Find(refNum);
    *length = 0;
    if (!f) return rfNumErr;
    *length = int32_t(std::min<int64_t>(f->opened.st_size, INT32_MAX));
    return noErr;
}

bool KWViewOpenedFile(int16_t refNum, KWOpenedView* view) {
    OpenFile* f = Find(refNum);
    if (!f) return false;
    *view = KWOpenedView{&f->path, &f->opened, f->serial, f->watched};
    return true;
}

const uint8_t* KWReadAhead(int16_t refNum, int64_t offset, int32_t length, int32_t* got, OSErr* err) {
    *got = 0;
    OpenFile* f = Find(refNum);
    if (!f) { *err = rfNumErr; return nullptr; }
    if (length < 0) { *err = paramErr; return nullptr; }
    if (gAhead.bytes.size() < size_t(length)) gAhead.bytes.resize(size_t(length));
    int32_t count = length;
    *err = KWReadAt(refNum, offset, &count, gAhead.bytes.data());
    gAhead.serial = f->serial;
    gAhead.at = offset;
    gAhead.length = count;
    gAhead.writes = gWrites;
    *got = count;
    return gAhead.bytes.data();
}

const uint8_t* KWAheadBytes(int16_t refNum, int64_t offset, int32_t length) {
    OpenFile* f = Find(refNum);
    if (!f || f->serial != gAhead.serial || gAhead.writes != gWrites || length < 0 || offset < gAhead.at ||
        offset + length > gAhead.at + gAhead.length)
        return nullptr;
    f->mark = offset + length;  // as the read it stands for would have left it
    return gAhead.bytes.data() + (offset - gAhead.at);
}

OSErr FSRead(int16_t refNum, int32_t* count, void* buffer) {
    OpenFile* f = Find(refNum);
    if (!f) return rfNumErr;
    if (*count < 0) return paramErr;
    return KWReadAt(refNum, f->mark, count, buffer);
}

OSErr KWReadAt(int16_t refNum, int64_t offset, int32_t* count, void* buffer) {
    OpenFile* f = Find(refNum);
    if (!f) return rfNumErr;
    if (*count < 0) return paramErr;
    if (offset < 0) return posErr;
    if (offset == 0 && *count > 0 && size_t(*count) <= f->head.size() && f->headWrites == gWrites) {
        std::memcpy(buffer, f->head.data(), size_t(*count));
        f->mark = *count;
        return noErr;
    }
    if (*count > 0 && f->tail.Serves(offset, *count)) {
        std::memcpy(buffer, f->tail.bytes + (offset - f->tail.at), size_t(*count));
        f->mark = offset + *count;
        return noErr;
    }
    int32_t want = *count, got = 0;
    while (got < want) {
        ssize_t r = ::pread(f->fd, static_cast<uint8_t*>(buffer) + got, size_t(want - got), off_t(offset + got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) { *count = got; f->mark = offset + got; return ioErr; }
        if (r == 0) break;
        got += int32_t(r);
    }
    *count = got;
    f->mark = offset + got;
    if (got == want && want > 0 && want <= kHeadBytes && f->keep && f->watched) {
        if (offset == 0) {
            f->head.assign(static_cast<const uint8_t*>(buffer), static_cast<const uint8_t*>(buffer) + got);
            f->headWrites = gWrites;
        } else {
            f->tail.Take(offset, buffer, got);
        }
    }
    if (got < want) {
        // Short: the mark stops at the end, as a positioning past it would have left it.
        struct stat st;
        if (got == 0 && ::fstat(f->fd, &st) == 0 && f->mark > st.st_size) f->mark = st.st_size;
        return eofErr;
    }
    return noErr;
}

OSErr FSWrite(int16_t refNum, int32_t* count, const void* buffer) {
    KWForgetResourceSnapshots();
    ++gWrites;
    OpenFile* f = Find(refNum);
    if (!f) return rfNumErr;
    if (!f->writable) return wrPermErr;
    if (*count < 0) return paramErr;
    int32_t want = *count, done = 0;
    while (done < want) {
        ssize_t w = ::pwrite(f->fd, static_cast<const uint8_t*>(buffer) + done, size_t(want - done), off_t(f->mark + done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) { *count = done; f->mark += done; return KWErrnoToOSErr(errno); }
        done += int32_t(w);
    }
    *count = done;
    f->mark += done;
    return noErr;
}

OSErr KWWriteWhole(int16_t refNum, int32_t offset, int32_t count, const void* buffer, bool durable) {
    constexpr int64_t kPage = 4096;   // every page size the system uses is a multiple of it
    OpenFile* f = Find(refNum);
    if (!f) return rfNumErr;
    if (!f->writable) return wrPermErr;
    if (offset < 0 || count < 0) return paramErr;
    if (count == 0) return noErr;
    if (!durable && offset / kPage == (int64_t(offset) + count - 1) / kPage) {
        f->mark = offset;
        return FSWrite(refNum, &count, buffer);
    }
    KWForgetResourceSnapshots();
    ++gWrites;
    OSErr err = KWWriteJournalled(f->fd, f->path, offset, static_cast<const uint8_t*>(buffer), size_t(count), durable);
    if (!err) f->mark = int64_t(offset) + count;
    return err;
}

void KWNoteWriteOutside() {
    KWForgetResourceSnapshots();
    ++gWrites;
}

OSErr SetFPos(int16_t refNum, int16_t posMode, int32_t posOffset) {
    OpenFile* f = Find(refNum);
    if (!f) return rfNumErr;
    int64_t cur = f->mark;
    if (posMode < fsAtMark || posMode > fsFromMark) return paramErr;
    struct stat st;
    if (::fstat(f->fd, &st) != 0) return ioErr;
    int64_t end = st.st_size, target;
    switch (posMode) {
    case fsAtMark: target = cur; break;
    case fsFromStart: target = posOffset; break;
    case fsFromLEOF: target = end + posOffset; break;
    default: target = cur + posOffset; break;
    }
    if (target < 0) return posErr;
    if (target > end) { f->mark = end; return eofErr; }
    f->mark = target;
    return noErr;
}

OSErr GetFPos(int16_t refNum, int32_t* filePos) {
    OpenFile* f = Find(refNum);
    if (!f) return rfNumErr;
    *filePos = int32_t(f->mark);
    return noErr;
}

OSErr GetEOF(int16_t refNum, int32_t* logEOF) {
    OpenFile* f = Find(refNum);
    if (!f) return rfNumErr;
    struct stat st;
    if (::fstat(f->fd, &st) != 0) return ioErr;
    *logEOF = int32_t(st.st_size);
    return noErr;
}

OSErr SetEOF(int16_t refNum, int32_t logEOF) {
    KWForgetResourceSnapshots();
    ++gWrites;
    OpenFile* f = Find(refNum);
    if (!f) return rfNumErr;
    if (!f->writable) return wrPermErr;
    if (logEOF < 0) return paramErr;
    KWDropKeptFiles(f->path);   // their status no longer holds
    if (::ftruncate(f->fd, logEOF) != 0) return KWErrnoToOSErr(errno);
    if (f->mark > logEOF) f->mark = logEOF;
    return noErr;
}

OSErr FSFlushFile(int16_t refNum) {
    OpenFile* f = Find(refNum);
    if (!f) return rfNumErr;
    return ::fsync(f->fd) == 0 ? noErr : ioErr;
}

// A data part whose name the watch follows keeps its descriptor for the next open of the name
// (see gKept); any other closes.
OSErr FSClose(int16_t refNum) {
    OpenFile* open = Find(refNum);
    if (!open) return rfNumErr;
    OpenFile& f = *open;
    if (gAhead.serial == f.serial) gAhead.serial = 0;
    int rc = 0;
    if (f.keep && KWWatchUnchangedSince(f.path, f.watched)) {
        for (size_t i = gKept.size(); i-- > 0;)   // one kept per name: the newest
            if (gKept[i].pathHash == f.pathHash && gKept[i].path == f.path) CloseKept(i);
        if (gKept.size() >= kKeptFiles) {
            size_t oldest = 0;
            for (size_t i = 1; i < gKept.size(); ++i)
                if (gKept[i].serial < gKept[oldest].serial) oldest = i;
            CloseKept(oldest);
        }
        gKept.push_back(std::move(f));
    } else {
        rc = ::close(f.fd);  // what it read cannot serve: the name changed, or is not followed
    }
    gSpareRecords.push_back(std::move(gOpen[size_t(refNum)]));
    return rc == 0 ? noErr : ioErr;
}

Boolean KWIsDataRefNumWritable(int16_t refNum) {
    OpenFile* f = Find(refNum);
    return f && f->writable;
}

OSErr FSpCreate(const FSSpec* spec, OSType creator, OSType fileType, int16_t scriptTag) {
    KWForgetResourceSnapshots();
    (void)scriptTag;
    if (OSErr err = KWCheckName(spec->name, kKWMaxCreatedName)) return err;
    std::string path;
    if (OSErr err = KWPathFromFSSpec(spec, &path)) return err;
    if (Exists(path)) return dupFNErr;
    // The sidecar first: a kill before the data part leaves a sidecar of no file, which lists
    // pass over and the next create replaces, never a data part without its type.
    if (OSErr err = ADWriteSidecar(path, CreatedSidecar(creator, fileType))) return err;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int saved = errno;
        if (saved != EEXIST) ::unlink(ADSidecarPath(path).c_str());
        return KWErrnoToOSErr(saved);
    }
    ::close(fd);
    KWFlushFolderOf(path);
    return noErr;
}

OSErr FSpDirCreate(const FSSpec* spec, int16_t scriptTag, int32_t* createdDirID) {
    (void)scriptTag;
    if (OSErr err = KWCheckName(spec->name, kKWMaxCreatedName)) return err;
    std::string path;
    if (OSErr err = KWPathFromFSSpec(spec, &path)) return err;
    if (::mkdir(path.c_str(), 0755) != 0) return KWErrnoToOSErr(errno);
    if (createdDirID) *createdDirID = KWFolderIDFromPath(path);
    return noErr;
}

OSErr FSpDelete(const FSSpec* spec) {
    KWForgetResourceSnapshots();
    std::string path;
    struct stat st;
    if (OSErr err = ExistingEntry(spec, &path, &st)) return err;
    KWFinishExchangeBeside(path);   // a half-exchanged file's other half may be this one
    KWDropKeptFiles(path);
    if (S_ISDIR(st.st_mode)) {
        if (::rmdir(path.c_str()) != 0) return errno == ENOTEMPTY || errno == EEXIST ? OSErr(fBsyErr) : KWErrnoToOSErr(errno);
        return noErr;
    }
    if (!(st.st_mode & S_IWUSR)) return fLckdErr;
    if (::unlink(path.c_str()) != 0) return KWErrnoToOSErr(errno);
    ::unlink(ADSidecarPath(path).c_str());
    return noErr;
}

OSErr FSpRename(const FSSpec* spec, ConstStr255Param newName) {
    KWForgetResourceSnapshots();
    if (OSErr err = KWCheckName(newName, kKWMaxCreatedName)) return err;
    std::string from, to;
    struct stat st;
    if (OSErr err = ExistingEntry(spec, &from, &st)) return err;
    KWFinishExchangeBeside(from);
    FSSpec target = *spec;
    std::memcpy(target.name, newName, size_t(newName[0]) + 1);
    if (OSErr err = KWPathFromFSSpec(&target, &to)) return err;
    if (Exists(to)) return dupFNErr;
    KWDropKeptFiles(from);
    if (::rename(from.c_str(), to.c_str()) != 0) return KWErrnoToOSErr(errno);
    if (S_ISDIR(st.st_mode)) {
        KWNoteFolderRenamed(from, to);
    } else if (Exists(ADSidecarPath(from))) {
        ::rename(ADSidecarPath(from).c_str(), ADSidecarPath(to).c_str());
    }
    return noErr;
}

namespace {
// KWRenameOver, or with replace false the move of a new file to a name it may not take.
OSErr RenamePair(const FSSpec* from, const FSSpec* to, bool replace) {
    KWForgetResourceSnapshots();
    std::string a, b;
    struct stat st;
    if (OSErr err = ExistingPath(from, &a, &st)) return err;
    if (OSErr err = KWPathFromFSSpec(to, &b)) return err;
    if (S_ISDIR(st.st_mode)) return paramErr;
    KWFinishExchangeBeside(a);
    KWDropKeptFiles(a);
    KWDropKeptFiles(b);
    return KWRenameParts(a, b, true, replace);
}
}  // namespace

OSErr KWRenameOver(const FSSpec* from, const FSSpec* to) { return RenamePair(from, to, true); }
OSErr KWRenameIn(const FSSpec* from, const FSSpec* to) { return RenamePair(from, to, false); }

OSErr KWMakeScratchBeside(const FSSpec* target, ConstStr255Param name, OSType creator, OSType fileType,
                          FSSpec* scratch) {
    std::string path, temp;
    OSErr err = FSMakeFSSpec(target->vRefNum, target->parID, name, scratch);
    if (err != noErr && err != fnfErr) return err;
    if ((err = KWCheckName(name, kKWMaxCreatedName))) return err;
    if ((err = KWPathFromFSSpec(scratch, &temp)) || (err = KWPathFromFSSpec(target, &path))) return err;
    KWFinishExchangeBeside(path);
    KWDropKeptFiles(temp);   // one a killed run left goes with the scratch's making
    const std::vector<uint8_t> sidecar = ADSerialise(CreatedSidecar(creator, fileType));
    KWScratch made;
    if ((err = KWOpenScratch(path, temp.substr(temp.rfind('/') + 1), true, &sidecar, &made))) return err;
    ::close(made.fd);   // the caller writes it through the platform, and puts it in place
    return noErr;
}

OSErr KWBeginReplace(const FSSpec* target, OSType creator, OSType fileType, KWReplacement* file) {
    file->target = *target;
    file->refNum = 0;
    std::string path;
    file->replacing = KWPathFromFSSpec(target, &path) == noErr && Exists(path);
    Str255 name;   // at most 31 bytes, as every name the program creates
    const int n = std::min<int>(target->name[0], kKWMaxCreatedName - 5);
    name[0] = uint8_t(n + 5);
    name[1] = '#';
    std::memcpy(name + 2, target->name + 1, size_t(n));
    std::memcpy(name + 2 + n, ".tmp", 4);
    OSErr err = KWMakeScratchBeside(target, name, creator, fileType, &file->temp);
    if (err) return err;
    if ((err = FSpOpenDF(&file->temp, fsRdWrPerm, &file->refNum))) {
        FSpDelete(&file->temp);
        file->refNum = 0;
    }
    return err;
}

OSErr KWEndReplace(KWReplacement* file, OSErr status) {
    KWScratch scratch;
    scratch.pair = true;
    if (file->refNum) {
        // The put flushes the data part through a descriptor of the one the bytes were written
        // through, so a write-back error of theirs is seen, and flushes it once.
        if (OpenFile* f = Find(file->refNum); f && !status) {
            scratch.fd = ::fcntl(f->fd, F_DUPFD_CLOEXEC, 0);
            if (scratch.fd < 0) status = KWErrnoToOSErr(errno);
        }
        const OSErr closed = FSClose(file->refNum);
        if (!status) status = closed;
        file->refNum = 0;
    }
    OSErr err = KWPathFromFSSpec(&file->temp, &scratch.path);
    if (!err) err = KWPathFromFSSpec(&file->target, &scratch.target);
    if (err) {
        if (scratch.fd >= 0) ::close(scratch.fd);
        return status ? status : err;
    }
    struct stat st;
    if (::stat(scratch.target.c_str(), &st) == 0) scratch.mode = uint32_t(st.st_mode & 07777);
    KWForgetResourceSnapshots();
    KWFinishExchangeBeside(scratch.path);
    KWDropKeptFiles(scratch.path);
    KWDropKeptFiles(scratch.target);
    return KWPutScratch(&scratch, status);
}

void KWStartWriteBack(int16_t refNum) {
    constexpr int64_t kPage = 4096;
    OpenFile* f = Find(refNum);
    if (!f || !f->writable) return;
    // Whole pages only: the one the next write goes on with would be written twice. Pages
    // already on their way or clean are passed over, so each call starts only the new ones.
    const int64_t whole = f->mark / kPage * kPage;
    if (whole > 0) ::sync_file_range(f->fd, 0, off_t(whole), SYNC_FILE_RANGE_WRITE);
}

OSErr FSpExchangeFiles(const FSSpec* a, const FSSpec* b) {
    KWForgetResourceSnapshots();
    std::string pa, pb;
    struct stat sa, sb;
    if (OSErr err = ExistingPath(a, &pa, &sa)) return err;
    if (OSErr err = ExistingPath(b, &pb, &sb)) return err;
    if (S_ISDIR(sa.st_mode) || S_ISDIR(sb.st_mode)) return paramErr;
    KWEndFolderRun();  // the run's one look for an unfinished exchange no longer holds
    KWDropKeptFiles(pa);
    KWDropKeptFiles(pb);
    // A kill between the data parts and the sidecars would leave each file with the
    // other's resources; the journal lets the next touch of the folder finish the step.
    return KWExchangeJournalled(pa, pb);
}

OSErr KWPutCopyInPlace(const FSSpec* target, const FSSpec* copy, const FSSpec* backup) {
    KWForgetResourceSnapshots();
    KWScratch scratch;
    scratch.pair = true;
    scratch.exchange = true;
    if (OSErr err = KWPathFromFSSpec(copy, &scratch.path)) return err;
    struct stat sa, sb;
    OSErr err = ExistingPath(target, &scratch.target, &sa);
    if (!err) err = ExistingPath(copy, &scratch.path, &sb);
    if (!err && backup) err = KWPathFromFSSpec(backup, &scratch.backup);
    if (!err && (S_ISDIR(sa.st_mode) || S_ISDIR(sb.st_mode))) err = paramErr;
    KWEndFolderRun();  // the run's one look for an unfinished exchange no longer holds
    for (const std::string* p : {&scratch.target, &scratch.path, &scratch.backup})
        if (!p->empty()) KWDropKeptFiles(*p);
    if (!err) scratch.mode = uint32_t(sa.st_mode & 07777);   // the file keeps its permissions
    return KWPutScratch(&scratch, err);
}

OSErr FSpGetCatInfo(const FSSpec* spec, KWCatInfo* info) {
    std::memset(info, 0, sizeof *info);
    std::string path;
    struct stat st;
    if (OSErr err = ExistingPath(spec, &path, &st)) return err;
    info->isFolder = S_ISDIR(st.st_mode);
    info->parID = spec->parID;
    if (info->isFolder) {
        info->dirID = KWFolderIDFromPath(path);
        return KWGetFolderInfo(spec->vRefNum, info->dirID, nullptr, nullptr, &info->createDate);
    }
    info->locked = !(st.st_mode & S_IWUSR);
    info->dataLength = int32_t(st.st_size);
    info->createDate = info->modifyDate = KWMacSecondsFromUnix(st.st_mtime);
    AppleDouble ad;
    OSErr err = ADReadSidecar(path, &ad);
    if (err == fnfErr) return noErr;
    if (err) return err;
    if (const ADEntry* e = ADFind(ad, kADFinderInfo); e && e->bytes.size() >= 16) {
        DecodeFInfo(e->bytes.data(), &info->finderInfo);
        if (e->bytes.size() >= 32) std::memcpy(info->extFinderInfo, e->bytes.data() + 16, 16);
    }
    if (const ADEntry* e = ADFind(ad, kADFileDates); e && e->bytes.size() >= 16) {
        info->createDate = DecodeDate(e->bytes.data());
        info->modifyDate = DecodeDate(e->bytes.data() + 4);
        info->backupDate = DecodeDate(e->bytes.data() + 8);
    }
    if (const ADEntry* e = ADFind(ad, kADResourceFork)) info->rsrcLength = int32_t(e->bytes.size());
    return noErr;
}

OSErr FSpSetCatInfo(const FSSpec* spec, const KWCatInfo* info) {
    KWForgetResourceSnapshots();
    std::string path;
    struct stat st;
    if (OSErr err = ExistingPath(spec, &path, &st)) return err;
    if (S_ISDIR(st.st_mode)) return paramErr;
    AppleDouble ad;
    OSErr err = ADReadSidecar(path, &ad);
    if (err && err != fnfErr) return err;
    std::vector<uint8_t> finfo(kADFinderInfoSize, 0);
    EncodeFInfo(info->finderInfo, finfo.data());
    std::memcpy(finfo.data() + 16, info->extFinderInfo, 16);
    ADSet(&ad, kADFinderInfo, std::move(finfo));
    ADSet(&ad, kADFileDates, EncodeDates(info->createDate, info->modifyDate, info->backupDate));
    return ADWriteSidecar(path, ad);
}

OSErr FSpGetFInfo(const FSSpec* spec, FInfo* out) {
    KWCatInfo info;
    if (OSErr err = FSpGetCatInfo(spec, &info)) return err;
    if (info.isFolder) return fnfErr;
    *out = info.finderInfo;
    return noErr;
}

OSErr FSpSetFInfo(const FSSpec* spec, const FInfo* in) {
    KWForgetResourceSnapshots();
    std::string path;
    struct stat st;
    if (OSErr err = ExistingPath(spec, &path, &st)) return err;
    if (S_ISDIR(st.st_mode)) return fnfErr;
    AppleDouble ad;
    OSErr err = ADReadSidecar(path, &ad);
    if (err && err != fnfErr) return err;
    std::vector<uint8_t> finfo(kADFinderInfoSize, 0);
    if (const ADEntry* e = ADFind(ad, kADFinderInfo))
        std::memcpy(finfo.data(), e->bytes.data(), std::min(e->bytes.size(), finfo.size()));
    EncodeFInfo(*in, finfo.data());
    ADSet(&ad, kADFinderInfo, std::move(finfo));
    return ADWriteSidecar(path, ad);
}

static OSErr SetLock(const FSSpec* spec, bool lock) {
    KWForgetResourceSnapshots();
    std::string path;
    struct stat st;
    if (OSErr err = ExistingPath(spec, &path, &st)) return err;
    mode_t mode = lock ? (st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (st.st_mode | S_IWUSR);
    return ::chmod(path.c_str(), mode & 07777) == 0 ? OSErr(noErr) : KWErrnoToOSErr(errno);
}
OSErr FSpSetFLock(const FSSpec* spec) { return SetLock(spec, true); }
OSErr FSpRstFLock(const FSSpec* spec) { return SetLock(spec, false); }

OSErr KWReadResourcePart(const FSSpec* spec, std::vector<uint8_t>* bytes) {
    bytes->clear();
    std::string path;
    struct stat st;
    if (OSErr err = ExistingPath(spec, &path, &st)) return err;
    KWFinishExchangeBeside(path);
    AppleDouble ad;
    OSErr err = ADReadSidecar(path, &ad);
    if (err == fnfErr) return noErr;
    if (err) return err;
    if (const ADEntry* e = ADFind(ad, kADResourceFork)) *bytes = e->bytes;
    return noErr;
}

OSErr KWWriteResourcePart(const FSSpec* spec, const std::vector<uint8_t>& bytes) {
    KWForgetResourceSnapshots();
    std::string path;
    struct stat st;
    if (OSErr err = ExistingPath(spec, &path, &st)) return err;
    AppleDouble ad;
    OSErr err = ADReadSidecar(path, &ad);
    if (err && err != fnfErr) return err;
    ADSet(&ad, kADResourceFork, bytes);
    return ADWriteSidecar(path, ad);
}

OSErr KWCheckEntryPath(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    if (leaf.empty() || leaf.find("._") == 0) return fnfErr;  // a sidecar is never an entry
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return KWErrnoToOSErr(errno);
    if (S_ISREG(st.st_mode)) return noErr;
    if (!S_ISLNK(st.st_mode)) return S_ISDIR(st.st_mode) ? fnfErr : notAFileErr;
    // A link is taken only when it ends at a regular file of the same folder.
    char target[PATH_MAX], home[PATH_MAX];
    if (!::realpath(path.c_str(), target) || !::realpath(folder.c_str(), home)) return fnfErr;
    std::string t(target), h(home);
    size_t cut = t.rfind('/');
    if (t.substr(0, cut == 0 ? 1 : cut) != h || t.compare(cut + 1, 2, "._") == 0) return notAFileErr;
    if (::stat(target, &st) != 0 || !S_ISREG(st.st_mode)) return notAFileErr;
    return noErr;
}

OSErr KWCheckEntryFile(const FSSpec* spec) {
    std::string path;
    if (OSErr err = KWPathFromFSSpec(spec, &path)) return err;
    return KWCheckEntryPath(path);
}

void KWRemoveLeftoversIn(int32_t dirID) {
    std::string path;
    if (KWPathFromFolderID(dirID, &path) != noErr) return;
    KWFinishExchangeBeside(path + "/");
    KWRemoveSafeWriteLeftovers(path);
}
