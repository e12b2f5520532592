// The quote box drawn over a chart after each repaint and each new quote, measured once per
// rendering, and the quote bug's texts in the ticker's side window.
#include "charts/quoteline.h"

#include <algorithm>

#include "charts/chartdefs.h"
#include "database/datafile.h"
#include "database/listfile.h"
#include "database/listwindow.h"
#include "platform/dialogs.h"
#include "platform/quickdraw.h"
#include "platform/windows.h"
#include "records/elements.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "ui/windowprocs.h"
#include "ui/windows.h"

// Indexed by quote line number, so the blanks at both ends stand for numbers QuoteLinesOf does not
// return. 0xB1 is the plus-minus sign in Mac Roman.
const uint8_t kQLable[16] = {' ', ' ', 'C', 0xB1, '%', 'H', 'L', 'O', 'V', 'S', 'B', 'A', 'B', 'A', ' ', ' '};

int16_t QuoteLinesOf(int16_t kind, int16_t lines[12]) {
    int16_t n = 0;
    for (int16_t i = 2; i <= 13; ++i) {
        if (kind == kKindFuture && !(i <= 7 || i == 10 || i == 11)) continue;
        if (kind == kKindIndex && i > 7) continue;
        lines[n++] = i;
    }
    return n;
}

namespace {
// One line of text in a row of the box, centred or flush right; the box was erased whole, and
// a text wider than its row keeps its left end in the row.
void DrawInRow(ConstStr255Param text, const Rect& row, int16_t ascent, bool centred) {
    int16_t w = StringWidth(text);
    int16_t room = int16_t(row.right - row.left);
    int16_t x = w >= room ? row.left : centred ? int16_t(row.left + (room - w) / 2) : int16_t(row.right - w);
    MoveTo(x, int16_t(row.top + ascent));
    DrawString(text);
}

// The result points into the main list's own block and is not the caller's to free; a row of 0 or
// below means the file is not listed.
SecurityRec* ListedEntry(const KWWindowRec* c) {
    KWWindowRec* main = MainListRecord();
    if (!main || !main->listBlock) return nullptr;
    int16_t row = SearchListIn(c->fileSpec, main);
    return row > 0 ? &main->listBlock->entries[row] : nullptr;
}
}  // namespace

void UpdateQuoteLine(SecurityRec* entry, KWWindowRec* c, WindowRef window) {
    if (!c) return;
    if (!entry) entry = ListedEntry(c);
    if (!entry) return;
    int16_t lines[12];
    int16_t count = QuoteLinesOf(entry->kind, lines);
    int16_t rowHeight = g.listMetrics[kListRowHeight] > 0 ? g.listMetrics[kListRowHeight] : 12;
    KWPortKeeper keep;
    if (window) SetPortWindowPort(window);
    // Measured once and kept until something zeroes it, as ToggleQuoteLine does. A longest text of
    // 8 gives (8 + 2) * 6 + 2 = 62 pixels. A longer text arriving later does not widen the box; if
    // it exceeds its row, DrawInRow starts it at the left edge.
    if (c->quoteLineWidth <= 0) {
        int longest = 0;
        for (int i = 1; i <= 13; ++i) longest = std::max<int>(longest, entry->cells[i][0]);
        c->quoteLineWidth = int16_t((longest + 2) * 6 + 2);
    }
    int16_t width = c->quoteLineWidth, top = c->plotTop;
    Rect clear{int16_t(top - 2), 0, int16_t(top + (count + 1) * rowHeight + 5), int16_t(width + 5)};
    // Erasing stops above the lower panes, which this box must not paint over.
    clear.bottom = std::min<int16_t>(clear.bottom, int16_t(c->paneTop[0] - 1));
    TextFont(g.monacoFont);
    TextSize(9);
    KWPmBackColor(g.elemColor[elemBackground]);
    KWPmForeColor(g.elemColor[elemText]);
    EraseRect(&clear);
    FontInfo fi;
    GetFontInfo(&fi);
    Rect row{top, 3, int16_t(top + rowHeight), width};
    DrawInRow(entry->cells[kLiveTime], row, fi.ascent, true);
    int16_t bottom = row.bottom;
    row.left = 8;
    for (int n = 0; n < count; ++n) {
        OffsetRect(&row, 0, rowHeight);
        // bottom keeps the last row drawn, so the frame below closes around the rows that fitted.
        if (!(row.bottom < c->paneTop[0])) break;  // the rest would reach the lower panes
        int16_t i = lines[n];
        DrawInRow(entry->cells[i], row, fi.ascent, false);
        MoveTo(4, int16_t(row.bottom - 3));
        DrawChar(char(kQLable[i]));
        bottom = row.bottom;
    }
    // Framed last because the height is known only after the rows; the second pair of lines, one
    // pixel further out, thickens the right and bottom edges.
    PenNormal();
    MoveTo(1, top);
    LineTo(int16_t(width + 2), top);
    LineTo(int16_t(width + 2), int16_t(bottom + 1));
    LineTo(1, int16_t(bottom + 1));
    MoveTo(int16_t(width + 3), int16_t(top + 1));
    LineTo(int16_t(width + 3), int16_t(bottom + 2));
    LineTo(1, int16_t(bottom + 2));
}

// Walks the charts chained to this entry and passes the entry along, which spares UpdateQuoteLine
// the search of the main list.
void CheckQuoteLine(SecurityRec* entry) {
    if (!entry) return;
    KWPortKeeper keep;
    for (ChartWindowNode* n = entry->chartWindowChain; n; n = n->next) {
        KWWindowRec* c = GetKWWindowPtr(n->window);
        if (!c || !c->quoteLine) continue;
        SetPortWindowPort(n->window);
        UpdateQuoteLine(entry, c, n->window);
    }
}

namespace {
// The rectangle of a quote bug item, with the bug's port current; false without a bug.
bool BugItem(int16_t item, Rect* box) {
    // Needs both windows: the rectangle comes from the dialog, the drawing goes to the ticker's
    // bug window. It changes the port, so callers hold a KWPortKeeper around it.
    if (!g.quoteBugDialog || !g.tickerBugWindow) return false;
    DialogItemType type;
    void* handle;
    GetDialogItem(g.quoteBugDialog, item, &type, &handle, box);
    SetPortWindowPort(g.tickerBugWindow);
    return true;
}
}  // namespace

void SetBugSymbols() {
    KWPortKeeper keep;
    for (int16_t item = 1; item <= 3; ++item) {
        Rect box;
        if (!BugItem(item, &box)) break;
        Str255 text;
        GetDialogItemText(g.quoteBugDialog, item, text);
        TETextBox(text + 1, text[0], &box, teFlushLeft);
    }
}

void SetBugString(float change, int16_t item, ConstStr255Param text) {
    KWPortKeeper keep;
    Rect box;
    if (BugItem(item, &box)) {
        // A change of zero counts with the rises.
        KWPmForeColor(change < 0 ? 35 : 1);
        TETextBox(text + 1, text[0], &box, teFlushRight);
        KWPmForeColor(g.listColors[kListRisingText]);
    }
}

void ToggleQuoteLine(WindowRef window) {
    KWWindowRec* c = GetKWWindowPtr(window);
    if (!c || c->windowKind != kindChart) return;
    c->quoteLine = c->quoteLine ? 0 : 1;
    c->quoteLineWidth = 0;
    // The kept picture is dropped so the next repaint cannot reuse it; clearing the pointer
    // prevents it being killed twice.
    if (c->picture) KillPicture(c->picture);
    c->picture = nullptr;
    c->contentHeight = 0;
    Rect r;
    GetPortBounds(GetWindowPort(window), &r);
    (void)InvalWindowRect(window, &r);
}
