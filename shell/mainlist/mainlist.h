// The main list window: its creation with record, list block and splash, drawing its rows,
// scrolling, dragging rows and labels, cursors. The clicks in program windows are start's
// (shell/start/clicks.h).
#pragma once

#include <functional>

#include "platform/controls.h"
#include "platform/events.h"
#include "platform/types.h"
#include "analysis/sortrank.h"
#include "records/windowrec.h"
#include "records/resourceids.h"

constexpr int16_t kSplashPictID = 129;
constexpr int16_t kBorderCursorID = 3001;   // over a column's right border
constexpr int16_t kChartCursorBase = 2000;  // chart zones 2000 + zone
constexpr Rect kMainDefaultRect{47, 10, 472, 770};
constexpr int kListBlockBytes = 18102184;  // 8 header + 1,502 entries + 72 trailer

// Creation (a failure to allocate or to make the window answers 1040; the caller alerts and ends).
[[nodiscard]] OSErr InitMainWindow();
void SplashTheScreen(uint32_t ticks);
// Saved bounds clamped side by side to the usable screen; the default when wholly off it.
Rect KWClampMainBounds(Rect saved, Rect screen);

// Drawing.
void WriteMainHeader(KWWindowRec* main);
void RewriteMain(KWWindowRec* main, WindowRef window);
// The rows a port of that bottom holds below the label band, and their drawing from row on
// into the current port (the printed page leaves the current row unmarked); the first row
// not drawn.
int16_t KWMainRowsFitting(int16_t bottom);
int16_t KWDrawMainRows(KWWindowRec* main, int16_t row, int16_t bottom, bool markCurrent);
void DrawOneMonitorLine(KWWindowRec* main, int16_t row);
// Widens every column too narrow for its label or its widest cell in the current font, with a
// digit's room beside, moving the columns right of it; wider columns stay as they are.
void KWFitMainColumns(KWWindowRec* main);
void StreamingOut(WindowRef window, Rect area, ConstStr255Param text);
void ResetColors();

// Scrolling, dragging, cursors.
void MyMainScrollAction(ControlRef control, ControlPartCode part);
void DragMainScrollAction();
void AutoAdjustMainScroll(KWWindowRec* main);
// Makes the next entry current (after the last the first), skipping general-market entries,
// keeps it in view, redraws the list and makes the dialog's port current again (none: left
// alone). The new current row; 0, with nothing changed, for an empty list.
int16_t BumpSelectforNext(KWWindowRec* main, DialogRef dialog);
int16_t PointInMRects(Point pt, const Rect* rects);
void AdjustCursors();
void MyDragMain(KWWindowRec* main, Point click);
int16_t MyDragLabels(KWWindowRec* main, Point click);
Boolean ActiveLables(Rect* labels, int16_t k);
// Rows a page of the list body holds, and that body (port less bar and label band).
int16_t KWMainRowsPerPage(WindowRef window, Rect* body);

// Mouse tracking of the drags: from the click until the button is released, the outline
// moved along the axis (0 both, 1 horizontal, 2 vertical) inside the limit, the action run
// each turn. Answers false when the mouse never left the click point; release is local.
struct KWDragRequest {
    Point click;
    Rect outline;
    Rect limit;
    int16_t axis;
    void (*action)();
};
using KWDragTracker = std::function<Boolean(const KWDragRequest& request, Point* release)>;
Boolean KWTrackDrag(const KWDragRequest& request, Point* release);
void KWSetDragTracker(KWDragTracker tracker);  // tests script the mouse; null restores

// Sorting and the rank pop-up are the analysis layer's (analysis/sortrank.h), the trade
// editor the trading layer's (trading/tradeedit.h), the quote-monitor set-up the settings'
// (shell/settings/settingsdialogs.h).
