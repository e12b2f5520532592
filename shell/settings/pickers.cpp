// The pickers: the open-file dialog and the security a command means.
#include "shell/settings/pickers.h"

#include <string>

#include "database/listedit.h"
#include "database/listfile.h"
#include "database/standardput.h"
#include "foundation/fileutil.h"
#include "foundation/strings.h"
#include "platform/files.h"
#include "platform/navservices.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "ui/windows.h"

// Finds the file a command works on, asking the user only when the windows give no answer.
// FilePicker tries the main list's current entry, then the source window's own file, and last the
// dialog in FilePicker2. The dialog reads the types SetTypes left in g.navTypeList, so SetTypes
// has to run first. A data file picked there also joins the main list. On success g.curName holds
// the file's name and the list's current row follows the choice.
void SetTypes(std::initializer_list<OSType> types) {
    int i = 0;
    for (OSType t : types) g.navTypeList.types[i++] = t;
}

Boolean FilePicker2(FSSpec* spec, Str255 name, int16_t typeCount) {
    g.navTypeList.creator = kProgramSignature;
    g.navTypeList.count = typeCount;
    KWNavRequest request;
    for (int i = 0; i < typeCount && i < kFileTypeListMax; ++i) request.types.push_back(g.navTypeList.types[i]);
    // The files a user opens sit beside the open list, or beside the program's sample list.
    int16_t vRefNum = 0;
    int32_t dirID = 0;
    KWListFolder(&vRefNum, &dirID);
    (void)KWPathFromFolderID(dirID, &request.folder);  // without it the chooser opens in its default folder
    std::string path;
    if (!KWNavChooseFile(request, &path)) return false;
    FSSpec picked{};
    // The caller's spec and name are written only past this point, so a cancelled dialog or an
    // unusable path leaves both as they were.
    if (KWFSSpecFromPath(path, &picked) != noErr) return false;
    *spec = picked;
    CatenatePStrings(name, picked.name);
    return true;
}

Boolean FilePicker(FSSpec* spec, OSType fileType, int16_t kind, int16_t style, int16_t periodicity) {
    WindowRef front = FrontWindow();
    WindowRef source = front;
    // With no front window, a style above 9 or a ticker window in front, the command counts as
    // coming from the main list.
    if (!front || style > 9 || front == g.tickerWindow || front == g.tickerBugWindow) source = g.mainWindow;
    KWWindowRec* main = GetKWWindowPtr(g.mainWindow);
    ListBlock* block = main ? main->listBlock : nullptr;
    KWWindowRec* rec = GetKWWindowPtr(source);
    const bool fromList = source == g.mainWindow || (rec && rec->windowKind == kindModeless);
    int16_t row = 0;
    bool chosen = false;
    // Rows count from 1 and index entries directly; with 12 entries, 1 to 12 are usable and 0
    // means no current row.
    if (fromList && block && block->currentRow >= 1 && block->currentRow <= block->entryCount) {
        const SecurityRec& e = block->entries[block->currentRow];
        *spec = e.dataFile;
        CopyPStrings(e.dataFile.name, g.curName);
        row = block->currentRow;
        chosen = true;
    } else if (g.modifierMode != modeShift && rec && !fromList && rec->fileType == fileType &&
               !(rec->windowKind == kind && rec->chartStyle == style && rec->periodicity == periodicity)) {
        *spec = rec->fileSpec;
        // Reached only if kind, style or periodicity differs from what the window shows; asking
        // for the same chart again opens the dialog instead.
        CopyPStrings(rec->fileName, g.curName);
        row = SearchList(rec->fileSpec, g.mainWindow);
        chosen = true;
    }
    if (!chosen) {
        int16_t count = 1;
        if (fileType == kProgramSignature) {
            SetTypes({kTextFileType, kDataFileType, kListFileType, kLayoutFileType});
            count = 4;
        } else {
            SetTypes({fileType});
        }
        const int16_t before = source == g.mainWindow && block ? block->currentRow : 0;
        // FilePicker2 appends to the name, so the old one must be emptied first; after a cancel it
        // stays empty.
        g.curName[0] = 0;
        FSSpec picked{};
        if (!FilePicker2(&picked, g.curName, count)) return false;
        OSType type = 0;
        (void)QVGetFileType(&picked, &type);  // an unreadable type stays 0: not a data file
        row = before;
        if (type == kDataFileType && main) {
            row = SearchList(picked, g.mainWindow);
            // Row 0 means the file is not listed yet; one already there is neither copied nor
            // added twice.
            if (row == 0) {
                int16_t vRefNum = 0;
                int32_t dirID = 0;
                KWListFolder(&vRefNum, &dirID);
                // Copied whenever it lies elsewhere, so the list never names a file outside its
                // folder; a list without a folder (no file, no sample list) takes it where it is.
                if (dirID != 0 && (picked.vRefNum != vRefNum || picked.parID != dirID)) {
                    if (CopyFile(picked, vRefNum, dirID) != noErr) return false;
                    Str255 name;
                    // The name moves to its own buffer because the next call rewrites picked,
                    // which from then on names the copy.
                    CopyPStrings(picked.name, name);
                    (void)FSMakeFSSpec(vRefNum, dirID, name, &picked);
                }
                if (!AddToListIn(picked, main)) return false;
                row = main->listBlock->entryCount;
            }
        }
        *spec = picked;
    }
    if (block) block->currentRow = row;
    if (g.mainWindow) RefreshWindow(g.mainWindow);
    return true;
}
