// Lists: cells in a flat row-major table with a selection bit each, drawn one text per cell
// into the owner's port; the scroll bars are Control Manager scroll bars right of and below the view.
#include "platform/lists.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <vector>

#include "platform/events.h"
#include "platform/geometry.h"
#include "platform/windows.h"

// Keeps a table of byte-string cells, draws the part scrolled into view and turns clicks into
// selection changes. LNew builds the record and its optional scroll bars, and enters each bar in a
// map so that the bar's action can find its list again. Edits change the table first and then
// redraw, one cell through LDraw or the whole view through DrawAll, which also copies the scroll
// position into the bars. Scrolling by bar, by thumb or to the selection goes through LScroll,
// which limits the position. LDispose ends the record's life and takes the bars out of the map.
struct ListRec {
    WindowRef window = nullptr;
    Rect view{0, 0, 0, 0};
    Point cellSize{0, 0};
    int16_t rows = 0, cols = 0;
    std::vector<std::vector<uint8_t>> cells;  // row-major
    // One byte per cell, at the same index as in cells; both vectors hold rows * cols entries and
    // must be resized together.
    std::vector<uint8_t> selected;
    int16_t top = 0, left = 0;  // first visible row and column
    int16_t selFlags = 0;
    // With drawIt false the table still changes but nothing is painted; active only decides
    // whether selected cells show inverted.
    bool drawIt = true, active = true;
    ControlRef vScroll = nullptr;
    ControlRef hScroll = nullptr;  // below the view; it scrolls by whole columns
    // No valid cell has these coordinates, so the first click can't count as a double click.
    Cell lastClick{-1, -1};
    uint32_t lastClickTicks = 0;
};

namespace {

// At does no checking of its own, so an index from outside must pass here first; a null list fails
// too.
bool Valid(const ListRec* l, Cell c) { return l && c.v >= 0 && c.v < l->rows && c.h >= 0 && c.h < l->cols; }
// Row 2, column 1 of a list with 3 columns is index 7.
size_t At(const ListRec* l, Cell c) { return size_t(c.v) * size_t(l->cols) + size_t(c.h); }
// Counts whole rows only: a view 100 high with cells of 16 gives 6. A cell height of 0 gives 0
// instead of a division by zero.
int16_t VisibleRows(const ListRec* l) {
    return int16_t(l->cellSize.v > 0 ? (l->view.bottom - l->view.top) / l->cellSize.v : 0);
}

int16_t VisibleCols(const ListRec* l) {
    return int16_t(l->cellSize.h > 0 ? (l->view.right - l->view.left) / l->cellSize.h : 0);
}

void SyncScroll(ListRec* l) {
    if (l->vScroll) {
        // The maximum is set before the value, since a control keeps its value within its range.
        // With 20 rows and 6 visible it is 14, the top row that still fills the view.
        SetControlMaximum(l->vScroll, int16_t(std::max(0, l->rows - VisibleRows(l))));
        SetControlValue(l->vScroll, l->top);
    }
    if (l->hScroll) {
        SetControlMaximum(l->hScroll, int16_t(std::max(0, l->cols - VisibleCols(l))));
        SetControlValue(l->hScroll, l->left);
    }
}

void DrawAll(ListRec* l) {
    if (!l->drawIt || !l->window) return;
    KWPortKeeper keep(l->window);
    EraseRect(&l->view);
    // One row more than fits, for the row cut off at the bottom edge; LDraw clips it to the view.
    int16_t n = int16_t(VisibleRows(l) + 1);
    for (int16_t r = l->top; r < l->rows && r < l->top + n; ++r)
        for (int16_t c = l->left; c < l->cols; ++c) LDraw(Cell{r, c}, l);
    SyncScroll(l);
    if (l->vScroll) Draw1Control(l->vScroll);
    if (l->hScroll) Draw1Control(l->hScroll);
}

// A control's reference is 32 bits: the scroll bars find their lists here.
std::map<ControlRef, ListRec*>& ScrollOwners() {
    static std::map<ControlRef, ListRec*> m;
    return m;
}

void ScrollAction(ControlRef c, ControlPartCode part) {
    ListRec* l = ScrollOwners()[c];
    const bool across = c == l->hScroll;
    // A page is one row or column less than the view shows, so one stays in sight as a landmark,
    // but at least 1 so that a tiny view still moves.
    int16_t page = int16_t(std::max<int>(1, (across ? VisibleCols(l) : VisibleRows(l)) - 1));
    int16_t d = part == kControlUpButtonPart     ? -1
                : part == kControlDownButtonPart ? 1
                : part == kControlPageUpPart     ? int16_t(-page)
                : part == kControlPageDownPart   ? page
                                                 : 0;
    if (across) LScroll(0, d, l);
    else LScroll(d, 0, l);
}
}  // namespace

ListHandle LNew(const Rect* view, const Rect* dataBounds, Point cellSize, int16_t, WindowRef window, Boolean drawIt,
                Boolean, Boolean scrollHoriz, Boolean scrollVert) {
    if (!view || !window) return nullptr;
    auto* l = new ListRec;
    l->window = window;
    l->view = *view;
    l->drawIt = drawIt;
    // Only the size of dataBounds counts, not its origin. Without it the list starts with one
    // column and no rows.
    int16_t cols = dataBounds ? int16_t(std::max(0, dataBounds->right - dataBounds->left)) : 1;
    int16_t rows = dataBounds ? int16_t(std::max(0, dataBounds->bottom - dataBounds->top)) : 0;
    // If either side is missing both are replaced: the height becomes one line of the window's
    // font, and the width an equal share of the view, 50 each for 4 columns in 200.
    if (cellSize.h <= 0 || cellSize.v <= 0) {
        KWPortKeeper keep(window);
        FontInfo fi;
        GetFontInfo(&fi);
        cellSize.v = int16_t(fi.ascent + fi.descent + fi.leading);
        cellSize.h = int16_t((view->right - view->left) / std::max<int16_t>(cols, 1));
    }
    l->cellSize = cellSize;
    if (scrollVert) {
        // The bar reaches one pixel past the view at both ends. LSize repeats this geometry with h
        // + 2, so change the two together.
        Rect sb{int16_t(view->top - 1), view->right, int16_t(view->bottom + 1),
                int16_t(view->right + kControlScrollBarWidth)};
        l->vScroll = NewControl(window, &sb, nullptr, true, 0, 0, 0, scrollBarProc, 0);
        SetControlAction(l->vScroll, ScrollAction);
        ScrollOwners()[l->vScroll] = l;
    }
    if (scrollHoriz) {
        Rect sb{view->bottom, int16_t(view->left - 1), int16_t(view->bottom + kControlScrollBarWidth),
                int16_t(view->right + 1)};
        l->hScroll = NewControl(window, &sb, nullptr, true, 0, 0, 0, scrollBarProc, 0);
        SetControlAction(l->hScroll, ScrollAction);
        ScrollOwners()[l->hScroll] = l;
    }
    // Columns go first because LAddRow sizes its new cells by the column count; with no rows yet,
    // this call only sets that count.
    LAddColumn(cols, 0, l);
    LAddRow(rows, 0, l);
    return l;
}

void LDispose(ListHandle l) {
    if (!l) return;
    for (ControlRef bar : {l->vScroll, l->hScroll}) {
        if (!bar) continue;
        // Unregistered before the control is disposed of, so the map never keeps a bar that points
        // to a deleted list.
        ScrollOwners().erase(bar);
        DisposeControl(bar);
    }
    delete l;
}

int16_t LAddRow(int16_t count, int16_t rowNum, ListHandle l) {
    if (!l || count <= 0) return rowNum;
    // A row number out of range is pulled in, so 99 in a list of 10 rows appends at 10. The result
    // tells the caller where the rows went.
    int16_t at = std::clamp<int16_t>(rowNum, 0, l->rows);
    // A row is a contiguous run of cols entries, so inserting at the same offset in both vectors
    // keeps later rows' text and selection together.
    l->cells.insert(l->cells.begin() + long(at) * l->cols, size_t(count) * size_t(l->cols), {});
    l->selected.insert(l->selected.begin() + long(at) * l->cols, size_t(count) * size_t(l->cols), 0);
    l->rows = int16_t(l->rows + count);
    DrawAll(l);
    return at;
}

void LDelRow(int16_t count, int16_t rowNum, ListHandle l) {
    if (!l) return;
    // A count of 0 means every row, whatever rowNum says.
    if (count == 0) {
        rowNum = 0;
        count = l->rows;
    }
    if (rowNum < 0 || rowNum >= l->rows) return;
    // Deleting 5 rows from row 8 of 10 removes just 2.
    count = int16_t(std::min<int>(count, l->rows - rowNum));
    auto b = long(rowNum) * l->cols, e = long(rowNum + count) * l->cols;
    l->cells.erase(l->cells.begin() + b, l->cells.begin() + e);
    l->selected.erase(l->selected.begin() + b, l->selected.begin() + e);
    l->rows = int16_t(l->rows - count);
    // Fewer rows may leave the view scrolled past the end: with 6 visible and top at 14, going
    // from 20 rows to 15 brings top back to 9.
    l->top = int16_t(std::clamp<int>(l->top, 0, std::max(0, l->rows - VisibleRows(l))));
    DrawAll(l);
}

int16_t LAddColumn(int16_t count, int16_t colNum, ListHandle l) {
    if (!l || count <= 0) return colNum;
    int16_t at = std::clamp<int16_t>(colNum, 0, l->cols);
    int16_t ncols = int16_t(l->cols + count);
    // A new column shifts the index of nearly every cell, so both vectors are rebuilt at the new
    // width. Unlike LAddRow, this does not redraw.
    std::vector<std::vector<uint8_t>> cells(size_t(l->rows) * size_t(ncols));
    std::vector<uint8_t> sel(cells.size(), 0);
    for (int16_t r = 0; r < l->rows; ++r)
        for (int16_t c = 0; c < l->cols; ++c) {
            // Adding 2 columns at 1 leaves column 0 in place and moves column 2 to 4.
            int16_t nc = c < at ? c : int16_t(c + count);
            cells[size_t(r) * size_t(ncols) + size_t(nc)] = std::move(l->cells[At(l, Cell{r, c})]);
            sel[size_t(r) * size_t(ncols) + size_t(nc)] = l->selected[At(l, Cell{r, c})];
        }
    l->cells = std::move(cells);
    l->selected = std::move(sel);
    // Set last, because At above still needs the old width to find the cells being moved.
    l->cols = ncols;
    return at;
}

void LSetCell(const void* data, int16_t len, Cell c, ListHandle l) {
    if (!Valid(l, c)) return;
    auto* p = static_cast<const uint8_t*>(data);
    l->cells[At(l, c)].assign(p, p + std::max<int16_t>(len, 0));
    LDraw(c, l);
}

void LGetCell(void* data, int16_t* len, Cell c, ListHandle l) {
    if (!len) return;
    if (!Valid(l, c)) {
        *len = 0;
        return;
    }
    const auto& cell = l->cells[At(l, c)];
    // On entry len is the buffer's capacity, on return the bytes copied; a longer cell is cut
    // without notice.
    int16_t n = int16_t(std::min<size_t>(cell.size(), size_t(std::max<int16_t>(*len, 0))));
    if (n) std::memcpy(data, cell.data(), size_t(n));
    *len = n;
}

void LSetSelect(Boolean setIt, Cell c, ListHandle l) {
    // Cells already in the wanted state aren't redrawn, which lets LClick sweep the whole table
    // and repaint only what changes.
    if (!Valid(l, c) || bool(l->selected[At(l, c)]) == setIt) return;
    l->selected[At(l, c)] = setIt;
    LDraw(c, l);
}

Boolean LGetSelect(Boolean next, Cell* c, ListHandle l) {
    if (!l || !c) return false;
    if (!next) return Valid(l, *c) && l->selected[At(l, *c)];
    Cell from = *c;
    if (from.v < 0) from = Cell{0, 0};
    // The search includes the given cell, so a caller must step past each find. Stepping off the
    // row's end works: {1, 3} with 3 columns is index 6, which is {2, 0}. The cell is left
    // unchanged when nothing is found.
    for (size_t i = size_t(std::max(0, int(from.v) * l->cols + from.h)); i < l->selected.size(); ++i)
        if (l->selected[i]) {
            *c = Cell{int16_t(i / size_t(l->cols)), int16_t(i % size_t(l->cols))};
            return true;
        }
    return false;
}

// Returns true only for a double click on a cell; clicks in the scroll bars or outside the cells
// return false.
Boolean LClick(Point pt, uint16_t modifiers, ListHandle l) {
    if (!l) return false;
    for (ControlRef bar : {l->vScroll, l->hScroll}) {
        if (!bar) continue;
        ControlRef hit = nullptr;
        Rect sb;
        GetControlBounds(bar, &sb);
        if (PtInRect(pt, &sb)) {
            if (FindControl(pt, l->window, &hit) == kControlIndicatorPart && hit == bar) {
                TrackControl(hit, pt, nullptr);  // the dragged thumb's value: the first row or column shown
                // DrawAll left the bar at the current position, so the difference is the distance
                // dragged: 9 with top at 4 scrolls 5 rows down.
                const int16_t to = GetControlValue(bar);
                if (bar == l->vScroll) LScroll(int16_t(to - l->top), 0, l);
                else LScroll(0, int16_t(to - l->left), l);
            } else if (hit == bar) {
                TrackControl(hit, pt, nullptr);
            }
            return false;
        }
    }
    if (!PtInRect(pt, &l->view) || l->cellSize.v <= 0 || l->cellSize.h <= 0) return false;
    // With top 3, a view starting at 10 and cells 16 high, a click at 45 is 35 into the view, 2
    // rows down, so row 5.
    Cell c{int16_t(l->top + (pt.v - l->view.top) / l->cellSize.v),
           int16_t(l->left + (pt.h - l->view.left) / l->cellSize.h)};
    // A click below the last row leaves the selection as it was.
    if (!Valid(l, c)) return false;
    uint32_t now = TickCount();
    bool dbl = EqualPt(c, l->lastClick) && now - l->lastClickTicks <= GetDblTime();
    l->lastClick = c;
    l->lastClickTicks = dbl ? 0 : now;  // a third click starts a new pair
    bool only = l->selFlags & lOnlyOne;
    if (!only && (modifiers & cmdKey)) {
        LSetSelect(!l->selected[At(l, c)], c, l);  // Command toggles one cell
    } else if (!only && (modifiers & shiftKey) && !(l->selFlags & lNoExtend)) {
        // Shift extends from the first selected row, not the last one clicked: with rows 2 to 4
        // selected, a click in row 7 selects 2 to 7, and one in row 1 selects 1 to 2. Rows outside
        // the range are deselected, and those inside are selected across all columns.
        Cell first{0, 0};
        int16_t lo = c.v, hi = c.v;
        if (LGetSelect(true, &first, l)) {
            lo = std::min(lo, first.v);
            hi = std::max(hi, first.v);
        }
        for (int16_t r = 0; r < l->rows; ++r)
            for (int16_t k = 0; k < l->cols; ++k) LSetSelect(r >= lo && r <= hi, Cell{r, k}, l);
    } else {
        for (int16_t r = 0; r < l->rows; ++r)
            for (int16_t k = 0; k < l->cols; ++k) LSetSelect(r == c.v && k == c.h, Cell{r, k}, l);
    }
    WaitMouseUp();
    return dbl;
}

Cell LLastClick(ListHandle l) { return l ? l->lastClick : Cell{-1, -1}; }

void LScroll(int16_t dRows, int16_t dCols, ListHandle l) {
    if (!l) return;
    // The last page stays full, while sideways the last column may become the first one shown. An
    // unchanged position returns without a redraw.
    int16_t top = int16_t(std::clamp<int>(l->top + dRows, 0, std::max(0, l->rows - VisibleRows(l))));
    int16_t left = int16_t(std::clamp<int>(l->left + dCols, 0, std::max(0, l->cols - 1)));
    if (top == l->top && left == l->left) return;
    l->top = top;
    l->left = left;
    DrawAll(l);
}

void LAutoScroll(ListHandle l) {
    Cell c{0, 0};
    if (!LGetSelect(true, &c, l)) return;
    if (c.v < l->top) LScroll(int16_t(c.v - l->top), 0, l);
    else if (c.v >= l->top + VisibleRows(l)) LScroll(int16_t(c.v - l->top - VisibleRows(l) + 1), 0, l);
}

void LSetDrawingMode(Boolean drawIt, ListHandle l) {
    if (!l) return;
    l->drawIt = drawIt;
    // Brings the view and the bars up to date with changes made while drawing was off.
    if (drawIt) DrawAll(l);
}

void LDraw(Cell c, ListHandle l) {
    if (!Valid(l, c) || !l->drawIt || c.v < l->top || c.h < l->left) return;
    Rect r{int16_t(l->view.top + (c.v - l->top) * l->cellSize.v),
           int16_t(l->view.left + (c.h - l->left) * l->cellSize.h), 0, 0};
    r.bottom = int16_t(r.top + l->cellSize.v);
    r.right = int16_t(r.left + l->cellSize.h);
    Rect shown;
    // Cells wholly right of or below the view stop here; those above or to the left were refused
    // earlier.
    if (!SectRect(&r, &l->view, &shown)) return;
    KWPortKeeper keep(l->window);
    RgnHandle clip = NewRgn();
    // ClipRect replaces the port's clip, so the old one is saved here and put back at the end. The
    // narrower clip keeps a cut-off cell from painting over the scroll bars.
    GetClip(clip);
    ClipRect(&shown);
    EraseRect(&r);
    FontInfo fi;
    GetFontInfo(&fi);
    const auto& cell = l->cells[At(l, c)];
    // The pen sits on the text's baseline, so it goes down by the ascent to keep the tops of the
    // letters inside the cell.
    MoveTo(int16_t(r.left + 4), int16_t(r.top + fi.ascent));
    DrawText(cell.data(), 0, int16_t(cell.size()));
    // Inverting comes after the text so that both swap colours. An inactive list hides its
    // selection but keeps the bits.
    if (l->selected[At(l, c)] && l->active) InvertRect(&r);
    SetClip(clip);
    DisposeRgn(clip);
}

void LUpdate(RgnHandle, ListHandle l) {
    if (l) DrawAll(l);
}

void LActivate(Boolean act, ListHandle l) {
    if (!l || l->active == act) return;
    l->active = act;
    if (l->vScroll) HiliteControl(l->vScroll, act ? 0 : kControlInactivePart);
    if (l->hScroll) HiliteControl(l->hScroll, act ? 0 : kControlInactivePart);
    DrawAll(l);
}

void LSize(int16_t w, int16_t h, ListHandle l) {
    if (!l) return;
    // The top left corner stays fixed; w and h measure the view without its bars.
    l->view.right = int16_t(l->view.left + w);
    l->view.bottom = int16_t(l->view.top + h);
    if (l->vScroll) {
        MoveControl(l->vScroll, l->view.right, int16_t(l->view.top - 1));
        SizeControl(l->vScroll, kControlScrollBarWidth, int16_t(h + 2));
    }
    if (l->hScroll) {
        MoveControl(l->hScroll, int16_t(l->view.left - 1), l->view.bottom);
        SizeControl(l->hScroll, int16_t(w + 2), kControlScrollBarWidth);
    }
    DrawAll(l);
}

Rect* GetListDataBounds(ListHandle l, Rect* b) {
    // Rows run vertically and the far edges are exclusive: 10 rows of 2 columns give 0, 0, 10, 2.
    if (b) *b = l ? Rect{0, 0, l->rows, l->cols} : Rect{0, 0, 0, 0};
    return b;
}
Rect* GetListVisibleCells(ListHandle l, Rect* v) {
    // The bottom isn't limited to the row count: 3 rows in a view of 6 still give 6. The right
    // edge is the column count, not the last column in view.
    if (v) *v = l ? Rect{l->top, l->left, int16_t(l->top + VisibleRows(l)), l->cols} : Rect{0, 0, 0, 0};
    return v;
}
Rect* GetListViewBounds(ListHandle l, Rect* v) {
    if (v) *v = l ? l->view : Rect{0, 0, 0, 0};
    return v;
}
ControlRef GetListVerticalScrollBar(ListHandle l) { return l ? l->vScroll : nullptr; }
ControlRef GetListHorizontalScrollBar(ListHandle l) { return l ? l->hScroll : nullptr; }
void SetListSelectionFlags(ListHandle l, int16_t f) {
    // Takes effect at the next click; cells already selected stay so.
    if (l) l->selFlags = f;
}
int16_t KWListRows(ListHandle l) { return l ? l->rows : 0; }
