// Finding, loading and changing the resources of the open files, through their handles.
#include "platform/resources_impl.h"

#include <algorithm>
#include <cstring>

#include "platform/bigendian.h"

namespace kwres {
namespace {
// ReadPartialResource reports this for a negative offset or count, and for a range that ends past
// the resource.
constexpr OSErr inputOutOfBounds = -190;
// WritePartialResource reports this in the same cases; a partial write cannot make a resource
// longer.
constexpr OSErr writingPastEnd = -203;

std::vector<uint8_t> gEntryBytes;  // a resource's bytes on their way into its handle

// Makes the entry's handle on first request and returns the same one from then on. With gResLoad
// off, a resource not yet loaded still gets a handle and noErr, but no bytes; a later call with
// gResLoad on fills that same handle. Null comes back only when reading the bytes failed, with the
// reason in gResErr.
Handle HandleFor(ResourceEntry* e) {
    if (!e->handle) {
        e->handle = NewResourceHandle();
        e->handle->resource = e;
        e->loaded = false;
    }
    if (gResLoad && !e->loaded) {
        if (OSErr err = EntryData(e, &gEntryBytes)) {
            gResErr = err;
            // A handle without bytes goes with the failed load, and the entry forgets it so that
            // the next request makes a new one. One that already holds bytes is kept.
            if (e->handle->data.empty()) {
                FreeResourceHandle(e->handle);
                e->handle = nullptr;
            }
            return nullptr;
        }
        e->handle->data.swap(gEntryBytes);  // as a move would leave it, without giving up either room
        gEntryBytes.clear();
        e->loaded = true;
        // From here on the handle's bytes are the resource's current ones, so the entry's own copy
        // is dropped.
        e->hasOwnData = false;
        e->ownData.clear();
    }
    gResErr = noErr;
    return e->handle;
}

// Null can mean a missing key or a failed load. For a missing key no error is set here, while a
// failed load leaves its error in gResErr; GetResource relies on that difference.
Handle Find1(ResFile* f, ResType type, int16_t id) {
    if (f->mapPending && !PendingKey(f, Key(type, id))) return nullptr;  // nothing to make entries for
    ResourceEntry* e = f->Index().Find(Key(type, id));
    return e ? HandleFor(e) : nullptr;
}

// The name is a Pascal string: name[0] is its length and the text starts at name[1], hence the i +
// 1 below. Only the letters a to z are folded to capitals; other bytes must match exactly. An
// entry without a name matches nothing, not even an empty name.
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
}  // namespace
}  // namespace kwres

using namespace kwres;

Handle Get1Resource(ResType type, int16_t id) {
    ResFile* f = FileOf(gCurRefNum);
    if (!f) {
        gResErr = resFNotFound;
        return nullptr;
    }
    Handle h = Find1(f, type, id);
    if (!h && gResErr == noErr) gResErr = resNotFound;
    return h;
}

// Searches from the current file to the end of the chain; files before the current one are not
// looked at.
Handle GetResource(ResType type, int16_t id) {
    size_t start = ChainIndex(gCurRefNum);
    if (start == gChain.size()) {
        gResErr = resFNotFound;
        return nullptr;
    }
    for (size_t i = start; i < gChain.size(); ++i) {
        // Cleared for each file, so that an error seen after Find1 can only come from this file.
        gResErr = noErr;
        if (Handle h = Find1(gChain[i].get(), type, id)) return h;
        // The resource is there but could not be loaded. The search stops, so that a resource of
        // the same type and id further along the chain does not quietly take its place.
        if (gResErr) return nullptr;
    }
    gResErr = resNotFound;
    return nullptr;
}

// Looks through the files at chain positions from up to, but not including, to; Get1NamedResource
// passes i and i + 1 to search one file. The first match in entry order wins, and if its load
// fails the error stands and no later match is tried.
static Handle FindNamed(size_t from, size_t to, ResType type, ConstStr255Param name) {
    for (size_t i = from; i < to && i < gChain.size(); ++i) {
        for (auto& e : gChain[i]->Entries())
            if (e->type == type && NameEquals(e.get(), name)) return HandleFor(e.get());
    }
    gResErr = resNotFound;
    return nullptr;
}

Handle Get1NamedResource(ResType type, ConstStr255Param name) {
    size_t i = ChainIndex(gCurRefNum);
    if (i == gChain.size()) {
        gResErr = resFNotFound;
        return nullptr;
    }
    return FindNamed(i, i + 1, type, name);
}

int16_t Count1Resources(ResType type) {
    ResFile* f = FileOf(gCurRefNum);
    if (!f) {
        gResErr = resFNotFound;
        return 0;
    }
    int n = 0;
    for (auto& e : f->Entries()) n += e->type == type;
    gResErr = noErr;
    return int16_t(n);
}

// Lists each type once, in the order of its first entry: entries of types A, B, A give A, B.
// Get1IndType's index counts in this order, so changing it changes what callers get for an index.
static std::vector<ResType> TypesOf(ResFile* f) {
    std::vector<ResType> types;
    for (auto& e : f->Entries()) {
        bool known = false;
        for (ResType t : types) known = known || t == e->type;
        if (!known) types.push_back(e->type);
    }
    return types;
}

int16_t Count1Types() {
    ResFile* f = FileOf(gCurRefNum);
    if (!f) {
        gResErr = resFNotFound;
        return 0;
    }
    gResErr = noErr;
    return int16_t(TypesOf(f).size());
}

void Get1IndType(ResType* type, int16_t index) {
    *type = 0;
    ResFile* f = FileOf(gCurRefNum);
    if (!f) {
        gResErr = resFNotFound;
        return;
    }
    std::vector<ResType> types = TypesOf(f);
    // The index counts from 1, so index 1 is types[0]. On failure the type stays 0, as set at the
    // start.
    if (index < 1 || size_t(index) > types.size()) {
        gResErr = resNotFound;
        return;
    }
    *type = types[size_t(index - 1)];
    gResErr = noErr;
}

Handle Get1IndResource(ResType type, int16_t index) {
    ResFile* f = FileOf(gCurRefNum);
    if (!f) {
        gResErr = resFNotFound;
        return nullptr;
    }
    // n counts only entries of the wanted type, because the increment is reached only after the
    // type matches. An index below 1 skips the loop and ends as resNotFound.
    int n = 0;
    if (index >= 1)
        for (auto& e : f->Entries())
            if (e->type == type && ++n == index) return HandleFor(e.get());
    gResErr = resNotFound;
    return nullptr;
}

// Lends the resource's bytes straight from what the open read, without making a handle. Returns 1
// with bytes and size set, 0 when the file has no such resource, and -1 when this shortcut cannot
// answer and the caller must load it the usual way; -1 leaves both outputs alone. The pointer
// leads into f->head, so it must not be used once the file is closed or its head is replaced.
int KWPeekResource(ResType type, int16_t id, const uint8_t** bytes, int32_t* size) {
    ResFile* f = FileOf(gCurRefNum);
    if (!f || !gResLoad) return -1;
    if (f->mapPending) {  // no entry, so no handle or changed bytes: the bytes are the disk's
        const MapKey* k = PendingKey(f, Key(type, id));
        if (!k) {
            gResErr = resNotFound;
            return 0;
        }
        // A length word or bytes past the data area, or past what the open read, take the way
        // that reports them.
        const uint64_t word = f->forkBase + uint64_t(f->dataOffset) + k->dataOffset;
        // Positions in head count from the container's start. With a fork at 100, its data area at
        // 256 and the resource at 40 in that area, the length word is at 396 and the bytes follow
        // it.
        if (word + kLengthWordSize > f->head.size()) return -1;
        const uint32_t length = GetU32BE(f->head.data() + word);
        // The sums are made in 64 bits, so a huge length read from disk cannot wrap round and pass
        // for a small one.
        if (uint64_t(k->dataOffset) + kLengthWordSize + length > f->dataLength ||
            word + kLengthWordSize + length > f->head.size())
            return -1;
        *bytes = f->head.data() + word + kLengthWordSize;
        *size = int32_t(length);
        gResErr = noErr;
        return 1;
    }
    ResourceEntry* e = f->MadeIndex().Find(Key(type, id));  // the map is not pending here
    if (!e) {
        gResErr = resNotFound;
        return 0;
    }
    // Once there is a handle or own data, the bytes on disk may no longer be the current ones.
    // DiskSize comes last because it is only meant for an entry on disk, and it must succeed
    // before e->diskSize is used.
    if (e->handle || e->hasOwnData || !e->onDisk || DiskSize(e) != noErr) return -1;
    const uint64_t at = f->forkBase + uint64_t(f->dataOffset) + e->diskOffset + kLengthWordSize;
    if (at + uint64_t(e->diskSize) > f->head.size()) return -1;
    *bytes = f->head.data() + at;
    *size = int32_t(e->diskSize);
    gResErr = noErr;
    return 1;
}

// A file whose map is still pending is asked through its keys, so that looking for a free id does
// not make entries for it.
static bool IdUsed(ResType type, int16_t id, size_t from, size_t to) {
    for (size_t i = from; i < to && i < gChain.size(); ++i) {
        const ResFile* f = gChain[i].get();
        if (f->mapPending ? PendingKey(f, Key(type, id)) != nullptr : f->MadeIndex().Has(Key(type, id))) return true;
    }
    return false;
}

int16_t UniqueID(ResType type) {
    // The counter is an int so that it can pass 32767 and end the loop. All open files are
    // checked, not only those from the current one on; 0 means that no id is free.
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
    if (!e) {
        gResErr = resNotFound;
        return;
    }
    // The load has to happen even when the caller has turned gResLoad off, so it is forced on for
    // this one call and then put back. The outcome is left in gResErr by HandleFor.
    bool saved = gResLoad;
    gResLoad = true;
    HandleFor(e);
    gResLoad = saved;
}

int16_t HomeResFile(Handle h) {
    ResourceEntry* e = EntryOf(h);
    if (!e) {
        gResErr = resNotFound;
        return -1;
    }
    gResErr = noErr;
    return e->file->refNum;
}

void AddResource(Handle h, ResType type, int16_t id, ConstStr255Param name) {
    ResFile* f = FileOf(gCurRefNum);
    if (!f) {
        gResErr = resFNotFound;
        return;
    }
    // Refused: no block, a block that is already a resource, a read-only file, or an id in use
    // (a second copy would leave readers disagreeing about which one counts).
    if (!h || h->resource || !f->writable || f->Index().Has(Key(type, id))) {
        gResErr = addResFailed;
        return;
    }
    EntryPtr e(new ResourceEntry);
    e->file = f;
    e->type = type;
    e->id = id;
    e->attrs = resChanged;
    if (name && name[0] > 0) {
        e->hasName = true;
        e->name.assign(name + 1, name + 1 + name[0]);
    }
    e->handle = h;
    // The caller's block already holds the bytes. Without this, HandleFor would try to read the
    // resource and swap the result over them.
    e->loaded = true;
    h->resource = e.get();
    // The index keeps a plain pointer while Entries owns the entry. This must come before the move
    // below, after which e is null.
    f->Index().Put(Key(type, id), e.get());
    f->Entries().push_back(std::move(e));
    f->dirty = true;
    gResErr = noErr;
}

// Takes the resource out of its file but leaves the block to the caller as an ordinary one; it is
// not freed here.
void RemoveResource(Handle h) {
    ResourceEntry* e = EntryOf(h);
    if (!e) {
        gResErr = resNotFound;
        return;
    }
    ResFile* f = e->file;
    if (!f->writable || (e->attrs & resProtected)) {
        gResErr = rmvResFailed;
        return;
    }
    if (!e->loaded) {  // the caller's block keeps the resource's bytes
        std::vector<uint8_t> bytes;
        if (EntryData(e, &bytes) == noErr) h->data = std::move(bytes);
    }
    // The key is built from the entry, so the index is cleared before the erase below destroys it.
    // From then on only f and h may be used, not e.
    f->Index().Erase(Key(e->type, e->id));
    std::vector<EntryPtr>& entries = f->Entries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].get() == e) {
            entries.erase(entries.begin() + long(i));
            break;
        }
    h->resource = nullptr;
    f->dirty = true;
    gResErr = noErr;
}

// Only marks the entry and its file as changed; nothing is written until a flush such as
// WriteResource's.
void ChangedResource(Handle h) {
    ResourceEntry* e = EntryOf(h);
    if (!e) {
        gResErr = resNotFound;
        return;
    }
    if (e->attrs & resProtected) {
        gResErr = resAttrErr;
        return;
    }
    if (!e->file->writable) {
        gResErr = wrPermErr;
        return;
    }
    if (!e->loaded) LoadResource(h);
    e->attrs |= resChanged;
    e->file->dirty = true;
    gResErr = noErr;
}

void WriteResource(Handle h) {
    ResourceEntry* e = EntryOf(h);
    if (!e) {
        gResErr = resNotFound;
        return;
    }
    if (!(e->attrs & resChanged) && !e->file->dirty) {
        gResErr = noErr;
        return;
    }
    // The flush works on the whole file, so other pending changes in it are covered too, not just
    // this resource.
    gResErr = FlushUnlessHeld(e->file);
}

void ReleaseResource(Handle h) {
    if (!EntryOf(h)) {
        gResErr = resNotFound;
        return;
    }
    // The entry still points at the block, so the two are parted before the block is freed.
    KWDetachResourceEntry(h);
    FreeResourceHandle(h);
    gResErr = noErr;
}

void DetachResource(Handle h) {
    ResourceEntry* e = EntryOf(h);
    if (!e) {
        gResErr = resNotFound;
        return;
    }
    if (!e->loaded) LoadResource(h);  // a detached block is an ordinary block with the bytes
    KWDetachResourceEntry(h);
    gResErr = noErr;
}

// Each of the three outputs may be null and is then skipped.
void GetResInfo(Handle h, int16_t* id, ResType* type, Str255 name) {
    ResourceEntry* e = EntryOf(h);
    if (!e) {
        gResErr = resNotFound;
        return;
    }
    if (id) *id = e->id;
    if (type) *type = e->type;
    if (name) {
        // An empty name has no bytes to copy from; a map's names never pass 255 bytes.
        name[0] = e->hasName ? uint8_t(std::min<size_t>(e->name.size(), 255)) : 0;
        if (name[0]) std::memcpy(name + 1, e->name.data(), name[0]);
    }
    gResErr = noErr;
}

void SetResInfo(Handle h, int16_t id, ConstStr255Param name) {
    ResourceEntry* e = EntryOf(h);
    if (!e) {
        gResErr = resNotFound;
        return;
    }
    ResFile* f = e->file;
    if ((e->attrs & resProtected) || !f->writable) {
        gResErr = resAttrErr;
        return;
    }
    // Keeping the present id is allowed, which lets a caller change only the name; a different id
    // must be free within this type.
    if (id != e->id && f->Index().Has(Key(e->type, id))) {
        gResErr = addResFailed;
        return;
    }
    // The index is keyed by type and id, so the old key has to go while e->id still holds the old
    // id.
    f->Index().Erase(Key(e->type, e->id));
    e->id = id;
    f->Index().Put(Key(e->type, id), e);
    // A null name leaves the present name alone, while an empty one removes it.
    if (name) {
        e->hasName = name[0] > 0;
        e->name.assign(name + 1, name + 1 + name[0]);
    }
    f->dirty = true;
    gResErr = noErr;
}

int16_t GetResAttrs(Handle h) {
    ResourceEntry* e = EntryOf(h);
    if (!e) {
        gResErr = resNotFound;
        return 0;
    }
    gResErr = noErr;
    return e->attrs;
}

void SetResAttrs(Handle h, int16_t attrs) {
    ResourceEntry* e = EntryOf(h);
    if (!e) {
        gResErr = resNotFound;
        return;
    }
    // Protection is not checked here, unlike in SetResInfo, so that a caller can lift it. The
    // whole attribute byte is replaced, resChanged included.
    if (!e->file->writable) {
        gResErr = resAttrErr;
        return;
    }
    e->attrs = uint8_t(attrs);
    e->file->dirty = true;
    gResErr = noErr;
}

// Tells whether the file on disk already holds exactly these bytes under this name, with no
// attributes set and no changes pending. False can also mean that it could not be confirmed, as
// after a failed read. The cheap checks come first and the bytes are read only when the sizes
// agree.
Boolean KWStoredAsIs(Handle h, const std::vector<uint8_t>& bytes, ConstStr255Param name) {
    ResourceEntry* e = EntryOf(h);
    if (!e || !name || !e->file->writable || e->file->dirty || e->attrs != 0 || !e->onDisk || e->hasOwnData)
        return false;
    const size_t nameLength = name[0];
    // Unlike NameEquals, this comparison tells capitals from small letters, since a change of case
    // is a change to what is stored.
    if (e->hasName != (nameLength > 0) || e->name.size() != nameLength ||
        !std::equal(e->name.begin(), e->name.end(), name + 1))
        return false;
    if (DiskSize(e) != noErr || uint64_t(e->diskSize) != bytes.size()) return false;
    std::vector<uint8_t> stored(bytes.size());
    const uint64_t at = uint64_t(e->file->dataOffset) + e->diskOffset + kLengthWordSize;
    return ReadAt(e->file, at, stored.data(), stored.size()) && stored == bytes;
}

int32_t GetResourceSizeOnDisk(Handle h) {
    ResourceEntry* e = EntryOf(h);
    if (!e) {
        gResErr = resNotFound;
        return -1;
    }
    // For a resource on disk this is the stored length, even if its handle has since grown or
    // shrunk. One not yet on disk gives its current size.
    if (e->onDisk) {
        gResErr = DiskSize(e);
        return gResErr ? -1 : int32_t(e->diskSize);
    }
    gResErr = noErr;
    return int32_t(EntrySize(e));
}

// Copies part of a resource without loading the rest, so a handle got with gResLoad off stays
// empty.
void ReadPartialResource(Handle h, int32_t offset, void* buffer, int32_t count) {
    ResourceEntry* e = EntryOf(h);
    if (!e) {
        gResErr = resNotFound;
        return;
    }
    int64_t size = EntrySize(e);
    if (size < 0) {
        gResErr = mapReadErr;
        return;
    }
    // The sum is made in 64 bits so that a large offset and count cannot overflow. For a resource
    // of 10 bytes, offset 8 with count 2 just fits, and count 3 reaches 11 and is refused.
    if (offset < 0 || count < 0 || int64_t(offset) + count > size) {
        gResErr = inputOutOfBounds;
        return;
    }
    // Bytes in a loaded handle come first, then the entry's own data, and the disk only when
    // neither exists. A handle that is not loaded is passed over, as it does not hold the
    // resource's bytes.
    const std::vector<uint8_t>* mem = e->handle && e->loaded ? &e->handle->data : e->hasOwnData ? &e->ownData : nullptr;
    if (mem) {
        if (count > 0) std::memcpy(buffer, mem->data() + offset, size_t(count));  // none asked: buffer may be null
        gResErr = noErr;
        return;
    }
    const uint64_t at = uint64_t(e->file->dataOffset) + e->diskOffset + kLengthWordSize + uint32_t(offset);
    if (!ReadAt(e->file, at, buffer, size_t(count))) {
        gResErr = ioErr;
        return;
    }
    gResErr = noErr;
}

// Changes the bytes in memory and flushes the file at once. If the flush fails, bytes, attributes
// and dirty mark all go back to what they were.
void WritePartialResource(Handle h, int32_t offset, const void* buffer, int32_t count) {
    ResourceEntry* e = EntryOf(h);
    if (!e) {
        gResErr = resNotFound;
        return;
    }
    if (!e->file->writable || (e->attrs & resProtected)) {
        gResErr = wrPermErr;
        return;
    }
    if (!e->loaded) {
        LoadResource(h);
        // HandleFor may have freed the block after a failed load, so h must not be touched past
        // this point.
        if (gResErr) return;
    }
    std::vector<uint8_t>& data = h->data;
    if (offset < 0 || count < 0 || int64_t(offset) + count > int64_t(data.size())) {
        gResErr = writingPastEnd;
        return;
    }
    // Only the range about to be overwritten is saved, which is enough to undo the change because
    // the size stays the same.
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

// A STR# resource is a 16-bit big-endian count followed by Pascal strings packed end to end. The
// index counts from 1, and out is left as the empty string whenever the list or the string cannot
// be had.
void GetIndString(Str255 out, int16_t strListID, int16_t index) {
    out[0] = 0;
    Handle h = GetResource(FOUR_CC("STR#"), strListID);
    if (!h || h->data.size() < 2 || index < 1) return;
    const std::vector<uint8_t>& d = h->data;
    size_t count = GetU16BE(d.data()), at = 2;
    if (size_t(index) > count) return;
    for (int i = 1; i < index; ++i) {
        if (at >= d.size()) return;
        // Steps over one length byte and its text. With strings of 2 and 3 bytes, the first starts
        // at 2 and the second at 2 + 1 + 2 = 5.
        at += 1 + d[at];
    }
    if (at >= d.size() || at + 1 + d[at] > d.size()) return;
    // The length byte is copied along with the text, so at most 256 bytes go out, which is what a
    // Str255 holds.
    std::memcpy(out, d.data() + at, size_t(d[at]) + 1);
}
