// Resource Manager stand-in: opening reads a fork's header and map; resource data is read
// on demand; every write rebuilds the fork and replaces its container crash-safely.
//
// Invariants:
//  1. The open files form one chain with one current file; a refNum names at most one file.
//  2. A resource's bytes live in exactly one place: its loaded handle, else ownData (changes
//     whose handle went away), else the fork on disk.
//  3. A map never holds two references of one type and id (a fork that does is damaged).
//  4. The file on disk is the old fork or the new one, never a mix: writes go to a temporary
//     file renamed over the container, or (KWUpdateResFileInPlace) as one journalled write of
//     the changed span of a sidecar that keeps its size, after which the file is opened again.
#include "platform/resources_impl.h"
#include "platform/exchange.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/appledouble.h"
#include "platform/bigendian.h"
#include "platform/files.h"
#include "platform/kwassert.h"

namespace kwres {
std::vector<std::unique_ptr<ResFile>> gChain;
std::vector<std::unique_ptr<ResFile>> gHeldClosed;
int16_t gCurRefNum = -1;
OSErr gResErr = noErr;
bool gResLoad = true;

OSErr DiskSize(ResourceEntry* e) {
    if (e->diskSize >= 0) return noErr;
    uint8_t len[kLengthWordSize];
    if (!ReadAt(e->file, uint64_t(e->file->dataOffset) + e->diskOffset, len, kLengthWordSize)) return ioErr;
    uint32_t size = GetU32BE(len);
    if (uint64_t(e->diskOffset) + kLengthWordSize + size > e->file->dataLength) return mapReadErr;
    e->diskSize = size;
    return noErr;
}

OSErr EntryData(ResourceEntry* e, std::vector<uint8_t>* out) {
    KW_ASSERT(!(e->handle && e->loaded && e->hasOwnData));  // the bytes live in one place
    if (e->handle && e->loaded) {
        *out = e->handle->data;
        return noErr;
    }
    if (e->hasOwnData) {
        *out = e->ownData;
        return noErr;
    }
    if (!e->onDisk) {
        out->clear();
        return noErr;
    }
    if (OSErr err = DiskSize(e)) return err;
    out->resize(size_t(e->diskSize));
    const uint64_t at = uint64_t(e->file->dataOffset) + e->diskOffset + kLengthWordSize;
    if (!ReadAt(e->file, at, out->data(), out->size())) return ioErr;
    return noErr;
}

int64_t EntrySize(ResourceEntry* e) {
    if (e->handle && e->loaded) return int64_t(e->handle->data.size());
    if (e->hasOwnData) return int64_t(e->ownData.size());
    if (!e->onDisk) return 0;
    return DiskSize(e) == noErr ? e->diskSize : -1;
}

// The entries of the map's bytes, in file order, with their index.
OSErr BuildEntries(ResFile* f, const uint8_t* map, uint32_t mapLen) {
    std::vector<MapRef> refs;
    if (OSErr err = ParseMap(map, mapLen, f->dataLength, &f->attrs, &refs)) return err;
    KW_ASSERT(f->entries_.empty());  // the block is the only one the entries point into
    f->mapEntries.reset(new ResourceEntry[refs.size()]);
    f->entries_.reserve(refs.size());
    ResourceEntry* block = f->mapEntries.get();
    for (MapRef& r : refs) {
        EntryPtr e(block++, EntryDelete{false});
        e->file = f;
        e->type = r.type;
        e->id = r.id;
        e->attrs = r.attrs;
        e->hasName = r.hasName;
        e->name = std::move(r.name);
        e->onDisk = true;
        e->diskOffset = r.dataOffset;
        f->index_.Append(Key(e->type, e->id), e.get());
        f->entries_.push_back(std::move(e));
    }
    f->index_.Sort();
    return noErr;
}

namespace {
// The header and the map, from the bytes read at open where they lie there: a map lying whole
// in them waits there, checked, for its entries to be wanted.
[[nodiscard]] OSErr ReadMap(ResFile* f) {
    uint64_t forkLen = f->forkLength;
    uint8_t header[kHeaderSize];
    if (forkLen < kHeaderSize) return forkLen == 0 ? eofErr : mapReadErr;
    if (!ReadAt(f, 0, header, kHeaderSize)) return ioErr;
    uint32_t dataOff, mapOff, dataLen, mapLen;
    if (OSErr err = ParseHeader(header, forkLen, &dataOff, &mapOff, &dataLen, &mapLen)) return err;
    f->dataOffset = dataOff;
    f->dataLength = dataLen;
    if (f->forkBase + uint64_t(mapOff) + mapLen <= f->head.size()) {
        const uint8_t* map = f->head.data() + f->forkBase + mapOff;
        if (OSErr err = ParseMapKeys(map, mapLen, dataLen, &f->attrs, &f->pendingKeys)) return err;
        f->mapOffset = mapOff;
        f->mapLength = mapLen;
        f->mapPending = true;
        return noErr;
    }
    std::vector<uint8_t> map(mapLen);
    if (!ReadAt(f, mapOff, map.data(), mapLen)) return ioErr;
    return BuildEntries(f, map.data(), mapLen);
}
}  // namespace

void NeedEntries(ResFile* f) {
    if (!f->mapPending) return;
    f->mapPending = false;
    // The bytes the keys were checked in, unchanged since: the container is only ever replaced.
    const OSErr built = BuildEntries(f, f->head.data() + f->forkBase + f->mapOffset, f->mapLength);
    KW_ASSERT(built == noErr);
    (void)built;
    f->pendingKeys.clear();
}

const MapKey* PendingKey(const ResFile* f, uint64_t key) { return FindMapKey(f->pendingKeys, key); }

namespace {
// The sidecar at path from `was` (its bytes as read just now) to `now` in place, where both
// are the same size: the span from the first changed byte to the last in one journalled
// write. False (nothing written) where that does not apply; *err the write's status.
constexpr size_t kInPlaceSpan = 64 * 1024;
bool PutSidecarInPlace(const std::string& path, const std::vector<uint8_t>& was, const std::vector<uint8_t>& now,
                       OSErr* err) {
    if (was.empty() || was.size() != now.size()) return false;
    size_t first = 0, end = now.size();
    while (first < end && was[first] == now[first]) ++first;
    while (end > first && was[end - 1] == now[end - 1]) --end;
    if (end - first > kInPlaceSpan) return false;
    const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // Only the file just read: a link or a file of another size is left to the whole rewrite.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || uint64_t(st.st_size) != now.size()) {
        ::close(fd);
        return false;
    }
    *err = first == end ? OSErr(noErr)
                        : KWWriteJournalled(fd, path, int64_t(first), now.data() + first, end - first, false);
    KWWriteJournalClosed(fd);
    ::close(fd);
    KWNoteWriteOutside();  // what was read ahead of the sidecar no longer holds
    return true;
}
}  // namespace

OSErr Flush(ResFile* f, bool closing, bool inPlace) {
    if (!f->writable) return wrPermErr;
    KWResFork fork;
    fork.attrs = f->attrs;
    for (auto& e : f->Entries()) {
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
        const std::string sidecar = ADSidecarPath(f->dataPath);
        std::vector<uint8_t> was;
        err = KWReadWholeFile(sidecar, &was);
        if (!err) err = ADParse(was.data(), was.size(), &ad);
        if (err == fnfErr) err = noErr, was.clear();
        const ADEntry* stored = err ? nullptr : ADFind(ad, kADResourceFork);
        // The settings are stored again on every launch, mostly as they were: a sidecar that
        // already holds these bytes is left as it is, neither rewritten nor flushed again.
        if (!err && !(stored && stored->bytes == bytes)) {
            ADSet(&ad, kADResourceFork, std::move(bytes));
            ADStampModified(&ad, int64_t(::time(nullptr)));  // the file changed with its resources
            if (!(inPlace && PutSidecarInPlace(sidecar, was, ADSerialise(ad), &err)))
                err = ADWriteSidecar(f->dataPath, ad);
        } else if (!err) {
            KWRemoveSafeWriteLeftoversOf(ADSidecarPath(f->dataPath));  // what a killed save left stays no longer
        }
    }
    if (err) return err;
    if (closing) return noErr;
    if (f->fd >= 0) ::close(f->fd);
    f->openForWrite = true;
    OSErr reopen = OpenContainer(f, WatchMoment(f->containerPath, f->dataOpen, f->dataMoment));
    f->dataOffset = layout.dataOffset;
    f->dataLength = 0;
    for (size_t i = 0; i < f->Entries().size(); ++i) {
        ResourceEntry* e = f->Entries()[i].get();
        e->onDisk = true;
        e->diskOffset = layout.offsets[i];
        e->diskSize = int64_t(fork.items[i].data.size());
        const uint32_t end = e->diskOffset + uint32_t(kLengthWordSize) + uint32_t(e->diskSize);
        f->dataLength = std::max<uint32_t>(f->dataLength, end);
        e->attrs &= uint8_t(~resChanged);
        if (e->hasOwnData && !(e->handle && e->loaded)) {
            e->hasOwnData = false;
            e->ownData.clear();
        }
    }
    f->dirty = false;
    return reopen;
}

namespace {
// Blocks of released resources, kept for the next resource asked for with their bytes' room:
// a file's texts and settings are read one after another, each released at once.
constexpr size_t kSpareHandles = 32;
std::vector<std::unique_ptr<HandleRec>> gSpareHandles;
}  // namespace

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

namespace {
// Leaves the map as an unopened file's: no handle, no descriptor.
void DropFile(ResFile* f) {
    for (auto& e : f->MadeEntries())
        if (e->handle) {
            e->handle->resource = nullptr;
            FreeResourceHandle(e->handle);  // a loaded resource's memory goes with its file
            e->handle = nullptr;
            e->loaded = false;
        }
    if (f->fd >= 0) ::close(f->fd);
    f->fd = -1;
}

// The record of a file closed and not kept, for the next open: a list's read opens and closes
// 1,500 sidecars one after another, and each new record would take its first bytes' room and
// its keys' room again.
std::unique_ptr<ResFile> gSpareFile;

void Spare(std::unique_ptr<ResFile> f) {
    if (!f) return;
    KW_ASSERT(f->fd < 0);  // dropped: no descriptor, no handle
    gSpareFile = std::move(f);
}

// A record as new, with the room of the spare one where there is one.
std::unique_ptr<ResFile> NewFile() {
    if (!gSpareFile) return std::make_unique<ResFile>();
    std::unique_ptr<ResFile> f = std::move(gSpareFile);
    std::vector<uint8_t> head = std::move(f->head);
    std::vector<MapKey> keys = std::move(f->pendingKeys);
    std::string container = std::move(f->containerPath), data = std::move(f->dataPath);
    f->DropEntries();  // before the block they point into
    *f = ResFile{};
    keys.clear();  // the bytes in `head` are only room: the open reads over them
    container.clear();
    data.clear();
    f->head = std::move(head);
    f->pendingKeys = std::move(keys);
    f->containerPath = std::move(container);
    f->dataPath = std::move(data);
    return f;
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
}  // namespace

OSErr FlushUnlessHeld(ResFile* f) { return f->held ? OSErr(noErr) : Flush(f); }

namespace {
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
        f = NewFile();
        f->containerPath = r.containerPath;
        f->dataPath = r.dataPath;
        f->dataOpen = r.dataOpen;
        f->dataMoment = r.dataMoment;
        f->openForWrite = openForWrite;
        if (OSErr err = OpenContainer(f.get(), now)) {
            if (f->fd >= 0) ::close(f->fd);
            f->fd = -1;
            Spare(std::move(f));
            gResErr = err;
            return -1;
        }
        if (OSErr err = ReadMap(f.get())) {
            DropFile(f.get());
            Spare(std::move(f));
            gResErr = err;
            return -1;
        }
    }
    bool wantWrite = permission != fsRdPerm;
    bool canWrite = f->openForWrite && !(f->attrs & mapReadOnly);
    if (wantWrite && permission != fsCurPerm && !canWrite) {
        DropFile(f.get());
        Spare(Park(std::move(f)));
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
}  // namespace kwres

using namespace kwres;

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
    if (OSErr err = KWPathFromFSSpec(spec, &path)) {
        gResErr = err;
        return -1;
    }
    KWFinishExchangeBeside(path);  // the resource part read is the data part's own
    struct stat st;
    // A folder or a link that loops is there, but is no file: notAFileErr, not "not found".
    if (::stat(path.c_str(), &st) != 0) {
        gResErr = KWErrnoToOSErr(errno);
        return -1;
    }
    if (S_ISDIR(st.st_mode)) {
        gResErr = notAFileErr;
        return -1;
    }
    ADSidecarPathInto(path, &gSidecarPath);
    bool mayWrite = st.st_mode & S_IWUSR;
    return OpenFork(ForkRequest{gSidecarPath, path}, permission, mayWrite);
}

int16_t KWOpenResFileBeside(int16_t dataRefNum, int8_t permission) {
    KWOpenedView open;
    if (!KWViewOpenedFile(dataRefNum, &open)) {
        gResErr = rfNumErr;
        return -1;
    }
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
    if (OSErr err = KWPathFromFSSpec(spec, &path)) {
        gResErr = err;
        return;
    }
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (OSErr err = FSpCreate(spec, creator, fileType, scriptTag)) {
            gResErr = err;
            return;
        }
    }
    AppleDouble ad;
    OSErr err = ADReadSidecar(path, &ad);
    if (err && err != fnfErr) {
        gResErr = err;
        return;
    }
    if (const ADEntry* e = ADFind(ad, kADResourceFork); e && !e->bytes.empty()) {
        gResErr = dupFNErr;
        return;
    }
    std::vector<uint8_t> empty;
    Layout layout;
    if (OSErr s = Serialise(KWResFork{}, &empty, &layout)) {
        gResErr = s;
        return;
    }
    ADSet(&ad, kADResourceFork, std::move(empty));
    gResErr = ADWriteSidecar(path, ad);
}

void CloseResFile(int16_t refNum) {
    size_t i = ChainIndex(refNum);
    if (i == gChain.size()) {
        gResErr = resFNotFound;
        return;
    }
    ResFile* f = gChain[i].get();
    if (f->held) {  // leaves the chain as a closed file does; its map waits for the release
        gResErr = noErr;
        gHeldClosed.push_back(std::move(gChain[i]));
    } else {
        gResErr = f->dirty && f->writable ? Flush(f, true, f->closeInPlace) : OSErr(noErr);
        DropFile(f);
        Spare(Park(std::move(gChain[i])));
    }
    gChain.erase(gChain.begin() + long(i));
    if (gCurRefNum == refNum) {
        if (gChain.empty()) gCurRefNum = -1;
        else gCurRefNum = gChain[i < gChain.size() ? i : 0]->refNum;  // the next older file
    }
}

void KWCloseResFiles() {
    while (!gChain.empty()) CloseResFile(gChain.front()->refNum);
}

int16_t CurResFile() { return gCurRefNum; }

void UseResFile(int16_t refNum) {
    if (!FileOf(refNum)) {
        gResErr = resFNotFound;
        return;
    }
    gCurRefNum = refNum;
    gResErr = noErr;
}

OSErr ResError() { return gResErr; }
void SetResLoad(Boolean load) { gResLoad = load; }

Boolean KWResFileWritable(int16_t refNum) {
    ResFile* f = FileOf(refNum);
    return f && f->writable;
}

OSType KWResFileFinderType(int16_t refNum) {
    const ResFile* f = FileOf(refNum);
    return f ? f->finderType : 0;
}

void KWRemoveResFileLeftovers(int16_t refNum) {
    const ResFile* f = FileOf(refNum);
    if (!f || !f->writable) return;
    KWRemoveSafeWriteLeftoversOf(f->dataPath.empty() ? f->containerPath : ADSidecarPath(f->dataPath));
}

void UpdateResFile(int16_t refNum) {
    ResFile* f = FileOf(refNum);
    if (!f) {
        gResErr = resFNotFound;
        return;
    }
    gResErr = f->dirty ? FlushUnlessHeld(f) : OSErr(noErr);
}

void KWUpdateResFileInPlace(int16_t refNum) {
    ResFile* f = FileOf(refNum);
    if (!f) {
        gResErr = resFNotFound;
        return;
    }
    gResErr = f->dirty && !f->held ? Flush(f, false, !f->dataPath.empty()) : OSErr(noErr);
}

int16_t KWOpenHeldResFile(const FSSpec* spec) {
    std::string path;
    if (OSErr err = KWPathFromFSSpec(spec, &path)) {
        gResErr = err;
        return -1;
    }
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

OSErr KWReleaseResFile(int16_t refNum, bool inPlace) {
    for (size_t i = 0; i < gHeldClosed.size(); ++i)
        if (gHeldClosed[i]->refNum == refNum) {  // back in the chain only to be closed
            const int16_t current = gCurRefNum;
            gChain.insert(gChain.begin(), std::move(gHeldClosed[i]));
            gHeldClosed.erase(gHeldClosed.begin() + long(i));
            gCurRefNum = current;
            break;
        }
    ResFile* f = FileOf(refNum);
    if (!f) {
        gResErr = resFNotFound;
        return resFNotFound;
    }
    f->held = false;
    f->closeInPlace = inPlace && !f->dataPath.empty();
    CloseResFile(refNum);
    return gResErr;
}
