// The companions' hot lists: small resource files in the preferences folder whose 'SPEC' 1024
// names the list to work on, and the "Updating Histories" list of entries still without history.
#include "feed/hotlists.h"

#include <cstring>
#include <vector>

#include "database/listfile.h"
#include "foundation/fileutil.h"
#include "foundation/resfile.h"
#include "platform/bigendian.h"
#include "platform/files.h"
#include "platform/pstring.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "records/securityrec.h"
#include "records/windowrec.h"

namespace {
// Everything hangs on the main window's current list: when it shows none, the creating and
// deleting calls quietly do nothing. A hot list is a resource file in the preferences folder that
// holds one packed FSSpec, written by MakeHotList and PutSpec. CreateXRHotList works in two
// stages, first a list file beside the current list, then a hot list that points at it.
// CreateTempHotList is called in pairs, with 0 to swap a hot list in and with another value to put
// the old one back.
constexpr char kUpdatingHistories[] = "Updating Histories";
constexpr char kHotList[] = "Linkvane Hot List";
constexpr char kHotListCopy[] = "Linkvane Hot List Copy";
constexpr char kXRHotList[] = "Linkvane XR Hot List";
constexpr OSType kHotListType = FOUR_CC("list");
constexpr OSType kHotListCreator = FOUR_CC("KWvq");
constexpr OSType kXRHotListCreator = FOUR_CC("KWxr");
constexpr ResType kSpecType = FOUR_CC("SPEC");
constexpr int16_t kSpecID = 1024;

// The length byte is zeroed first because AppendCString adds to whatever string is already there.
void Name(const char* text, Str255 out) {
    out[0] = 0;
    AppendCString(out, text);
}

// The current list file; false when the main window shows none.
bool CurrentList(WindowRef main, FSSpec* list) {
    KWWindowRec* rec = main ? GetKWWindowPtr(main) : nullptr;
    // A window record with an empty file name counts as having no list, so a list not yet tied to
    // a file is never named in a hot list.
    if (!rec || rec->fileSpec.name[0] == 0) return false;
    *list = rec->fileSpec;
    return true;
}

// A file that does not exist yet still counts as success: with fnfErr the spec is filled in and
// can be used to create the file. The folder itself is made when absent.
bool InPreferences(const char* name, FSSpec* spec) {
    int16_t vRef;
    int32_t dirID;
    if (FindFolder(kKWVolumeRefNum, kPreferencesFolderType, kCreateFolder, &vRef, &dirID) != noErr) return false;
    Str255 n;
    Name(name, n);
    OSErr err = FSMakeFSSpec(vRef, dirID, n, spec);
    return err == noErr || err == fnfErr;
}

bool Exists(const FSSpec& spec) {
    FInfo info{};
    return FSpGetFInfo(&spec, &info) == noErr;
}

[[nodiscard]] OSErr PutSpec(const FSSpec& file, const FSSpec& named) {
    int16_t ref = FSpOpenResFile(&file, fsRdWrPerm);
    // Falls back to resFNotFound when ResError reads 0, so a failed open can never be returned as
    // noErr.
    if (ref == kNoResFile) return ResError() ? ResError() : OSErr(resFNotFound);
    uint8_t bytes[kFSSpecStoredSize];
    KWPackFSSpec(named, bytes);
    OSErr err = SaveArray(ref, kSpecType, kSpecID, bytes, kFSSpecStoredSize);
    CloseResFile(ref);
    return err;
}

// A new hot list naming `named`; a failed creation leaves no half-made file.
[[nodiscard]] OSErr MakeHotList(const FSSpec& spec, OSType creator, const FSSpec& named) {
    // The call has no result of its own; its outcome is read from ResError, before another
    // Resource Manager call replaces it.
    FSpCreateResFile(&spec, creator, kHotListType, 0);
    if (OSErr err = ResError()) return err;
    OSErr err = PutSpec(spec, named);
    // PutSpec has closed the file by now, so it can be deleted. The deletion's result is dropped
    // because the caller needs the error that came first.
    if (err) (void)FSpDelete(&spec);
    return err;
}

bool HasSpec(const FSSpec& file) {
    int16_t ref = FSpOpenResFile(&file, fsRdPerm);
    if (ref == kNoResFile) return false;
    const int16_t saved = CurResFile();
    UseResFile(ref);
    // Get1Resource looks in the current resource file alone, hence the UseResFile before it; a
    // search through all open files could find another file's resource of the same type and ID.
    Handle h = Get1Resource(kSpecType, kSpecID);
    if (h) ReleaseResource(h);
    CloseResFile(ref);
    if (saved != kNoResFile && saved != ref) UseResFile(saved);
    return h != nullptr;
}

// Type and creator must both match. A missing file gives false as well, so callers need no
// separate existence test.
bool IsOurUpdatingList(const FSSpec& spec) {
    FInfo info{};
    return FSpGetFInfo(&spec, &info) == noErr && info.fdType == kListFileType && info.fdCreator == kProgramSignature;
}

bool UpdatingSpec(const FSSpec& list, FSSpec* spec) {
    Str255 n;
    Name(kUpdatingHistories, n);
    OSErr err = FSMakeFSSpec(list.vRefNum, list.parID, n, spec);
    return err == noErr || err == fnfErr;
}
}  // namespace

// A hot list that already holds the resource is kept even when it names another list; one without
// the resource is filled in with the current list.
void CreateHotList() {
    FSSpec list, hot;
    if (!CurrentList(g.mainWindow, &list) || !InPreferences(kHotList, &hot)) return;
    if (!Exists(hot)) (void)MakeHotList(hot, kHotListCreator, list);
    else if (!HasSpec(hot)) (void)PutSpec(hot, list);  // for the companions: the program reads nothing from it
}

OSErr CreateTempHotList(int16_t restore) {
    FSSpec list, hot, copy;
    if (!InPreferences(kHotList, &hot) || !InPreferences(kHotListCopy, &copy)) return fnfErr;
    Str255 name;
    if (restore == 0) {
        if (!CurrentList(g.mainWindow, &list)) return noErr;
        if (!Exists(hot)) return noErr;
        // A rename fails when the new name is taken, so a copy left from an earlier call has to go
        // first.
        if (Exists(copy)) {
            if (OSErr err = FSpDelete(&copy)) return err;
        }
        Name(kHotListCopy, name);
        // `hot` still carries the old name after the rename, so the next line creates a new file
        // there. If that fails, the copy remains and a later restore can bring it back.
        if (OSErr err = FSpRename(&hot, name)) return err;
        return MakeHotList(hot, kHotListCreator, list);
    }
    // Without a copy there is nothing to restore, and the hot list in place is left untouched.
    if (!Exists(copy)) return noErr;
    if (Exists(hot)) {
        if (OSErr err = FSpDelete(&hot)) return err;
    }
    Name(kHotList, name);
    return FSpRename(&copy, name);
}

int16_t CreateXRHotList(int16_t deleteOnly) {
    FSSpec list, updating;
    if (!CurrentList(g.mainWindow, &list) || !UpdatingSpec(list, &updating)) return 0;
    if (Exists(updating)) {
        // Only the list this program wrote goes: a file of that name the user made stays.
        if (!IsOurUpdatingList(updating) || FSpDelete(&updating) != noErr) return 0;
    }
    if (deleteOnly) return 0;
    KWWindowRec* main = GetKWWindowPtr(g.mainWindow);
    ListBlock* block = main ? main->listBlock : nullptr;
    if (!block) return 0;
    // The first record is reserved as the header; its count is filled in after the loop, once the
    // number of written entries is known.
    std::vector<uint8_t> out(kListRecordSize, 0);
    int16_t written = 0;
    // Entries are numbered from 1, so the highest index allowed is kListEntryCount - 1.
    const int16_t n = block->entryCount < kListEntryCount ? block->entryCount : int16_t(kListEntryCount - 1);
    for (int16_t i = 1; i <= n; ++i) {
        const SecurityRec& e = block->entries[i];
        if (e.barCount > 1) continue;
        uint8_t record[kListRecordSize] = {0};
        uint8_t field[33] = {0};
        // The field is a length byte and up to 32 characters: a name of 40 is cut to 32, one of 5
        // is copied whole.
        field[0] = uint8_t(e.name[0] < 32 ? e.name[0] : 32);
        std::memcpy(field + 1, e.name + 1, field[0]);
        PutListRecordName(field, record);
        out.insert(out.end(), record, record + kListRecordSize);
        ++written;
    }
    PutU16BE(out.data() + kLRCount, uint16_t(written));
    FSpCreateResFile(&updating, kProgramSignature, kListFileType, 0);
    if (ResError() != noErr) return 0;
    int16_t ref;
    if (FSpOpenDF(&updating, fsRdWrPerm, &ref) != noErr) return 0;
    int32_t count = int32_t(out.size());
    OSErr err = FSWrite(ref, &count, out.data());
    // The file is closed even after a failed write, as an open file could not be deleted below.
    err = KeepFirstError(err, FSClose(ref));
    if (err != noErr) {
        (void)FSpDelete(&updating);
        return 0;
    }
    // With no entry to fetch, the list file stays with its header record alone and an existing XR
    // hot list is not touched.
    if (written == 0) return 0;
    FSSpec xr;
    if (!InPreferences(kXRHotList, &xr)) return 0;
    if (Exists(xr) && FSpDelete(&xr) != noErr) return 0;
    return MakeHotList(xr, kXRHotListCreator, updating) == noErr ? 1 : 0;
}

void DeleteXRHotList(WindowRef mainWindow) {
    FSSpec list, updating;
    if (!CurrentList(mainWindow, &list) || !UpdatingSpec(list, &updating)) return;
    if (IsOurUpdatingList(updating)) (void)FSpDelete(&updating);
}
