// The save-file dialog over the platform's navigation services, and files written whole to a
// temporary beside the chosen one so that a failure or a kill never leaves half a file.
#include "database/standardput.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "database/listwindow.h"
#include "foundation/fileutil.h"
#include "foundation/strings.h"
#include "foundation/status.h"
#include "platform/files.h"
#include "platform/macroman.h"
#include "platform/navservices.h"
#include "platform/pstring.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "records/securityrec.h"
#include "records/windowrec.h"

namespace {
constexpr int kMaxFileName = 31;

bool SameFile(const FSSpec& a, const FSSpec& b) {
    return a.vRefNum == b.vRefNum && a.parID == b.parID && a.name[0] != 0 && EqualString(a.name, b.name, false, true);
}
}  // namespace

void MakeFileName(ConstStr255Param from, Str255 name) {
    int n = std::min<int>(from[0], kMaxFileName);
    name[0] = uint8_t(n);
    for (int i = 1; i <= n; ++i) name[i] = from[i] == '/' ? uint8_t('-') : from[i];
}

bool KWFileInUse(const FSSpec& file) {
    if (KWWindowRec* main = MainListRecord()) {
        if (main->hasFile && SameFile(main->fileSpec, file)) return true;
        if (const ListBlock* list = main->listBlock) {
            const int n = std::min<int>(list->entryCount, kListMaxSecurities);
            for (int i = 1; i <= n; ++i)
                if (SameFile(list->entries[i].dataFile, file)) return true;
        }
    }
    for (WindowRef w = g.firstWindow; w;) {
        const KWWindowRec* rec = GetKWWindowPtr(w);
        if (!rec) break;
        if (rec->hasFile && SameFile(rec->fileSpec, file)) return true;
        w = rec->nextWindow;
    }
    return false;
}

void KWListFolder(int16_t* vRefNum, int32_t* dirID) {
    KWWindowRec* main = MainListRecord();
    if (main && main->hasFile) {
        *vRefNum = main->fileSpec.vRefNum;
        *dirID = main->fileSpec.parID;
        return;
    }
    // Until a list opens the path is the sample list's own, a file: its folder is meant. A path
    // whose folder is gone gives none (0), and the dialogs start in the documents folder.
    *vRefNum = 0;
    *dirID = 0;
    FSSpec spec{};
    const OSErr err = KWFSSpecFromPath(MacRomanToUtf8(g.appFolderPath + 1, g.appFolderPath[0]), &spec);
    KWCatInfo info{};
    if (err == noErr && FSpGetCatInfo(&spec, &info) == noErr && info.isFolder) {
        *vRefNum = spec.vRefNum;
        *dirID = info.dirID;
    } else if (err == noErr || err == fnfErr) {
        *vRefNum = spec.vRefNum;
        *dirID = spec.parID;
    }
}

OSErr OurStandardPut(Str255 name, FSSpec* spec, OSType fileType, Boolean* replacing, const FSSpec* saving) {
    Str255 proposed;
    MakeFileName(name, proposed);
    KWNavRequest request;
    request.save = true;
    int16_t vRefNum = 0;
    int32_t dirID = 0;
    KWListFolder(&vRefNum, &dirID);
    // A folder the user may not write (a list opened read-only from it) takes no file: the
    // dialog starts in the documents folder then, the name proposed all the same.
    FSSpec folder{};
    folder.vRefNum = vRefNum;
    folder.parID = dirID;  // no name: the folder itself
    if (dirID && KWMayWrite(&folder))
        (void)KWPathFromFolderID(dirID, &request.folder);  // none: the dialog's documents folder
    request.types.push_back(fileType);
    request.suggestedName = MacRomanToUtf8(proposed + 1, proposed[0]);
    for (;;) {
        std::string path;
        if (!KWNavChooseFile(request, &path)) return errCancelled;
        FSSpec chosen{};
        OSErr err = KWFSSpecFromPath(path, &chosen);
        if (err != noErr && err != fnfErr) return errCancelled;  // no valid choice in the reply
        // Replacing a file the program reads from would lose it under the program's feet: the
        // list, a security's bars, an open document.
        if (err == noErr && !(saving && SameFile(*saving, chosen)) && KWFileInUse(chosen)) {
            Str255 message;
            SetPString(message, "\"");
            CatenatePStrings(message, chosen.name);
            Str255 rest;
            SetPString(rest,
                       "\" is open in the program (the list, one of its securities or a window) and "
                       "cannot be replaced. Please choose another name.");
            CatenatePStrings(message, rest);
            gListServices.stopAlert(message);
            continue;
        }
        *spec = chosen;
        *replacing = err == noErr;
        return noErr;
    }
}

OSErr BeginReplacedFile(const FSSpec& target, OSType creator, OSType fileType, ReplacedFile* file) {
    FInfo info{};
    if (FSpGetFInfo(&target, &info) == noErr && info.fdType == kDataFileType) return wrPermErr;
    return KWBeginReplace(&target, creator, fileType, file);
}

OSErr EndReplacedFile(ReplacedFile* file, OSErr status) { return KWEndReplace(file, status); }
