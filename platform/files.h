// File Manager stand-in over POSIX files: FSSpecs with persistent folder ids, data parts,
// catalogue info kept in the AppleDouble sidecar, folders and the special folders.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

enum : int8_t { fsCurPerm = 0, fsRdPerm = 1, fsWrPerm = 2, fsRdWrPerm = 3, fsRdWrShPerm = 4 };
enum : int16_t { fsAtMark = 0, fsFromStart = 1, fsFromLEOF = 2, fsFromMark = 3 };

constexpr int16_t kKWVolumeRefNum = -1;  // the one volume: the whole POSIX tree
constexpr int32_t fsRtParID = 1;         // parent of the root
constexpr int32_t fsRtDirID = 2;         // the root folder "/"
constexpr int kKWMaxCreatedName = 31;    // names the program creates
constexpr int kKWMaxOpenName = 63;       // names of existing files that still open

enum : OSType {
    kPreferencesFolderType = 0x70726566,  // 'pref'
    kTemporaryFolderType = 0x74656D70,    // 'temp'
    kDesktopFolderType = 0x6465736B,      // 'desk'
};
constexpr Boolean kCreateFolder = true;
constexpr Boolean kDontCreateFolder = false;

// Finder information: the first 16 of the 32 bytes of sidecar entry 9.
struct FInfo {
    OSType fdType;
    OSType fdCreator;
    uint16_t fdFlags;
    Point fdLocation;
    int16_t fdFldr;
};

// Catalogue information of a file or folder. Dates are seconds from 1 January 1904, local time.
struct KWCatInfo {
    Boolean isFolder;
    Boolean locked;    // the data part may not be written
    FInfo finderInfo;  // zero for folders and files without a sidecar
    uint8_t extFinderInfo[16];
    uint32_t createDate;
    uint32_t modifyDate;
    uint32_t backupDate;
    int32_t dataLength;
    int32_t rsrcLength;
    int32_t dirID;  // a folder's own id
    int32_t parID;
};

struct KWFolderItem {
    FSSpec spec;
    Boolean isFolder;
    OSType type;  // from the sidecar; 0 when none
    OSType creator;
};

// File references (FSSpec). A name is a leaf name (Mac Roman); an empty name names folder dirID itself.
// noErr when the item exists, fnfErr when only its folder does (spec still filled in),
// dirNFErr when the folder id is unknown, bdNamErr for a bad name.
[[nodiscard]] OSErr FSMakeFSSpec(int16_t vRefNum, int32_t dirID, ConstStr255Param name, FSSpec* spec);
[[nodiscard]] OSErr KWCheckName(ConstStr255Param name, int maxLen);  // bdNamErr: empty, too long, "/", NUL, ".", ".."

// Data parts.
[[nodiscard]] OSErr FSpOpenDF(const FSSpec* spec, int8_t permission, int16_t* refNum);
[[nodiscard]] OSErr FSRead(int16_t refNum, int32_t* count, void* buffer);  // eofErr when short
// SetFPos(fsFromStart, offset) and FSRead in one call: eofErr when short, the mark left after
// the bytes read (at the end when offset lies past it).
[[nodiscard]] OSErr KWReadAt(int16_t refNum, int64_t offset, int32_t* count, void* buffer);
[[nodiscard]] OSErr FSWrite(int16_t refNum, int32_t* count, const void* buffer);
// Writes count bytes at offset so that a kill at any moment leaves them all as they were or all
// new, the mark left after them. Bytes inside one 4 KiB page of the file go straight in: the
// system copies a page's share of a write whole before it acts on a kill. Longer ones go through
// a redo journal the next open in the folder finishes, and so does every durable one, which is
// on the disk when this returns (for saves the user asks for, not for the per-trade path).
[[nodiscard]] OSErr KWWriteWhole(int16_t refNum, int32_t offset, int32_t count, const void* buffer, bool durable);
[[nodiscard]] OSErr SetFPos(int16_t refNum, int16_t posMode, int32_t posOffset);
[[nodiscard]] OSErr GetFPos(int16_t refNum, int32_t* filePos);
[[nodiscard]] OSErr GetEOF(int16_t refNum, int32_t* logEOF);
[[nodiscard]] OSErr SetEOF(int16_t refNum, int32_t logEOF);
[[nodiscard]] OSErr FSFlushFile(int16_t refNum);
[[nodiscard]] OSErr FSClose(int16_t refNum);
Boolean KWIsDataRefNumWritable(int16_t refNum);  // false for a refNum that names no open file
// The path and status of an open data part as they were when it opened, a number no other
// open of any file shares, and the watch's moment of the open, without copies: valid until
// refNum's close; false for a refNum that names no open file.
struct KWOpenedView {
    const std::string* path;
    const struct stat* opened;
    uint64_t serial;
    uint64_t moment;
};
bool KWViewOpenedFile(int16_t refNum, KWOpenedView* view);
// Whether refNum's open was of the file spec names now (the same path); false for a refNum that
// names no open file or a spec that names no path.
bool KWOpenedFileIs(int16_t refNum, const FSSpec* spec);
// The folder watch's moment taken when refNum opened (KWWatchNow): what its folder held then
// is known through the watch from it on. 0 where the watch is not trusted or nothing is open.
// A list entry's data part, read-only: fnfErr or notAFileErr where KWCheckEntryFile refuses
// the file, else FSpOpenDF's answers. A name that is no link costs no lookup beyond the open.
[[nodiscard]] OSErr KWOpenEntryDF(const FSSpec* spec, int16_t* refNum);
// Around the opens of many entries of one folder: its unfinished exchange, if any, is finished
// once at the start, not at every KWOpenEntryDF. An exchange through the platform ends the run.
void KWBeginFolderRun(int32_t dirID);
void KWEndFolderRun();
bool KWInFolderRun();  // between the two
// The data part's length as it was when it opened: GetEOF without asking the system again.
[[nodiscard]] OSErr KWOpenedLength(int16_t refNum, int32_t* length);
// Reads `length` bytes at `offset` (KWReadAt's results in *err, the bytes that came in *got)
// into memory kept for the open file until its close or the next read ahead; nullptr for a
// refNum that names no open file.
const uint8_t* KWReadAhead(int16_t refNum, int64_t offset, int32_t length, int32_t* got, OSErr* err);
// The kept bytes for offset..offset+length, as a read there would give them; nullptr when
// they were not read ahead, or any data part was written since.
const uint8_t* KWAheadBytes(int16_t refNum, int64_t offset, int32_t length);

// Files and folders. Creating writes a sidecar holding the Finder info and dates.
[[nodiscard]] OSErr FSpCreate(const FSSpec* spec, OSType creator, OSType fileType, int16_t scriptTag);
// A new file for output the program writes again on every run (a report's text files): as
// FSpCreate then FSpCreateResFile (the same sidecar: type, creator, dates and an empty resource
// part), the sidecar written once, and nothing waits for the disk. A kill leaves no file, a
// sidecar of no file (as FSpCreate's order does) or the whole pair.
[[nodiscard]] OSErr KWCreateOutputFile(const FSSpec* spec, OSType creator, OSType fileType);
[[nodiscard]] OSErr FSpDirCreate(const FSSpec* spec, int16_t scriptTag, int32_t* createdDirID);
[[nodiscard]] OSErr FSpDelete(const FSSpec* spec);
[[nodiscard]] OSErr FSpRename(const FSSpec* spec, ConstStr255Param newName);
[[nodiscard]] OSErr KWRenameOver(const FSSpec* from, const FSSpec* to);  // same folder; replaces `to` whole
// The one safe replacement of a file by new contents written over time: KWBeginReplace makes the
// scratch file beside target ("#" + its name cut to 26 bytes + ".tmp"; one a killed run left is
// removed first) with type and creator, and opens its data part for writing; KWEndReplace closes
// it and, when status is noErr, flushes it and renames it over target (sidecar first, the
// folder flushed). The first failure wins and leaves target as it was, the scratch deleted.
struct KWReplacement {
    FSSpec target{};
    FSSpec temp{};              // the scratch the bytes go to; its resource part may be written too
    int16_t refNum = 0;         // its data part, open for writing
    Boolean replacing = false;  // target exists
};
[[nodiscard]] OSErr KWBeginReplace(const FSSpec* target, OSType creator, OSType fileType, KWReplacement* file);
// The scratch of a replacement the caller puts in place itself (KWPutCopyInPlace): `name`
// beside target, made as KWBeginReplace makes its own, what killed replacements of target left
// removed first, empty, with type and creator.
[[nodiscard]] OSErr KWMakeScratchBeside(const FSSpec* target, ConstStr255Param name, OSType creator, OSType fileType,
                                        FSSpec* scratch);
[[nodiscard]] OSErr KWEndReplace(KWReplacement* file, OSErr status);
// Starts the disk write of the whole pages written so far to an open data part (a
// replacement's scratch, written through refNum) and returns without waiting for it: a writer
// of long contents calls it after each block, so the disk takes them while it makes the next,
// and KWEndReplace's flush finds little left to wait for. Nothing for a refNum that names no
// file open for writing.
void KWStartWriteBack(int16_t refNum);
// A file built whole under a scratch name given its own name (same folder): dupFNErr where
// that is taken. The sidecar moves first, so a kill leaves the file there whole or not at all.
[[nodiscard]] OSErr KWRenameIn(const FSSpec* from, const FSSpec* to);
[[nodiscard]] OSErr FSpExchangeFiles(const FSSpec* a, const FSSpec* b);
// A file built whole beside target (its copy, same folder) put in target's place through the
// safe replacement: both parts of copy flushed, the pairs exchanged under a journal, then the
// old pair renamed to backup, or removed where backup is null. A failure before the exchange
// leaves target as it was and removes copy.
[[nodiscard]] OSErr KWPutCopyInPlace(const FSSpec* target, const FSSpec* copy, const FSSpec* backup);
[[nodiscard]] OSErr FSpGetFInfo(const FSSpec* spec, FInfo* info);
[[nodiscard]] OSErr FSpSetFInfo(const FSSpec* spec, const FInfo* info);
[[nodiscard]] OSErr FSpGetCatInfo(const FSSpec* spec, KWCatInfo* info);
// Sets the Finder info (both halves) and the three dates of a file.
[[nodiscard]] OSErr FSpSetCatInfo(const FSSpec* spec, const KWCatInfo* info);
[[nodiscard]] OSErr FSpSetFLock(const FSSpec* spec);
[[nodiscard]] OSErr FSpRstFLock(const FSSpec* spec);
// Folder dirID itself: its name, its parent's id and its creation date.
[[nodiscard]] OSErr KWGetFolderInfo(int16_t vRefNum, int32_t dirID, Str255 name, int32_t* parID, uint32_t* createDate);
// The items of a folder sorted by name; sidecars and names over 63 bytes are left out.
[[nodiscard]] OSErr KWListFolder(int16_t vRefNum, int32_t dirID, std::vector<KWFolderItem>* items);

// A list's entry: a regular file of the list's own folder that is not a sidecar ("._"), or a
// link that ends at one in that same folder. fnfErr for a sidecar or folder, notAFileErr else.
[[nodiscard]] OSErr KWCheckEntryFile(const FSSpec* spec);
[[nodiscard]] OSErr KWCheckEntryPath(const std::string& path);

// Whether the user may change the item spec names (its permissions, the disk not read-only);
// for an item that is not there, whether its folder may take it.
Boolean KWMayWrite(const FSSpec* spec);

// Removes what killed crash-safe rewrites left in folder dirID (run on the preferences folder
// at start; every rewrite does it for its own folder).
void KWRemoveLeftoversIn(int32_t dirID);

// Special folders: preferences ($XDG_CONFIG_HOME or ~/.config), temporary (a private mkdtemp
// folder for this run) and desktop ($XDG_DESKTOP_DIR or ~/Desktop).
[[nodiscard]] OSErr FindFolder(int16_t vRefNum, OSType folderType, Boolean createFolder, int16_t* foundVRefNum,
                               int32_t* foundDirID);

// Raw resource part of a file (its sidecar's entry 2), for copying byte for byte.
[[nodiscard]] OSErr KWReadResourcePart(const FSSpec* spec, std::vector<uint8_t>* bytes);
[[nodiscard]] OSErr KWWriteResourcePart(const FSSpec* spec, const std::vector<uint8_t>& bytes);

// Dates: seconds from 1904 (local time) to and from POSIX time.
uint32_t KWMacSecondsFromUnix(int64_t unixSeconds);
int64_t KWUnixFromMacSeconds(uint32_t macSeconds);
uint32_t KWMacNow();

// Inside the platform: a hash of a path for the tables kept by path, eight bytes a step.
size_t KWPathHash(std::string_view path);
struct KWPathHasher {
    size_t operator()(const std::string& path) const { return KWPathHash(path); }
};

// Inside the platform: paths (UTF-8, absolute) and the folder-id table.
// KWPathFromFSSpec builds in path's room (an open's path where the last one was); on an error
// path is left unspecified.
[[nodiscard]] OSErr KWPathFromFSSpec(const FSSpec* spec, std::string* path);
[[nodiscard]] OSErr KWFSSpecFromPath(const std::string& path, FSSpec* spec);  // fnfErr when absent (spec filled)
[[nodiscard]] OSErr KWPathFromFolderID(int32_t dirID, std::string* path);
int32_t KWFolderIDFromPath(const std::string& folderPath);  // assigns and persists a new id
void KWResetFolderTable();                                  // forget it (tests change $XDG_CONFIG_HOME)
std::string KWConfigHome();
int16_t KWNewFileRefNum();  // shared by data and resource refNums
void KWNoteFolderRenamed(const std::string& oldPath, const std::string& newPath);
// KWOpenRegularFile taking the name as no link first; where it is one (*link set) the open
// follows it. Only a name that is no link is one the folder watch answers for.
int KWOpenNoLinkFirst(const std::string& path, int flags, OSErr* err, struct stat* st, bool* link);
// Closes the descriptors FSClose kept for path (every one for ""): before the name is deleted,
// renamed, exchanged or replaced through the platform.
void KWDropKeptFiles(const std::string& path);
// A file was written behind the open files' backs (a journal replayed): what they read ahead
// no longer holds.
void KWNoteWriteOutside();
