// The data-list cell editor: a styled text record above the list holding one cell's text
// (at most 32 bytes), committed into the cell by Return (down) or Tab (along the row).
#include "ui/celledit.h"

#include <algorithm>

#include "platform/lists.h"
#include "platform/menus.h"
#include "platform/textedit.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/menuitems.h"
#include "ui/windows.h"

namespace {
// Connects the list's selection with one text record: KWCellClick lets the list pick a cell and
// EditCell loads its text, while KWCellKey edits that text and, on Return or Tab, stores it and
// loads the next cell. No separate record is kept of the cell being edited; KWCellKey finds it
// again as the first selected cell. Typed text therefore reaches the list only through Return or
// Tab, and only while a cell is selected.
constexpr int16_t kPromptStrip = 23;

void EraseStrip(KWWindowRec* rec) {
    Rect strip{0, 0, kPromptStrip, rec->contentWidth};
    EraseRect(&strip);
}

// The cell's text into the editor, all of it selected and shown with the prompt.
void EditCell(KWWindowRec* rec, Cell cell) {
    TEHandle te = rec->textEdit;
    uint8_t text[kCellTextMax];
    int16_t len = kCellTextMax;
    LGetCell(text, &len, cell, rec->listHandle);
    TESetText(text, len, te);
    TESetSelect(0, kTEMaxLength, te);
    TEActivate(te);
    EraseStrip(rec);
    KWDrawCellEditor(rec);
}

bool Selected(ListHandle list, Cell* cell) {
    *cell = Cell{0, 0};
    return LGetSelect(true, cell, list);
}
}  // namespace

Boolean KWCellClick(WindowRef window, KWWindowRec* rec, Point local, const EventRecord* event) {
    if (!rec || !event) return false;
    SetPortWindowPort(window);
    TEHandle te = rec->windowKind == kindChartDataList ? rec->textEdit : nullptr;
    if (te && PtInRect(local, &te->viewRect)) {
        TEClick(local, (event->modifiers & shiftKey) != 0, te);
        return false;
    }
    if (rec->noSavePrompt || !rec->listHandle) return false;  // a read-only view
    LClick(local, event->modifiers, rec->listHandle);
    Cell cell = LLastClick(rec->listHandle);
    Rect data;
    GetListDataBounds(rec->listHandle, &data);
    // Bounds are exclusive at the bottom and right: with 10 rows, row 9 is inside and row 10 is
    // not.
    const bool inside = cell.v >= 0 && cell.h >= 0 && cell.v < data.bottom && cell.h < data.right;
    if (te) {
        if (inside) {
            EditCell(rec, cell);
        } else {
            TESetText(nullptr, 0, te);
            TEActivate(te);
            EraseStrip(rec);
        }
    }
    return inside;
}

void KWCellKey(WindowRef window, KWWindowRec* rec, uint8_t ch) {
    if (!rec || !rec->listHandle || !rec->textEdit) return;
    Cell cell;
    if (!Selected(rec->listHandle, &cell)) return;
    SetPortWindowPort(window);
    TEHandle te = rec->textEdit;
    if (ch == 0x0D || ch == 0x09) {
        // Deselect before moving on, since Selected takes the first selected cell and would find
        // this one again.
        LSetSelect(false, cell, rec->listHandle);
        uint8_t old[kCellTextMax];
        int16_t len = kCellTextMax;
        LGetCell(old, &len, cell, rec->listHandle);
        const int16_t n = int16_t(std::min<int32_t>(te->teLength, kCellTextMax));
        if (n != len || !std::equal(old, old + len, te->text.begin()))
            LSetCell(te->text.data(), n, cell, rec->listHandle);
        Rect data;
        GetListDataBounds(rec->listHandle, &data);
        Cell next = cell;
        // Tab wraps to the next row: with 5 columns, column 4 leads to column 0 one row down.
        if (ch == 0x09) {
            if (++next.h >= data.right) {
                next.h = 0;
                ++next.v;
            }
        } else {
            ++next.v;
        }
        // Past the last row nothing is selected, so later keys stop at the Selected test until a
        // click picks a cell.
        if (next.v < data.bottom && next.h < data.right) {
            LSetSelect(true, next, rec->listHandle);
            LAutoScroll(rec->listHandle);
            EditCell(rec, next);
        } else {
            TEDeactivate(te);
            TESetText(nullptr, 0, te);
            EraseRect(&te->viewRect);
            EraseStrip(rec);
        }
        return;
    }
    if (ch == 0x08 || ch >= 0x20) {
        // Selected text is about to be replaced and does not count: 32 characters with 5 selected
        // leave 27, so the key is taken.
        if (ch != 0x08 && te->teLength - (te->selEnd - te->selStart) >= kCellTextMax) return;  // a cell holds 32
        TEKey(ch, te);
        rec->modified = 1;
        EnableMenuItem(g.menuFile, kFileSaveItem);
    }
}
