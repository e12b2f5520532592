// Window services of the shell: records and the pool, the Windows-menu and chart chains,
// placement on the screens, the window controls, redrawing and activation.
#pragma once

#include "platform/controls.h"
#include "platform/events.h"
#include "platform/quickdraw.h"
#include "platform/types.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "records/resourceids.h"

constexpr int16_t kMinSavedSide = 40;  // a saved frame smaller than this is missing
constexpr Rect kDefaultWindowRect{47, 5, 455, 624};
constexpr int16_t kTickerHeight = 27;
constexpr int16_t kTickerSideRoom = 92;

// Platform window kinds: 2 a dialog, 8 and above the program's own, negative an accessory's.
constexpr int16_t kDialogWindowKind = 2, kUserWindowKind = 8;
Boolean IsAppWindow(WindowRef w);
Boolean IsDialogWindow(WindowRef w);
Boolean IsDAWindow(WindowRef w);
int16_t KWGetWindowType();  // the front window's record kind, 0 for none

// Records and the pool.
void InitWindowPool();     // start-up: empty pool, the reset template
void DisposeWindowPool();  // end of the run: pooled windows and the template
WindowRef CreateWindow(KWWindowRec* rec);
// A new window made at once where CenterOnMain puts a frame of `size`, as CreateWindow and then
// CenterOnMain(w, size) would leave it, without first making it at the default size; the
// record's bounds and content sizes are those of the frame it is made in.
WindowRef CreateCenteredWindow(KWWindowRec* rec, Rect size);
WindowRef GetWindex(KWWindowRec* rec);
void CloseAnyWindow(WindowRef window);
// The user's close (File > Close, the close box, the window system's close button): as
// CloseAnyWindow, except that the main list stays, with a beep, while no other window of the
// program is shown: hidden then, it would leave nothing on the screen to bring it back with.
// For the same reason the hidden main list comes back when the last other window closes.
void CloseWindowCommand(WindowRef window);
// After a close by the user: with no program window left on the screen the main list is shown
// and brought to the front.
void KeepMainListReachable();
void CloseAllWindows(Boolean includeMain);
// The frontmost visible window a close can reach: the ticker's strips float over the others
// for the whole session and are never closed with them.
WindowRef FrontClosableWindow();
void DisposeWindowData(KWWindowRec* rec);
void KWFreeRecordBlocks(KWWindowRec* rec);  // the blocks DisposeWindowData leaves (not listBlock)
KWWindowRec* NonWindowData(FSSpec spec);
void GetNuPict(KWWindowRec* rec);
void ClearAPointer(Ptr p);
void ClearAPointers(StudyRec* study);
void KWMarkStudyStale(StudyRec* study);  // its computed-from mark := 0
void CloseTickerTape();
[[nodiscard]] OSErr KWReadSavedFrame(const FSSpec* spec, int16_t id, Rect* frame);  // 'wind' id of the file

// Chains and the Windows menu.
using KWWindowProc = void (*)(WindowRef w);
using KWWalkProc = void (*)();
void AddWindowToMenu(WindowRef window);
void RemoveWindowFromMenu(WindowRef window);
void RemoveWindowFromList(WindowRef window);
int16_t GetMenuItemForWindow(WindowRef window);
void DoSelectFromWindowsMenu(int16_t item);
void KWSelectWindow(WindowRef window);
WindowRef FindWindowByTitle(ConstStr255Param text);
void ForEachWindowDo(KWWalkProc before, KWWindowProc each, KWWalkProc after);
void ForEachWindowPerScreenDo(KWWalkProc before, KWWindowProc each, KWWalkProc after);
void ForEachRelatedWindowDo(KWWalkProc before, KWWindowProc each, KWWalkProc after);
void CountWindows(WindowRef w);
void CountSomeWindow(WindowRef w);
void LookForSelectedWindow(WindowRef w);
void RedoGetPref(WindowRef window);
void AutoChangeRelated(FSSpec oldSpec, FSSpec newSpec, int16_t row);
WindowRef UseFrontWindow(KWWindowRec* rec);
[[nodiscard]] OSErr TradeHistory(FSSpec spec, int16_t choice, WindowRef window);
void KWRenameWindowItem(WindowRef window);  // the window's Windows-menu item takes its title
// Every window item takes its window's title and Command digit again (the idle turn: titles
// change in many places); the menu bar is redrawn only when an item changed.
void KWSyncWindowItems();

// Placement and screens.
Rect* GetMainScreenRect(Rect* out);
void CenterOnMain(WindowRef window, Rect r);
// The frame CenterOnMain gives a window of r's size.
Rect CenteredOnMain(Rect r);
// A new window's frame moved down and to the right, step by step, while its corner would lie
// on that of a window shown already, so that the window below stays in sight.
Rect KWClearOfShownWindows(Rect frame, WindowRef self);
// The frame a window set to r gets on r's screen (kept inside the screen's usable area below
// the menu bar), with the screen taken as the current one; false when nothing of it is left.
bool KWPlaceNewWindowBounds(Rect* r);
void SetNewWindowBounds(WindowRef window, Rect r);
void KWSetWindowBounds(WindowRef window, Rect r);
void DoTileWindows();
void DoStackWindows();
void TileSetup();
void StackSetup();
void TileTheWindow(WindowRef w);
void StackTheWindow(WindowRef w);
WindowRef SetTickerWindow();
// Moves the ticker and its side window: 2 top of the screen, 3 bottom of the usable area, else
// bottom of the screen; leaves tickerBounds as the band the ticker draws its text in.
void ResetTickerPlacement(int16_t placement);
GDHandle GetRectDevice(Rect r);
GDHandle GetWindowDevice(WindowRef window);
Rect* GetWindowDeviceRect(Rect* out, WindowRef window);
Rect* GetWindowStructureRect(Rect* out, WindowRef window, Boolean portOnly);
Point* GetGlobalTopLeft(Point* out, WindowRef window);

// Controls and scroll bars.
int16_t GraphControls(WindowRef window, KWWindowRec* rec);
void AdjustGraphControl(WindowRef window, KWWindowRec* rec);
// The view of a chart's data list in content of height h and width w (the port's less 20):
// under the label line, with the list's scroll bars clear of the zoom strip and folder button
// along the bottom.
Rect DataListView(int16_t h, int16_t w);
int32_t FolderControl(int16_t message, ControlHandle control, int32_t param);
int32_t ZoomControl(int16_t message, ControlHandle control, int32_t param);
void DrawControl(ControlHandle control);
int16_t Test_Control(ControlHandle control, Point pt);
void DimItem(Rect r);
[[nodiscard]] OSErr MakeScrollBar(WindowRef window, int16_t which);
void AdjustScrollBar(WindowRef window, ControlHandle control);
int16_t SizeScrollBars(WindowRef window, KWWindowRec* rec);
void InvalidateScrollbars(WindowRef window);
void CheckDefaultZoom(KWWindowRec* rec);
Boolean HandleControls(WindowRef window, const EventRecord* event);
void KWSetControlBeep(void (*beep)(int16_t duration));  // tests count the beeps
// A wheel turn over a window works its vertical scroll bar as the bar's arrows would.
void HandleWheel(const EventRecord* event);

// Redrawing and activation.
void RefreshWindow(WindowRef window);
void ForceRedraw(WindowRef window);
// A data-list view's cell editor with its "Change?" prompt and frame.
void KWDrawCellEditor(KWWindowRec* rec);
void KWEraseRect(WindowRef window);
void KWInvalRect(WindowRef window);
void KWTextBox(WindowRef window, ConstStr255Param text, Rect r, int16_t justification);
