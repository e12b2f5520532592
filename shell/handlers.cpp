// Stand-ins for the handlers later modules build: each notes that it was reached and reports
// "not available" (1027) through the error alert, as an unknown item would.
#include "shell/handlers.h"

#include "records/securityrec.h"
#include "database/listwindow.h"
#include "ui/errors.h"
#include "shell/maintcommands.h"

namespace {
KWHandlerCall gLast{"", 0, 0};

void NotYet(const char* name, int32_t a, int32_t b = 0) {
    KWNoteHandlerCall(name, a, b);
    ErrorHandler(errNotAvailable);
}
}  // namespace

const KWHandlerCall& KWLastHandlerCall() { return gLast; }
void KWNoteHandlerCall(const char* name, int32_t first, int32_t second) { gLast = KWHandlerCall{name, first, second}; }

void HandleEditMenu(int16_t item) { NotYet("HandleEditMenu", item); }
void HandleSetup(int16_t item) { NotYet("HandleSetup", item); }
void HandleWindowsMenu(int16_t item) { NotYet("HandleWindowsMenu", item); }
void HandleListMgmt(int16_t code) {
    if (!HandleMaintenanceListItem(code)) NotYet("HandleListMgmt", code);
}
void HandleSpecialMenu(int16_t item) {
    if (!HandleMaintenanceSpecialItem(item)) NotYet("HandleSpecialMenu", item);
}
void HandleGMMenu(int16_t item) { NotYet("HandleGMMenu", item); }
void HandleSizeMenu(int16_t item) { NotYet("HandleSizeMenu", item); }
void HandleStyleMenu(int16_t item) { NotYet("HandleStyleMenu", item); }
void HandleFontsMenu(int16_t item) { NotYet("HandleFontsMenu", item); }
OSErr HandleOurTextMessage(int16_t textID) {
    KWNoteHandlerCall("HandleOurTextMessage", textID);
    return errNotAvailable;
}
OSErr LaunchAHelper(OSType creator) {
    KWNoteHandlerCall("LaunchAHelper", int32_t(creator));
    return errNotAvailable;
}
void Refind() { NotYet("Refind", 0); }
OSErr HandleTextViewer(FSSpec) {
    KWNoteHandlerCall("HandleTextViewer", 0);
    return errNotAvailable;
}
OSErr ContentClick(WindowRef, const void*) { return noErr; }
void AutoAdjustMainScroll(WindowRef) {
    ListBlock* list = MainListBlock();
    if (!list) return;
    if (list->currentRow > list->entryCount) list->currentRow = list->entryCount;
    if (list->currentRow < 1 && list->entryCount > 0) list->currentRow = 1;
}
void TEKeyToWindow(WindowRef, int16_t) {}
