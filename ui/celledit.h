// The cell editor of a chart's data-list view: a click puts a cell's text into it, Return
// and Tab store it back and move down or along, typing goes into it.
#pragma once

#include "platform/events.h"
#include "platform/types.h"
#include "records/windowrec.h"

constexpr int kCellTextMax = 32;

// A content click in a data-list view (kinds 11 and 12); true when the list took it and the
// clicked cell lies inside its data (kind 12 then edits the trade of that row).
Boolean KWCellClick(WindowRef window, KWWindowRec* rec, Point local, const EventRecord* event);
// A key for the cell being edited (no-op without a selected cell).
void KWCellKey(WindowRef window, KWWindowRec* rec, uint8_t ch);
