// Window records and the pool of hidden windows: creating a document window from its saved
// frame, taking one from the pool, and closing any window with its state saved and freed.
#include <cstring>
#include <new>
#include <vector>

#include "database/dataload.h"
#include "database/listfile.h"
#include "platform/bigendian.h"
#include "database/listwindow.h"
#include "records/securityrec.h"
#include "foundation/fileutil.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/cursors.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "platform/dialogs.h"
#include "platform/windows.h"
#include "ui/errors.h"
#include "records/globals.h"
#include "records/studyrec.h"
#include "records/traderec.h"
#include "ui/windows.h"
#include "ui/save.h"
#include "ui/textwindows.h"
#include "ui/windowprocs.h"
#include "records/resourceids.h"
#include "platform/lists.h"
#include "platform/textedit.h"
#include "ui/viewer.h"


namespace {
constexpr int16_t kNewsRequest = 1002;

void PutRect(uint8_t* p, const Rect& r) {
    const int16_t v[4] = {r.top, r.left, r.bottom, r.right};
    for (int i = 0; i < 4; ++i) {
        p[2 * i] = uint8_t(uint16_t(v[i]) >> 8);
        p[2 * i + 1] = uint8_t(v[i]);
    }
}

[[nodiscard]] OSErr SaveFrame(int16_t ref, int16_t id, const Rect& frame) {
    uint8_t bytes[8];
    PutRect(bytes, frame);
    return SaveArray(ref, kWindType, id, bytes, 8);
}

// Steps shared by every new and pooled window once placed: title, sizes (from rec->bounds),
// a clean page drawn whole, the Windows menu's item.
void SizesFromBounds(KWWindowRec* rec) {
    rec->contentHeight = int16_t(rec->bounds.bottom - rec->bounds.top - 20);
    rec->contentWidth = int16_t(rec->bounds.right - rec->bounds.left - 20);
}

void TitleAndList(WindowRef w, KWWindowRec* rec) {
    SetWTitle(w, rec->title);
    SizesFromBounds(rec);
    rec->modified = 0;
    SetPortWindowPort(w);
    // A reused window still shows its last chart: it is painted whole, from a clean page.
    Rect port;
    GetPortBounds(GetWindowPort(w), &port);
    EraseRect(&port);
    (void)InvalWindowRect(w, &port);
    AddWindowToMenu(w);
}

// A record's new document window, made in `frame` (its outer frame) or, without one, at the
// default content rect; its port is made current and the record is its reference.
WindowRef MakeRecordWindow(KWWindowRec* rec, const Rect* frame) {
    constexpr WindowAttributes attrs = kWindowStandardDocumentAttributes | kWindowInWindowMenuAttribute;
    WindowRef w = nullptr;
    const Rect initial = kDefaultWindowRect;
    const OSStatus err = frame ? KWCreateWindowInFrame(kDocumentWindowClass, attrs, frame, &w)
                               : CreateNewWindow(kDocumentWindowClass, attrs, &initial, &w);
    if (err != noErr || !w) return nullptr;
    SetPortWindowPort(w);
    SetWRefCon(w, rec);
    return w;
}

Rect SavedFrameOf(WindowRef w) {
    Rect frame;
    GetWindowStructureRect(&frame, w, false);
    return frame;
}

// Steps shared by a new and a pooled window: saved frame or centred default, then the rest.
void PlaceAndList(WindowRef w, KWWindowRec* rec, bool trySaved) {
    bool placed = false;
    if (trySaved) {
        rec->bounds = Rect{0, 0, 0, 0};
        Rect saved;
        if (KWReadSavedFrame(&rec->fileSpec, int16_t(kWindBase + rec->periodicity), &saved) == noErr) {
            rec->bounds = saved;
            SetNewWindowBounds(w, saved);
            placed = true;
        }
    }
    GetPortBounds(GetWindowPort(w), &rec->bounds);
    // Without a saved frame the default frame, as a window made new has it: a pooled window's
    // own port is the size another document gave it, and taken as the frame it loses the
    // frame's title bar and edges at every reuse.
    // A new window never opens exactly over one already shown: the centred default, and a
    // saved frame that would (another periodicity of a chart shown, a chart whose file keeps
    // the frame of a window since moved there), step down and right off its corner.
    Rect frame = KWClearOfShownWindows(placed ? SavedFrameOf(w) : CenteredOnMain(kDefaultWindowRect), w);
    (void)SetWindowBounds(w, kWindowStructureRgn, &frame);
    TitleAndList(w, rec);
}

// The main list's frame and column rectangles, saved also after a cancelled prompt.
[[nodiscard]] OSErr SaveMainListState(KWWindowRec* rec, const Rect& frame) {
    OSErr status = SaveFrame(g.prefsResFile, kWindBase, frame);
    Rect* rects = MainColumnRects(rec);
    int16_t shift = int16_t(16 - rects[1].left);
    if (shift != 0)
        for (int i = 1; i <= g.listColumnCount && i < kRecordRects; ++i) OffsetRect(&rects[i], shift, 0);
    uint8_t bytes[kRecordRects * 8];
    for (int i = 0; i < kRecordRects; ++i) PutRect(bytes + 8 * i, rects[i]);
    int16_t id = g.quoteMonitorOn ? kColumnLayoutID + 1 : kColumnLayoutID;
    // A read-only list keeps its file's layout: stored in the preferences instead, it would
    // become every other list's.
    if (ListReadOnly(rec)) return status;
    int16_t ref = rec->hasFile ? KWOpenResFile(rec->fileSpec) : kNoResFile;
    status =
        KeepFirstError(status, SaveArray(ref != kNoResFile ? ref : g.prefsResFile, kWindType, id, bytes, sizeof bytes));
    if (ref != kNoResFile) CloseResFile(ref);
    return status;
}

// A pooled window is closed already: its reset record no longer says it is ours, and closing
// it again (a second close of the same window, a stale close event) would dispose a window the
// pool still hands out, orphaning the record of the next chart opened in it.
bool InWindowPool(WindowRef window) {
    for (int i = 0; i <= g.windowPoolTop && i < kWindowPoolSize; ++i)
        if (g.windowPool[i] == window) return true;
    return false;
}

// A record and everything it owns; the window itself goes too.
void DisposeWholly(WindowRef window, KWWindowRec* rec) {
    DisposeWindowData(rec);
    KWFreeRecordBlocks(rec);
    delete rec;
    KillControls(window);
    DisposeWindow(window);
}
}  // namespace


void InitWindowPool() {
    g.windowPoolTop = -1;
    if (!g.windowRecordTemplate) g.windowRecordTemplate = new KWWindowRec{};
}

void DisposeWindowPool() {
    // The movable dialogs, hidden by their close boxes for the next opening, end with the run
    // as the pooled windows do; the portfolio manager, still open at the quit, goes the way its
    // close does.
    if (g.pmDialog) CloseAnyWindow(g.pmDialog);
    for (DialogRef* d : {&g.quickQuoteDialog, &g.editDataDialog, &g.calculatorDialog, &g.optionChainsDialog})
        if (*d) {
            if (KWWindowRec* rec = GetKWWindowPtr(*d)) DisposeWholly(*d, rec);
            else KillControls(*d), DisposeWindow(*d);
            *d = nullptr;
        }
    // A list view still open at the quit belongs to no chart chain that the main window's end
    // would dispose: it ends here with its controls and their pop-up menus.
    std::vector<WindowRef> listViews;
    for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w))
        if (KWWindowRec* rec = GetKWWindowPtr(w); rec && rec->windowKind == kindListView) listViews.push_back(w);
    for (WindowRef w : listViews) DisposeWholly(w, GetKWWindowPtr(w));
    for (; g.windowPoolTop >= 0; --g.windowPoolTop) {
        WindowRef w = g.windowPool[g.windowPoolTop];
        g.windowPool[g.windowPoolTop] = nullptr;
        if (w) DisposeWholly(w, GetKWWindowPtr(w));
    }
    delete g.windowRecordTemplate;
    g.windowRecordTemplate = nullptr;
}

OSErr KWReadSavedFrame(const FSSpec* spec, int16_t id, Rect* frame) {
    int16_t ref = KWOpenResFile(*spec);
    if (ref == kNoResFile) return resFNotFound;
    Handle h = Get1Resource(kWindType, id);
    OSErr err = resNotFound;
    if (h && GetHandleSize(h) >= 8) {
        const uint8_t* d = HandleBytes(h);
        Rect r{GetI16BE(d), GetI16BE(d + 2), GetI16BE(d + 4), GetI16BE(d + 6)};
        if (r.bottom - r.top >= kMinSavedSide && r.right - r.left >= kMinSavedSide) {
            *frame = r;
            err = noErr;
        }
    }
    if (h) ReleaseResource(h);
    CloseResFile(ref);
    return err;
}

WindowRef CreateWindow(KWWindowRec* rec) {
    if (!rec) return nullptr;
    WindowRef w = MakeRecordWindow(rec, nullptr);
    if (!w) return nullptr;
    PlaceAndList(w, rec, rec->signature == kProgramSignature);
    return w;
}

WindowRef CreateCenteredWindow(KWWindowRec* rec, Rect size) {
    if (!rec) return nullptr;
    WindowRef w = nullptr;
    const Rect frame = CenteredOnMain(size);
    // A record that may have a saved frame, or a frame the window could not be made in, goes
    // the long way; its bounds and sizes are then taken again once it is centred.
    if (rec->signature == kProgramSignature || EmptyRect(&size) || !(w = MakeRecordWindow(rec, &frame))) {
        w = CreateWindow(rec);
        if (w) {
            CenterOnMain(w, size);
            GetPortBounds(GetWindowPort(w), &rec->bounds);
            SizesFromBounds(rec);
        }
        return w;
    }
    GetPortBounds(GetWindowPort(w), &rec->bounds);
    TitleAndList(w, rec);
    return w;
}

WindowRef GetWindex(KWWindowRec* rec) {
    if (g.windowPoolTop < 0 || !rec) return nullptr;
    // A record taken from a pooled window brings back that window: others may have been
    // pooled above it since (closed while the file opened), and the top one given this record
    // would share it with its own window, both in the Windows-menu chain on one pair of links.
    int at = g.windowPoolTop;
    for (int i = g.windowPoolTop; i >= 0; --i)
        if (g.windowPool[i] && GetKWWindowPtr(g.windowPool[i]) == rec) {
            at = i;
            break;
        }
    WindowRef w = g.windowPool[at];
    for (int i = at; i < g.windowPoolTop; ++i) g.windowPool[i] = g.windowPool[i + 1];
    g.windowPool[g.windowPoolTop] = nullptr;
    --g.windowPoolTop;
    if (!w) return nullptr;
    SetPortWindowPort(w);
    if (KWWindowRec* own = GetKWWindowPtr(w); own != rec) {  // a caller that brought its own record
        delete own;
        SetWRefCon(w, rec);
    }
    if (!rec->bars) rec->bars = new (std::nothrow) BarBlock{};
    PlaceAndList(w, rec, true);
    return w;
}

void CloseAnyWindow(WindowRef window) {
    if (!window || window == g.tickerWindow || window == g.tickerBugWindow || InWindowPool(window)) return;
    // A long task's progress window is its task's to close: pooled here, it would be disposed
    // by the task while the pool still handed it out.
    if (KWWindowRec* rec = GetKWWindowPtr(window); rec && rec->windowKind == kindProgress) return;
    OSErr status = noErr;
    // A movable dialog carries the modeless kind, not the dialog kind: it is still a dialog,
    // hidden for its next opening, and never a pooled window whose controls are gone.
    if (IsDialogWindow(window) || KWIsDialog(window) || window == g.infoTextWindow) {
        KWWindowRec* rec = GetKWWindowPtr(window);
        if (window == g.pmDialog) {
            if (rec) {
                LDispose(rec->listHandle);
                delete[] rec->quickQuoteBlock;
                delete[] rec->orderBlock;
                delete rec;
            }
            KillControls(window);
            DisposeWindow(window);
            g.pmDialog = nullptr;
        } else {
            HideWindow(window);
            if (window == g.infoTextWindow) RemoveWindowFromMenu(window);
            if (window == g.quickQuoteDialog && rec) rec->formFlag = rec->repeatQuote = 0;  // polling stops
        }
        ErrorHandler(status);
        return;
    }
    if (!IsAppWindow(window)) {
        ErrorHandler(status);
        return;
    }
    KWWindowRec* rec = GetKWWindowPtr(window);
    if (!rec || rec->signature != kProgramSignature) {
        if (rec) {  // another creator's window: out of the chain and freed, not kept hidden
            RemoveWindowFromMenu(window);
            DisposeWholly(window, rec);
        } else {
            HideWindow(window);
        }
        if (!FrontWindow()) gWindowProcs.adjustMenusNoWindow();
        ErrorHandler(status);
        return;
    }

    Rect frame;
    GetWindowStructureRect(&frame, window, false);
    int16_t answer = 2;
    if (rec->modified && !rec->noSavePrompt) answer = AskUser(rec);
    const bool temporary = rec->hasVolume && rec->periodicity == kViewerPeriodicity;
    // A save that did not happen (its file dialog cancelled, a write that failed) keeps the
    // window open with its changes, as a cancelled prompt does: closing it would lose them.
    if (answer == 1 && (status = DoSave(window, false)) != noErr) answer = 3;
    const bool cancelled = answer == 3;
    if (!cancelled && temporary && rec->dataRefNum) {
        (void)FSClose(rec->dataRefNum);  // a scratch file
        rec->dataRefNum = 0;
    }
    if (answer == 2) {
        rec->modified = 0;
        if (temporary && rec->hasFile) {
            status = FSpDelete(&rec->fileSpec);
            rec->hasFile = 0;
        }
    }

    // The viewer opens at the frame of a new window and writes nothing into the file it shows.
    if (!cancelled) KWCloseViewerIndex(rec);
    // The frame and drawn lines of a read-only list's chart are not kept: its folder refuses them.
    if (rec->hasFile && rec->windowKind != kindMainList && rec->windowKind != kindReportViewer &&
        !InReadOnlyListFolder(rec->fileSpec)) {
        int16_t ref = KWOpenResFile(rec->fileSpec);
        if (ref != kNoResFile) {
            status = KeepFirstError(status, SaveFrame(ref, int16_t(kWindBase + rec->periodicity), frame));
            if (rec->windowKind == kindChart) {
                if (!rec->derivedChart) gWindowProcs.storeManualLines(rec, ref);
                gWindowProcs.storeChartStudies(rec, ref);  // so that it opens again as it closes
                ListBlock* list = MainListBlock();
                if (g.autoAdvance && list && list->autoAdvanceWindow == window) g.autoAdvance = 0;
            }
            CloseResFile(ref);
        }
    }

    if (rec->windowKind == kindMainList) {
        status = KeepFirstError(status, SaveMainListState(rec, frame));
        if (!cancelled) HideWindow(window);
    } else if (!cancelled) {
        if (window == g.newsWindow) {
            g.feedResult = gWindowProcs.newsHeadlines(kNewsRequest, 2);
            g.newsWindow = nullptr;
        }
        RemoveWindowFromList(window);
        RemoveWindowFromMenu(window);
        DisposeWindowData(rec);
        KWFreeRecordBlocks(rec);
        KillControls(window);
        *rec = g.windowRecordTemplate ? *g.windowRecordTemplate : KWWindowRec{};
        if (g.windowPoolTop <= kWindowPoolSize - 2) {
            g.windowPool[++g.windowPoolTop] = window;
            HideWindow(window);
        } else {  // a full pool: nothing would ever take this window back
            delete rec;
            DisposeWindow(window);
        }
    }
    if (!FrontWindow()) gWindowProcs.adjustMenusNoWindow();
    ErrorHandler(status);
}

namespace {
// A program window other than `except` on the screen: one whose menu bar reaches the program.
bool AnotherWindowShown(WindowRef except) {
    for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w))
        if (w != except && w != g.tickerWindow && w != g.tickerBugWindow && IsWindowVisible(w) && IsAppWindow(w) &&
            !IsDialogWindow(w))
            return true;
    return false;
}
}  // namespace

void CloseWindowCommand(WindowRef window) {
    if (window && window == g.mainWindow && !AnotherWindowShown(window)) {
        SysBeep(30);
        return;
    }
    CloseAnyWindow(window);
    KeepMainListReachable();
}

void KeepMainListReachable() {
    if (!g.mainWindow || IsWindowVisible(g.mainWindow) || AnotherWindowShown(nullptr)) return;
    SelectWindow(g.mainWindow);
    ShowWindow(g.mainWindow);
}

WindowRef FrontClosableWindow() {
    WindowRef w = FrontWindow();
    while (w && (w == g.tickerWindow || w == g.tickerBugWindow)) w = GetNextWindow(w);
    return w;
}

void CloseAllWindows(Boolean includeMain) {
    if (!includeMain && g.mainWindow) SendBehind(g.mainWindow, nullptr);
    for (WindowRef front = FrontClosableWindow(); front; front = FrontClosableWindow()) {
        if (!includeMain && front == g.mainWindow) break;
        CloseAnyWindow(front);
        if (FrontClosableWindow() == front) break;  // a cancelled save prompt
    }
    InitCursor();
    // Closing the charts unhooked their nodes; a node left over names no open chart and goes.
    // Nodes of charts still open (after a cancel) stay where they are.
    ListBlock* list = MainListBlock();
    if (!list) return;
    for (int i = 1; i <= list->entryCount && i < kListEntryCount; ++i) {
        ChartWindowNode** link = &list->entries[i].chartWindowChain;
        while (ChartWindowNode* n = *link) {
            KWWindowRec* r = GetKWWindowPtr(n->window);
            if (r && r->windowKind == kindChart) {
                link = &n->next;
            } else {
                *link = n->next;
                delete n;
            }
        }
    }
}

void DisposeWindowData(KWWindowRec* rec) {
    if (!rec) return;
    LDispose(rec->listHandle);
    rec->listHandle = nullptr;
    if (rec->offscreen) DisposeGWorld(rec->offscreen);
    rec->offscreen = nullptr;
    if (rec->picture) KillPicture(rec->picture);
    rec->picture = nullptr;
    TEDispose(rec->textEdit);
    rec->textEdit = nullptr;
    delete rec->bars;
    rec->bars = nullptr;
    for (int k = 1; k < kPaneSlots; ++k) {
        ClearAPointers(rec->underStudies[k]);
        rec->underStudies[k] = nullptr;
    }
    for (int k = 0; k < kPaneSlots; ++k) {
        ClearAPointers(rec->overStudies[k]);
        rec->overStudies[k] = nullptr;
    }
    DisposeDrawnLines(rec);
    for (ControlHandle* c : {&rec->zoomControl, &rec->hScroll, &rec->vScroll, &rec->folderControl}) {
        DisposeControl(*c);
        *c = nullptr;
    }
    if (rec->drawerWindow) DisposeWindow(rec->drawerWindow);
    rec->drawerWindow = nullptr;
}

void KWFreeRecordBlocks(KWWindowRec* rec) {
    if (!rec) return;
    DisposeHandle(rec->charsText);
    rec->charsText = nullptr;
    DisposeStyleScrap(rec->styleScrap);
    rec->styleScrap = nullptr;
    for (Ptr* p : {&rec->quickQuoteBlock, &rec->pfBlock, &rec->scaleTable, &rec->optionBlock, &rec->orderBlock,
                   &rec->projection}) {
        ClearAPointer(*p);
        *p = nullptr;
    }
    DisposeTradeList(rec->tradeList);
    delete rec->compareList;
    rec->compareList = nullptr;
}

KWWindowRec* NonWindowData(FSSpec spec) {
    auto* rec = new (std::nothrow) KWWindowRec{};
    if (!rec) return nullptr;
    rec->fileSpec = spec;
    rec->dataRefNum = spec.vRefNum;
    rec->windowKind = kindNoWindow;
    rec->settingsType = kDprfType;
    CopyPStrings(g.curName, rec->fileName);
    return rec;
}

void GetNuPict(KWWindowRec* rec) {
    if (!rec || !rec->picture) return;
    KillPicture(rec->picture);
    rec->picture = nullptr;
}

void ClearAPointer(Ptr p) { delete[] p; }

void CloseTickerTape() {
    KWWindowRec* shared = nullptr;
    if (g.tickerWindow) {
        shared = GetKWWindowPtr(g.tickerWindow);
        KillControls(g.tickerWindow);
        DisposeWindow(g.tickerWindow);
    }
    if (g.quoteBugDialog) DisposeDialog(g.quoteBugDialog);
    if (g.tickerBugWindow) {
        if (!shared) shared = GetKWWindowPtr(g.tickerBugWindow);
        DisposeWindow(g.tickerBugWindow);
    }
    delete shared;
    g.tickerWindow = g.quoteBugDialog = g.tickerBugWindow = nullptr;
}

// A study record and its series, given back whole.
void ClearAPointers(StudyRec* s) {
    if (!s) return;
    for (float*& p : s->series) {
        delete[] p;
        p = nullptr;
    }
    delete s;
}
void KWMarkStudyStale(StudyRec* s) {
    if (s) s->computedFrom = 0;
}

Boolean IsAppWindow(WindowRef w) {
    if (!w) return false;
    int16_t kind = GetWindowKind(w);
    return kind >= kUserWindowKind || kind == kDialogWindowKind;
}
Boolean IsDialogWindow(WindowRef w) { return w != nullptr && GetWindowKind(w) == kDialogWindowKind; }
Boolean IsDAWindow(WindowRef w) { return w != nullptr && GetWindowKind(w) < 0; }

int16_t KWGetWindowType() {
    WindowRef front = FrontWindow();
    if (!IsAppWindow(front)) return 0;
    KWWindowRec* rec = GetKWWindowPtr(front);
    return rec ? rec->windowKind : int16_t(0);
}
