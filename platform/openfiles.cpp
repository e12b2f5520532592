// Open data parts: POSIX descriptors behind refNums, the mark beside each, descriptors kept for
// the next open of a name, and the small reads kept to answer the reads that follow.
#include "platform/files.h"
#include "platform/files_impl.h"
#include "platform/resources.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#include "platform/appledouble.h"
#include "platform/exchange.h"
#include "platform/folderwatch.h"

namespace kwfiles {
uint64_t gWrites = 1;  // writes through the platform so far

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
    int64_t length = 0;  // of the bytes it holds from `at`
    uint64_t writes = 0;
    std::vector<uint8_t> bytes;  // grown, never shrunk: one read ahead reuses the last one's
};
Ahead gAhead;

OpenFile* Find(int16_t refNum) {
    return refNum > 0 && size_t(refNum) < gOpen.size() ? gOpen[size_t(refNum)].get() : nullptr;
}

// The descriptor behind f, opened now where the open left it to the first read its name's
// kept bytes could not answer (see KWOpenEntryDF); -1, errno set, where it will not open.
int Descriptor(OpenFile* f) {
    if (f->fd < 0) f->fd = ::open(f->path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    return f->fd;
}
}  // namespace kwfiles

using namespace kwfiles;

int16_t KWNewFileRefNum() {
    if (gNextRefNum <= 0 || gNextRefNum > 30000) gNextRefNum = 1;
    return gNextRefNum++;
}
namespace kwfiles {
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
        if (!fits) return false;  // a new open is made; its close takes this one's place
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
}  // namespace kwfiles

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
    KWFinishExchangeBeside(path);  // a data part is opened only beside its own sidecar; takes the folder's events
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
    Opened(refNum,
           OpenFile{fd, writable, 0, {}, st, ++gOpens, now, !link && st.st_nlink == 1, writable, refused, {}, 0, 0, {}},
           path, known);
    return noErr;
}
namespace kwfiles {
std::string gRunFolder;  // the folder of KWBeginFolderRun while its run lasts, else ""

std::string_view FolderPart(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string_view(".")
                                      : std::string_view(path).substr(0, slash == 0 ? 1 : slash);
}
}  // namespace kwfiles


void KWBeginFolderRun(int32_t dirID) {
    gRunFolder.clear();
    std::string folder;
    if (KWPathFromFolderID(dirID, &folder) != noErr) return;
    KWFinishExchangeBeside(folder + "/");
    gRunFolder = folder;
}

void KWEndFolderRun() { gRunFolder.clear(); }
bool KWInFolderRun() { return !gRunFolder.empty(); }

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
    // A list read again finds each entry's header and newest bars kept with its name, unchanged
    // since the read before: the entry's reads need no descriptor, which opens only for a read
    // those bytes do not hold.
    if (auto known = now ? gKnown.find(path) : gKnown.end(); known != gKnown.end()) {
        KnownFile& k = known->second;
        if (k.head.Holds() && k.tail.Holds() && KWWatchUnchangedSince(path, k.watched) &&
            KWWatchUnchangedSince(path, k.readWatched)) {
            Opened(refNum, OpenFile{-1, false, 0, {}, k.st, ++gOpens, now, true, false, false, {}, 0, 0, {}}, path, &k);
            return noErr;
        }
    }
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
    Opened(refNum, OpenFile{fd, false, 0, {}, st, ++gOpens, now, st.st_nlink == 1, false, false, {}, 0, 0, {}}, path,
           known);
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
    if (!f) {
        *err = rfNumErr;
        return nullptr;
    }
    if (length < 0) {
        *err = paramErr;
        return nullptr;
    }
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
        ssize_t r =
            ::pread(Descriptor(f), static_cast<uint8_t*>(buffer) + got, size_t(want - got), off_t(offset + got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            *count = got;
            f->mark = offset + got;
            return ioErr;
        }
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
        if (got == 0 && ::fstat(Descriptor(f), &st) == 0 && f->mark > st.st_size) f->mark = st.st_size;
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
        ssize_t w =
            ::pwrite(f->fd, static_cast<const uint8_t*>(buffer) + done, size_t(want - done), off_t(f->mark + done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            *count = done;
            f->mark += done;
            return KWErrnoToOSErr(errno);
        }
        done += int32_t(w);
    }
    *count = done;
    f->mark += done;
    return noErr;
}

OSErr KWWriteWhole(int16_t refNum, int32_t offset, int32_t count, const void* buffer, bool durable) {
    constexpr int64_t kPage = 4096;  // every page size the system uses is a multiple of it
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
    if (::fstat(Descriptor(f), &st) != 0) return ioErr;
    int64_t end = st.st_size, target;
    switch (posMode) {
        case fsAtMark: target = cur; break;
        case fsFromStart: target = posOffset; break;
        case fsFromLEOF: target = end + posOffset; break;
        default: target = cur + posOffset; break;
    }
    if (target < 0) return posErr;
    if (target > end) {
        f->mark = end;
        return eofErr;
    }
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
    if (::fstat(Descriptor(f), &st) != 0) return ioErr;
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
    KWDropKeptFiles(f->path);  // their status no longer holds
    if (::ftruncate(f->fd, logEOF) != 0) return KWErrnoToOSErr(errno);
    if (f->mark > logEOF) f->mark = logEOF;
    return noErr;
}

OSErr FSFlushFile(int16_t refNum) {
    OpenFile* f = Find(refNum);
    if (!f) return rfNumErr;
    return ::fsync(Descriptor(f)) == 0 ? noErr : ioErr;
}

// A data part whose name the watch follows keeps its descriptor for the next open of the name
// (see gKept); any other closes.
OSErr FSClose(int16_t refNum) {
    OpenFile* open = Find(refNum);
    if (!open) return rfNumErr;
    OpenFile& f = *open;
    if (gAhead.serial == f.serial) gAhead.serial = 0;
    if (f.writable) KWWriteJournalClosed(f.fd);
    int rc = 0;
    if (f.fd < 0) {
        // Never opened: its reads all came from the name's kept bytes, which stay as they were.
    } else if (f.keep && KWWatchUnchangedSince(f.path, f.watched)) {
        for (size_t i = gKept.size(); i-- > 0;)  // one kept per name: the newest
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
