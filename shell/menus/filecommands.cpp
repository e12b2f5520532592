// The File menu: lists, closing, saving, recovery, import and export, text files, printing
// and quitting.
#include <cstring>
#include <string>
#include <vector>

#include "database/listedit.h"
#include "database/listfile.h"
#include "database/listwindow.h"
#include "database/standardput.h"
#include "records/securityrec.h"
#include "feed/hotlists.h"
#include "feed/services.h"
#include "foundation/fileutil.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/files.h"
#include "platform/macroman.h"
#include "platform/navservices.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "ui/errors.h"
#include "shell/menus/filecommands.h"
#include "shell/settings/pickers.h"
#include "shell/menus/livecommands.h"
#include "records/globals.h"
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
#include "shell/menus/menubar.h"
#include "shell/menus/maintcommands.h"
#include "shell/menus/printing.h"
#include "ui/export.h"
#include "ui/importdialog.h"
#include "ui/save.h"
#include "ui/textwindows.h"
#include "records/menuitems.h"
#include "ui/viewer.h"

namespace {
// Carries out the File menu's commands. HandleFileMenu collects a status in its switch and hands
// it to ErrorHandler at the end, while import and export return early because HandleIO does its
// own reporting. New, Open and Modify check the current list first and then close the windows
// before the list is replaced. A new list also takes its column rectangles from a stored layout,
// which goes both into the window record and into the list's own resource file.
constexpr int kColumnBytes = kRecordRects * 8;

// The folder the list's securities live in: the open list file's, else appFolderPath.
[[nodiscard]] OSErr PickList(FSSpec* spec) {
    // A refusal here and a cancelled picker both come back as errCancelled. HandleFileMenu uses
    // that only to stop, so neither is shown as an error.
    if (!CheckCurrentListStatus()) return errCancelled;
    SetTypes({kListFileType});
    g.listFileName[0] = 0;
    return FilePicker2(spec, g.listFileName, 1) ? noErr : errCancelled;
}
}  // namespace

void GetAndSetNewListRects() {
    KWWindowRec* main = GetKWWindowPtr(g.mainWindow);
    if (!main) return;
    uint8_t bytes[kColumnBytes];
    // The application's own layout is read only if the preferences have none; with neither, the
    // present rectangles stay.
    if (LoadArray(g.prefsResFile, kWindType, kColumnBytes, kColumnLayoutID, bytes) != noErr &&
        LoadArray(g.appResFile, kWindType, kColumnBytes, kColumnLayoutID, bytes) != noErr)
        return;
    for (int i = 0; i < kRecordRects; ++i) {
        // Each rectangle takes 8 bytes, high byte first, in the order top, left, bottom, right.
        // Rectangle 2 starts at offset 16, and bytes 0x01 0x2C give 300; the cast to int16_t keeps
        // negative coordinates.
        auto at = [&](int o) { return int16_t(uint16_t(bytes[8 * i + o] << 8 | bytes[8 * i + o + 1])); };
        main->columnRects[i] = Rect{at(0), at(2), at(4), at(6)};
    }
    int16_t ref = KWOpenResFile(main->fileSpec);
    // The window already has the new rectangles by now; only the copy in the list file is given
    // up.
    if (ref == kNoResFile) return;
    // best-effort: the list file keeps its old layout
    (void)SaveArray(ref, kWindType, kColumnLayoutID, bytes, kColumnBytes);
    CloseResFile(ref);
}

// Returns a new handle that the caller must dispose of, or null if the name is absent or memory
// runs out. The resource itself is released, which is why its data is copied first.
Handle ReCheckAlias(ConstStr255Param name) {
    int16_t saved = CurResFile();
    UseResFile(g.prefsResFile);
    Handle h = Get1NamedResource(kAlisType, name);
    // Restored before the null test, so that both ways out leave the caller's resource file
    // current.
    UseResFile(saved);
    if (!h) return nullptr;
    Handle copy = NewHandle(int32_t(h->data.size()));
    if (copy) copy->data = h->data;
    ReleaseResource(h);
    return copy;
}

void HandleIO(Boolean import) {
    if (import) {
        // What the import does comes first; any file may be chosen, with or without a sidecar.
        ErrorHandler(HandleOurTextMessage(kImportInfoTextID));
        FSSpec spec{};
        Str255 name = {0};
        if (FilePicker2(&spec, name, 0)) UTI(spec);
        return;
    }
    WindowRef front = FrontWindow();
    if (!front) return;
    if (front == g.mainWindow) {
        SetExport(front);
        return;
    }
    OSErr status = DoSave(front, true);
    // Cancelling the save is the user's choice, so it is turned into noErr before it can be
    // reported.
    ErrorHandler(status == errCancelled ? OSErr(noErr) : status);
}

void HandleFileMenu(int16_t item) {
    OSErr status = noErr;
    WindowRef front = FrontWindow();
    FSSpec spec{};
    switch (item) {
        case kFileNewListItem:
            if (!CheckCurrentListStatus()) break;
            CloseAllWindows(false);
            status = NewList();
            // Has to follow NewList, because the layout is also written to the file named in the
            // main window's record.
            if (status == noErr) GetAndSetNewListRects();
            if (g.mainWindow) ShowWindow(g.mainWindow);
            break;
        case kFileOpenListItem:
            if (PickList(&spec) != noErr) break;
            CloseAllWindows(false);
            status = OpenList(spec, g.mainWindow);
            break;
        case kFileCloseItem:
            // Option-Shift closes through CloseAllWindows, Option alone visits the related windows
            // one by one, and a plain pick closes the front window if there is one.
            if (g.modifierMode == modeOptionShift) CloseAllWindows(false);
            else if (g.modifierMode == modeOption) ForEachRelatedWindowDo(nullptr, CloseAnyWindow, nullptr);
            else if (front) CloseWindowCommand(front);
            KeepMainListReachable();
            break;
        case kFileSaveItem:
        case kFileSaveAsItem:
            if (front) status = DoSave(front, item == kFileSaveAsItem);
            break;
        case kFileModifyListItem:
            if (PickList(&spec) != noErr) break;
            CloseAllWindows(false);
            status = ModifyListDialog(spec);
            if (g.mainWindow) {
                ShowWindow(g.mainWindow);
                ForceRedraw(g.mainWindow);
            }
            break;
        case kFileRecoverItem: status = HandleRecoverCommand(); break;
        case kFileImportItem:
        case kFileExportItem: HandleIO(item == kFileImportItem); return;
        case kFileAutoExportItem: status = AutoExport(); break;
        case kFileOpenTextItem: {
            SetTypes({kTextFileType});
            Str255 name = {0};
            if (!FilePicker2(&spec, name, 1)) break;
            CopyPStrings(spec.name, g.curName);
            status = HandleTextViewer(spec);
            break;
        }
        case kFileQuitItem:
            EndLiveSessionForQuit();
            DeleteXRHotList(g.mainWindow);
            CloseTickerTape();
            CloseAllWindows(true);
            // Quitting goes ahead only if no window is left in front; one that stayed open keeps
            // the program running.
            if (!FrontWindow()) g.quitRequested = 1;
            break;
        case kFilePageSetupItem:
            status = DoPageSetup();
            // Cancelling the page set-up is no failure and shows no message.
            if (status == kPrintCancelled) status = noErr;
            break;
        case kFilePrintItem:
            if (front && IsAppWindow(front)) status = PrintFullPage(front);
            break;
        default:  // the separators and Recent Lists, whose submenu reports its own items
            ErrorHandler(errNotAvailable);
            return;
    }
    ErrorHandler(status);
}
