// Resource Manager stand-in: the classic resource-fork layout, read from AppleDouble sidecars
// (or a plain fork file), several files open as a chain with a current file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "platform/types.h"

// Resource attributes (reference byte) and map attributes.
enum : uint8_t {
    resSysHeap = 64,
    resPurgeable = 32,
    resLocked = 16,
    resProtected = 8,
    resPreload = 4,
    resChanged = 2,
};
enum : uint16_t { mapReadOnly = 128, mapCompact = 64, mapChanged = 32 };
constexpr uint32_t kResForkMaxData = 0xFFFFFF;  // data offsets are 24-bit

// Files and the chain. The newest open file is searched first; GetResource searches from the
// current file towards the older ones, the Get1 calls the current file only.
int16_t FSpOpenResFile(const FSSpec* spec, int8_t permission);  // -1 and ResError on failure
void FSpCreateResFile(const FSSpec* spec, OSType creator, OSType fileType, int16_t scriptTag);
// FSpOpenResFile for the file whose data part dataRefNum names, taking what the data part's
// open found (the file, its permission, its folder's finished exchange) instead of asking again.
int16_t KWOpenResFileBeside(int16_t dataRefNum, int8_t permission);
int16_t KWOpenResForkFile(const std::string& path, int8_t permission);  // a plain fork file (UTF-8 path)
void CloseResFile(int16_t refNum);
void KWCloseResFiles();  // every open resource file, newest first, its changes written: a run's end
int16_t CurResFile();    // -1 when no file is open
void UseResFile(int16_t refNum);
[[nodiscard]] OSErr ResError();
Boolean KWResFileWritable(int16_t refNum);  // false for a refNum that names no open file
// The file type of the Finder info beside the open resource part (its sidecar's), read with it;
// 0 for a plain fork, a sidecar without Finder info, or a refNum that names no open file.
OSType KWResFileFinderType(int16_t refNum);
// Removes the temporaries killed saves of an open, writable file's resources left beside it, as
// its next save does; for a store that finds the file already as it would write it.
void KWRemoveResFileLeftovers(int16_t refNum);
// Inside the platform: every write through the file services forgets the resource parts read
// before (opening one again reads it again). Another program's change is seen by its stamp.
void KWForgetResourceSnapshots();
void SetResLoad(Boolean load);
void UpdateResFile(int16_t refNum);
// UpdateResFile for figures the program works out again from the bars (a security's 52-week
// texts): where the changes leave a data file's sidecar the same size (resources given as many
// bytes as they had), only the span of changed bytes is written, in place through the folder's
// write journal, so that a kill leaves it all old or all new, and nothing waits for the disk.
// Any other change is the whole safe rewrite. A held file waits for its release as ever.
void KWUpdateResFileInPlace(int16_t refNum);
// Gathers the rewrites of one file's resource part into one. Opens it held, out of the chain
// as if closed again (the current file stays): until KWReleaseResFile, opening the same file
// gives back the held map, and its WriteResource, UpdateResFile and CloseResFile keep the
// changes in memory. The release writes every change in one safe rewrite, closes the file and
// returns the rewrite's status; nothing is written before it, so a failed release leaves the
// file as it was. -1 (nothing held) when the part cannot be opened or is open already (its
// opener's writes stay immediate). Only for work that changes the part through these calls:
// a whole part written by other means while held would be written over at the release.
int16_t KWOpenHeldResFile(const FSSpec* spec);
// inPlace: the changes are figures worked out from the bars, written as KWUpdateResFileInPlace
// writes them.
[[nodiscard]] OSErr KWReleaseResFile(int16_t refNum, bool inPlace = false);

// Finding resources.
Handle GetResource(ResType type, int16_t id);
Handle Get1Resource(ResType type, int16_t id);
Handle Get1NamedResource(ResType type, ConstStr255Param name);
int16_t Count1Resources(ResType type);
int16_t Count1Types();
void Get1IndType(ResType* type, int16_t index);
Handle Get1IndResource(ResType type, int16_t index);  // 1-based, in file order
// The stored bytes of (type, id) in the current file, where nothing but the bytes its open read
// holds them: 1 with *bytes and *size set (valid until the file closes or changes) and ResError
// noErr; 0 when the file has no such resource (ResError resNotFound); -1, changing nothing, when
// only the calls above can tell (no current file, resources not loaded, a block or a change
// holding it, bytes past those read at open, a damaged length).
int KWPeekResource(ResType type, int16_t id, const uint8_t** bytes, int32_t* size);
int16_t UniqueID(ResType type);
int16_t Unique1ID(ResType type);
void LoadResource(Handle h);
int16_t HomeResFile(Handle h);  // -1 when h is no resource

// Changing resources. WriteResource and UpdateResFile rewrite the file crash-safely (a held
// file's at its release).
void AddResource(Handle h, ResType type, int16_t id, ConstStr255Param name);
void RemoveResource(Handle h);
void ChangedResource(Handle h);
void WriteResource(Handle h);
void ReleaseResource(Handle h);
void DetachResource(Handle h);
void GetResInfo(Handle h, int16_t* id, ResType* type, Str255 name);
void SetResInfo(Handle h, int16_t id, ConstStr255Param name);
int16_t GetResAttrs(Handle h);
void SetResAttrs(Handle h, int16_t attrs);
// True when storing `bytes` under `name` (no name when empty) in h's place would write h's file
// as it is: the file is writable and holds no change yet to be written, h's attributes are all
// clear (as a stored resource's are), and the file on disk holds exactly these bytes under
// exactly this name for it. Whatever h holds in memory is not looked at.
Boolean KWStoredAsIs(Handle h, const std::vector<uint8_t>& bytes, ConstStr255Param name);
int32_t GetResourceSizeOnDisk(Handle h);
void ReadPartialResource(Handle h, int32_t offset, void* buffer, int32_t count);
// Patches the bytes in memory and rewrites the file through the same safe update.
void WritePartialResource(Handle h, int32_t offset, const void* buffer, int32_t count);

// Item `index` of 'STR#' id along the chain; empty when absent.
void GetIndString(Str255 out, int16_t strListID, int16_t index);

// A whole fork in memory, resources in file order (the compiler, inspector and fuzzer use it).
struct KWResItem {
    ResType type = 0;
    int16_t id = 0;
    uint8_t attrs = 0;
    bool hasName = false;
    std::vector<uint8_t> name;  // characters only, at most 255
    std::vector<uint8_t> data;
};
struct KWResFork {
    uint16_t attrs = 0;
    std::vector<KWResItem> items;
};
// mapReadErr for a damaged map, eofErr for data beyond the fork.
[[nodiscard]] OSErr KWParseResFork(const uint8_t* bytes, size_t len, KWResFork* out);
// addResFailed when the data exceeds the 24-bit offsets.
[[nodiscard]] OSErr KWSerialiseResFork(const KWResFork& fork, std::vector<uint8_t>* out);
