// The Windows-menu chain through the records' nextWindow / prevWindow links, its menu items
// and Command digits, the walks over it, and each security's chain of open chart windows.
#include <cstring>

#include <algorithm>

#include "database/listfile.h"
#include "database/listwindow.h"
#include "records/securityrec.h"
#include "foundation/fileutil.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/menus.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "ui/windows.h"
#include "ui/errors.h"
#include "ui/save.h"
#include "ui/textwindows.h"
#include "ui/windowprocs.h"
#include "records/resourceids.h"

namespace {
constexpr int16_t kCompareStyle = 14, kRegressionStyle = 15;
constexpr int16_t kStudyParamsBase = 2999, kStudyParamsDefault = 3000;
int16_t gListedItems = 0;  // window items the menu holds, from item F on

KWWindowRec* Rec(WindowRef w) { return GetKWWindowPtr(w); }
WindowRef Next(WindowRef w) {
    KWWindowRec* r = Rec(w);
    return r ? r->nextWindow : nullptr;
}

bool SameFile(const FSSpec& a, const FSSpec& b) {
    return a.name[0] != 0 && a.vRefNum == b.vRefNum && a.parID == b.parID && a.name[0] == b.name[0] &&
           std::memcmp(a.name + 1, b.name + 1, a.name[0]) == 0;
}

// Stands in for the platform's listing of windows in the Windows menu: one item per chain
// member at F, F + 1, ..., titled after the window, Command '0' .. '9' on the first ten. The
// menu bar is rebuilt only when an item changed, so that the idle turn may call it.
void SyncWindowItems() {
    MenuRef m = g.menuWindows;
    int16_t f = g.windowsMenuFixedItems;
    if (!m || f <= 0) return;
    bool changed = false;
    int16_t n = 0;
    for (WindowRef w = g.firstWindow; w && Rec(w); w = Next(w)) ++n;
    const uint8_t blank[] = {1, ' '};
    while (gListedItems < n) InsertMenuItem(m, blank, int16_t(f + gListedItems++ - 1)), changed = true;
    while (gListedItems > n && CountMenuItems(m) >= f + gListedItems - 1)
        DeleteMenuItem(m, int16_t(f + --gListedItems)), changed = true;
    int16_t p = 0;
    for (WindowRef w = g.firstWindow; w && Rec(w); w = Next(w), ++p) {
        const int16_t item = int16_t(f + p);
        Str255 title, shown;
        GetWTitle(w, title);
        if (title[0] == 0) std::memcpy(title, "\x01-", 2);
        GetMenuItemText(m, item, shown);
        if (std::memcmp(title, shown, size_t(title[0]) + 1) != 0) SetMenuItemText(m, item, title), changed = true;
        const int16_t key = p < 10 ? int16_t('0' + p) : 0;
        int16_t cmd = 0;
        GetItemCmd(m, item, &cmd);
        if (cmd != key) SetItemCmd(m, item, key), changed = true;
    }
    if (changed) InvalMenuBar();
}

void LoadStudyParams(KWWindowRec* rec, int16_t ref) {
    uint8_t raw[2 * kStudyParamCount];
    int16_t id = int16_t(kStudyParamsBase + 100 * rec->chartStyle + rec->periodicity);
    std::memset(raw, 0, sizeof raw);
    if (LoadArray(ref, kGNRLType, sizeof raw, id, raw) != noErr &&
        LoadArray(g.prefsResFile, kGNRLType, sizeof raw, id, raw) != noErr &&
        LoadArray(g.appResFile, kGNRLType, sizeof raw, kStudyParamsDefault, raw) != noErr)
        return;
    for (int i = 0; i < kStudyParamCount; ++i) rec->studyParams[i] = int16_t((raw[2 * i] << 8) | raw[2 * i + 1]);
}
}  // namespace

void AddWindowToMenu(WindowRef window) {
    KWWindowRec* rec = Rec(window);
    if (!rec) return;
    // A member goes to the end: linked again where it stands, the last one would point at itself.
    RemoveWindowFromMenu(window);
    rec->nextWindow = nullptr;
    rec->prevWindow = g.lastWindow;
    if (g.windowsMenuFixedItems == 0 && g.menuWindows) {
        // The first window: its item goes in before the menu's last item, which is F.
        int16_t count = CountMenuItems(g.menuWindows);
        const uint8_t blank[] = {1, ' '};
        InsertMenuItem(g.menuWindows, blank, int16_t(count - 1));
        g.windowsMenuFixedItems = int16_t(CountMenuItems(g.menuWindows) - 1);
        gListedItems = 1;
        if (g.windowsMenuFixedItems <= 0) {
            DeleteMenuItem(g.menuWindows, 1);
            g.windowsMenuFixedItems = 0;
            gListedItems = 0;
        }
    }
    if (!g.firstWindow) {
        g.firstWindow = g.lastWindow = window;
    } else {
        if (KWWindowRec* tail = Rec(g.lastWindow)) tail->nextWindow = window;
        g.lastWindow = window;
    }
    SyncWindowItems();
}

void RemoveWindowFromMenu(WindowRef window) {
    KWWindowRec* rec = Rec(window);
    if (!rec) return;
    bool member = false;
    for (WindowRef w = g.firstWindow; w; w = Next(w))
        if (w == window) {
            member = true;
            break;
        }
    if (!member) return;
    if (window == g.firstWindow) {
        g.firstWindow = rec->nextWindow;
        if (!g.firstWindow) g.lastWindow = nullptr;
        else if (KWWindowRec* head = Rec(g.firstWindow)) head->prevWindow = nullptr;
    } else {
        if (window == g.lastWindow) g.lastWindow = rec->prevWindow;
        if (KWWindowRec* p = Rec(rec->prevWindow)) p->nextWindow = rec->nextWindow;
        if (KWWindowRec* n = Rec(rec->nextWindow)) n->prevWindow = rec->prevWindow;
    }
    rec->nextWindow = rec->prevWindow = nullptr;
    SyncWindowItems();
}

void RemoveWindowFromList(WindowRef window) {
    KWWindowRec* rec = Rec(window);
    ListBlock* list = MainListBlock();
    if (!rec || !list) return;
    auto unhook = [&](int16_t row) {
        for (ChartWindowNode** link = &list->entries[row].chartWindowChain; *link; link = &(*link)->next)
            if ((*link)->window == window) {
                ChartWindowNode* n = *link;
                *link = n->next;
                delete n;
                return true;
            }
        return false;
    };
    // The row AddWindowToList chose: the file's row, else the last one (row 0 for an empty list).
    int16_t row = list->entryCount > 0 ? SearchList(rec->fileSpec, g.mainWindow) : 0;
    if (row < 1 || row > list->entryCount) row = std::max<int16_t>(list->entryCount, 0);
    if (row < kListEntryCount && unhook(row)) return;
    // The list changed under the chart (rows added after it hung on the last one, its entry
    // sorted or read anew): the node is wherever its entry went.
    for (int16_t r = 0; r < kListEntryCount; ++r)
        if (r != row && unhook(r)) return;
}

int16_t GetMenuItemForWindow(WindowRef window) {
    // A retitle can come inside another walk (the window the Windows menu selects is activated)
    // or while the tick path holds its target, so the walk state is put back as it was.
    const WindowRef target = g.targetWindow;
    const uint8_t found = g.windowFound;
    const int16_t counter = g.windowCounter, index = g.windowIndex, count = g.windowCount;
    g.targetWindow = window;
    g.windowFound = 0;
    g.windowCounter = g.windowsMenuFixedItems;
    ForEachWindowDo(nullptr, CountSomeWindow, nullptr);
    const int16_t item = g.windowCounter;
    g.targetWindow = target;
    g.windowFound = found;
    g.windowCounter = counter, g.windowIndex = index, g.windowCount = count;
    return item;
}

void KWSyncWindowItems() { SyncWindowItems(); }

void KWRenameWindowItem(WindowRef window) {
    int16_t item = GetMenuItemForWindow(window);
    if (!g.menuWindows || g.windowsMenuFixedItems <= 0 || item >= g.windowsMenuFixedItems + gListedItems) return;
    Str255 title;
    GetWTitle(window, title);
    SetMenuItemText(g.menuWindows, item, title);
}

void DoSelectFromWindowsMenu(int16_t item) {
    g.windowCounter = int16_t(item - g.windowsMenuFixedItems + 1);
    ForEachWindowDo(nullptr, LookForSelectedWindow, nullptr);
}

void KWSelectWindow(WindowRef window) {
    if (!window) return;
    if (!IsWindowVisible(window)) ShowWindow(window);
    SelectWindow(window);
    // The menus follow the new front window at once, not only when its activate event comes
    // through the queue (which would leave the old window's menus showing meanwhile).
    DoActivate(window, true);
    if (window == g.mainWindow || g.autoAdvance) return;
    KWWindowRec* rec = Rec(window);
    ListBlock* list = MainListBlock();
    if (!rec || !list) return;
    int16_t row = SearchList(rec->fileSpec, g.mainWindow);
    list->currentRow = row > 0 ? row : 0;
    RefreshWindow(g.mainWindow);
}

WindowRef FindWindowByTitle(ConstStr255Param text) {
    for (WindowRef w = g.firstWindow; w && Rec(w); w = Next(w)) {
        if (!IsAppWindow(w)) break;
        Str255 title;
        GetWTitle(w, title);
        if (Instr(title, text, 1, false) > 0) {
            SelectWindow(w);
            return w;
        }
    }
    return nullptr;
}

void CountWindows(WindowRef) { ++g.windowCount; }
// Counts the windows before the target: the first window answers item F, as the Windows menu
// selects it.
void CountSomeWindow(WindowRef w) {
    if (g.windowFound) return;
    if (w == g.targetWindow) g.windowFound = 1;
    else ++g.windowCounter;
}
void LookForSelectedWindow(WindowRef w) {
    if (--g.windowCounter == 0) KWSelectWindow(w);
}

void ForEachWindowDo(KWWalkProc before, KWWindowProc each, KWWalkProc after) {
    if (each != CountWindows) {
        g.windowCount = 0;
        ForEachWindowDo(nullptr, CountWindows, nullptr);
        if (g.windowCount == 0) return;
    }
    g.windowIndex = 0;
    if (before) before();
    if (each)
        for (WindowRef w = g.firstWindow; w;) {
            if (!IsAppWindow(w) || !Rec(w)) break;
            WindowRef next = Next(w);  // the callback may unlink w
            ++g.windowIndex;
            each(w);
            w = next;
        }
    if (after) after();
}

void ForEachWindowPerScreenDo(KWWalkProc before, KWWindowProc each, KWWalkProc after) {
    GDHandle mainDevice = GetMainDevice();
    GDHandle device = g.hasColorQD ? mainDevice : nullptr;
    do {
        if (each != CountWindows) {
            g.windowCount = 0;
            ForEachWindowDo(nullptr, CountWindows, nullptr);
            if (g.windowCount == 0) return;
        }
        g.windowIndex = 0;
        g.deviceList = reinterpret_cast<GDevice*>(device);
        if (device) KWGetDeviceRect(device, &g.screenRect);
        else GetMainScreenRect(&g.screenRect);
        if (!device || device == mainDevice) g.screenRect.top = int16_t(g.screenRect.top + GetMBarHeight());
        if (before) before();
        for (WindowRef w = g.firstWindow; w && Rec(w);) {
            WindowRef next = Next(w);
            if (IsAppWindow(w) && (!device || GetWindowDevice(w) == device)) {
                ++g.windowIndex;
                if (each) each(w);
            }
            w = next;
        }
        if (after) after();
        device = device ? GetNextDevice(device) : nullptr;
    } while (device);
}

void ForEachRelatedWindowDo(KWWalkProc before, KWWindowProc each, KWWalkProc after) {
    WindowRef front = FrontWindow();
    KWWindowRec* frontRec = Rec(front);
    if (!IsAppWindow(front) || !frontRec) return;
    FSSpec file = frontRec->fileSpec;
    if (before) before();
    for (WindowRef w = g.firstWindow; w && IsAppWindow(w) && Rec(w);) {
        WindowRef next = Next(w);
        if (SameFile(Rec(w)->fileSpec, file)) {
            Rec(w)->contentWidth = 0;
            if (each) each(w);
        }
        w = next;
    }
    if (after) after();
}

void RedoGetPref(WindowRef window) {
    KWWindowRec* rec = Rec(window);
    if (!rec) return;
    int16_t ref = KWOpenResFile(rec->fileSpec);
    if (ref == kNoResFile) return;
    LoadStudyParams(rec, ref);
    CloseResFile(ref);
    for (int k = 0; k < kPaneSlots; ++k) KWMarkStudyStale(rec->overStudies[k]);
    for (int k = 1; k < kPaneSlots; ++k) KWMarkStudyStale(rec->underStudies[k]);
}

void AutoChangeRelated(FSSpec oldSpec, FSSpec newSpec, int16_t row) {
    (void)row;  // the drawer list that shows the row comes with the drawers
    WindowRef front = FrontWindow();
    bool metFront = false;
    auto visit = [&](WindowRef w) {
        KWWindowRec* rec = Rec(w);
        if (!rec) return;
        if (rec->chartStyle != kCompareStyle && rec->chartStyle != kRegressionStyle &&
            !SameFile(rec->fileSpec, oldSpec))
            return;
        g.modifierMode = modeReplace;
        if (rec->windowKind == kindChart) {
            OSErr err = gWindowProcs.handleChartsMenu(newSpec, kChartsMenuID, int16_t(g.defaultChartStyle - 1), w);
            if (err && g.autoAdvance) g.autoAdvance = 0;
        } else if (rec->windowKind == kindStatistics) {
            gWindowProcs.displayStats(newSpec, w);
        } else if (rec->windowKind == kindListView) {
            (void)TradeHistory(newSpec, 1, w);
        }
    };
    for (WindowRef w = g.firstWindow; w && IsAppWindow(w) && Rec(w);) {
        WindowRef next = Next(w);
        if (w == front) metFront = true;
        visit(w);
        w = next;
    }
    if (!metFront && front && IsAppWindow(front)) visit(front);
}

// No caller yet: which command uses it is still open.
WindowRef UseFrontWindow(KWWindowRec* rec) {
    WindowRef front = FrontWindow();
    KWWindowRec* old = Rec(front);
    if (!front || !rec || !IsAppWindow(front) || !old || old->windowKind != kindChart) return front;
    // The window keeps its place in the Windows-menu chain: the new record takes the links.
    rec->nextWindow = old->nextWindow;
    rec->prevWindow = old->prevWindow;
    DisposeWindowData(old);
    KWFreeRecordBlocks(old);
    delete old;
    GetPortBounds(GetWindowPort(front), &rec->bounds);
    rec->contentHeight = int16_t(rec->bounds.bottom - rec->bounds.top - 15);
    rec->contentWidth = int16_t(rec->bounds.right - rec->bounds.left - 15);
    rec->modified = 0;
    SetWRefCon(front, rec);
    SetWTitle(front, rec->title);
    KWRenameWindowItem(front);
    (void)InvalWindowRect(front, &rec->bounds);
    KWEraseRect(front);
    return front;
}

// The list view's trades are read and shown by the trading layer.
OSErr TradeHistory(FSSpec spec, int16_t choice, WindowRef window) {
    return gWindowProcs.tradeHistory(spec, choice, window);
}
