// Inside the resource services: the open files' maps and the calls the files that make up
// the resource services share (resources.cpp, resources_access.cpp, resources_container.cpp).
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/resources.h"
#include "platform/resources_fork.h"

struct ResFile;
struct ResourceEntry;
namespace kwres {
struct Snapshot;
// resources.cpp: a file's entries and index made from its map's bytes, and made from its
// pending map (below) the first time something wants them.
[[nodiscard]] OSErr BuildEntries(ResFile* f, const uint8_t* map, uint32_t mapLen);
void NeedEntries(ResFile* f);
}  // namespace kwres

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
    bool loaded = false;  // handle holds the data (false after SetResLoad(false))
    bool hasOwnData = false;
    std::vector<uint8_t> ownData;
};

// The entries of a map read from disk share one block, made in one allocation with the file;
// an entry added later is allocated on its own.
struct EntryDelete {
    bool own = true;
    void operator()(ResourceEntry* e) const {
        if (own) delete e;
    }
};
using EntryPtr = std::unique_ptr<ResourceEntry, EntryDelete>;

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
    uint32_t dataOffset = 0;  // of the data area, from the fork's start
    uint32_t dataLength = 0;
    uint16_t attrs = 0;
    uint32_t finderType = 0;  // the file type in the sidecar's Finder info, 0 for none or a plain fork
    bool dirty = false;
    bool held = false;                      // its rewrites wait for KWReleaseResFile (see KWOpenHeldResFile)
    bool closeInPlace = false;              // its close writes as KWUpdateResFileInPlace does
    uint64_t snapshot = 0;                  // the generation of the snapshot that holds `head` too, or 0
    kwres::Snapshot* snapshotAt = nullptr;  // that snapshot, while no snapshot was dropped since (gSnapshotDrops)
    uint64_t snapshotDrops = 0;
    std::unique_ptr<ResourceEntry[]> mapEntries;  // the block of the entries read from the map
    // A map lying whole in `head` is checked at open and kept as its references' keys
    // until something wants its entries: a list's read only peeks at a dozen resources of each
    // file it opens, and making the hundred entries of a real sidecar cost more than the rest
    // of its open. While pending, no entry and no index exist yet.
    bool mapPending = false;
    uint32_t mapOffset = 0, mapLength = 0;  // of the pending map, from the fork's start
    std::vector<kwres::MapKey> pendingKeys;

    // The entries in file order and their index by type and id, made from a pending map
    // first: no reader can see a file with a pending map as empty.
    std::vector<EntryPtr>& Entries() {
        if (mapPending) kwres::NeedEntries(this);
        return entries_;
    }
    RefIndex& Index() {
        if (mapPending) kwres::NeedEntries(this);
        return index_;
    }
    // What is made so far, for the walks that must not make a pending map's entries (warming
    // the caches, parking, letting go of handles): empty while the map is pending.
    const std::vector<EntryPtr>& MadeEntries() const { return entries_; }
    const RefIndex& MadeIndex() const { return index_; }
    // Before the block the map's entries point into goes (a record made ready for reuse).
    void DropEntries() {
        entries_.clear();
        index_ = RefIndex{};
    }

  private:
    friend OSErr kwres::BuildEntries(ResFile* f, const uint8_t* map, uint32_t mapLen);
    std::vector<EntryPtr> entries_;  // file order
    RefIndex index_;
};

namespace kwres {
extern std::vector<std::unique_ptr<ResFile>> gChain;  // newest first
// Held files their callers closed: out of the chain, their map and unwritten changes kept
// until the next open of the same container or the release.
extern std::vector<std::unique_ptr<ResFile>> gHeldClosed;
extern int16_t gCurRefNum;
extern OSErr gResErr;
extern bool gResLoad;

inline ResFile* FileOf(int16_t refNum) {
    for (auto& f : gChain)
        if (f->refNum == refNum) return f.get();
    return nullptr;
}
inline size_t ChainIndex(int16_t refNum) {
    for (size_t i = 0; i < gChain.size(); ++i)
        if (gChain[i]->refNum == refNum) return i;
    return gChain.size();
}
inline ResourceEntry* EntryOf(Handle h) { return h ? h->resource : nullptr; }
}  // namespace kwres

// Called by DisposeHandle for a handle that is still a loaded resource (resources.cpp).
void KWDetachResourceEntry(Handle h);

namespace kwres {

// resources.cpp: where a resource's bytes live, the map read at open and the rewrite.
// The pending map's reference of key, or null.
const MapKey* PendingKey(const ResFile* f, uint64_t key);
[[nodiscard]] OSErr DiskSize(ResourceEntry* e);
// Current bytes of a resource, wherever they live.
[[nodiscard]] OSErr EntryData(ResourceEntry* e, std::vector<uint8_t>* out);
int64_t EntrySize(ResourceEntry* e);
// Rebuilds the fork from the entries and replaces the container; entries then point at the
// new file, unless the file is closing (then nothing reads it again). On failure nothing on
// disk has changed and the entries are as they were. inPlace: see KWUpdateResFileInPlace.
[[nodiscard]] OSErr Flush(ResFile* f, bool closing = false, bool inPlace = false);
// A held file's rewrite waits for its release; every other write goes to disk at once.
[[nodiscard]] OSErr FlushUnlessHeld(ResFile* f);
Handle NewResourceHandle();
void FreeResourceHandle(Handle h);

// resources_container.cpp: the container on disk, and the snapshots that spare reading it again.
// Bytes at offset of the fork: from the bytes read at open where they lie there, else from disk.
bool ReadAt(const ResFile* f, uint64_t offset, void* buf, size_t n);
// Beside a data part, what the watch knew at its open; else what it knows now.
uint64_t WatchMoment(const std::string& containerPath, uint64_t dataOpen, uint64_t dataMoment);
// Opens the container read-write when the caller may write it (so a refusal needs no separate
// permission check), else read-only, and reads its first bytes.
// `now`: WatchMoment of the file.
[[nodiscard]] OSErr OpenContainer(ResFile* f, uint64_t now);
// What a clean close of the file left with its snapshot, taken whole where the snapshot still
// holds: no read, no parse. Only a map parsed the same way (a sidecar's or a plain fork's).
std::unique_ptr<ResFile> TakeParked(const std::string& containerPath, bool plainFork, bool openForWrite,
                                    uint64_t dataOpen, uint64_t now);
// A file closing clean leaves its map with the snapshot its bytes came from, for the next open;
// the file comes back where it is not kept.
[[nodiscard]] std::unique_ptr<ResFile> Park(std::unique_ptr<ResFile> f);
}  // namespace kwres
