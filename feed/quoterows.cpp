// Row redraws of the quote monitor: only the changed row, clipped to its band, in the main
// window's port; the caller's port, clip and colours come back afterwards.
#include "feed/quoterows.h"

#include <algorithm>

#include "platform/quickdraw.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/windowrec.h"

namespace {
void Fore(int16_t entry) {
    if (!g.palette) return;
    KWSetCurrentPalette(g.palette);
    PmForeColor(entry);
}
void Back(int16_t entry) {
    if (!g.palette) return;
    KWSetCurrentPalette(g.palette);
    PmBackColor(entry);
}

struct RowDrawing {
    GrafPtr savedPort;
    RGBColor savedFore;
    WindowRef window;
    Rect port;
    int16_t bottom, top;
    RgnHandle savedClip;
};

bool Begin(KWWindowRec* main, int16_t row, int16_t rightLess, RowDrawing* d) {
    if (!main || !main->listBlock || !g.mainWindow) return false;
    ListBlock* block = main->listBlock;
    if (row < 1 || row > block->entryCount || row >= kListEntryCount) return false;
    d->window = g.mainWindow;
    GetPort(&d->savedPort);
    SetPortWindowPort(d->window);
    GetForeColor(&d->savedFore);
    GetPortBounds(GetWindowPort(d->window), &d->port);
    d->bottom = QuoteRowBottom(row, block->topRow);
    d->top = int16_t(d->bottom - g.listMetrics[3]);
    d->savedClip = NewRgn();
    GetClip(d->savedClip);
    Rect band{d->top, 16, d->bottom, int16_t(d->port.right - rightLess)};
    ClipRect(&band);
    const SecurityRec& e = block->entries[row];
    Fore(e.netChange >= 0 ? g.listColors[2] : g.listColors[3]);
    if (row % 2 == 0) Back(g.listColors[1]);
    return true;
}

Rect CellRect(const KWWindowRec* main, int16_t column, int16_t bottom) {
    const Rect& c = main->columnRects[std::clamp<int>(column, 0, kRecordRects - 1)];
    return Rect{int16_t(bottom - g.listMetrics[4]), c.left, bottom, c.right};
}

void Cell(const KWWindowRec* main, int16_t column, int16_t bottom, ConstStr255Param text, bool boldCell,
          int16_t just = teFlushRight) {
    if (boldCell) TextFace(bold);
    DoIt(CellRect(main, column, bottom), text, just);
    if (boldCell) TextFace(normal);
}

// Restores the clip, moves the marker to row and gives the caller's state back.
void End(KWWindowRec* main, int16_t row, RowDrawing* d) {
    SetClip(d->savedClip);
    DisposeRgn(d->savedClip);
    Back(0);
    Fore(1);
    ListBlock* block = main->listBlock;
    const int16_t* m = g.listMetrics;
    auto marker = [&](int16_t r) {
        int16_t top = int16_t(m[3] * (r - block->topRow) + m[0] - 8);
        return Rect{top, 1, int16_t(top + 12), 13};
    };
    if (block->lastQuotedRow > 0 && block->lastQuotedRow != row) {
        Rect old = marker(block->lastQuotedRow);
        if (old.top >= m[2]) EraseRect(&old);
    }
    Rect now = marker(row);
    if (g.icons[3]) PlotIcon(&now, g.icons[3]);
    else PaintOval(&now);
    RGBForeColor(&d->savedFore);
    Back(g.listColors[0]);
    SetPort(d->savedPort);
}
}  // namespace

int16_t QuoteRowBottom(int16_t row, int16_t topRow) {
    return int16_t(g.listMetrics[3] * (row - topRow) + g.listMetrics[0] + 3);
}

void DoIt(Rect r, ConstStr255Param text, int16_t just) {
    if (EmptyRect(&r)) return;
    EraseRect(&r);
    if (!text || text[0] == 0) return;
    FontInfo font;
    GetFontInfo(&font);
    int16_t width = TextWidth(text + 1, 0, text[0]);
    int16_t x = just == teFlushRight ? int16_t(r.right - width) : r.left;
    MoveTo(x, int16_t(r.bottom - std::max<int16_t>(font.descent, 0) - 1));
    DrawText(text + 1, 0, text[0]);
}

void UpdateQuoteMonitor(KWWindowRec* main, int16_t row, int16_t icon) {
    RowDrawing d;
    if (!Begin(main, row, 15, &d)) return;
    const SecurityRec& e = main->listBlock->entries[row];
    const int16_t last = int16_t(std::clamp<int>(g.listColumnCount, 1, kRecordRects - 1));
    Rect erase{d.top, 16, d.bottom, main->columnRects[last].right};
    EraseRect(&erase);
    for (int16_t k = 1; k < last && k <= 14; ++k) {
        bool b = (k == 6 && e.last == e.high) || (k == 7 && e.last == e.low) || (k == 11 && e.last == e.bid) ||
                 (k == 12 && e.last == e.ask);
        if (k == 2) {
            Rect r = CellRect(main, k, d.bottom);
            r.left = int16_t(r.left + 2);
            DoIt(r, e.cells[1], teFlushLeft);
        } else {
            Cell(main, k, d.bottom, e.cells[k - 1], b, k == 1 ? teFlushLeft : teFlushRight);
        }
    }
    if (icon >= 0 && icon < 4 && g.icons[icon]) {
        Rect strip = CellRect(main, 3, d.bottom);
        strip.right = strip.left;
        strip.left = int16_t(strip.left - 6);
        PlotIcon(&strip, g.icons[icon]);
    }
    const uint8_t* alert = e.cells[kAlertTextCell];
    Rect alertRect = CellRect(main, last, d.bottom);
    if (alert[0] == 0) {
        EraseRect(&alertRect);
    } else {
        int16_t rank = main->listBlock->rankColumn;
        bool b = (rank == 304 && e.high >= e.upperAlert) || (rank == 305 && e.low <= e.lowerAlert);
        Cell(main, last, d.bottom, alert, b);
    }
    if (row == main->listBlock->currentRow) {
        Rect inv{int16_t(d.bottom - g.listMetrics[4]), 16, d.bottom, main->controlRect.right};
        InvertRect(&inv);
    }
    End(main, row, &d);
}

void UpdateBidAskMonitor(KWWindowRec* main, int16_t row) {
    RowDrawing d;
    if (!Begin(main, row, 16, &d)) return;
    const SecurityRec& e = main->listBlock->entries[row];
    Cell(main, 11, d.bottom, e.cells[10], e.last == e.bid);
    Cell(main, 12, d.bottom, e.cells[11], e.last == e.ask);
    Cell(main, 13, d.bottom, e.cells[12], false);
    Cell(main, 14, d.bottom, e.cells[13], false);
    End(main, row, &d);
}
