// The container of an open fork on disk: opening it, reading its bytes, and the snapshots of
// small containers that spare reading one again while it is unchanged.
#include "platform/resources_impl.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

#include "platform/appledouble.h"
#include "platform/bigendian.h"
#include "platform/files.h"
#include "platform/folderwatch.h"

namespace kwres {
namespace {
bool ReadFd(int fd, uint64_t at, void* buf, size_t n) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::pread(fd, static_cast<uint8_t*>(buf) + got, n - got, off_t(at + got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += size_t(r);
    }
    return true;
}
}  // namespace

// The bytes read at open and those on disk agree: the container is replaced (by rename), or
// changed in place only by its own file's write, which opens it again.
bool ReadAt(const ResFile* f, uint64_t offset, void* buf, size_t n) {
    if (n == 0) return true;
    uint64_t at = f->forkBase + offset;
    if (at + n <= f->head.size()) {
        std::memcpy(buf, f->head.data() + at, n);
        return true;
    }
    return ReadFd(f->fd, at, buf, n);
}

uint64_t WatchMoment(const std::string& containerPath, uint64_t dataOpen, uint64_t dataMoment) {
    return dataOpen ? dataMoment : KWWatchNow(containerPath);
}

namespace {
// One read covers a whole small container, or the sidecar's header, entry table, the fork's
// header and usually its map; a map further on costs one more read.
constexpr size_t kHeadBytes = 64 * 1024;
}  // namespace

// Containers read before, whole, with the stamp they had: a data file's chart and its loads
// open the same small sidecar several times running. A snapshot counts only while device,
// inode, size, modification and change times in nanoseconds are all as they were; one whose
// times were within kRacyNs of the moment it was read counts only while the watch answers for
// it, since a change in that same clock tick could leave the times as they were (kCoarseRacyNs
// where the file system keeps whole seconds only). Every write through the platform forgets
// them all.
// Where the folder watch is trusted, a snapshot of a container with one link, read through a
// name that is no link, counts without a stat while its name has had no event since `watched`
// (the watch's moment before it was read); a stat check finds what the watch does not see
// (stores through a memory mapping).
struct Snapshot {
    dev_t dev;
    ino_t ino;
    off_t size;
    int64_t mtimeNs, ctimeNs;
    bool writeTried, writable;  // whether a read-write open was tried, and how it went
    std::vector<uint8_t> bytes;
    uint64_t checkedInOpen = 0;  // the data part's open during which the stamp was last checked
    uint64_t watched = 0;        // 0 where the watch does not answer for it
    bool watchable = false;      // read through a name that is no link, with one link
    bool racy = false;           // its stamp proves nothing: only the watch answers for it
    uint64_t generation = 0;     // told apart from every snapshot before it
    // The file as its last close left it, map parsed, when nothing had changed it: the next
    // open the stamp allows takes it whole. Null while the file is open.
    std::unique_ptr<ResFile> parked;
    size_t parkedBytes = 0;  // what `parked` counts against kSnapshotBytes
    // Taken by a list's read: no copy of the bytes, only the file parked at its close, which
    // alone serves the next open.
    bool parkedOnly = false;
};

namespace {
constexpr int64_t kRacyNs = 100'000'000, kCoarseRacyNs = 2'100'000'000;
constexpr size_t kSnapshotBytes = 16u << 20;  // all snapshots together; past it they start again
using SnapshotMap = std::unordered_map<std::string, Snapshot, KWPathHasher>;
SnapshotMap& Snapshots() {
    static auto* m = new SnapshotMap;  // outlives every exit path
    return *m;
}
size_t gSnapshotBytes = 0;
uint64_t gSnapshotGenerations = 0;
// The sidecars a list's read opened with nothing kept of them, by the hashes of their paths:
// the next read keeps them. Two paths of one hash only have the second kept on its first read.
constexpr size_t kListSeenPaths = 8192;
std::unordered_set<size_t>& ListSeen() {
    static auto* s = new std::unordered_set<size_t>;
    return *s;
}
uint64_t gSnapshotDrops = 0;  // grows whenever a snapshot goes: a pointer to one taken before may dangle

void NoteSnapshotAt(ResFile* f, Snapshot* s) {
    f->snapshotAt = s;
    f->snapshotDrops = gSnapshotDrops;
}

using SnapshotAt = SnapshotMap::iterator;
void EraseSnapshot(SnapshotAt it) {
    gSnapshotBytes -= std::min(gSnapshotBytes, it->second.bytes.size() + it->second.parkedBytes);
    Snapshots().erase(it);
    ++gSnapshotDrops;
}

int64_t Ns(const struct timespec& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }
bool SameStamp(const Snapshot& s, const struct stat& st) {
    return s.dev == st.st_dev && s.ino == st.st_ino && s.size == st.st_size && s.mtimeNs == Ns(st.st_mtim) &&
           s.ctimeNs == Ns(st.st_ctim);
}

void KeepSnapshot(ResFile* f, const struct stat& st, bool writeTried, uint64_t watched) {
    // A list's read opens each entry's sidecar once: a long list's snapshots would only push
    // out one another and those of the files a chart opens again and again, and the keeping
    // costs a list read once as much again. The first read of a sidecar keeps nothing; one
    // read again keeps what fits beside the others, without a copy of its bytes: the file
    // parked at its close serves the list's next read.
    const bool parkedOnly = KWInFolderRun();
    if (parkedOnly) {
        if (gSnapshotBytes + f->head.size() > kSnapshotBytes) return;
        auto& seen = ListSeen();
        if (seen.size() >= kListSeenPaths) seen.clear();
        if (seen.insert(KWPathHash(f->containerPath)).second) return;
    }
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const bool coarse = st.st_mtim.tv_nsec == 0 && st.st_ctim.tv_nsec == 0;
    const bool racy = Ns(now) - std::max(Ns(st.st_mtim), Ns(st.st_ctim)) < (coarse ? kCoarseRacyNs : kRacyNs);
    if (racy && watched == 0) return;
    if (gSnapshotBytes + f->head.size() > kSnapshotBytes) {
        Snapshots().clear();
        gSnapshotBytes = 0;
        ++gSnapshotDrops;
    }
    Snapshot s{st.st_dev,
               st.st_ino,
               st.st_size,
               Ns(st.st_mtim),
               Ns(st.st_ctim),
               writeTried,
               f->openForWrite,
               parkedOnly ? std::vector<uint8_t>{} : f->head,
               f->dataOpen,
               watched,
               watched != 0,
               racy,
               ++gSnapshotGenerations,
               nullptr,
               0,
               parkedOnly};
    auto it = Snapshots().find(f->containerPath);
    if (it != Snapshots().end()) EraseSnapshot(it);
    auto added = Snapshots().emplace(f->containerPath, std::move(s)).first;
    gSnapshotBytes += added->second.bytes.size();
    f->snapshot = gSnapshotGenerations;
    NoteSnapshotAt(f, &added->second);
}

// The fork's place in its container, from the container's first bytes (size: the whole).
[[nodiscard]] OSErr LocateFork(ResFile* f, uint64_t size) {
    if (f->dataPath.empty()) {
        f->forkLength = size;
        return size == 0 ? eofErr : noErr;
    }
    static std::vector<ADEntryLoc> locs;  // its room kept from one open to the next
    OSErr err = ADParseEntryTable(f->head.data(), f->head.size(), size, &locs);
    if (err == eofErr && f->head.size() == kHeadBytes && f->fd >= 0)
        err = ADReadEntryTableFd(f->fd, &locs);  // a huge table
    if (err) return err;
    f->finderType = 0;
    for (const ADEntryLoc& l : locs)
        if (l.id == kADFinderInfo && l.length >= 4 && uint64_t(l.offset) + 4 <= f->head.size())
            f->finderType = GetU32BE(f->head.data() + l.offset);
    for (const ADEntryLoc& l : locs)
        if (l.id == kADResourceFork) {
            if (l.length == 0) return eofErr;
            f->forkBase = l.offset;
            f->forkLength = l.length;
            return noErr;
        }
    return eofErr;
}

// The snapshot of containerPath, or null: the one found last is found again without a lookup
// while no snapshot has gone since (the opens of a chart's load follow one another).
struct LastFound {
    std::string path;
    Snapshot* snapshot = nullptr;
    uint64_t drops = 0;
};
LastFound gLastFound;
Snapshot* FindSnapshot(const std::string& containerPath) {
    if (gLastFound.snapshot && gLastFound.drops == gSnapshotDrops && gLastFound.path == containerPath)
        return gLastFound.snapshot;
    auto it = Snapshots().find(containerPath);
    if (it == Snapshots().end()) return nullptr;
    gLastFound.path.assign(containerPath);
    gLastFound.snapshot = &it->second;
    gLastFound.drops = gSnapshotDrops;
    return &it->second;
}

// The snapshot of a small container read before, when it still holds: while one open of the
// data part lasts (a chart's open and load), the stamp is checked once; the watch, at moment
// `now`, answers for it without a stat. A snapshot found changed is dropped.
Snapshot* HoldingSnapshot(Snapshot* found, const std::string& containerPath, bool openForWrite, uint64_t dataOpen,
                          uint64_t now) {
    if (!found) return nullptr;
    struct stat st;
    Snapshot& s = *found;
    if (openForWrite && !s.writeTried) return nullptr;
    if (dataOpen == 0 || s.checkedInOpen != dataOpen) {
        const bool unchanged = now && KWWatchUnchangedSince(containerPath, s.watched);
        if (!unchanged) {
            if (s.racy || ::stat(containerPath.c_str(), &st) != 0 || !SameStamp(s, st)) {
                EraseSnapshot(Snapshots().find(containerPath));  // no open, beside a data part or not, takes it again
                return nullptr;
            }
            // Unchanged by its stamp as of a moment after `now`: the watch answers from there
            // (a rename in or out changes the change time, so a link put in its place fails the stamp).
            if (s.watchable && st.st_nlink == 1) s.watched = now;
        }
        s.checkedInOpen = dataOpen;
    }
    return &s;
}

// A small container read before and unchanged since: its bytes without opening it.
bool FromSnapshot(ResFile* f, uint64_t now) {
    Snapshot* found = FindSnapshot(f->containerPath);
    if (found && found->parkedOnly) return false;  // its bytes are in the file parked there, or out with it
    Snapshot* s = HoldingSnapshot(found, f->containerPath, f->openForWrite, f->dataOpen, now);
    if (!s) return false;
    f->head = s->bytes;
    f->snapshot = s->generation;
    NoteSnapshotAt(f, s);
    f->openForWrite = f->openForWrite && s->writable;
    return true;
}

// Asks for the memory of a parked map ahead of its lookups: a list's files are each opened once
// a reading, so their maps are long out of the caches, and one wait then serves them all.
template <typename T>
void PrefetchBytes(const T* at, size_t count) {
    const char* p = reinterpret_cast<const char*>(at);
    for (size_t done = 0; done < count * sizeof(T); done += 64) __builtin_prefetch(p + done);
}
void Prefetch(const ResFile& f) {
    PrefetchBytes(f.head.data(), f.head.size());
    PrefetchBytes(f.MadeEntries().data(), f.MadeEntries().size());
    PrefetchBytes(static_cast<const char*>(f.MadeIndex().Data()), f.MadeIndex().Bytes());
    PrefetchBytes(f.pendingKeys.data(), f.pendingKeys.size());
    for (const auto& e : f.MadeEntries()) PrefetchBytes(e.get(), 1);
}
}  // namespace

std::unique_ptr<ResFile> TakeParked(const std::string& containerPath, bool plainFork, bool openForWrite,
                                    uint64_t dataOpen, uint64_t now) {
    Snapshot* found = FindSnapshot(containerPath);
    if (!found || !found->parked || found->parked->dataPath.empty() != plainFork) return nullptr;
    Snapshot* s = HoldingSnapshot(found, containerPath, openForWrite, dataOpen, now);
    if (!s) return nullptr;
    std::unique_ptr<ResFile> f = std::move(s->parked);
    Prefetch(*f);
    gSnapshotBytes -= std::min(gSnapshotBytes, s->parkedBytes);
    s->parkedBytes = 0;
    f->openForWrite = openForWrite && s->writable;
    NoteSnapshotAt(f.get(), s);
    return f;
}

std::unique_ptr<ResFile> Park(std::unique_ptr<ResFile> f) {
    if (f->snapshot == 0 || f->dirty) return f;
    Snapshot* s = f->snapshotAt;
    if (!s || f->snapshotDrops != gSnapshotDrops) s = FindSnapshot(f->containerPath);
    if (!s || s->generation != f->snapshot || s->parked) return f;
    size_t bytes = f->head.size() + sizeof(ResFile) + f->pendingKeys.size() * sizeof(MapKey);
    for (auto& e : f->MadeEntries()) {
        if (e->hasOwnData || e->handle) return f;
        bytes += sizeof(ResourceEntry) + e->name.size() + 16;  // and its place in the index
    }
    if (gSnapshotBytes + bytes > kSnapshotBytes) return f;
    gSnapshotBytes += bytes;
    s->parkedBytes = bytes;
    s->parked = std::move(f);
    return nullptr;
}

OSErr OpenContainer(ResFile* f, uint64_t now) {
    // The bytes `head` holds (a spare record's, or those of the container before a rewrite) are
    // read over, not cleared first: clearing a list's 1,500 sidecars' room before each read cost
    // as much as a part of their copy. Every way out but the read leaves it empty.
    f->forkBase = f->forkLength = 0;
    f->fd = -1;
    f->snapshot = 0;
    if (FromSnapshot(f, now)) return LocateFork(f, f->head.size());
    const bool writeTried = f->openForWrite;
    bool missing = false, link = false;
    OSErr openErr = noErr;
    struct stat st;
    if (f->openForWrite) {
        f->fd = KWOpenNoLinkFirst(f->containerPath, O_RDWR, &openErr, &st, &link);
        if (f->fd < 0) {
            missing = openErr == fnfErr;
            f->openForWrite = false;
        }
    }
    if (f->fd < 0 && !missing) f->fd = KWOpenNoLinkFirst(f->containerPath, O_RDONLY, &openErr, &st, &link);
    if (f->fd < 0) {
        f->head.clear();
        return openErr == fnfErr ? OSErr(f->dataPath.empty() ? fnfErr : eofErr) : openErr;
    }
    uint64_t size = uint64_t(st.st_size);
    f->head.resize(size_t(std::min<uint64_t>(size, kHeadBytes)));
    ssize_t got = f->head.empty() ? 0 : ::pread(f->fd, f->head.data(), f->head.size(), 0);
    while (got < 0 && errno == EINTR) got = ::pread(f->fd, f->head.data(), f->head.size(), 0);
    f->head.resize(got > 0 ? size_t(got) : 0);
    if (f->head.size() == size && size < kHeadBytes && S_ISREG(st.st_mode))
        KeepSnapshot(f, st, writeTried, !link && st.st_nlink == 1 ? now : 0);
    return LocateFork(f, size);
}
}  // namespace kwres

using namespace kwres;

void KWForgetResourceSnapshots() {
    ListSeen().clear();
    if (gSnapshotBytes == 0 && Snapshots().empty()) return;
    Snapshots().clear();
    gSnapshotBytes = 0;
    ++gSnapshotDrops;
}
