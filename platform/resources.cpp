// Resource Manager stand-in: opening reads a fork's header and map; resource data is read
// on demand; every write rebuilds the fork and replaces its container crash-safely.
//
// Invariants:
//  1. The open files form one chain with one current file; a refNum names at most one file.
//  2. A resource's bytes live in exactly one place: its loaded handle, else ownData (changes
//     whose handle went away), else the fork on disk.
//  3. A map never holds two references of one type and id (a fork that does is damaged).
//  4. The file on disk is the old fork or the new one, never a mix: writes go to a temporary
//     file renamed over the container.
#include "platform/resources.h"
#include "platform/exchange.h"
#include "platform/bigendian.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#include "platform/appledouble.h"
#include "platform/files.h"
#include "platform/folderwatch.h"
#include "platform/kwassert.h"

struct ResFile;
struct ResourceEntry;
namespace {
struct Snapshot;
}

// A map's references by type and id, sorted: maps are small, and the lookups a file's texts and
// settings make one after another then stay within a line or two of memory.
class RefIndex {
public:
    ResourceEntry* Find(uint64_t key) const {
        auto it = At(key);
        return it != refs.end() && it->first == key ? it->second : nullptr;
    }
    bool Has(uint64_t key) const { return Find(key) != nullptr; }
    void Put(uint64_t key, ResourceEntry* e) {
        auto it = At(key);
        if (it != refs.end() && it->first == key) it->second = e;
        else refs.insert(it, {key, e});
    }
    void Erase(uint64_t key) {
        auto it = At(key);
        if (it != refs.end() && it->first == key) refs.erase(it);
    }
    // Keys all different, in any order, then sorted once (a map read from disk).
    void Append(uint64_t key, ResourceEntry* e) { refs.push_back({key, e}); }
    void Sort() { std::sort(refs.begin(), refs.end()); }
    const void* Data() const { return refs.data(); }
    size_t Bytes() const { return refs.size() * sizeof(Ref); }

private:
    using Ref = std::pair<uint64_t, ResourceEntry*>;
    std::vector<Ref>::const_iterator At(uint64_t key) const {
        return std::lower_bound(refs.begin(), refs.end(), key, [](const Ref& r, uint64_t k) { return r.first < k; });
    }
    std::vector<Ref>::iterator At(uint64_t key) {
        return std::lower_bound(refs.begin(), refs.end(), key, [](const Ref& r, uint64_t k) { return r.first < k; });
    }
    std::vector<Ref> refs;
};

// One reference of an open file's map. Data lives, in order of preference, in the loaded
// handle, in ownData (changed bytes whose handle went away) or on disk.
struct ResourceEntry {
    ResFile* file = nullptr;
    ResType type = 0;
    int16_t id = 0;
    uint8_t attrs = 0;
    bool hasName = false;
    std::vector<uint8_t> name;
    bool onDisk = false;
    uint32_t diskOffset = 0;  // of the length word, from the start of the data area
    int64_t diskSize = -1;    // -1 until the length word has been read
    Handle handle = nullptr;
    bool loaded = false;      // handle holds the data (false after SetResLoad(false))
    bool hasOwnData = false;
    std::vector<uint8_t> ownData;
};

struct ResFile {
    int16_t refNum = 0;
    std::string dataPath;       // the data file whose sidecar holds the fork ("" for a plain fork)
    std::string containerPath;  // the file that holds the fork bytes
    uint64_t dataOpen = 0;      // the data part's open it was opened beside (KWViewOpenedFile), or 0
    uint64_t dataMoment = 0;    // the folder watch's moment at that open (KWViewOpenedFile)
    bool writable = false;
    bool openForWrite = false;  // the container may be written: it opened read-write
    int fd = -1;
    std::vector<uint8_t> head;  // the container's first bytes, read once at open
    uint64_t forkBase = 0;      // offset of the fork inside its container
    uint64_t forkLength = 0;
    uint32_t dataOffset = 0;    // of the data area, from the fork's start
    uint32_t dataLength = 0;
    uint16_t attrs = 0;
    bool dirty = false;
    bool held = false;          // its rewrites wait for KWReleaseResFile (see KWOpenHeldResFile)
    uint64_t snapshot = 0;      // the generation of the snapshot that holds `head` too, or 0
    Snapshot* snapshotAt = nullptr;  // that snapshot, while no snapshot was dropped since (gSnapshotDrops)
    uint64_t snapshotDrops = 0;
    std::vector<std::unique_ptr<ResourceEntry>> entries;  // file order
    RefIndex index;
};

namespace {
constexpr OSErr inputOutOfBounds = -190;
constexpr OSErr writingPastEnd = -203;

std::vector<std::unique_ptr<ResFile>> gChain;  // newest first
// Held files their callers closed: out of the chain, their map and unwritten changes kept
// until the next open of the same container or the release.
std::vector<std::unique_ptr<ResFile>> gHeldClosed;
int16_t gCurRefNum = -1;
OSErr gResErr = noErr;
bool gResLoad = true;


uint64_t Key(ResType type, int16_t id) { return uint64_t(type) << 16 | uint16_t(id); }

ResFile* FileOf(int16_t refNum) {
    for (auto& f : gChain)
        if (f->refNum == refNum) return f.get();
    return nullptr;
}
size_t ChainIndex(int16_t refNum) {
    for (size_t i = 0; i < gChain.size(); ++i)
        if (gChain[i]->refNum == refNum) return i;
    return gChain.size();
}

struct MapRef {
    ResType type;
    int16_t id;
    uint8_t attrs;
    bool hasName;
    std::vector<uint8_t> name;
    uint32_t dataOffset;
};

// Checks the header against the fork's length; mapReadErr when it cannot be a fork.
OSErr ParseHeader(const uint8_t* h, uint64_t forkLen, uint32_t* dataOff, uint32_t* mapOff,
                  uint32_t* dataLen, uint32_t* mapLen) {
    if (forkLen < 16) return forkLen == 0 ? eofErr : mapReadErr;
    *dataOff = GetU32BE(h); *mapOff = GetU32BE(h + 4); *dataLen = GetU32BE(h + 8); *mapLen = GetU32BE(h + 12);
    if (uint64_t(*dataOff) + *dataLen > forkLen || uint64_t(*mapOff) + *mapLen > forkLen) return mapReadErr;
    if (*mapLen < 30 || *mapLen > 0x10000 + 0x10000) return mapReadErr;
    return noErr;
}

// Walks the map's type and reference lists; every offset is checked against the map's length
// and every data offset against the data area's.
OSErr ParseMap(const uint8_t* map, uint32_t mapLen, uint32_t dataLen, uint16_t* attrs, std::vector<MapRef>* refs) {
    refs->clear();
    *attrs = GetU16BE(map + 22);
    uint32_t typeList = GetU16BE(map + 24), nameList = GetU16BE(map + 26);
    if (typeList + 2 > mapLen || nameList > mapLen) return mapReadErr;
    uint16_t rawTypes = GetU16BE(map + typeList);
    uint32_t nTypes = rawTypes == 0xFFFF ? 0 : uint32_t(rawTypes) + 1;
    if (typeList + 2 + uint64_t(nTypes) * 8 > mapLen) return mapReadErr;
    std::vector<uint64_t> seen;  // every key once: a second reference of one is damage
    for (uint32_t t = 0; t < nTypes; ++t) {
        const uint8_t* te = map + typeList + 2 + t * 8;
        ResType type = GetU32BE(te);
        uint16_t rawCount = GetU16BE(te + 4);
        uint32_t count = rawCount == 0xFFFF ? 0 : uint32_t(rawCount) + 1;
        uint32_t refList = typeList + GetU16BE(te + 6);
        if (refList + uint64_t(count) * 12 > mapLen) return mapReadErr;
        if (refs->size() + count > mapLen / 12) return mapReadErr;  // lists may not share entries
        for (uint32_t r = 0; r < count; ++r) {
            const uint8_t* re = map + refList + r * 12;
            MapRef ref{type, int16_t(GetU16BE(re)), re[4], false, {}, GetU24BE(re + 5)};
            int16_t nameOff = int16_t(GetU16BE(re + 2));
            if (nameOff != -1) {
                if (nameOff < 0) return mapReadErr;
                uint32_t at = nameList + uint32_t(nameOff);
                if (at >= mapLen || at + 1 + map[at] > mapLen) return mapReadErr;
                ref.hasName = true;
                ref.name.assign(map + at + 1, map + at + 1 + map[at]);
            }
            if (uint64_t(ref.dataOffset) + 4 > dataLen) return mapReadErr;
            seen.push_back(Key(type, ref.id));
            refs->push_back(std::move(ref));
        }
    }
    std::sort(seen.begin(), seen.end());
    return std::adjacent_find(seen.begin(), seen.end()) == seen.end() ? OSErr(noErr) : OSErr(mapReadErr);
}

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

// Bytes at offset of the fork: from the bytes read at open where they lie there, else from disk.
// The container is only ever replaced (by rename), never changed in place, so both agree.
bool ReadAt(const ResFile* f, uint64_t offset, void* buf, size_t n) {
    if (n == 0) return true;
    uint64_t at = f->forkBase + offset;
    if (at + n <= f->head.size()) {
        std::memcpy(buf, f->head.data() + at, n);
        return true;
    }
    return ReadFd(f->fd, at, buf, n);
}

OSErr DiskSize(ResourceEntry* e) {
    if (e->diskSize >= 0) return noErr;
    uint8_t len[4];
    if (!ReadAt(e->file, uint64_t(e->file->dataOffset) + e->diskOffset, len, 4)) return ioErr;
    uint32_t size = GetU32BE(len);
    if (uint64_t(e->diskOffset) + 4 + size > e->file->dataLength) return mapReadErr;
    e->diskSize = size;
    return noErr;
}

// Current bytes of a resource, wherever they live.
OSErr EntryData(ResourceEntry* e, std::vector<uint8_t>* out) {
    KW_ASSERT(!(e->handle && e->loaded && e->hasOwnData));  // the bytes live in one place
    if (e->handle && e->loaded) { *out = e->handle->data; return noErr; }
    if (e->hasOwnData) { *out = e->ownData; return noErr; }
    if (!e->onDisk) { out->clear(); return noErr; }
    if (OSErr err = DiskSize(e)) return err;
    out->resize(size_t(e->diskSize));
    if (!ReadAt(e->file, uint64_t(e->file->dataOffset) + e->diskOffset + 4, out->data(), out->size())) return ioErr;
    return noErr;
}

int64_t EntrySize(ResourceEntry* e) {
    if (e->handle && e->loaded) return int64_t(e->handle->data.size());
    if (e->hasOwnData) return int64_t(e->ownData.size());
    if (!e->onDisk) return 0;
    return DiskSize(e) == noErr ? e->diskSize : -1;
}

struct Layout {
    std::vector<uint32_t> offsets;  // per item, of its length word in the data area
    uint32_t dataOffset = 0;
};

OSErr Serialise(const KWResFork& fork, std::vector<uint8_t>* out, Layout* layout) {
    constexpr uint32_t kDataStart = 256;  // header, then the reserved system and application bytes
    std::vector<uint8_t> data;
    layout->offsets.clear();
    layout->dataOffset = kDataStart;
    std::vector<ResType> types;
    for (const KWResItem& it : fork.items) {
        bool known = false;
        for (ResType t : types) known = known || t == it.type;
        if (!known) types.push_back(it.type);
    }
    // Items grouped by type in first-seen order; data laid out in the same order.
    std::vector<size_t> order;
    for (ResType t : types)
        for (size_t i = 0; i < fork.items.size(); ++i)
            if (fork.items[i].type == t) order.push_back(i);
    layout->offsets.assign(fork.items.size(), 0);
    for (size_t i : order) {
        const KWResItem& it = fork.items[i];
        if (data.size() > kResForkMaxData || data.size() + 4 + it.data.size() > kResForkMaxData + 1) return addResFailed;
        layout->offsets[i] = uint32_t(data.size());
        uint8_t len[4];
        PutU32BE(len, uint32_t(it.data.size()));
        data.insert(data.end(), len, len + 4);
        data.insert(data.end(), it.data.begin(), it.data.end());
    }
    if (types.size() > 0x10000) return addResFailed;
    size_t typeList = 28;
    size_t refLists = typeList + 2 + types.size() * 8;
    size_t nameList = refLists + fork.items.size() * 12;
    if (nameList > 0xFFFF) return addResFailed;
    std::vector<uint8_t> map(nameList, 0);
    std::vector<uint8_t> names;
    PutU16BE(map.data() + 22, uint16_t(fork.attrs & ~mapChanged));
    PutU16BE(map.data() + 24, uint16_t(typeList));
    PutU16BE(map.data() + 26, uint16_t(nameList));
    PutU16BE(map.data() + typeList, uint16_t(types.size() - 1));  // 0xFFFF for an empty fork
    size_t ref = refLists;
    size_t k = 0;
    for (size_t t = 0; t < types.size(); ++t) {
        uint8_t* te = map.data() + typeList + 2 + t * 8;
        size_t first = ref, count = 0;
        for (; k < order.size() && fork.items[order[k]].type == types[t]; ++k, ++count) {
            const KWResItem& it = fork.items[order[k]];
            uint8_t* re = map.data() + ref;
            PutU16BE(re, uint16_t(it.id));
            if (it.hasName) {
                if (names.size() > 0x7FFF || it.name.size() > 255) return addResFailed;
                PutU16BE(re + 2, uint16_t(names.size()));
                names.push_back(uint8_t(it.name.size()));
                names.insert(names.end(), it.name.begin(), it.name.end());
            } else {
                PutU16BE(re + 2, 0xFFFF);
            }
            uint32_t off = layout->offsets[order[k]];
            re[4] = uint8_t(it.attrs & ~resChanged);
            re[5] = uint8_t(off >> 16); re[6] = uint8_t(off >> 8); re[7] = uint8_t(off);
            ref += 12;
        }
        PutU32BE(te, types[t]);
        PutU16BE(te + 4, uint16_t(count - 1));
        PutU16BE(te + 6, uint16_t(first - typeList));
    }
    map.insert(map.end(), names.begin(), names.end());
    uint32_t mapOffset = kDataStart + uint32_t(data.size());
    uint8_t header[16];
    PutU32BE(header, kDataStart);
    PutU32BE(header + 4, mapOffset);
    PutU32BE(header + 8, uint32_t(data.size()));
    PutU32BE(header + 12, uint32_t(map.size()));
    std::memcpy(map.data(), header, 16);
    out->assign(kDataStart, 0);
    std::memcpy(out->data(), header, 16);
    out->insert(out->end(), data.begin(), data.end());
    out->insert(out->end(), map.begin(), map.end());
    return noErr;
}

// Beside a data part, what the watch knew at its open; else what it knows now.
uint64_t WatchMoment(const std::string& containerPath, uint64_t dataOpen, uint64_t dataMoment) {
    return dataOpen ? dataMoment : KWWatchNow(containerPath);
}

// One read covers a whole small container, or the sidecar's header, entry table, the fork's
// header and usually its map; a map further on costs one more read.
constexpr size_t kHeadBytes = 64 * 1024;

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
    size_t parkedBytes = 0;      // what `parked` counts against kSnapshotBytes
};
constexpr int64_t kRacyNs = 100'000'000, kCoarseRacyNs = 2'100'000'000;
constexpr size_t kSnapshotBytes = 16u << 20;  // all snapshots together; past it they start again
using SnapshotMap = std::unordered_map<std::string, Snapshot, KWPathHasher>;
SnapshotMap& Snapshots() {
    static auto* m = new SnapshotMap;  // outlives every exit path
    return *m;
}
size_t gSnapshotBytes = 0;
uint64_t gSnapshotGenerations = 0;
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
    Snapshot s{st.st_dev, st.st_ino, st.st_size, Ns(st.st_mtim), Ns(st.st_ctim), writeTried, f->openForWrite, f->head,
               f->dataOpen, watched, watched != 0, racy, ++gSnapshotGenerations, nullptr, 0};
    auto it = Snapshots().find(f->containerPath);
    if (it != Snapshots().end()) EraseSnapshot(it);
    auto added = Snapshots().emplace(f->containerPath, std::move(s)).first;
    gSnapshotBytes += f->head.size();
    f->snapshot = gSnapshotGenerations;
    NoteSnapshotAt(f, &added->second);
}

// The fork's place in its container, from the container's first bytes (size: the whole).
OSErr LocateFork(ResFile* f, uint64_t size) {
    if (f->dataPath.empty()) {
        f->forkLength = size;
        return size == 0 ? eofErr : noErr;
    }
    std::vector<ADEntryLoc> locs;
    OSErr err = ADParseEntryTable(f->head.data(), f->head.size(), size, &locs);
    if (err == eofErr && f->head.size() == kHeadBytes && f->fd >= 0) err = ADReadEntryTableFd(f->fd, &locs);  // a huge table
    if (err) return err;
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
    Snapshot* s = HoldingSnapshot(FindSnapshot(f->containerPath), f->containerPath, f->openForWrite, f->dataOpen, now);
    if (!s) return false;
    f->head = s->bytes;
    f->snapshot = s->generation;
    NoteSnapshotAt(f, s);
    f->openForWrite = f->openForWrite && s->writable;
    return true;
}

// Asks for the memory of a parked map ahead of its lookups: a list's files are each opened once
// a reading, so their maps are long out of the caches, and one wait then serves them all.
template <typename T> void PrefetchBytes(const T* at, size_t count) {
    const char* p = reinterpret_cast<const char*>(at);
    for (size_t done = 0; done < count * sizeof(T); done += 64) __builtin_prefetch(p + done);
}
void Prefetch(const ResFile& f) {
    PrefetchBytes(f.head.data(), f.head.size());
    PrefetchBytes(f.entries.data(), f.entries.size());
    PrefetchBytes(static_cast<const char*>(f.index.Data()), f.index.Bytes());
    for (const auto& e : f.entries) PrefetchBytes(e.get(), 1);
}

// What a clean close of the file left with its snapshot, taken whole where the snapshot still
// holds: no read, no parse. Only a map parsed the same way (a sidecar's or a plain fork's).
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

// A file closing clean leaves its map with the snapshot its bytes came from, for the next open.
void Park(std::unique_ptr<ResFile> f) {
    if (f->snapshot == 0 || f->dirty) return;
    Snapshot* s = f->snapshotAt;
    if (!s || f->snapshotDrops != gSnapshotDrops) s = FindSnapshot(f->containerPath);
    if (!s || s->generation != f->snapshot || s->parked) return;
    size_t bytes = f->head.size() + sizeof(ResFile);
    for (auto& e : f->entries) {
        if (e->hasOwnData || e->handle) return;
        bytes += sizeof(ResourceEntry) + e->name.size() + 16;  // and its place in the index
    }
    if (gSnapshotBytes + bytes > kSnapshotBytes) return;
    gSnapshotBytes += bytes;
    s->parkedBytes = bytes;
    s->parked = std::move(f);
}
}  // namespace

void KWForgetResourceSnapshots() {
    if (gSnapshotBytes == 0 && Snapshots().empty()) return;
    Snapshots().clear();
    gSnapshotBytes = 0;
    ++gSnapshotDrops;
}

namespace {
// Opens the container read-write when the caller may write it (so a refusal needs no separate
// permission check), else read-only, and reads its first bytes.
// `now`: WatchMoment of the file.
OSErr OpenContainer(ResFile* f, uint64_t now) {
    f->head.clear();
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
    if (f->fd < 0) return openErr == fnfErr ? OSErr(f->dataPath.empty() ? fnfErr : eofErr) : openErr;
    uint64_t size = uint64_t(st.st_size);
    f->head.resize(size_t(std::min<uint64_t>(size, kHeadBytes)));
    ssize_t got = f->head.empty() ? 0 : ::pread(f->fd, f->head.data(), f->head.size(), 0);
    while (got < 0 && errno == EINTR) got = ::pread(f->fd, f->head.data(), f->head.size(), 0);
    f->head.resize(got > 0 ? size_t(got) : 0);
    if (f->head.size() == size && size < kHeadBytes && S_ISREG(st.st_mode))
        KeepSnapshot(f, st, writeTried, !link && st.st_nlink == 1 ? now : 0);
    return LocateFork(f, size);
}

// The header and the map, from the bytes read at open where they lie there.
OSErr ReadMap(ResFile* f) {
    uint64_t forkLen = f->forkLength;
    uint8_t header[16];
    if (forkLen < 16) return forkLen == 0 ? eofErr : mapReadErr;
    if (!ReadAt(f, 0, header, 16)) return ioErr;
    uint32_t dataOff, mapOff, dataLen, mapLen;
    if (OSErr err = ParseHeader(header, forkLen, &dataOff, &mapOff, &dataLen, &mapLen)) return err;
    std::vector<uint8_t> map(mapLen);
    if (!ReadAt(f, mapOff, map.data(), mapLen)) return ioErr;
    std::vector<MapRef> refs;
    if (OSErr err = ParseMap(map.data(), mapLen, dataLen, &f->attrs, &refs)) return err;
    f->dataOffset = dataOff;
    f->dataLength = dataLen;
    for (MapRef& r : refs) {
        auto e = std::make_unique<ResourceEntry>();
        e->file = f;
        e->type = r.type;
        e->id = r.id;
        e->attrs = r.attrs;
        e->hasName = r.hasName;
        e->name = std::move(r.name);
        e->onDisk = true;
        e->diskOffset = r.dataOffset;
        f->index.Append(Key(e->type, e->id), e.get());
        f->entries.push_back(std::move(e));
    }
    f->index.Sort();
    return noErr;
}

// Rebuilds the fork from the entries and replaces the container; entries then point at the
// new file, unless the file is closing (then nothing reads it again). On failure nothing on
// disk has changed and the entries are as they were.
OSErr Flush(ResFile* f, bool closing = false) {
    if (!f->writable) return wrPermErr;
    KWResFork fork;
    fork.attrs = f->attrs;
    for (auto& e : f->entries) {
        KWResItem it;
        it.type = e->type;
        it.id = e->id;
        it.attrs = e->attrs;
        it.hasName = e->hasName;
        it.name = e->name;
        if (OSErr err = EntryData(e.get(), &it.data)) return err;
        fork.items.push_back(std::move(it));
    }
    std::vector<uint8_t> bytes;
    Layout layout;
    if (OSErr err = Serialise(fork, &bytes, &layout)) return err;
    OSErr err;
    if (f->dataPath.empty()) {
        err = KWWriteFileSafely(f->containerPath, bytes.data(), bytes.size());
    } else {
        AppleDouble ad;
        err = ADReadSidecar(f->dataPath, &ad);
        if (err == fnfErr) err = noErr;
        const ADEntry* stored = err ? nullptr : ADFind(ad, kADResourceFork);
        // The settings are stored again on every launch, mostly as they were: a sidecar that
        // already holds these bytes is left as it is, neither rewritten nor flushed again.
        if (!err && !(stored && stored->bytes == bytes)) {
            ADSet(&ad, kADResourceFork, std::move(bytes));
            ADStampModified(&ad, int64_t(::time(nullptr)));  // the file changed with its resources
            err = ADWriteSidecar(f->dataPath, ad);
        } else if (!err) {
            KWRemoveSafeWriteLeftoversOf(ADSidecarPath(f->dataPath));   // what a killed save left stays no longer
        }
    }
    if (err) return err;
    if (closing) return noErr;
    if (f->fd >= 0) ::close(f->fd);
    f->openForWrite = true;
    OSErr reopen = OpenContainer(f, WatchMoment(f->containerPath, f->dataOpen, f->dataMoment));
    f->dataOffset = layout.dataOffset;
    f->dataLength = 0;
    for (size_t i = 0; i < f->entries.size(); ++i) {
        ResourceEntry* e = f->entries[i].get();
        e->onDisk = true;
        e->diskOffset = layout.offsets[i];
        e->diskSize = int64_t(fork.items[i].data.size());
        f->dataLength = std::max<uint32_t>(f->dataLength, e->diskOffset + 4 + uint32_t(e->diskSize));
        e->attrs &= uint8_t(~resChanged);
        if (e->hasOwnData && !(e->handle && e->loaded)) {
            e->hasOwnData = false;
            e->ownData.clear();
        }
    }
    f->dirty = false;
    return reopen;
}

// Blocks of released resources, kept for the next resource asked for with their bytes' room:
// a file's texts and settings are read one after another, each released at once.
constexpr size_t kSpareHandles = 32;
std::vector<std::unique_ptr<HandleRec>> gSpareHandles;

Handle NewResourceHandle() {
    if (gSpareHandles.empty()) return new HandleRec;
    Handle h = gSpareHandles.back().release();
    gSpareHandles.pop_back();
    return h;
}

void FreeResourceHandle(Handle h) {
    if (gSpareHandles.size() >= kSpareHandles || h->data.capacity() > 4096) {
        delete h;
        return;
    }
    h->data.clear();
    h->resource = nullptr;
    gSpareHandles.emplace_back(h);
}

// Leaves the map as an unopened file's: no handle, no descriptor.
void DropFile(ResFile* f) {
    for (auto& e : f->entries)
        if (e->handle) {
            e->handle->resource = nullptr;
            FreeResourceHandle(e->handle);  // a loaded resource's memory goes with its file
            e->handle = nullptr;
            e->loaded = false;
        }
    if (f->fd >= 0) ::close(f->fd);
    f->fd = -1;
}

ResourceEntry* EntryOf(Handle h) { return h ? h->resource : nullptr; }

std::vector<uint8_t> gEntryBytes;  // a resource's bytes on their way into its handle

Handle HandleFor(ResourceEntry* e) {
    if (!e->handle) {
        e->handle = NewResourceHandle();
        e->handle->resource = e;
        e->loaded = false;
    }
    if (gResLoad && !e->loaded) {
        if (OSErr err = EntryData(e, &gEntryBytes)) {
            gResErr = err;
            if (e->handle->data.empty()) {
                FreeResourceHandle(e->handle);
                e->handle = nullptr;
            }
            return nullptr;
        }
        e->handle->data.swap(gEntryBytes);  // as a move would leave it, without giving up either room
        gEntryBytes.clear();
        e->loaded = true;
        e->hasOwnData = false;
        e->ownData.clear();
    }
    gResErr = noErr;
    return e->handle;
}

Handle Find1(ResFile* f, ResType type, int16_t id) {
    ResourceEntry* e = f->index.Find(Key(type, id));
    return e ? HandleFor(e) : nullptr;
}

bool NameEquals(const ResourceEntry* e, ConstStr255Param name) {
    if (!e->hasName || e->name.size() != name[0]) return false;
    for (size_t i = 0; i < e->name.size(); ++i) {
        uint8_t a = e->name[i], b = name[i + 1];
        if (a >= 'a' && a <= 'z') a = uint8_t(a - 32);
        if (b >= 'a' && b <= 'z') b = uint8_t(b - 32);
        if (a != b) return false;
    }
    return true;
}

// A held file closed by its caller comes back, with its unwritten changes, as the newest file.
int16_t ReopenHeld(const std::string& containerPath) {
    for (size_t i = 0; i < gHeldClosed.size(); ++i)
        if (gHeldClosed[i]->containerPath == containerPath) {
            const int16_t ref = gHeldClosed[i]->refNum;
            gChain.insert(gChain.begin(), std::move(gHeldClosed[i]));
            gHeldClosed.erase(gHeldClosed.begin() + long(i));
            gCurRefNum = ref;
            gResErr = noErr;
            return ref;
        }
    return -1;
}

// A held file's rewrite waits for its release; every other write goes to disk at once.
OSErr FlushUnlessHeld(ResFile* f) { return f->held ? OSErr(noErr) : Flush(f); }

// What an open asks for: the container, and the data part whose sidecar it is ("" for a plain
// fork), with the data part's open when it was opened beside one.
struct ForkRequest {
    const std::string& containerPath;
    const std::string& dataPath;
    uint64_t dataOpen = 0;    // KWViewOpenedFile's serial, or 0
    uint64_t dataMoment = 0;  // KWViewOpenedFile's moment, or 0
};

// mayWrite: nothing but the container's own permissions stands in the way of writing.
int16_t OpenFork(const ForkRequest& r, int8_t permission, bool mayWrite) {
    for (auto& open : gChain)
        if (open->containerPath == r.containerPath) {
            gCurRefNum = open->refNum;
            gResErr = noErr;
            return open->refNum;
        }
    if (int16_t held = ReopenHeld(r.containerPath); held != -1) return held;
    const bool openForWrite = mayWrite && permission != fsRdPerm;
    const uint64_t now = WatchMoment(r.containerPath, r.dataOpen, r.dataMoment);
    std::unique_ptr<ResFile> f = TakeParked(r.containerPath, r.dataPath.empty(), openForWrite, r.dataOpen, now);
    if (f) {
        f->dataOpen = r.dataOpen;
        f->dataMoment = r.dataMoment;
    } else {
        f = std::make_unique<ResFile>();
        f->containerPath = r.containerPath;
        f->dataPath = r.dataPath;
        f->dataOpen = r.dataOpen;
        f->dataMoment = r.dataMoment;
        f->openForWrite = openForWrite;
        if (OSErr err = OpenContainer(f.get(), now)) {
            if (f->fd >= 0) ::close(f->fd);
            gResErr = err;
            return -1;
        }
        if (OSErr err = ReadMap(f.get())) {
            DropFile(f.get());
            gResErr = err;
            return -1;
        }
    }
    bool wantWrite = permission != fsRdPerm;
    bool canWrite = f->openForWrite && !(f->attrs & mapReadOnly);
    if (wantWrite && permission != fsCurPerm && !canWrite) {
        DropFile(f.get());
        Park(std::move(f));
        gResErr = permErr;
        return -1;
    }
    f->writable = wantWrite && canWrite;
    f->refNum = KWNewFileRefNum();
    int16_t ref = f->refNum;
    gChain.insert(gChain.begin(), std::move(f));
    gCurRefNum = ref;
    gResErr = noErr;
    return ref;
}

std::string gSidecarPath;  // the container of the open under way, its room kept from one to the next

}  // namespace

// Called by DisposeHandle for a handle that is still a loaded resource.
void KWDetachResourceEntry(Handle h) {
    ResourceEntry* e = EntryOf(h);
    if (!e) return;
    if ((e->attrs & resChanged) && e->loaded) {  // unwritten changes stay with the map
        e->ownData = h->data;
        e->hasOwnData = true;
    }
    e->handle = nullptr;
    e->loaded = false;
    h->resource = nullptr;
}

int16_t FSpOpenResFile(const FSSpec* spec, int8_t permission) {
    std::string path;
    if (OSErr err = KWPathFromFSSpec(spec, &path)) { gResErr = err; return -1; }
    KWFinishExchangeBeside(path);   // the resource part read is the data part's own
    struct stat st;
    // A folder or a link that loops is there, but is no file: notAFileErr, not "not found".
    if (::stat(path.c_str(), &st) != 0) { gResErr = KWErrnoToOSErr(errno); return -1; }
    if (S_ISDIR(st.st_mode)) { gResErr = notAFileErr; return -1; }
    ADSidecarPathInto(path, &gSidecarPath);
    bool mayWrite = st.st_mode & S_IWUSR;
    return OpenFork(ForkRequest{gSidecarPath, path}, permission, mayWrite);
}

int16_t KWOpenResFileBeside(int16_t dataRefNum, int8_t permission) {
    KWOpenedView open;
    if (!KWViewOpenedFile(dataRefNum, &open)) { gResErr = rfNumErr; return -1; }
    // Opening the data part finished its folder's exchange and found a regular file.
    ADSidecarPathInto(*open.path, &gSidecarPath);
    bool mayWrite = open.opened->st_mode & S_IWUSR;
    return OpenFork(ForkRequest{gSidecarPath, *open.path, open.serial, open.moment}, permission, mayWrite);
}

int16_t KWOpenResForkFile(const std::string& path, int8_t permission) {
    static const std::string kNoDataPart;
    return OpenFork(ForkRequest{path, kNoDataPart}, permission, true);
}

void FSpCreateResFile(const FSSpec* spec, OSType creator, OSType fileType, int16_t scriptTag) {
    std::string path;
    if (OSErr err = KWPathFromFSSpec(spec, &path)) { gResErr = err; return; }
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (OSErr err = FSpCreate(spec, creator, fileType, scriptTag)) { gResErr = err; return; }
    }
    AppleDouble ad;
    OSErr err = ADReadSidecar(path, &ad);
    if (err && err != fnfErr) { gResErr = err; return; }
    if (const ADEntry* e = ADFind(ad, kADResourceFork); e && !e->bytes.empty()) { gResErr = dupFNErr; return; }
    std::vector<uint8_t> empty;
    Layout layout;
    Serialise(KWResFork{}, &empty, &layout);
    ADSet(&ad, kADResourceFork, std::move(empty));
    gResErr = ADWriteSidecar(path, ad);
}

void CloseResFile(int16_t refNum) {
    size_t i = ChainIndex(refNum);
    if (i == gChain.size()) { gResErr = resFNotFound; return; }
    ResFile* f = gChain[i].get();
    if (f->held) {  // leaves the chain as a closed file does; its map waits for the release
        gResErr = noErr;
        gHeldClosed.push_back(std::move(gChain[i]));
    } else {
        gResErr = f->dirty && f->writable ? Flush(f, true) : OSErr(noErr);
        DropFile(f);
        Park(std::move(gChain[i]));
    }
    gChain.erase(gChain.begin() + long(i));
    if (gCurRefNum == refNum) {
        if (gChain.empty()) gCurRefNum = -1;
        else gCurRefNum = gChain[i < gChain.size() ? i : 0]->refNum;  // the next older file
    }
}

int16_t CurResFile() { return gCurRefNum; }

void UseResFile(int16_t refNum) {
    if (!FileOf(refNum)) { gResErr = resFNotFound; return; }
    gCurRefNum = refNum;
    gResErr = noErr;
}

OSErr ResError() { return gResErr; }
void SetResLoad(Boolean load) { gResLoad = load; }

Boolean KWResFileWritable(int16_t refNum) {
    ResFile* f = FileOf(refNum);
    return f && f->writable;
}

void UpdateResFile(int16_t refNum) {
    ResFile* f = FileOf(refNum);
    if (!f) { gResErr = resFNotFound; return; }
    gResErr = f->dirty ? FlushUnlessHeld(f) : OSErr(noErr);
}

int16_t KWOpenHeldResFile(const FSSpec* spec) {
    std::string path;
    if (OSErr err = KWPathFromFSSpec(spec, &path)) { gResErr = err; return -1; }
    const std::string container = ADSidecarPath(path);
    gResErr = noErr;
    for (auto& open : gChain)
        if (open->containerPath == container) return -1;  // its opener's writes and close stay as they are
    for (auto& held : gHeldClosed)
        if (held->containerPath == container) return -1;
    const int16_t current = gCurRefNum;
    const int16_t ref = FSpOpenResFile(spec, fsCurPerm);
    if (ref == -1) return -1;
    FileOf(ref)->held = true;
    CloseResFile(ref);  // out of the chain until the next open
    gCurRefNum = current;
    return ref;
}

OSErr KWReleaseResFile(int16_t refNum) {
    for (size_t i = 0; i < gHeldClosed.size(); ++i)
        if (gHeldClosed[i]->refNum == refNum) {  // back in the chain only to be closed
            const int16_t current = gCurRefNum;
            gChain.insert(gChain.begin(), std::move(gHeldClosed[i]));
            gHeldClosed.erase(gHeldClosed.begin() + long(i));
            gCurRefNum = current;
            break;
        }
    ResFile* f = FileOf(refNum);
    if (!f) { gResErr = resFNotFound; return resFNotFound; }
    f->held = false;
    CloseResFile(refNum);
    return gResErr;
}

Handle Get1Resource(ResType type, int16_t id) {
    ResFile* f = FileOf(gCurRefNum);
    if (!f) { gResErr = resFNotFound; return nullptr; }
    Handle h = Find1(f, type, id);
    if (!h && gResErr == noErr) gResErr = resNotFound;
    return h;
}

Handle GetResource(ResType type, int16_t id) {
    size_t start = ChainIndex(gCurRefNum);
    if (start == gChain.size()) { gResErr = resFNotFound; return nullptr; }
    for (size_t i = start; i < gChain.size(); ++i) {
        gResErr = noErr;
        if (Handle h = Find1(gChain[i].get(), type, id)) return h;
        if (gResErr) return nullptr;
    }
    gResErr = resNotFound;
    return nullptr;
}

static Handle FindNamed(size_t from, size_t to, ResType type, ConstStr255Param name) {
    for (size_t i = from; i < to && i < gChain.size(); ++i)
        for (auto& e : gChain[i]->entries)
            if (e->type == type && NameEquals(e.get(), name)) return HandleFor(e.get());
    gResErr = resNotFound;
    return nullptr;
}

Handle Get1NamedResource(ResType type, ConstStr255Param name) {
    size_t i = ChainIndex(gCurRefNum);
    if (i == gChain.size()) { gResErr = resFNotFound; return nullptr; }
    return FindNamed(i, i + 1, type, name);
}

int16_t Count1Resources(ResType type) {
    ResFile* f = FileOf(gCurRefNum);
    if (!f) { gResErr = resFNotFound; return 0; }
    int n = 0;
    for (auto& e : f->entries) n += e->type == type;
    gResErr = noErr;
    return int16_t(n);
}

static std::vector<ResType> TypesOf(const ResFile* f) {
    std::vector<ResType> types;
    for (auto& e : f->entries) {
        bool known = false;
        for (ResType t : types) known = known || t == e->type;
        if (!known) types.push_back(e->type);
    }
    return types;
}

int16_t Count1Types() {
    ResFile* f = FileOf(gCurRefNum);
    if (!f) { gResErr = resFNotFound; return 0; }
    gResErr = noErr;
    return int16_t(TypesOf(f).size());
}

void Get1IndType(ResType* type, int16_t index) {
    *type = 0;
    ResFile* f = FileOf(gCurRefNum);
    if (!f) { gResErr = resFNotFound; return; }
    std::vector<ResType> types = TypesOf(f);
    if (index < 1 || size_t(index) > types.size()) { gResErr = resNotFound; return; }
    *type = types[size_t(index - 1)];
    gResErr = noErr;
}

Handle Get1IndResource(ResType type, int16_t index) {
    ResFile* f = FileOf(gCurRefNum);
    if (!f) { gResErr = resFNotFound; return nullptr; }
    int n = 0;
    if (index >= 1)
        for (auto& e : f->entries)
            if (e->type == type && ++n == index) return HandleFor(e.get());
    gResErr = resNotFound;
    return nullptr;
}

int KWPeekResource(ResType type, int16_t id, const uint8_t** bytes, int32_t* size) {
    ResFile* f = FileOf(gCurRefNum);
    if (!f || !gResLoad) return -1;
    ResourceEntry* e = f->index.Find(Key(type, id));
    if (!e) {
        gResErr = resNotFound;
        return 0;
    }
    if (e->handle || e->hasOwnData || !e->onDisk || DiskSize(e) != noErr) return -1;
    const uint64_t at = f->forkBase + uint64_t(f->dataOffset) + e->diskOffset + 4;
    if (at + uint64_t(e->diskSize) > f->head.size()) return -1;
    *bytes = f->head.data() + at;
    *size = int32_t(e->diskSize);
    gResErr = noErr;
    return 1;
}

static bool IdUsed(ResType type, int16_t id, size_t from, size_t to) {
    for (size_t i = from; i < to && i < gChain.size(); ++i)
        if (gChain[i]->index.Has(Key(type, id))) return true;
    return false;
}

int16_t UniqueID(ResType type) {
    for (int id = 128; id <= 32767; ++id)
        if (!IdUsed(type, int16_t(id), 0, gChain.size())) return int16_t(id);
    return 0;
}

int16_t Unique1ID(ResType type) {
    size_t i = ChainIndex(gCurRefNum);
    for (int id = 128; id <= 32767; ++id)
        if (!IdUsed(type, int16_t(id), i, i + 1)) return int16_t(id);
    return 0;
}

void LoadResource(Handle h) {
    ResourceEntry* e = EntryOf(h);
    if (!e) { gResErr = resNotFound; return; }
    bool saved = gResLoad;
    gResLoad = true;
    HandleFor(e);
    gResLoad = saved;
}

int16_t HomeResFile(Handle h) {
    ResourceEntry* e = EntryOf(h);
    if (!e) { gResErr = resNotFound; return -1; }
    gResErr = noErr;
    return e->file->refNum;
}

void AddResource(Handle h, ResType type, int16_t id, ConstStr255Param name) {
    ResFile* f = FileOf(gCurRefNum);
    if (!f) { gResErr = resFNotFound; return; }
    // Refused: no block, a block that is already a resource, a read-only file, or an id in use
    // (a second copy would leave readers disagreeing about which one counts).
    if (!h || h->resource || !f->writable || f->index.Has(Key(type, id))) { gResErr = addResFailed; return; }
    auto e = std::make_unique<ResourceEntry>();
    e->file = f;
    e->type = type;
    e->id = id;
    e->attrs = resChanged;
    if (name && name[0] > 0) {
        e->hasName = true;
        e->name.assign(name + 1, name + 1 + name[0]);
    }
    e->handle = h;
    e->loaded = true;
    h->resource = e.get();
    f->index.Put(Key(type, id), e.get());
    f->entries.push_back(std::move(e));
    f->dirty = true;
    gResErr = noErr;
}

void RemoveResource(Handle h) {
    ResourceEntry* e = EntryOf(h);
    if (!e) { gResErr = resNotFound; return; }
    ResFile* f = e->file;
    if (!f->writable || (e->attrs & resProtected)) { gResErr = rmvResFailed; return; }
    if (!e->loaded) {  // the caller's block keeps the resource's bytes
        std::vector<uint8_t> bytes;
        if (EntryData(e, &bytes) == noErr) h->data = std::move(bytes);
    }
    f->index.Erase(Key(e->type, e->id));
    for (size_t i = 0; i < f->entries.size(); ++i)
        if (f->entries[i].get() == e) {
            f->entries.erase(f->entries.begin() + long(i));
            break;
        }
    h->resource = nullptr;
    f->dirty = true;
    gResErr = noErr;
}

void ChangedResource(Handle h) {
    ResourceEntry* e = EntryOf(h);
    if (!e) { gResErr = resNotFound; return; }
    if (e->attrs & resProtected) { gResErr = resAttrErr; return; }
    if (!e->file->writable) { gResErr = wrPermErr; return; }
    if (!e->loaded) LoadResource(h);
    e->attrs |= resChanged;
    e->file->dirty = true;
    gResErr = noErr;
}

void WriteResource(Handle h) {
    ResourceEntry* e = EntryOf(h);
    if (!e) { gResErr = resNotFound; return; }
    if (!(e->attrs & resChanged) && !e->file->dirty) { gResErr = noErr; return; }
    gResErr = FlushUnlessHeld(e->file);
}

void ReleaseResource(Handle h) {
    if (!EntryOf(h)) { gResErr = resNotFound; return; }
    KWDetachResourceEntry(h);
    FreeResourceHandle(h);
    gResErr = noErr;
}

void DetachResource(Handle h) {
    ResourceEntry* e = EntryOf(h);
    if (!e) { gResErr = resNotFound; return; }
    if (!e->loaded) LoadResource(h);  // a detached block is an ordinary block with the bytes
    KWDetachResourceEntry(h);
    gResErr = noErr;
}

void GetResInfo(Handle h, int16_t* id, ResType* type, Str255 name) {
    ResourceEntry* e = EntryOf(h);
    if (!e) { gResErr = resNotFound; return; }
    if (id) *id = e->id;
    if (type) *type = e->type;
    if (name) {
        name[0] = e->hasName ? uint8_t(e->name.size()) : 0;
        if (e->hasName) std::memcpy(name + 1, e->name.data(), e->name.size());
    }
    gResErr = noErr;
}

void SetResInfo(Handle h, int16_t id, ConstStr255Param name) {
    ResourceEntry* e = EntryOf(h);
    if (!e) { gResErr = resNotFound; return; }
    ResFile* f = e->file;
    if ((e->attrs & resProtected) || !f->writable) { gResErr = resAttrErr; return; }
    if (id != e->id && f->index.Has(Key(e->type, id))) { gResErr = addResFailed; return; }
    f->index.Erase(Key(e->type, e->id));
    e->id = id;
    f->index.Put(Key(e->type, id), e);
    if (name) {
        e->hasName = name[0] > 0;
        e->name.assign(name + 1, name + 1 + name[0]);
    }
    f->dirty = true;
    gResErr = noErr;
}

int16_t GetResAttrs(Handle h) {
    ResourceEntry* e = EntryOf(h);
    if (!e) { gResErr = resNotFound; return 0; }
    gResErr = noErr;
    return e->attrs;
}

void SetResAttrs(Handle h, int16_t attrs) {
    ResourceEntry* e = EntryOf(h);
    if (!e) { gResErr = resNotFound; return; }
    if (!e->file->writable) { gResErr = resAttrErr; return; }
    e->attrs = uint8_t(attrs);
    e->file->dirty = true;
    gResErr = noErr;
}

Boolean KWStoredAsIs(Handle h, const std::vector<uint8_t>& bytes, ConstStr255Param name) {
    ResourceEntry* e = EntryOf(h);
    if (!e || !name || !e->file->writable || e->file->dirty || e->attrs != 0 || !e->onDisk || e->hasOwnData) return false;
    const size_t nameLength = name[0];
    if (e->hasName != (nameLength > 0) || e->name.size() != nameLength ||
        !std::equal(e->name.begin(), e->name.end(), name + 1))
        return false;
    if (DiskSize(e) != noErr || uint64_t(e->diskSize) != bytes.size()) return false;
    std::vector<uint8_t> stored(bytes.size());
    return ReadAt(e->file, uint64_t(e->file->dataOffset) + e->diskOffset + 4, stored.data(), stored.size()) &&
           stored == bytes;
}

int32_t GetResourceSizeOnDisk(Handle h) {
    ResourceEntry* e = EntryOf(h);
    if (!e) { gResErr = resNotFound; return -1; }
    if (e->onDisk) {
        gResErr = DiskSize(e);
        return gResErr ? -1 : int32_t(e->diskSize);
    }
    gResErr = noErr;
    return int32_t(EntrySize(e));
}

void ReadPartialResource(Handle h, int32_t offset, void* buffer, int32_t count) {
    ResourceEntry* e = EntryOf(h);
    if (!e) { gResErr = resNotFound; return; }
    int64_t size = EntrySize(e);
    if (size < 0) { gResErr = mapReadErr; return; }
    if (offset < 0 || count < 0 || int64_t(offset) + count > size) { gResErr = inputOutOfBounds; return; }
    const std::vector<uint8_t>* mem = e->handle && e->loaded ? &e->handle->data : e->hasOwnData ? &e->ownData : nullptr;
    if (mem) {
        if (count > 0) std::memcpy(buffer, mem->data() + offset, size_t(count));  // none asked: buffer may be null
        gResErr = noErr;
        return;
    }
    if (!ReadAt(e->file, uint64_t(e->file->dataOffset) + e->diskOffset + 4 + uint32_t(offset), buffer, size_t(count))) {
        gResErr = ioErr;
        return;
    }
    gResErr = noErr;
}

void WritePartialResource(Handle h, int32_t offset, const void* buffer, int32_t count) {
    ResourceEntry* e = EntryOf(h);
    if (!e) { gResErr = resNotFound; return; }
    if (!e->file->writable || (e->attrs & resProtected)) { gResErr = wrPermErr; return; }
    if (!e->loaded) {
        LoadResource(h);
        if (gResErr) return;
    }
    std::vector<uint8_t>& data = h->data;
    if (offset < 0 || count < 0 || int64_t(offset) + count > int64_t(data.size())) { gResErr = writingPastEnd; return; }
    std::vector<uint8_t> old(data.begin() + offset, data.begin() + offset + count);
    uint8_t oldAttrs = e->attrs;
    bool oldDirty = e->file->dirty;
    std::memcpy(data.data() + offset, buffer, size_t(count));
    e->attrs |= resChanged;
    e->file->dirty = true;
    if (OSErr err = FlushUnlessHeld(e->file)) {  // the file still holds the old bytes; so does memory
        std::memcpy(data.data() + offset, old.data(), old.size());
        e->attrs = oldAttrs;
        e->file->dirty = oldDirty;
        gResErr = err;
        return;
    }
    gResErr = noErr;
}

void GetIndString(Str255 out, int16_t strListID, int16_t index) {
    out[0] = 0;
    Handle h = GetResource(FOUR_CC("STR#"), strListID);
    if (!h || h->data.size() < 2 || index < 1) return;
    const std::vector<uint8_t>& d = h->data;
    size_t count = GetU16BE(d.data()), at = 2;
    if (size_t(index) > count) return;
    for (int i = 1; i < index; ++i) {
        if (at >= d.size()) return;
        at += 1 + d[at];
    }
    if (at >= d.size() || at + 1 + d[at] > d.size()) return;
    std::memcpy(out, d.data() + at, size_t(d[at]) + 1);
}

OSErr KWParseResFork(const uint8_t* bytes, size_t len, KWResFork* out) {
    out->items.clear();
    out->attrs = 0;
    uint32_t dataOff, mapOff, dataLen, mapLen;
    if (OSErr err = ParseHeader(bytes, len, &dataOff, &mapOff, &dataLen, &mapLen)) return err;
    std::vector<MapRef> refs;
    if (OSErr err = ParseMap(bytes + mapOff, mapLen, dataLen, &out->attrs, &refs)) return err;
    const uint8_t* data = bytes + dataOff;
    for (MapRef& r : refs) {
        uint32_t size = GetU32BE(data + r.dataOffset);
        if (uint64_t(r.dataOffset) + 4 + size > dataLen) return eofErr;
        KWResItem it;
        it.type = r.type;
        it.id = r.id;
        it.attrs = r.attrs;
        it.hasName = r.hasName;
        it.name = std::move(r.name);
        it.data.assign(data + r.dataOffset + 4, data + r.dataOffset + 4 + size);
        out->items.push_back(std::move(it));
    }
    return noErr;
}

OSErr KWSerialiseResFork(const KWResFork& fork, std::vector<uint8_t>* out) {
    Layout layout;
    return Serialise(fork, out, &layout);
}
