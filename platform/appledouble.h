// AppleDouble sidecars ("._name"): the resource part, Finder info and dates of a file, kept
// beside its data part; parsing, serialising and the crash-safe rewrite of any small file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

enum : uint32_t {
    kADResourceFork = 2,
    kADFileDates = 8,   // four i32: creation, modification, backup, access (seconds from 2000 UTC)
    kADFinderInfo = 9,  // 32 bytes: type, creator, flags, location, folder, extended info
};
constexpr uint32_t kADMagic = 0x00051607;
constexpr uint32_t kADVersion = 0x00020000;
constexpr size_t kADHeaderSize = 26;  // magic, version, 16 filler bytes, u16 entry count
constexpr size_t kADFinderInfoSize = 32;
constexpr int64_t kADEpochFromUnix = 946684800;  // sidecar dates count from 2000-01-01 UTC

struct ADEntry {
    uint32_t id;
    std::vector<uint8_t> bytes;
};
struct AppleDouble {
    std::vector<ADEntry> entries;  // in stored order; serialising keeps it
};

// Where an entry lies inside a sidecar file (for reading one entry without the rest).
struct ADEntryLoc {
    uint32_t id;
    uint32_t offset;
    uint32_t length;
};

// Entry table of a sidecar of fileSize bytes whose first bytes are in buf (at least the header
// and the table). mapReadErr for a wrong magic or version, eofErr for an entry beyond the end.
[[nodiscard]] OSErr ADParseEntryTable(const uint8_t* buf, size_t bufLen, uint64_t fileSize,
                                      std::vector<ADEntryLoc>* out);
[[nodiscard]] OSErr ADParse(const uint8_t* buf, size_t len, AppleDouble* out);
std::vector<uint8_t> ADSerialise(const AppleDouble& ad);

const ADEntry* ADFind(const AppleDouble& ad, uint32_t id);
void ADSet(AppleDouble* ad, uint32_t id, std::vector<uint8_t> bytes);  // replaces or appends
void ADRemove(AppleDouble* ad, uint32_t id);
// The file changed at unixNow: the modification and access dates of the dates entry, kept
// with its creation and backup dates; a sidecar without one gets one created now.
void ADStampModified(AppleDouble* ad, int64_t unixNow);

// The sidecar path of a data file path ("dir/name" -> "dir/._name").
std::string ADSidecarPath(const std::string& dataPath);
void ADSidecarPathInto(const std::string& dataPath, std::string* out);  // the same, in out's room
// Reads the sidecar of dataPath: fnfErr when there is none (ad left empty).
[[nodiscard]] OSErr ADReadSidecar(const std::string& dataPath, AppleDouble* ad);
// Replaces the sidecar of dataPath as a whole, crash-safely.
[[nodiscard]] OSErr ADWriteSidecar(const std::string& dataPath, const AppleDouble& ad);
// Reads the entry table of an open sidecar descriptor.
[[nodiscard]] OSErr ADReadEntryTableFd(int fd, std::vector<ADEntryLoc>* out);

// The one safe replacement of a file; every rewrite of a whole file takes these steps.
// KWOpenScratch removes what killed replacements of target left beside it, then makes the
// scratch in target's folder (`leaf` its name, or "" for target's name, ".tmp" and six random
// characters), with target's permissions, locked against other copies' clean-up while it is
// open, and opens it for writing; with `pair`, `sidecar` (when given) becomes its sidecar.
// KWPutScratch ends it: with status noErr it flushes the scratch (both parts with `pair`) and
// renames it over target, the sidecar first (one target has and the scratch lacks goes), or,
// with `exchange`, exchanges the pairs under a journal, so a kill leaves each data part with its
// own sidecar, and the old pair goes to `backup` (replacing an older one) or away; then the
// folder is flushed. The first failure wins and leaves target as it was, the scratch removed.
struct KWScratch {
    std::string target;
    std::string path;
    bool pair = false;  // the sidecars go along
    int fd = -1;        // the scratch's data part, open for writing; -1 when the caller wrote it
    uint32_t mode = 0;  // target's permissions when the scratch was made; 0 for a new file
    bool exchange = false;
    std::string backup;        // with exchange, where the old pair is kept ("" removes it)
    bool folderClean = false;  // its folder held no leftover when it was made
    bool durable = true;       // false: nothing is flushed, for output the program writes again
};
[[nodiscard]] OSErr KWOpenScratch(const std::string& target, const std::string& leaf, bool pair,
                                  const std::vector<uint8_t>* sidecar, KWScratch* scratch);
[[nodiscard]] OSErr KWPutScratch(KWScratch* scratch, OSErr status);
// The rename step alone, for a file the caller built whole under another name in to's folder:
// from's parts flushed, its sidecar first (with `pair`), the folder flushed. Without `replace`,
// dupFNErr where `to` is taken, and a failed move of the data part takes the sidecar back.
// `from` is never removed: that is the caller's.
[[nodiscard]] OSErr KWRenameParts(const std::string& from, const std::string& to, bool pair, bool replace);
// The whole of one replacement: bytes as the new contents of path alone (no sidecar). Not
// durable: the same steps, nothing flushed (a kill still leaves the old file or the new one).
[[nodiscard]] OSErr KWWriteFileSafely(const std::string& path, const uint8_t* bytes, size_t len, bool durable = true);
// Writes all len bytes to fd, going on after short writes; false with errno set.
bool KWWriteAllTo(int fd, const uint8_t* bytes, size_t len);
// Removes the temporaries killed safe writes left in folder (the preferences folder at start).
void KWRemoveSafeWriteLeftovers(const std::string& folder);
// The same for the temporaries of path alone (and others old enough), as a safe write of it does.
void KWRemoveSafeWriteLeftoversOf(const std::string& path);
// Flushes the folder that holds path, so renames in it survive a power loss.
void KWFlushFolderOf(const std::string& path);
// Test hook: called with a step number (1 written, 2 flushed, 3 put in place) during each
// KWPutScratch.
void KWSetSafeWriteHook(void (*hook)(int step));

// Opens path (open flags as for open(2)) without ever blocking on a pipe or device, and keeps
// the descriptor only when it is a regular file: notAFileErr for a folder, a pipe, a device or
// a link that loops. -1 and *err set on failure; `opened`, when given, receives the descriptor's status.
int KWOpenRegularFile(const std::string& path, int flags, OSErr* err, struct stat* opened = nullptr);
// Whole-file helpers over POSIX (fnfErr when absent, ioErr on a read failure).
[[nodiscard]] OSErr KWReadWholeFile(const std::string& path, std::vector<uint8_t>* out);
[[nodiscard]] OSErr KWErrnoToOSErr(int err);
