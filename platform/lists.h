// List Manager: a list record of rows and columns of cells with selection, scrolling, search
// and drawing into its window's port, with scroll bars beside and below its view.
#pragma once

#include <cstdint>

#include "platform/toolboxrefs.h"
#include "platform/controls.h"
#include "platform/windows.h"

using ListRef = ListHandle;
using Cell = Point;  // h the column, v the row, from 0

// Selection flags.
enum : int16_t {
    lOnlyOne = -128,
    lExtendDrag = 64,
    lNoDisjoint = 32,
    lNoExtend = 16,
    lNoRect = 8,
    lUseSense = 4,
    lNoNilHilite = 2,
};
// Search: 0 when the cell matches (the data is the text sought).
using ListSearchProcPtr = int16_t (*)(const void* cellData, const void* searchData, int16_t cellLen, int16_t searchLen);

// dataBounds gives the columns (right) and rows (bottom) to start with; a cell size of 0, 0
// is the default (view width by the font's line height).
ListHandle LNew(const Rect* view, const Rect* dataBounds, Point cellSize, int16_t procID, WindowRef window,
                Boolean drawIt, Boolean hasGrow, Boolean scrollHoriz, Boolean scrollVert);
void LDispose(ListHandle list);
int16_t LAddRow(int16_t count, int16_t rowNum, ListHandle list);  // the first new row; 32767 = at the end
void LDelRow(int16_t count, int16_t rowNum, ListHandle list);     // count 0 removes every row
int16_t LAddColumn(int16_t count, int16_t colNum, ListHandle list);
void LSetCell(const void* data, int16_t len, Cell cell, ListHandle list);
// Copies at most *len bytes; *len becomes the number copied.
void LGetCell(void* data, int16_t* len, Cell cell, ListHandle list);
void LSetSelect(Boolean setIt, Cell cell, ListHandle list);
// With next, the first selected cell at or after *cell (row by row); else whether *cell is.
Boolean LGetSelect(Boolean next, Cell* cell, ListHandle list);
// Click at a local point: selects by the flags and modifiers, scrolls from the scroll bar;
// true for a double click on the same cell.
Boolean LClick(Point pt, uint16_t modifiers, ListHandle list);
Cell LLastClick(ListHandle list);
void LScroll(int16_t dRows, int16_t dCols, ListHandle list);
void LAutoScroll(ListHandle list);  // brings the first selected cell into view
void LSetDrawingMode(Boolean drawIt, ListHandle list);
void LDraw(Cell cell, ListHandle list);
void LUpdate(RgnHandle rgn, ListHandle list);
void LActivate(Boolean act, ListHandle list);
void LSize(int16_t width, int16_t height, ListHandle list);
Rect* GetListDataBounds(ListHandle list, Rect* bounds);
Rect* GetListVisibleCells(ListHandle list, Rect* visible);
Rect* GetListViewBounds(ListHandle list, Rect* view);
ControlRef GetListVerticalScrollBar(ListHandle list);
ControlRef GetListHorizontalScrollBar(ListHandle list);
void SetListSelectionFlags(ListHandle list, int16_t flags);
int16_t KWListRows(ListHandle list);
