// Windows of the toolbox layer: a top-level widget per window with its own menu bar and a
// backing image as its port; order, parts, bounds, updates, activation and drawers.
#pragma once

#include <functional>

#include <cstdint>

#include "platform/events.h"
#include "platform/quickdraw.h"
#include "platform/types.h"

struct OpaqueWindowPtr;  // the same declaration may come from platform/types.h
using WindowRef = OpaqueWindowPtr*;
using WindowPtr = WindowRef;
using SRefCon = void*;
using WindowClass = uint32_t;
using WindowAttributes = uint32_t;
using WindowRegionCode = uint16_t;

enum : WindowClass {
    kAlertWindowClass = 1,
    kMovableAlertWindowClass = 2,
    kModalWindowClass = 3,
    kMovableModalWindowClass = 4,
    kFloatingWindowClass = 5,
    kDocumentWindowClass = 6,
    kUtilityWindowClass = 8,
    kPlainWindowClass = 13,
    kDrawerWindowClass = 20,
};
enum : WindowAttributes {
    kWindowNoAttributes = 0,
    kWindowCloseBoxAttribute = 1u << 0,
    kWindowHorizontalZoomAttribute = 1u << 1,
    kWindowVerticalZoomAttribute = 1u << 2,
    kWindowFullZoomAttribute = (1u << 1) | (1u << 2),
    kWindowCollapseBoxAttribute = 1u << 3,
    kWindowResizableAttribute = 1u << 4,
    kWindowInWindowMenuAttribute = 1u << 27,
    kWindowCompositingAttribute = 1u << 19,
    kWindowStandardDocumentAttributes = (1u << 0) | (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4),
};
enum : WindowRegionCode { kWindowStructureRgn = 32, kWindowContentRgn = 33, kWindowGlobalPortRgn = 40 };

// Part codes of FindWindow.
enum : int16_t {
    inDesk = 0,
    inNoWindow = 0,
    inMenuBar = 1,
    inSysWindow = 2,
    inContent = 3,
    inDrag = 4,
    inGrow = 5,
    inGoAway = 6,
    inZoomIn = 7,
    inZoomOut = 8,
    inCollapseBox = 11,
    inProxyIcon = 12,
};
enum : int16_t { kMinWindowSide = 80 };
// The menu bar's height the window placement keeps free at the top of the main screen.
constexpr int16_t kMenuBarHeight = 22;
inline int16_t GetMBarHeight() { return kMenuBarHeight; }  // the smallest content the grow path allows

// Content bounds are global. The window starts hidden unless visible is set.
[[nodiscard]] OSStatus CreateNewWindow(WindowClass cls, WindowAttributes attrs, const Rect* contentBounds,
                                       WindowRef* out);
// The same window made at an outer frame (the structure region), as CreateNewWindow and then
// SetWindowBounds(kWindowStructureRgn) would leave it, but sized and placed once.
[[nodiscard]] OSStatus KWCreateWindowInFrame(WindowClass cls, WindowAttributes attrs, const Rect* frame,
                                             WindowRef* out);
WindowRef NewCWindow(void* storage, const Rect* contentBounds, ConstStr255Param title, Boolean visible, int16_t procID,
                     WindowRef behind, Boolean goAwayFlag, SRefCon refCon);
void DisposeWindow(WindowRef w);

void SetWRefCon(WindowRef w, SRefCon refCon);
SRefCon GetWRefCon(WindowRef w);
void SetWTitle(WindowRef w, ConstStr255Param title);
void GetWTitle(WindowRef w, Str255 title);
void SetWindowKind(WindowRef w, int16_t kind);
int16_t GetWindowKind(WindowRef w);
CGrafPtr GetWindowPort(WindowRef w);
void SetPortWindowPort(WindowRef w);

// Keeps the current port for a scope and puts it back at the end, on every path. Given a
// window, its port is current for the scope; given a port, that one is (a null port leaves
// the current one). Restore puts it back early, for code after it that runs with the
// caller's port; the end of the scope then leaves the port alone.
struct KWPortKeeper {
    GrafPtr saved;
    bool keeping = true;
    KWPortKeeper() { GetPort(&saved); }
    explicit KWPortKeeper(WindowRef w) : KWPortKeeper() { SetPortWindowPort(w); }
    explicit KWPortKeeper(GrafPtr port) : KWPortKeeper() {
        if (port) SetPort(port);
    }
    KWPortKeeper(const KWPortKeeper&) = delete;
    KWPortKeeper& operator=(const KWPortKeeper&) = delete;
    ~KWPortKeeper() { Restore(); }
    void Restore() {
        if (keeping) SetPort(saved);
        keeping = false;
    }
};

void ShowWindow(WindowRef w);
void HideWindow(WindowRef w);
Boolean IsWindowVisible(WindowRef w);
void SelectWindow(WindowRef w);  // to the front; deactivate and activate events follow
// While ModalDialog runs a dialog, windows brought forward or made go behind it.
void KWBeginModalRun(WindowRef dialog);
void KWEndModalRun(WindowRef dialog);
WindowRef KWModalRunDialog();                    // the dialog the innermost ModalDialog runs, null when none
WindowRef FrontWindow();                         // the frontmost visible window
void SendBehind(WindowRef w, WindowRef behind);  // behind that window; null: behind all
WindowRef GetNextWindow(WindowRef w);            // the next visible window behind w
WindowRef KWFirstWindow();                       // all windows, visible or not, front to back
WindowRef KWNextWindowAny(WindowRef w);

int16_t FindWindow(Point global, WindowRef* w);
void MoveWindow(WindowRef w, int16_t h, int16_t v, Boolean front);  // content top-left, global
void SizeWindow(WindowRef w, int16_t width, int16_t height, Boolean update);
// The size the grow path reached (height << 16 | width), 0 when unchanged.
int32_t GrowWindow(WindowRef w, Point start, const Rect* sizeLimits);
Boolean TrackBox(WindowRef w, Point start, int16_t part);
void ZoomWindow(WindowRef w, int16_t part, Boolean front);
Boolean TrackGoAway(WindowRef w, Point start);
void DragWindow(WindowRef w, Point start, const Rect* bounds);
[[nodiscard]] OSStatus GetWindowBounds(WindowRef w, WindowRegionCode region, Rect* bounds);
[[nodiscard]] OSStatus SetWindowBounds(WindowRef w, WindowRegionCode region, const Rect* bounds);

[[nodiscard]] OSStatus InvalWindowRect(WindowRef w, const Rect* r);  // local coordinates
[[nodiscard]] OSStatus ValidWindowRect(WindowRef w, const Rect* r);
// For a caller that has just drawn the window's whole content: when that drawing could reach
// the whole port (outside an update, or in an update of the whole window), no update event is
// left to draw it again. Drawn inside a smaller update, the rest keeps its update.
void KWValidDrawnContent(WindowRef w);
void BeginUpdate(WindowRef w);
void EndUpdate(WindowRef w);

// Drawers: a panel beside the parent, moving with it.
[[nodiscard]] OSStatus SetDrawerParent(WindowRef drawer, WindowRef parent);
[[nodiscard]] OSStatus OpenDrawer(WindowRef drawer, int16_t edge, Boolean async);
[[nodiscard]] OSStatus CloseDrawer(WindowRef drawer, Boolean async);
enum : int16_t { kWindowEdgeDefault = 0, kWindowEdgeLeft = 2, kWindowEdgeRight = 8 };

// Writes the window's content as shown (menu bar excluded) to a PNG file; false on failure.
Boolean KWGrabWindowToPNG(WindowRef w, const char* path);
// A document window that shows no menu bar of its own (dialogs, information and progress
// windows); the menus' keys still reach the program.
void KWDropMenuBar(WindowRef w);
// Runs `painted` once, at the first time the window's content reaches the screen with no
// update pending and `ready` answering true (start-up timing: the main list drawn and shown).
void KWWatchFirstPaint(WindowRef w, std::function<bool()> ready, std::function<void()> painted);
// Pushes what was drawn into the windows' backing images to the screen.
void KWFlushWindows();
