// Settings blocks over the Resource Manager. Replacing a resource never loses the old one:
// when the new one cannot be written the old is put back and the file keeps it.
#include "foundation/resfile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/memory.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "records/resourceids.h"

namespace {
constexpr int kMaxResName = 32;

// Makes refNum current; false (and nothing changed) when it names no open file.
bool Use(int16_t refNum) {
    UseResFile(refNum);
    return ResError() == noErr && CurResFile() == refNum;
}

void Restore(int16_t previous) {
    if (previous != kNoResFile) UseResFile(previous);
}

// Reads [offset, offset + count) of a resource into dest only when the whole read succeeds.
[[nodiscard]] OSErr ReadSlice(Handle h, int32_t offset, void* dest, int32_t count) {
    std::vector<uint8_t> buf(size_t(std::max(count, 0)));
    ReadPartialResource(h, offset, buf.data(), count);
    OSErr err = ResError();
    if (!err && count > 0) std::memcpy(dest, buf.data(), buf.size());
    return err;
}

Handle GetQuietly(ResType type, int16_t id) {
    SetResLoad(false);
    Handle h = Get1Resource(type, id);
    SetResLoad(true);
    return h;
}
}  // namespace

int16_t KWOpenResFile(FSSpec spec) {
    int16_t ref = FSpOpenResFile(&spec, fsCurPerm);
    if (ref == -1 || ResError() != noErr) return kNoResFile;
    return ref;
}

OSErr LoadArray(int16_t refNum, ResType type, int32_t maxBytes, int16_t id, void* dest) {
    if (refNum == kNoResFile) return errResFileNotOpen;
    if (!Use(refNum)) return resFNotFound;
    const uint8_t* bytes;
    int32_t size;
    if (const int peek = KWPeekResource(type, id, &bytes, &size); peek >= 0) {  // the bytes the open read
        if (peek == 0 || size <= 0) return resNotFound;
        const int32_t n = std::min(size, std::max(maxBytes, int32_t(0)));
        if (n > 0) std::memcpy(dest, bytes, size_t(n));
        return noErr;
    }
    Handle h = GetQuietly(type, id);
    OSErr found = ResError();
    if (!h) return found && found != resNotFound ? found : OSErr(resNotFound);
    size = GetResourceSizeOnDisk(h);
    OSErr err = size <= 0 ? OSErr(resNotFound) : ReadSlice(h, 0, dest, std::min(size, std::max(maxBytes, 0)));
    ReleaseResource(h);
    return err;
}

OSErr SaveArray(int16_t refNum, ResType type, int16_t id, const void* src, int32_t bytes) {
    if (refNum == kNoResFile) return errResFileNotOpen;
    Handle h = nullptr;
    if (OSErr err = KWAllocateHandle(bytes, &h)) return err;
    if (bytes > 0) std::memcpy(HandleBytes(h), src, size_t(bytes));
    Str255 noName = {0};
    OSErr err = RandRResource(refNum, type, id, h, noName);
    KWDisposeHandle(&h);
    return err;
}

OSErr RandRResource(int16_t refNum, ResType type, int16_t id, Handle data, Str255 name) {
    if (refNum == kNoResFile) return errResFileNotOpen;
    int16_t previous = CurResFile();
    if (!Use(refNum)) return resFNotFound;
    if (name[0] > kMaxResName) name[0] = 0;
    Handle old = Get1Resource(type, id);
    OSErr err = ResError();
    Str255 oldName = {0};
    int16_t oldAttrs = 0;
    bool removed = false;
    // Start-up stores the start list and the last list as they mostly are already: the same
    // bytes under the same name would only rewrite (and flush) the file as it is. What a killed
    // save left beside it goes all the same, as the rewrite would have removed it.
    if (old && old != data && !data->resource && KWStoredAsIs(old, data->data, name)) {
        ReleaseResource(old);
        KWRemoveResFileLeftovers(refNum);
        Restore(previous);
        return noErr;
    }
    // A file opened read-only (it, or its folder, takes no writes for this user): no
    // permission, which says more than the resource that would not go.
    if (!KWResFileWritable(refNum)) {
        if (old && old != data) ReleaseResource(old);
        Restore(previous);
        return permErr;
    }
    if (old) {
        GetResInfo(old, nullptr, nullptr, oldName);
        oldAttrs = GetResAttrs(old);
        RemoveResource(old);
        err = ResError();
        removed = err == noErr;
    } else if (err == resNotFound) {
        err = noErr;
    }
    if (!err) {
        AddResource(data, type, id, name);
        err = ResError();
        if (!err) {
            WriteResource(data);
            err = ResError();
        }
        if (!err) {
            UpdateResFile(refNum);
            err = ResError();
        }
        if (data->resource) {
            if (err) RemoveResource(data);  // never written: the file still holds the old block
            else DetachResource(data);
        }
        if (err && removed) {
            AddResource(old, type, id, oldName);
            SetResAttrs(old, int16_t(oldAttrs | resChanged));  // its bytes now live in memory only
            removed = false;
        }
    }
    if (old && old != data) {
        if (removed || !old->resource) DisposeHandle(old);
        else ReleaseResource(old);
    }
    Restore(previous);
    return err;
}

void LoadAnyString(int16_t refNum, int16_t id, Str255 out) {
    out[0] = 0;
    if (refNum == kNoResFile || !Use(refNum)) return;
    const uint8_t* bytes;
    int32_t size;
    if (const int peek = KWPeekResource(kSTRType, id, &bytes, &size); peek >= 0) {  // the bytes the open read
        if (peek == 0 || size == 0) return;
        const uint8_t n = uint8_t(std::min<int32_t>(bytes[0], size - 1));
        out[0] = n;
        std::memcpy(out + 1, bytes + 1, n);
        return;
    }
    Handle h = Get1Resource(kSTRType, id);
    if (!h) return;
    const std::vector<uint8_t>& d = h->data;
    if (!d.empty()) {
        size_t n = std::min<size_t>(d[0], d.size() - 1);
        out[0] = uint8_t(n);
        std::memcpy(out + 1, d.data() + 1, n);
    }
    ReleaseResource(h);
}

OSErr SaveAnyString(int16_t refNum, int16_t id, ConstStr255Param text) {
    if (refNum == kNoResFile) return errResFileNotOpen;
    Handle h = nullptr;
    if (OSErr err = PtrToHand(text, &h, int32_t(text[0]) + 1)) return err;  // reported, not dropped
    Str255 noName = {0};
    OSErr err = RandRResource(refNum, kSTRType, id, h, noName);
    KWDisposeHandle(&h);
    return err;
}

OSErr SaveWorkedOutStrings(int16_t refNum, const int16_t* ids, const Str255* texts, int count) {
    if (refNum == kNoResFile) return errResFileNotOpen;
    const int16_t previous = CurResFile();
    if (!Use(refNum)) return resFNotFound;
    OSErr first = noErr;
    for (int k = 0; k < count; ++k) {
        const uint8_t* text = texts[k];
        const size_t n = size_t(text[0]) + 1;
        Handle h = KWResFileWritable(refNum) ? Get1Resource(kSTRType, ids[k]) : nullptr;
        // SaveAnyString leaves the text without a name or attributes: only such a one is the
        // same after a change in place.
        Str255 name = {0};
        if (h) GetResInfo(h, nullptr, nullptr, name);
        const bool plain = h && name[0] == 0 && GetResAttrs(h) == 0;
        const bool sameSize = plain && h->data.size() == n;
        // A text as it is needs nothing, and must not go through SaveAnyString: once an earlier
        // text changed in place, the file holds a change and that store would rewrite it whole.
        const bool asItIs = sameSize && std::memcmp(h->data.data(), text, n) == 0;
        const bool inPlace = sameSize && !asItIs;
        if (inPlace) {
            h->data.assign(text, text + n);
            ChangedResource(h);
            if (ResError() != noErr && first == noErr) first = ResError();
        }
        if (h) ReleaseResource(h);  // a change stays with the map until the write below
        if (!inPlace && !asItIs) first = KeepFirstError(first, SaveAnyString(refNum, ids[k], text));
        (void)Use(refNum);
    }
    KWUpdateResFileInPlace(refNum);
    if (first == noErr) first = ResError();
    Restore(previous);
    return first;
}

OSErr RemoveAResource(int16_t refNum, ResType type, int16_t id) {
    if (refNum == kNoResFile) return errResFileNotOpen;
    int16_t previous = CurResFile();
    if (!Use(refNum)) return resFNotFound;
    Handle h = Get1Resource(type, id);
    OSErr err = ResError();
    if (h && !KWResFileWritable(refNum)) {  // as in RandRResource
        ReleaseResource(h);
        Restore(previous);
        return permErr;
    }
    if (h) {
        Str255 name = {0};
        GetResInfo(h, nullptr, nullptr, name);
        int16_t attrs = GetResAttrs(h);
        RemoveResource(h);
        err = ResError();
        if (!err) {
            UpdateResFile(refNum);
            err = ResError();
            if (err) {  // the file still holds it; so must the map
                AddResource(h, type, id, name);
                SetResAttrs(h, int16_t(attrs | resChanged));
                ReleaseResource(h);
                h = nullptr;
            }
        }
        if (h && !h->resource) DisposeHandle(h);
        else if (h) ReleaseResource(h);
    } else if (!err) {
        err = resNotFound;
    }
    Restore(previous);
    return err;
}

void RemoveResources(int16_t refNum, ResType type) {
    if (refNum == kNoResFile) return;
    int16_t previous = CurResFile();
    if (!Use(refNum)) return;
    while (Count1Resources(type) > 0 && ResError() == noErr) {
        Handle h = Get1IndResource(type, 1);
        if (!h) break;
        int16_t id = 0;
        GetResInfo(h, &id, nullptr, nullptr);
        ReleaseResource(h);
        if (RemoveAResource(refNum, type, id) != noErr) break;
    }
    Restore(previous);
}

OSErr XferResource(int16_t defaultRef, int16_t sourceRef, int16_t targetRef, ResType type, int16_t id,
                   int32_t maxBytes) {
    Handle block = nullptr;
    Str255 name = {0};
    OSErr err = resNotFound;
    for (int16_t from : {sourceRef, defaultRef}) {
        if (from == kNoResFile || !Use(from)) continue;
        Handle h = Get1Resource(type, id);
        err = ResError();
        if (!h) continue;
        GetResInfo(h, nullptr, nullptr, name);
        DetachResource(h);
        int32_t size = GetHandleSize(h);
        if (size > 0 && size <= maxBytes) {
            block = h;
            break;
        }
        DisposeHandle(h);
        err = resNotFound;
    }
    if (!block) return err ? err : OSErr(resNotFound);
    // Replaces a resource the target already holds rather than adding a second one.
    err = RandRResource(targetRef, type, id, block, name);
    DisposeHandle(block);
    if (targetRef != kNoResFile) UseResFile(targetRef);
    return err;
}

void LoadAByte(void* dest, int32_t offset, int32_t count) {
    const uint8_t* bytes;
    int32_t size;
    if (const int peek = KWPeekResource(kGNRLType, 1, &bytes, &size); peek >= 0) {  // the bytes the open read
        if (peek == 0 || size <= offset) return;
        if (offset >= 0 && count > 0 && int64_t(offset) + count <= size)
            std::memcpy(dest, bytes + offset, size_t(count));
        return;
    }
    Handle h = GetQuietly(kGNRLType, 1);
    if (!h) return;
    // A slice that cannot be read leaves dest as it was.
    if (GetResourceSizeOnDisk(h) > offset) (void)ReadSlice(h, offset, dest, count);
    ReleaseResource(h);
}

void SaveAByte(const void* src, int32_t offset, int32_t count) {
    Handle h = GetQuietly(kGNRLType, 1);
    if (!h) return;
    if (GetResourceSizeOnDisk(h) > offset) WritePartialResource(h, offset, src, count);
    ReleaseResource(h);
}
