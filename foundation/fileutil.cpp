// File utilities over the File Manager stand-in. Copies are built under a temporary name and
// renamed over the target only when whole, so a failed copy never costs the old file.
#include "foundation/fileutil.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/memory.h"
#include "platform/pstring.h"
#include "foundation/strings.h"
#include "platform/bigendian.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/cursors.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/resourceids.h"

namespace {
// Exactly 29585 days of 86400 seconds, so dividing what remains after subtracting it gives day 1
// for 1 January 1985.
constexpr int64_t kSecondsTo1985 = 2556144000LL;  // 1904 to 1 January 1985 minus one day
// 26 characters plus the 5 of " Copy" make 31, the longest name a copy gets.
constexpr int kCopyStem = 26;
const uint8_t kCopySuffix[] = " Copy";


bool SameName(ConstStr255Param a, ConstStr255Param b) { return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0; }

// Reads the whole data fork into one block before writing it, so a fork above the block cap in
// KWCheckMemory fails with memFullErr. Each step runs only while err is noErr, yet the source is
// closed and the block released on every path once the source is open.
[[nodiscard]] OSErr CopyData(const FSSpec* from, const FSSpec* to) {
    int16_t src = 0, dst = 0;
    if (OSErr err = FSpOpenDF(from, fsRdPerm, &src)) return err;
    int32_t length = 0;
    Handle block = nullptr;
    OSErr err = GetEOF(src, &length);
    if (err == noErr) err = KWAllocateHandle(length, &block);
    if (err == noErr) err = FSpOpenDF(to, fsWrPerm, &dst);
    if (err == noErr) {
        int32_t n = length;
        err = SetEOF(dst, length);
        if (err == noErr) err = FSRead(src, &n, HandleBytes(block));
        // FSRead leaves the count it actually read in n, so the full length is set again for the
        // write.
        n = length;
        if (err == noErr) err = FSWrite(dst, &n, HandleBytes(block));
        err = KeepFirstError(err, FSClose(dst));
    }
    err = KeepFirstError(err, FSClose(src));
    KWDisposeHandle(&block);
    return err;
}

}  // namespace

// Climbs from the folder to the root, putting each name and a slash in front of the path: "Sub/",
// then "Folder/Sub/", then the root's own name and slash. Every pass adds at least one character,
// so the 255-character check also bounds the loop. On an error, path holds only the part built so
// far.
OSErr PathNameFromDirID(int16_t vRefNum, int32_t dirID, Str255 path) {
    path[0] = 0;
    int32_t d = dirID;
    for (;;) {
        Str255 name;
        int32_t parent = 0;
        if (OSErr err = KWGetFolderInfo(vRefNum, d, name, &parent, nullptr)) return err;
        if (name[0] + 1 + path[0] > 255) return bdNamErr;
        Str255 joined = {0};
        AppendPBytes(joined, name + 1, name[0]);
        AppendCString(joined, "/");
        AppendPBytes(joined, path + 1, path[0]);
        CopyPStrings(joined, path);
        if (d == fsRtDirID) return noErr;
        d = parent;
    }
}

// The 32-bit clock gives days -29585 to 20125, so the result fits 16 bits. On failure *day is left
// untouched.
OSErr CreationDateFromFSSpec(int16_t vRefNum, int32_t dirID, int16_t* day) {
    uint32_t seconds = 0;
    if (OSErr err = KWGetFolderInfo(vRefNum, dirID, nullptr, nullptr, &seconds)) return err;
    *day = int16_t((int64_t(seconds) - kSecondsTo1985) / 86400);
    return noErr;
}

OSErr QVGetFileType(const FSSpec* spec, OSType* type) {
    FInfo info;
    if (OSErr err = FSpGetFInfo(spec, &info)) return err;
    *type = info.fdType;
    return noErr;
}

OSErr QVGetCreatorType(const FSSpec* spec, OSType* creator) {
    FInfo info;
    if (OSErr err = FSpGetFInfo(spec, &info)) return err;
    *creator = info.fdCreator;
    return noErr;
}

Boolean IsResFileRefNumWritable(int16_t refNum) { return KWResFileWritable(refNum) || KWIsDataRefNumWritable(refNum); }

int16_t GetPermission(int16_t refNum) {
    (void)refNum;
    return 1;
}


void KWCopyName(ConstStr255Param sourceName, Str255 copyName) {
    copyName[0] = 0;
    AppendPBytes(copyName, sourceName + 1, std::min<size_t>(sourceName[0], kCopyStem));
    AppendPBytes(copyName, kCopySuffix, 5);
    // Only a source of 31 characters already ending in " Copy" gets here. Its stem is cut to 24,
    // because " Copy 2" takes 7 and the total stays at 31.
    if (SameName(copyName, sourceName)) {  // "xxx Copy" of 31 characters would name itself
        copyName[0] = 0;
        AppendPBytes(copyName, sourceName + 1, std::min<size_t>(sourceName[0], kCopyStem - 2));
        AppendCString(copyName, " Copy 2");
    }
}

OSErr CopyFile(FSSpec source, int16_t vRefNum, int32_t dirID) {
    KWCatInfo info;
    if (OSErr err = FSpGetCatInfo(&source, &info)) return err;
    Str255 name;
    if (source.parID == dirID) KWCopyName(source.name, name);
    else CopyPStrings(source.name, name);
    FSSpec target;
    OSErr err = FSMakeFSSpec(vRefNum, dirID, name, &target);
    // fnfErr is the normal case: the name is free and target still describes where the copy goes.
    if (err && err != fnfErr) return err;
    if (err == noErr) {  // an existing copy is replaced, unless it may not be
        KWCatInfo old;
        if (OSErr e = FSpGetCatInfo(&target, &old)) return e;
        if (old.isFolder) return dupFNErr;
        if (old.locked) return fLckdErr;
    }
    KWReplacement file;
    // From here on errors are collected in copied instead of returned, because KWEndReplace has to
    // run whatever the outcome to finish the replacement.
    if (OSErr e = KWBeginReplace(&target, kProgramSignature, kDataFileType, &file)) return e;
    OSErr copied = CopyData(&source, &file.temp);
    std::vector<uint8_t> fork;
    if (copied == noErr) copied = KWReadResourcePart(&source, &fork);
    if (copied == noErr) copied = KWWriteResourcePart(&file.temp, fork);
    if (copied == noErr) copied = FSpSetCatInfo(&file.temp, &info);
    return KWEndReplace(&file, copied);
}

// Appends one line to ErrorReport on the desktop, creating the file if needed: file name, parent
// folder, folderID and status, separated by tabs. Any failure ends it silently.
void CreateErrorReport(FSSpec file, int32_t folderID, int32_t status) {
    int16_t vRef = 0;
    int32_t desktop = 0;
    if (FindFolder(kKWVolumeRefNum, kDesktopFolderType, kDontCreateFolder, &vRef, &desktop)) return;
    FSSpec report;
    Str255 reportName = {0};
    AppendCString(reportName, "ErrorReport");
    OSErr err = FSMakeFSSpec(vRef, desktop, reportName, &report);
    if (err == fnfErr) err = FSpCreate(&report, kProgramSignature, kTextFileType, 0);
    if (err) return;
    Str255 line = {0};
    // Three tabs and three numbers of up to 11 characters need 37 bytes with the terminator.
    char numbers[48];
    AppendPBytes(line, file.name + 1, file.name[0]);
    std::snprintf(numbers, sizeof numbers, "\t%d\t%d\t%d", int(file.parID), int(folderID), int(status));
    AppendCString(line, numbers);
    int16_t ref = 0;
    if (FSpOpenDF(&report, fsWrPerm, &ref)) return;
    // The error report is best effort: nothing is left to tell a failure to.
    if (SetFPos(ref, fsFromLEOF, 0) == noErr) (void)OutToTextFile(line, ref, char(kFileLineEnd));
    (void)FSClose(ref);
}


void KWPackFSSpec(const FSSpec& s, uint8_t* p) {
    // Clearing first supplies the zeros after a short name, so equal references are stored as
    // equal bytes. The caller's buffer must hold all kFSSpecStoredSize bytes.
    std::memset(p, 0, kFSSpecStoredSize);
    PutU16BE(p, uint16_t(s.vRefNum));
    PutU32BE(p + 2, uint32_t(s.parID));
    // The name starts at offset 7, so 63 characters end exactly at byte 70; longer names are cut.
    int n = std::min<int>(s.name[0], 63);
    p[6] = uint8_t(n);
    std::memcpy(p + 7, s.name + 1, size_t(n));
}
