// Saving by window kind: a daily chart's bars into its data file, the main list into its
// list file, Save As of a chart or data list as a text export; a new document asks its file.
#include "ui/save.h"

#include <cstring>

#include "database/barwrite.h"
#include "database/editchanges.h"
#include "database/listfile.h"
#include "database/standardput.h"
#include "foundation/status.h"
#include "foundation/strings.h"
#include "platform/files.h"
#include "platform/menus.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/periodicity.h"
#include "records/menuitems.h"
#include "records/windowrec.h"
#include "ui/errors.h"
#include "ui/export.h"
#include "ui/textsave.h"
#include "ui/windows.h"

namespace {

// Asks the file a window is saved to and makes it the window's file.
[[nodiscard]] OSErr ChooseFile(WindowRef w, KWWindowRec* rec, ConstStr255Param name) {
    const OSType type = rec->windowKind == kindMainList ? kListFileType : kTextFileType;
    Str255 proposed;
    CopyPStrings(name, proposed);
    FSSpec spec{};
    Boolean replacing = false;
    if (OurStandardPut(proposed, &spec, type, &replacing, rec->hasFile ? &rec->fileSpec : nullptr) != noErr)
        return errCancelled;
    FInfo info{};
    if (replacing && FSpGetFInfo(&spec, &info) == noErr && info.fdType == kDataFileType)
        return wrPermErr;  // a security's data file is never given over to another document
    OSErr err = noErr;
    if (replacing) {
        // The old file stays until the new contents are written over it.
        info.fdType = type;
        info.fdCreator = kProgramSignature;
        err = FSpSetFInfo(&spec, &info);
    } else {
        err = FSpCreate(&spec, kProgramSignature, type, 0);
        if (!err) FSpCreateResFile(&spec, kProgramSignature, type, 0);
    }
    if (err) return err;
    SetWTitle(w, spec.name);
    CopyPStrings(spec.name, rec->title);
    CopyPStrings(spec.name, rec->fileName);
    rec->fileSpec = spec;
    rec->hasFile = 1;
    return noErr;
}

void FollowModified(const KWWindowRec* rec) {
    if (rec->modified) return;
    if (MenuRef file = GetMenuHandle(kFileMenuID)) DisableMenuItem(file, kFileSaveItem);
}
}  // namespace

OSErr DoSave(WindowRef w, Boolean saveAs) {
    if (!IsAppWindow(w)) return noErr;
    KWWindowRec* rec = GetKWWindowPtr(w);
    if (!rec) return noErr;
    const int16_t kind = rec->windowKind;
    OSErr status = noErr;
    if (kind == kindModeless) {
        FollowModified(rec);
        return noErr;
    }
    if ((kind == kindChart || kind == kindChartDataList) && saveAs) {
        status = kind == kindChart ? ExportTheChart(rec) : ExportTimeSale(rec);
        FollowModified(rec);
        return status;
    }
    if (kind == kindText || kind == kindStatistics) {
        status = SaveTextWindow(w, rec, saveAs);
        FollowModified(rec);
        return status;
    }
    if (kind == kindReportViewer) {
        status = SaveReport(w, rec, saveAs);
        FollowModified(rec);
        return status;
    }
    if (kind != kindChart && kind != kindChartDataList && kind != kindMainList && kind != kindListView)
        return errNotAvailable;
    Str255 name;
    if (rec->hasFile) CopyPStrings(rec->fileName, name);
    else GetWTitle(w, name);
    // A chart's file is its security's; only the main list takes a new one, also when its own
    // folder may not take the save.
    const bool newFile = kind == kindMainList && (saveAs || !rec->hasFile || IsUntitled(name) || ListReadOnly(rec));
    if (newFile) {
        status = ChooseFile(w, rec, name);
        if (status) return status;
    }
    switch (kind) {
        case kindChart:
        case kindChartDataList:
            if (kind == kindChartDataList) GetListEditChanges(rec);
            if (rec->periodicity == periodDaily) {
                status = PutDailyData(rec);
                if (!status) rec->modified = 0;
            }
            break;
        case kindListView:
            status = GetPTTEditChanges(rec);
            if (!status) rec->modified = 0;
            break;
        default:
            status = SaveListData(w);
            if (!status) rec->modified = 0;
            // A list saved under a new name is the list in use from now on, as an opened one
            // (the list is saved all the same when the preferences cannot take its alias).
            if (!status && newFile && !g.generalPrefs.variantMode) (void)RememberList(rec->fileSpec);
    }
    FollowModified(rec);
    return status;
}

OSErr CheckWithUserFirst(KWWindowRec* chart) {
    if (!chart || !chart->modified || chart->noSavePrompt) return noErr;
    if (chart->periodicity != periodDaily) return noErr;  // only daily bars are ever saved
    switch (AskUser(chart)) {
        case 1: return PutDailyData(chart);
        case 2: chart->modified = 0; return noErr;
        default: return errCancelled;
    }
}
