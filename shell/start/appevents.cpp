// Open application, open and print documents, quit: documents by file type (a data file as a
// chart, a list as the list, a layout, a text file in the viewer).
#include "shell/start/appevents.h"

#include <cstring>
#include <vector>

#include "shell/chartpanes/chartsettings.h"
#include "charts/compare.h"
#include "charts/geometry.h"
#include "charts/layouts.h"
#include "charts/opener.h"
#include "charts/shifting.h"
#include "database/listedit.h"
#include "database/datafile.h"
#include "database/listfile.h"
#include "database/listwindow.h"
#include "foundation/fileutil.h"
#include "foundation/strings.h"
#include "platform/cursors.h"
#include "platform/files.h"
#include "platform/menus.h"
#include "platform/windows.h"
#include "ui/errors.h"
#include "records/globals.h"
#include "shell/menus/handlers.h"
#include "ui/viewer.h"
#include "shell/menus/menubar.h"
#include "ui/windows.h"
#include "analysis/calculator.h"
#include "analysis/statistics.h"
#include "charts/datalist.h"
#include "charts/drawnlines.h"
#include "charts/graph.h"
#include "charts/marquee.h"
#include "charts/opener.h"
#include "charts/quoteline.h"
#include "charts/settings.h"
#include "records/windowrec.h"
#include "shell/chartpanes/drawer.h"
#include "shell/mainlist/mainlist.h"
#include "ui/save.h"
#include "ui/textwindows.h"
#include "shell/menus/printing.h"
#include "records/resourceids.h"

namespace {
const uint8_t kEnableAutoPilot[] =
    "\x10"
    "Enable AutoPilot";

void CopyName(Str255 to, const FSSpec& spec) { CopyPStrings(spec.name, to); }

[[nodiscard]] OSErr OpenDocument(const FSSpec& file) {
    // A folder named as a document is there, and is no document: never "not found".
    if (KWCatInfo info{}; FSpGetCatInfo(&file, &info) == noErr && info.isFolder) return errNotAFile;
    OSType type = 0;
    if (OSErr err = QVGetFileType(&file, &type))  // a damaged sidecar is not a missing file
        return err == mapReadErr || err == eofErr ? errDamagedFile : err;
    if (type != kListFileType && type != kLayoutFileType && type != kFuturesFileType && type != kDataFileType &&
        type != kTextFileType)
        return noErr;  // not one of ours: skipped
    // A data file's folder stands as the application folder only while it opens.
    Str255 saved;
    std::memcpy(saved, g.appFolderPath, sizeof saved);
    bool restore = true;
    if (type != kListFileType) (void)PathNameFromDirID(file.vRefNum, file.parID, g.appFolderPath);
    OSErr err = noErr;
    if (type == kListFileType) {
        if (!g.quoteMonitorOn) {
            // The new list replaces the entries the open charts hang on: the old list's changes
            // are offered for saving and its charts close first, as File > Open does.
            if (!CheckCurrentListStatus()) return errCancelled;
            CloseAllWindows(false);
            for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w))
                if (KWWindowRec* r = GetKWWindowPtr(w); r && r->windowKind == kindChart) return errCancelled;
            (void)PathNameFromDirID(file.vRefNum, file.parID, g.appFolderPath);
            CopyName(g.listFileName, file);
            err = OpenList(file, g.mainWindow);
            restore = err != noErr;  // an opened list's folder is the application folder from now on
        }
    } else if (type == kLayoutFileType) {
        err = UseLayout(file);
    } else if (type == kFuturesFileType) {
        err = UpdateFutures(file);
    } else if (type == kDataFileType) {
        CopyName(g.curName, file);
        // A document opened with no list file loaded joins the new, untitled list only to be
        // shown: that is no change of the user's, and a quit right after asks nothing.
        KWWindowRec* main = MainListRecord();
        const bool untouched = main && !main->hasFile && !main->modified;
        if (SearchList(file, g.mainWindow) == 0) AddToList(file, g.mainWindow);
        if (untouched) main->modified = 0;
        err = HandleChartsMenu(file, g.defaultChartStyle, 0, nullptr);
        // No bars is no news for a chart asked for from a list; a document that has not even
        // its header is a damaged file, and the user who opened it is told so.
        KWCatInfo info{};
        if (err == errNoBars && FSpGetCatInfo(&file, &info) == noErr && info.dataLength < kDataRecordSize)
            err = errDamagedFile;
    } else {
        CopyName(g.curName, file);
        err = HandleTextViewer(file);
    }
    if (restore) std::memcpy(g.appFolderPath, saved, sizeof saved);
    return err;
}
// Opened as an open-documents event would open it, its window printed, and a window the
// opening brought up closed again (the main list stays).
[[nodiscard]] OSErr PrintDocument(const FSSpec& file) {
    OSType type = 0;
    if (QVGetFileType(&file, &type) == noErr && type == kFuturesFileType) return OpenDocument(file);
    WindowRef before = FrontWindow();
    OSErr err = OpenDocument(file);
    WindowRef opened = FrontWindow();
    if (err || !opened || !IsAppWindow(opened)) return err;
    // A list shows in the main window; any other document brings a window of its own.
    if (type == kListFileType ? opened != g.mainWindow : opened == before) return noErr;
    err = PrintFullPage(opened);
    if (opened != g.mainWindow) CloseAnyWindow(opened);
    return err;
}
}  // namespace

OSErr UpdateFutures(FSSpec) { return noErr; }

OSErr InstallAEHandlers() {
    struct {
        OSType id;
        AEEventHandlerProcPtr proc;
    } table[] = {
        {kAEOpenApplication, QVHandleOAppAE},
        {kAEQuitApplication, QVHandleQuitAE},
        {kAEOpenDocuments, QVHandleODocAE},
        {kAEPrintDocuments, QVHandlePDocAE},
    };
    for (auto& t : table)
        if (OSErr err = AEInstallEventHandler(kCoreEventClass, t.id, t.proc, 0)) return err;
    return noErr;
}

OSErr QVHasUnusedParameters(const AppleEvent* event) {
    return AEGetMissedKeywordAttribute(event) == errAEDescNotFound ? noErr : errAEEventNotHandled;
}

OSErr QVHandleOAppAE(const AppleEvent* event, AppleEvent*, intptr_t) {
    OSErr err = QVHasUnusedParameters(event);
    return err ? err : errOpenApplication;
}

OSErr QVHandleODocAE(const AppleEvent* event, AppleEvent*, intptr_t) {
    int32_t count = 0;
    if (OSErr err = QVHasUnusedParameters(event)) return err;
    if (OSErr err = AECountItems(event, &count)) return err;
    g.autoPilotOn = 0;
    if (g.menuAutoPilot) SetMenuItemText(g.menuAutoPilot, kLiveAutoPilotItem, kEnableAutoPilot);
    int failed = 0;
    OSErr kept = noErr;
    for (int32_t i = 1; i <= count; ++i) {
        FSSpec file{};
        if (OSErr err = AEGetNthFSSpec(event, i, &file)) return err;
        if (OSErr err = OpenDocument(file)) {
            if (!failed) kept = err;
            ++failed;
        }
    }
    InitCursor();
    return failed == 0 ? noErr : failed == 1 ? kept : errSomeDocumentsFailed;
}

OSErr QVHandlePDocAE(const AppleEvent* event, AppleEvent*, intptr_t) {
    int32_t count = 0;
    if (OSErr err = QVHasUnusedParameters(event)) return err;
    if (OSErr err = AECountItems(event, &count)) return err;
    std::vector<FSSpec> files;
    for (int32_t i = 1; i <= count; ++i) {
        FSSpec file{};
        if (OSErr err = AEGetNthFSSpec(event, i, &file)) return err;
        files.push_back(file);
    }
    int failed = 0;
    OSErr kept = noErr;
    for (const FSSpec& file : files) {
        OSErr err = PrintDocument(file);
        if (err && !failed++) kept = err;
    }
    InitCursor();
    return failed == 0 ? noErr : failed == 1 ? kept : errSomeDocumentsFailed;
}

OSErr QVHandleQuitAE(const AppleEvent*, AppleEvent*, intptr_t) {
    HandleFileMenu(kFileQuitItem);
    // At the system's word the run ends even where a window would not close.
    if (KWTerminating()) g.quitRequested = 1;
    return noErr;
}
