// Moving the main list's view: its scroll bars, scrolling while a drag nears an edge, keeping
// the current row in view, dragging rows and labels, and the cursor of the front window.
#include <algorithm>

#include "platform/textedit.h"
#include "database/listedit.h"
#include "database/listrows.h"
#include "records/securityrec.h"
#include "analysis/services.h"
#include "foundation/numbers.h"
#include "platform/cursors.h"
#include "platform/geometry.h"
#include "platform/menus.h"
#include "platform/quickdraw.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/periodicity.h"
#include "records/menuitems.h"
#include "shell/mainlist/mainlist.h"
#include "ui/windows.h"

namespace {
// The horizontal bar counts characters, not pixels: one step moves the columns by 6 pixels and one
// page by 10 characters, so 60 pixels.
constexpr int16_t kCharPixels = 6, kPageChars = 10;

// Empty except while a test has set its own tracker; KWTrackDrag then falls back to
// DefaultTracker.
KWDragTracker gTracker;

// Never below 1, because the callers divide by it and step loops with it: a zero row height would
// divide by zero or loop for ever.
int16_t Pitch() { return std::max<int16_t>(g.listMetrics[kListRowHeight], 1); }

// ScrollRect and EraseRect fill with the background colour, so it is set before the body is
// scrolled or erased. Without a palette the colour stays as it is.
void Background0() {
    if (!g.palette) return;
    KWSetCurrentPalette(g.palette);
    PmBackColor(0);
}

// The row shown last in the body, for the one-row scroll that uncovers it.
int16_t LastVisibleRow(const ListBlock* block, const Rect& body) {
    // Counts on from topRow, so a caller scrolling down must advance topRow first. With a header
    // height of 30, a pitch of 15, a body bottom of 150 and topRow 1, y runs 31, 46 and so on to
    // 136, the first value not below 135; that is seven steps, so row 8.
    int16_t y = int16_t(g.listMetrics[kListHeaderHeight] + 1), row = block->topRow;
    while (y < body.bottom - Pitch()) {
        y = int16_t(y + Pitch());
        ++row;
    }
    return row;
}

// A positive dv moves the rows down and uncovers a strip at the top, a negative one uncovers it at
// the bottom. The uncovered region is dropped because the callers draw the missing row themselves.
void ScrollBody(const Rect& body, int16_t dv) {
    RgnHandle uncovered = NewRgn();
    ScrollRect(&body, 0, dv, uncovered);
    DisposeRgn(uncovered);
}

// Starts at 1: rectangle 0 is the area of the rows as a whole and stays where it is when the
// columns slide.
void ShiftColumns(KWWindowRec* main, int16_t dh) {
    for (int i = 1; i <= g.listColumnCount && i < kRecordRects; ++i) OffsetRect(&main->columnRects[i], dh, 0);
}

// Draws the outline in exclusive-or mode, so that drawing it a second time in the same place
// restores the pixels. Nothing is drawn until the mouse leaves the click point, and moved then
// stays true even if the mouse comes back. If the button is already up the loop never runs, and
// release is the click point.
Boolean DefaultTracker(const KWDragRequest& r, Point* release) {
    Point now = r.click;
    Boolean moved = false;
    Rect shown = r.outline;
    PenState pen;
    GetPenState(&pen);
    PenMode(patXor);
    PenPat(KWGrayPattern());
    bool drawn = false;
    while (StillDown()) {
        GetMouse(&now);
        if (now.h != r.click.h || now.v != r.click.v) moved = true;
        if (moved) {
            // Takes the old outline away before a new one is drawn. The new position is worked out
            // from the request's outline and the total distance from the click, so no error builds
            // up over the turns.
            if (drawn) FrameRect(&shown);
            int16_t dh = r.axis == 2 ? 0 : int16_t(now.h - r.click.h),
                    dv = r.axis == 1 ? 0 : int16_t(now.v - r.click.v);
            shown = r.outline;
            OffsetRect(&shown, dh, dv);
            FrameRect(&shown);
            drawn = true;
            KWFlushWindows();
            if (r.action) r.action();
        }
    }
    // The last outline must go while the pen is still in exclusive-or mode, before SetPenState.
    if (drawn) FrameRect(&shown);
    SetPenState(&pen);
    *release = now;
    return moved;
}
}  // namespace

Boolean KWTrackDrag(const KWDragRequest& request, Point* release) {
    return gTracker ? gTracker(request, release) : DefaultTracker(request, release);
}
void KWSetDragTracker(KWDragTracker tracker) { gTracker = std::move(tracker); }

int16_t KWMainRowsPerPage(WindowRef window, Rect* body) {
    const int16_t* m = g.listMetrics;
    Rect port;
    GetPortBounds(GetWindowPort(window), &port);
    Rect b = port;
    // The body starts below the label rows and leaves 15 pixels at the right for the scroll bar.
    // Its bottom is then lowered pixel by pixel until the height is a whole number of rows, so
    // that scrolling never moves part of one: from 30 to 157 with a pitch of 15 the remainder is
    // 7, and the bottom becomes 150.
    b.top = m[2];
    b.right = int16_t(b.right - 15);
    b.bottom = int16_t(b.bottom - m[1]);
    while (b.bottom > b.top && (b.bottom - m[2]) % Pitch() != 0) --b.bottom;
    if (body) *body = b;
    return int16_t(b.bottom / Pitch());
}

// Handles one step of either scroll bar. The vertical bar's value stands for topRow, so both must
// change together; a line step moves the pixels and draws only the uncovered row, while a page
// step leaves the body to be redrawn by an update. The horizontal bar's value is leftChar, and any
// change there redraws labels and rows at once.
void MyMainScrollAction(ControlRef control, ControlPartCode part) {
    if (!control || part == 0) return;
    WindowRef w = GetControlOwner(control);
    KWWindowRec* main = GetKWWindowPtr(w);
    if (!main || !main->listBlock) return;
    ListBlock* block = main->listBlock;
    SetPortWindowPort(w);
    Rect body;
    int16_t page = KWMainRowsPerPage(w, &body);
    const int16_t value = GetControlValue(control), maximum = GetControlMaximum(control);
    if (control == main->vScroll) {
        if (part == kControlDownButtonPart && value < maximum) {
            // Advanced before the drawing, because LastVisibleRow and DrawOneMonitorLine both
            // place rows relative to topRow.
            ++block->topRow;
            Background0();
            ScrollBody(body, int16_t(-Pitch()));
            SetControlValue(control, int16_t(value + 1));
            DrawOneMonitorLine(main, LastVisibleRow(block, body));
        } else if (part == kControlUpButtonPart && value > 1) {
            Background0();
            ScrollBody(body, Pitch());
            // Lowered before the drawing, so that row value - 1 is the new top row and lands in
            // the strip just uncovered.
            --block->topRow;
            SetControlValue(control, int16_t(value - 1));
            DrawOneMonitorLine(main, int16_t(value - 1));
        } else if (part == kControlPageUpPart || part == kControlPageDownPart) {
            // A port too short for one row would give a page of 0, and the page areas would then
            // do nothing.
            page = std::max<int16_t>(page, 1);
            int next =
                std::clamp<int>(part == kControlPageUpPart ? value - page : value + page, 1, std::max<int>(maximum, 1));
            if (next != value) {
                SetControlValue(control, int16_t(next));
                // Moves by what the bar really moved after clamping: from 5, a page of 20 up stops
                // at 1, so topRow also goes back 4 and not 20.
                block->topRow =
                    int16_t(std::clamp<int>(block->topRow + (next - value), 1, std::max<int>(block->entryCount, 1)));
                (void)InvalWindowRect(w, &body);
                Background0();
                EraseRect(&body);
            }
        }
        return;
    }
    int next = value;
    if (part == kControlDownButtonPart && value < maximum) next = value + 1;
    else if (part == kControlUpButtonPart && value >= 1) next = value - 1;
    else if (part == kControlPageUpPart && value >= 1) next = std::max(value - kPageChars, 0);
    else if (part == kControlPageDownPart && value < maximum) next = std::min<int>(value + kPageChars, maximum);
    if (next == value) return;
    // Set before the redraw, because WriteMainHeader starts its label line at leftChar when the
    // columns have no layout.
    block->leftChar = int16_t(next);
    // The columns move against the bar: from 3 to 4 shifts them by -6 pixels.
    ShiftColumns(main, int16_t((value - next) * kCharPixels));
    // Comes before the rows, since with the quote monitor on it may widen columns, and the rows
    // must be drawn to the new widths.
    WriteMainHeader(main);
    RewriteMain(main, w);
    SetControlValue(control, int16_t(next));
}

// The action of both the row drag and the label drag, run on every turn of the tracking loop once
// the mouse has moved. Each run scrolls at most one row, while the pointer is near or above the
// top of the port or more than 7 pixels below the body, so holding it there keeps the list moving
// until the bar reaches its end.
void DragMainScrollAction() {
    WindowRef w = g.mainWindow;
    KWWindowRec* main = GetKWWindowPtr(w);
    if (!main || !main->listBlock || !main->vScroll) return;
    SetPortWindowPort(w);
    Rect body;
    KWMainRowsPerPage(w, &body);
    // Keeps the scrolled pixels inside the body.
    ClipRect(&body);
    ControlRef bar = main->vScroll;
    const int16_t value = GetControlValue(bar), maximum = GetControlMaximum(bar);
    Point mouse;
    GetMouse(&mouse);
    ListBlock* block = main->listBlock;
    if (mouse.v < 7 && value > 1) {
        ScrollBody(body, Pitch());
        --block->topRow;
        DrawOneMonitorLine(main, int16_t(value - 1));
        SetControlValue(bar, int16_t(value - 1));
        WriteMainHeader(main);
    } else if (mouse.v > body.bottom + 7 && value < maximum) {
        ++block->topRow;
        ScrollBody(body, int16_t(-Pitch()));
        DrawOneMonitorLine(main, LastVisibleRow(block, body));
        SetControlValue(bar, int16_t(value + 1));
    }
    // Opens the clip to the whole port again; otherwise later drawing, the drag outline included,
    // would be cut to the body or to the clip WriteMainHeader sets.
    Rect port;
    GetPortBounds(GetWindowPort(w), &port);
    ClipRect(&port);
}

// Brings the current row into the list's range, then topRow to a value that shows it, and then
// sets the bar to match. The record is corrected even when it is not the main window's; only the
// bar and the redraw need the window.
void AutoAdjustMainScroll(KWWindowRec* main) {
    if (!main || !main->listBlock) return;
    ListBlock* block = main->listBlock;
    const int16_t rows = int16_t((main->contentHeight - g.listMetrics[kListLabelRule]) / Pitch());
    // An empty list keeps no current row, so that Return does not open a missing entry.
    if (block->entryCount < 1) block->currentRow = 0;
    else if (block->currentRow < 1) block->currentRow = 1;
    else if (block->currentRow > block->entryCount) block->currentRow = block->entryCount;
    // Scrolls just far enough: with 20 rows showing and topRow 10, current row 35 lies past 29, so
    // topRow becomes 16 and row 35 is the last one shown.
    if (block->currentRow > block->topRow + rows - 1) block->topRow = int16_t(block->currentRow - rows + 1);
    else if (block->currentRow < block->topRow) block->topRow = block->currentRow;
    // Leaves no blank rows at the end while earlier entries could fill them: 40 entries and 20
    // rows allow topRow 21 at most. A short list makes this negative (5 entries give -14), so the
    // lower limit of 1 must be applied after it.
    if (block->topRow > block->entryCount - rows + 1) block->topRow = int16_t(block->entryCount - rows + 1);
    if (block->topRow < 1) block->topRow = 1;
    WindowRef w = g.mainWindow;
    if (!w || GetKWWindowPtr(w) != main) return;
    KWPortKeeper keep(w);
    if (main->vScroll) SetControlValue(main->vScroll, block->topRow);
    (void)InvalWindowRect(w, &main->columnRects[kRowsRect]);
    // The rows reach past the list body, as far as the scroll bars, and
    // the selection band with them: all they draw is drawn again, or the band they leave stays.
    Rect port;
    GetPortBounds(GetWindowPort(w), &port);
    const Rect drawn{main->columnRects[kRowsRect].top, 16, int16_t(port.bottom - 15), int16_t(port.right - 16)};
    (void)InvalWindowRect(w, &drawn);
}

int16_t BumpSelectforNext(KWWindowRec* main, DialogRef dialog) {
    ListBlock* block = main ? main->listBlock : nullptr;
    if (!block || block->entryCount < 1) return 0;
    const int16_t count = block->entryCount;
    // The last row, or a current row out of range, leads to row 1. The skipping below wraps with
    // row % count + 1: in a list of 5 from row 3 it tries 4, 5, 1 and 2 and, if all are skipped,
    // ends on 3 again.
    int16_t row = block->currentRow >= 1 && block->currentRow < count ? int16_t(block->currentRow + 1) : int16_t(1);
    // One pass at most: a list of general-market entries alone keeps the row reached.
    for (int16_t n = 1; n < count && block->entries[row].kind == kKindGeneralMarket; ++n)
        row = int16_t(row % count + 1);
    block->currentRow = row;
    AutoAdjustMainScroll(main);
    if (g.mainWindow && GetKWWindowPtr(g.mainWindow) == main) RefreshWindow(g.mainWindow);
    if (dialog) SetPortWindowPort(dialog);
    return row;
}

// Answers a column only within the last 3 pixels before its right border: for a right edge of 100,
// positions 97 to 99. The rest of a column gives 0, just as a point outside all columns does.
int16_t PointInMRects(Point pt, const Rect* rects) {
    for (int16_t i = 1; i <= g.listColumnCount && i < kRecordRects; ++i)
        if (PtInRect(pt, &rects[i])) return pt.h >= rects[i].right - 3 ? i : 0;
    return 0;
}

// Moves the current row to where the mouse is released; the row must have been made current before
// the call, as the click itself only places the outline. An empty list is not tracked at all.
void MyDragMain(KWWindowRec* main, Point click) {
    WindowRef w = g.mainWindow;
    if (!main || !main->listBlock || !w) return;
    ListBlock* block = main->listBlock;
    RefreshWindow(w);
    Rect port;
    GetPortBounds(GetWindowPort(w), &port);
    KWDragRequest r;
    r.click = click;
    r.outline = Rect{int16_t(click.v - 7), main->columnRects[kFirstLabelRect].left, int16_t(click.v + 7),
                     main->controlRect.right};
    r.limit = port;
    r.axis = 2;
    r.action = DragMainScrollAction;
    Point release;
    if (block->entryCount < 1 || !KWTrackDrag(r, &release)) return;
    const int16_t source = int16_t(std::clamp<int>(block->currentRow, 1, block->entryCount));
    if (release.v > 16 && release.v < main->columnRects[kRowsRect].bottom) {
        // Uses topRow as it is after the drag, which may have scrolled the list. With a pitch of
        // 15, topRow 10 and a release at 50, (50 - 15) / 15 is 2, so the target is row 12.
        const int target = block->topRow + (release.v - Pitch()) / Pitch();
        if (target >= 1 && target <= block->entryCount) {
            // Swapping neighbours step by step keeps the order of the rows passed over: from 2 to
            // 5 the swaps are 2-3, 3-4 and 4-5, and the former rows 3 to 5 each move up one. At
            // most one of the two loops does anything.
            for (int i = source; i < target; ++i) SwapListItems(main, int16_t(i), int16_t(i + 1));
            for (int i = source; i > target; --i) SwapListItems(main, int16_t(i), int16_t(i - 1));
            if (target != source) {
                block->currentRow = int16_t(target);
                main->modified = 1;
                if (g.menuFile) EnableMenuItem(g.menuFile, kFileSaveItem);
            }
        }
    }
    KWInvalRect(w);
    NewSetMainLables(block, main->columnRects);
    RefreshWindow(w);
}

// A press on the last label opens the rank pop-up and gives its answer. Labels from the fourth on
// can be dragged sideways, which answers 0; a press without movement, or one on the first three,
// goes on to AdjustControlPart4App.
int16_t MyDragLabels(KWWindowRec* main, Point click) {
    WindowRef w = g.mainWindow;
    if (!main || !w) return 0;
    Rect* rects = main->columnRects;
    const int16_t n = int16_t(std::clamp<int>(g.listColumnCount, 1, kRecordRects - 1));
    int16_t i = PointInRects(click, rects, n);
    if (i == n) return HandleRankPopUp();
    if (i >= 4) {
        Rect port;
        GetPortBounds(GetWindowPort(w), &port);
        KWDragRequest r;
        r.limit = port;
        r.limit.left = rects[3].right;
        r.limit.bottom = int16_t(r.limit.bottom - (g.listMetrics[kListLabelRule] + 11));
        r.outline = Rect{int16_t(r.limit.top - 7), rects[i].left, int16_t(r.limit.bottom + 7), rects[i].right};
        r.click = click;
        r.axis = 1;
        r.action = DragMainScrollAction;
        Point release;
        if (KWTrackDrag(r, &release)) {
            if (release.h > rects[3].right) {
                Rect dragged = rects[i];
                // Looks up the target column by the horizontal position alone, at a height inside
                // the labels, so it does not matter how far the mouse strayed up or down.
                Point probe{int16_t(dragged.bottom - 3), release.h};
                int16_t j = PointInRects(probe, rects, n);
                const Rect& target = j ? rects[j] : rects[0];
                const int16_t width = int16_t(dragged.right - dragged.left);
                if (release.h > dragged.right) {
                    for (int k = 4; k <= n; ++k)
                        if (k != i && rects[k].right > dragged.left && rects[k].right <= target.right)
                            OffsetRect(&rects[k], int16_t(-width), 0);
                    rects[i].right = target.right;
                    rects[i].left = int16_t(target.right - width);
                } else if (release.h < dragged.left) {
                    // Copied first, because target refers to a rectangle the loop is about to
                    // move. Dragging a column at 190-250 onto one at 100-150 shifts that one to
                    // 160-210 and a neighbour at 150-190 to 210-250, and the dragged column takes
                    // 100-160.
                    const int16_t start = target.left;
                    for (int k = 4; k <= n; ++k)
                        if (k != i && rects[k].left >= start && rects[k].left < dragged.right)
                            OffsetRect(&rects[k], width, 0);
                    rects[i].left = start;
                    rects[i].right = int16_t(start + width);
                }
            }
            KWInvalRect(w);
            main->contentHeight = 0;
            RefreshWindow(w);
            return 0;
        }
    }
    return i >= 1 ? AdjustControlPart4App(i) : 0;
}

// Resizes column k by dragging its right border and moves the columns to its right along. Answers
// true only if the width changed.
Boolean ActiveLables(Rect* labels, int16_t k) {
    if (!labels || k < 1 || k >= kRecordRects) return false;
    Rect& r = labels[k];
    KWDragRequest req;
    // Tracking starts from the border itself, so a mouse that never moves is released at r.right,
    // the change is 0 and the tracker's own answer is not needed.
    req.click = Point{int16_t(r.top + 1), r.right};
    req.outline = r;
    req.limit = Rect{r.top, int16_t(r.left + 6), r.bottom, 32767};
    req.axis = 1;
    req.action = nullptr;
    Point release;
    KWTrackDrag(req, &release);
    // A column keeps at least 6 pixels: with edges 100 and 150, a release at 103 gives a right
    // edge of 106 and a change of -44.
    const int16_t newRight = std::max<int16_t>(release.h, int16_t(r.left + 6));
    const int16_t change = int16_t(newRight - r.right);
    if (change == 0) return false;
    // Needed after r.right is overwritten, to tell which columns stood to the right of the old
    // border.
    const int16_t oldRight = r.right;
    r.right = newRight;
    for (int i = 1; i <= g.listColumnCount && i < kRecordRects; ++i)
        if (i != k && labels[i].left >= oldRight) OffsetRect(&labels[i], change, 0);
    return true;
}

// Sets the cursor for the spot under the pointer and leaves in g.mouseRegion, in global
// coordinates, the area where that cursor holds. The switch picks a zone in local coordinates and
// a cursor; the code after it applies the cursor and builds the region from the zone.
void AdjustCursors() {
    WindowRef front = FrontWindow();
    if (!front) return;
    KWWindowRec* rec = GetKWWindowPtr(front);
    if (!rec || rec->signature != kProgramSignature) {
        // With another kind of window in front no region of ours applies, so it is released and
        // cleared; the next call for a program window makes a new one.
        if (g.mouseRegion) DisposeRgn(g.mouseRegion);
        g.mouseRegion = nullptr;
        InitCursor();
        return;
    }
    if (!g.mouseRegion) g.mouseRegion = NewRgn();
    KWPortKeeper keep(front);
    Point mouse;
    GetMouse(&mouse);
    Rect zone{0, 0, 0, 0};
    bool inside = false;   // the region is the zone itself, not the plane less it
    int16_t cursorID = 0;  // 0: the arrow
    const Cursor* named = nullptr;
    Rect content{0, 0, rec->contentHeight, rec->contentWidth};
    Rect plane{-32768, -32768, 32766, 32766};
    switch (rec->windowKind) {
        case kindMainList: {
            int16_t i = PointInMRects(mouse, rec->columnRects);
            if (i) {
                zone = rec->columnRects[i];
                zone.left = int16_t(zone.right - 3);
                cursorID = kBorderCursorID;
                inside = true;
            } else {
                zone = content;
            }
            break;
        }
        case kindChart: {
            // A modifier mode overrides the chart's zones: one cursor holds over the whole
            // content.
            if (g.modifierMode != modeNone) {
                if (g.modifierMode == modeControlShift) cursorID = 2013;
                else if (g.modifierMode == modeControlOption) cursorID = 2012;
                else named = g.cursors[1];
                zone = content;
                inside = true;
                break;
            }
            int16_t z = PointInRects(mouse, rec->columnRects, 10);
            if (!z) {
                zone = content;
                break;
            }
            // Zone 4 gives cursor 2004, for example; the cases below replace that number for some
            // zones, depending on the pointer's place, the feed and the chart's settings.
            cursorID = int16_t(kChartCursorBase + z);
            if (z == 10) {
                if (mouse.h > rec->plotRight) cursorID = 2014;
                else if (mouse.h <= 19 && g.feedConnected) cursorID = 2016;
            } else if (z == 9 && mouse.v > rec->paneTop[0] && rec->chartStyle == 1) {
                cursorID = 2000;
            } else if ((z == 3 || z == 6) && g.feedConnected && rec->periodicity > periodMonthly) {
                cursorID = 2015;
            }
            zone = rec->columnRects[z];
            inside = true;
            break;
        }
        case kindText:
        case kindStatistics:
            // Outside the text rectangle nothing is named and inside stays false, which gives the
            // arrow.
            zone = rec->textEdit ? rec->textEdit->viewRect : rec->columnRects[kTextZoneRect];
            if (PtInRect(mouse, &zone)) {
                named = g.cursors[2];
                inside = true;
            }
            break;
        default: return;
    }
    Cursor shape;
    // A named cursor goes before a numbered one, and a numbered one that cannot be loaded falls
    // back to the arrow.
    if (named) SetCursor(named);
    else if (cursorID && KWGetCursor(cursorID, &shape) == noErr) SetCursor(&shape);
    else InitCursor();
    // The region is global while zone and mouse are local, so the corners are converted here and
    // the local values kept for the tests below.
    Point tl{zone.top, zone.left}, br{zone.bottom, zone.right};
    LocalToGlobal(&tl);
    LocalToGlobal(&br);
    Rect global{tl.v, tl.h, br.v, br.h};
    if (inside) {
        RectRgn(g.mouseRegion, &global);
    } else if (PtInRect(mouse, &zone)) {
        // The arrow over the content: it holds there less the zones with cursors of their own.
        // (The plane less the content would not hold the pointer, and every wait would end at once.)
        RectRgn(g.mouseRegion, &global);
        RgnHandle hole = NewRgn();
        for (int16_t i = 1; i < kRecordRects; ++i) {
            Rect hot = rec->columnRects[i];
            if (rec->windowKind == kindMainList) {
                if (i > g.listColumnCount) break;
                // The same 3-pixel strip PointInMRects tests, so that the pointer leaves the
                // region exactly where the border cursor begins.
                hot.left = int16_t(hot.right - 3);
            } else if (rec->windowKind != kindChart || i > 10) {
                break;
            }
            if (EmptyRect(&hot)) continue;
            // Turns the local rectangle into a global one by the distance the zone itself moved:
            // if the zone's left went from 0 to 10, a strip at 97-100 goes to 107-110.
            OffsetRect(&hot, int16_t(global.left - zone.left), int16_t(global.top - zone.top));
            RectRgn(hole, &hot);
            DiffRgn(g.mouseRegion, hole, g.mouseRegion);
        }
        DisposeRgn(hole);
    } else {
        // The pointer is outside the zone, so the arrow holds everywhere except there, and
        // entering the zone leaves the region.
        RgnHandle hole = NewRgn();
        RectRgn(hole, &global);
        RectRgn(g.mouseRegion, &plane);
        DiffRgn(g.mouseRegion, hole, g.mouseRegion);
        DisposeRgn(hole);
    }
    // Whatever the zones, the region must hold the pointer, or the wait would never sleep.
    Point where = mouse;
    LocalToGlobal(&where);
    if (!PtInRgn(where, g.mouseRegion)) {
        // A region of the one pixel under the pointer, so that any movement leaves it and the
        // cursor is worked out again.
        Rect dot{where.v, where.h, int16_t(where.v + 1), int16_t(where.h + 1)};
        RectRgn(g.mouseRegion, &dot);
    }
}
