// The File menu's Quit and the two small pickers the menus need now; the menu's other items
// come with the File menu's own module and report 1027 until then.
#include <cstring>

#include "database/listwindow.h"
#include "database/securityrec.h"
#include "feed/services.h"
#include "foundation/resfile.h"
#include "platform/memory.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "shell/errors.h"
#include "shell/globals.h"
#include "shell/handlers.h"
#include "shell/menubar.h"
#include "shell/windows.h"
#include "shell/windowstubs.h"

void HandleFileMenu(int16_t item) {
    KWNoteHandlerCall("HandleFileMenu", item);
    if (item != kQuitItem) {
        ErrorHandler(errNotAvailable);
        return;
    }
    DeleteXRHotList(g.mainWindow);
    CloseTickerTape();
    CloseAllWindows(true);
    if (!FrontWindow()) g.quitRequested = 1;  // a cancelled save prompt keeps the program running
}

Boolean FilePicker(FSSpec* spec, OSType, int16_t, int16_t style, int16_t) {
    WindowRef front = FrontWindow();
    bool fromList = !front || front == g.mainWindow || style > 9 || front == g.tickerWindow ||
                    front == g.tickerBugWindow;
    ListBlock* list = MainListBlock();
    if (!spec || !fromList || !list || list->currentRow < 1 || list->currentRow > list->entryCount) return false;
    const SecurityRec& e = list->entries[list->currentRow];
    *spec = e.dataFile;
    std::memcpy(g.curName, e.name, size_t(e.name[0]) + 1);
    RefreshWindow(g.mainWindow);
    return true;
}

Handle ReCheckAlias(ConstStr255Param name) {
    if (g.prefsResFile == kNoResFile || !name) return nullptr;
    int16_t previous = CurResFile();
    UseResFile(g.prefsResFile);
    Handle h = Get1NamedResource(FOUR_CC("alis"), name);
    Handle copy = nullptr;
    if (h) {
        copy = NewHandle(0);
        PtrAndHand(h->data.data(), copy, int32_t(h->data.size()));
        ReleaseResource(h);
    }
    UseResFile(previous);
    return copy;
}
