// Drawing the main list: the label band, the visible rows with their colours, bold marks and
// selection, the last-quote marker, one row after a one-line scroll, and the colour reset.
#include <algorithm>
#include <string>
#include <vector>

#include "records/securityrec.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "trading/alerts.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "shell/mainlist/mainlist.h"
#include "ui/windows.h"
#include "analysis/calculator.h"
#include "analysis/statistics.h"
#include "database/listrows.h"
#include "charts/datalist.h"
#include "charts/drawnlines.h"
#include "charts/graph.h"
#include "charts/marquee.h"
#include "charts/opener.h"
#include "charts/quoteline.h"
#include "charts/settings.h"
#include "records/windowrec.h"
#include "ui/save.h"
#include "ui/textwindows.h"

namespace {
constexpr int16_t kBandBack = 77, kLabelText = 34, kRuleA = 44, kRuleB = 56, kMargin = 0, kMarkerFore = 1;

void Back(int16_t entry) {
    if (!g.palette) return;
    KWSetCurrentPalette(g.palette);
    PmBackColor(entry);
}
void Fore(int16_t entry) {
    if (!g.palette) return;
    KWSetCurrentPalette(g.palette);
    PmForeColor(entry);
}

// A cell that fits on one line is drawn as the text box would place it, at a fraction of
// its cost (the box measures every prefix to find line breaks); others go to the box.
void Box(ConstStr255Param text, Rect r, int16_t just) {
    if (EmptyRect(&r) || text[0] == 0) return;
    FontInfo font;
    GetFontInfo(&font);
    const int16_t width = TextWidth(text + 1, 0, text[0]);
    const bool oneLine = std::find(text + 1, text + 1 + text[0], '\r') == text + 1 + text[0];
    if (!oneLine || width > r.right - r.left || font.ascent + font.descent > r.bottom - r.top) {
        TETextBox(text + 1, text[0], &r, just);
        return;
    }
    EraseRect(&r);
    int16_t x = r.left;
    if (just == teFlushRight) x = int16_t(r.right - width);
    else if (just == teCenter) x = int16_t(r.left + (r.right - r.left - width) / 2);
    MoveTo(x, int16_t(r.top + font.ascent));
    DrawText(text + 1, 0, text[0]);
}

// The right edge of the current port, where the rows' band ends 16 pixels in.
int16_t PortRight() {
    Rect port;
    GetPortBounds(KWCurrentPort(), &port);
    return port.right;
}

int16_t ColumnCount() { return int16_t(std::clamp<int>(g.listColumnCount, 1, kRecordRects - 1)); }

// One row's cells at baseline y; the full redraw widens each box one pixel and cuts the
// long column 12, the one-row redraw does neither. portRight: the right edge of the port.
void DrawRow(KWWindowRec* main, int16_t row, int16_t y, bool full, int16_t portRight, bool markCurrent = true) {
    ListBlock* block = main->listBlock;
    const SecurityRec& e = block->entries[row];
    const Rect* rects = main->columnRects;
    const bool live = g.quoteMonitorOn;
    const int16_t n = ColumnCount();
    Fore(RowRises(e) ? g.listColors[kListRisingText] : g.listColors[kListFallingText]);
    Back(row % 2 == 0 ? g.listColors[kListEvenRowBack] : g.listColors[kListOddRowBack]);
    const int16_t top = int16_t(y - g.listMetrics[kListBaseline]);
    for (int16_t k = 1; k <= n; ++k) {
        Rect box{top, rects[k].left, y, int16_t(rects[k].right + (full ? 1 : 0))};
        if (k == 1 && live && full) box.right = int16_t(rects[k].right + 2);
        const uint8_t* text = e.cells[k - 1];
        TextFace(GetCellFace(e, k - 1, live, block->rankColumn));
        int16_t just = teFlushRight;
        if (k == 1) {
            just = teFlushLeft;
        } else if (!live && k == 12) {
            just = teFlushLeft;
            if (full) {
                Str255 cut;
                std::copy(text, text + text[0] + 1, cut);
                // Measured in the list's font: a fixed six pixels a character cut names of a
                // narrower face well short of their box.
                while (cut[0] > 0 && TextWidth(cut + 1, 0, cut[0]) > box.right - box.left - 2) --cut[0];
                Box(cut, box, just);
                continue;
            }
        } else if (live && k == 2) {
            just = teFlushLeft;
            box.left = int16_t(box.left + 2);
        } else if (k == n && text[0] == 0) {
            EraseRect(&box);
            continue;
        }
        Box(text, box, just);
    }
    TextFace(normal);
    if (markCurrent && row == block->currentRow) {
        Rect band = KWSelectionBand(main, y, portRight);
        InvertRect(&band);
    }
    Back(g.listColors[kListOddRowBack]);
}
}  // namespace

namespace {
// How a column places its texts, as WriteMainHeader and DrawRow draw them: the room a cell
// and a label take inside the column beside their text.
struct ColumnPlacing {
    int16_t cellExtra, labelExtra;
    bool mayBeBold;
};
ColumnPlacing PlacingOf(int16_t k, int16_t n, bool live) {
    if (k == 1) return {0, 0, false};
    const bool bold = CellMayBeBold(k - 1, live);
    if (live) return {int16_t(k == 2 ? 2 : -1), 3, bold};
    if (k == n - 1) return {0, 12, false};  // the name: left, its label 12 pixels in
    if (k == n) return {-1, 0, false};
    return {-1, 3, bold};  // right-justified in the box one pixel wider
}
int16_t WidthOf(ConstStr255Param text) { return text[0] ? TextWidth(text + 1, 0, text[0]) : int16_t(0); }

// The widest texts a live column must hold whatever its cells say now: a day's volume of eight
// digits, and in the last column every alert's text.
std::vector<std::string> LiveFloors(int16_t k, int16_t n) {
    std::vector<std::string> floors;
    if (k == kLiveVolume + 1) floors.emplace_back("00000000");
    if (k == n)
        for (int16_t i = 1;; ++i) {
            Str255 text;
            GetIndString(text, kAlertTextsID, i);
            if (text[0] == 0) break;
            floors.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
        }
    return floors;
}
}  // namespace

void KWFitMainColumns(KWWindowRec* main) {
    if (!main || !main->listBlock) return;
    Rect* rects = main->columnRects;
    if (EmptyRect(&rects[1])) return;
    const ListBlock* block = main->listBlock;
    const int16_t n = ColumnCount();
    const bool live = g.quoteMonitorOn;
    // A digit's width between a column's text and its neighbour's, so figures never run together.
    const int16_t gap = TextWidth("0", 0, 1);
    int16_t shift = 0;
    for (int16_t k = 1; k <= n; ++k) {
        rects[k].left = int16_t(rects[k].left + shift);
        rects[k].right = int16_t(rects[k].right + shift);
        const ColumnPlacing p = PlacingOf(k, n, live);
        const std::vector<std::string> floors = live ? LiveFloors(k, n) : std::vector<std::string>{};
        int16_t need = int16_t(WidthOf(block->entries[0].cells[k]) + p.labelExtra);
        // The widest of the column's cells, in the plain face and, where a cell may be bold, in
        // bold too: one face after the other, so that each measuring finds its font at once.
        int16_t widest = 0;
        for (int16_t face : {int16_t(normal), int16_t(bold)}) {
            if (face == bold && !p.mayBeBold) break;
            TextFace(face);
            for (int i = 1; i <= block->entryCount && i < kListEntryCount; ++i) {
                const uint8_t* text = block->entries[i].cells[k - 1];
                if (text[0] != 0) widest = std::max(widest, WidthOf(text));
            }
            for (const std::string& text : floors)
                widest = std::max(widest, TextWidth(text.data(), 0, int16_t(text.size())));
        }
        TextFace(normal);
        need = std::max<int16_t>(need, int16_t(widest + p.cellExtra));
        need = int16_t(need + gap);
        const int16_t width = int16_t(rects[k].right - rects[k].left);
        if (need > width) {
            rects[k].right = int16_t(rects[k].left + need);
            shift = int16_t(shift + need - width);
        }
    }
}

int16_t KWMainRowsFitting(int16_t bottom) {
    const int16_t* m = g.listMetrics;
    const int16_t pitch = std::max<int16_t>(m[3], 1), limit = int16_t(bottom - m[3] - 3);
    int16_t n = 0;
    for (int32_t y = m[0] + 3; y < limit && n < kListEntryCount; y += pitch) ++n;
    return n;
}

int16_t KWDrawMainRows(KWWindowRec* main, int16_t row, int16_t bottom, bool markCurrent) {
    ListBlock* block = main->listBlock;
    const int16_t pitch = std::max<int16_t>(g.listMetrics[kListRowHeight], 1);
    int16_t y = int16_t(g.listMetrics[kListHeaderHeight] + 3);
    row = std::max<int16_t>(row, 1);
    for (int16_t n = KWMainRowsFitting(bottom); n > 0 && row <= block->entryCount && row < kListEntryCount;
         --n, ++row, y = int16_t(y + pitch))
        DrawRow(main, row, y, true, PortRight(), markCurrent);
    return row;
}

void WriteMainHeader(KWWindowRec* main) {
    if (!main || !main->listBlock) return;
    // Live cells change as the trades come: each column is kept wide enough for its figures.
    if (g.quoteMonitorOn) KWFitMainColumns(main);
    ListBlock* block = main->listBlock;
    Rect* rects = main->columnRects;
    const int16_t n = ColumnCount();
    const int16_t* m = g.listMetrics;
    for (int k = 1; k <= n; ++k) rects[k].bottom = m[3];
    MoveTo(16, m[4]);
    Rect clip{0, 0, main->contentHeight, main->contentWidth};
    ClipRect(&clip);
    rects[0] = Rect{m[2], 0, main->contentHeight, main->contentWidth};
    Back(kBandBack);
    Rect band{0, 0, m[1], main->contentWidth};
    EraseRect(&band);
    Fore(kLabelText);
    const SecurityRec& labels = block->entries[0];
    const bool noLayout = EmptyRect(&rects[1]);
    if (noLayout) {
        int first = std::max<int>(block->leftChar, 1) + 1;
        const uint8_t* line = labels.rowLine;
        if (first <= line[0]) DrawText(line + 1, int16_t(first - 1), int16_t(line[0] - first + 1));
    } else {
        // Label k is entry 0's cell k. The first stands left in its whole rectangle; the
        // offline set's name label stands left 12 pixels in and its rank label right in its
        // whole rectangle; every other label right, 3 pixels in.
        const bool live = g.quoteMonitorOn;
        for (int k = 1; k <= n; ++k) {
            Rect r = rects[k];
            int16_t just = teFlushRight;
            if (k == 1) {
                just = teFlushLeft;
            } else if (!live && k == n - 1) {
                r.left = int16_t(r.left + 12);
                just = teFlushLeft;
            } else if (live || k < n) {
                r.right = int16_t(r.right - 3);
            }
            Box(labels.cells[k], r, just);
        }
    }
    Back(kMargin);
    Fore(kRuleA);
    MoveTo(1, int16_t(m[3] + 3));
    LineTo(main->contentWidth, int16_t(m[3] + 3));
    Fore(kRuleB);
    MoveTo(1, m[1]);
    LineTo(main->contentWidth, m[1]);
    if (!noLayout) {
        Fore(kRuleA);
        for (int k = 2; k <= n; ++k) {
            MoveTo(rects[k].left, 0);
            LineTo(rects[k].left, m[1]);
        }
        MoveTo(int16_t(rects[n].right + 1), 0);
        LineTo(int16_t(rects[n].right + 1), m[1]);
    }
    Back(g.listColors[kListOddRowBack]);
}

void RewriteMain(KWWindowRec* main, WindowRef window) {
    if (!main || !main->listBlock || !window) return;
    KWPortKeeper keep(window);
    RGBColor fore;
    GetForeColor(&fore);
    const int16_t* m = g.listMetrics;
    Back(kMargin);
    Rect margin{m[2], 0, main->contentHeight, 15};
    EraseRect(&margin);
    Rect port;
    GetPortBounds(GetWindowPort(window), &port);
    Rect clip = port;
    clip.left = 16;
    clip.right = int16_t(clip.right - 16);
    ClipRect(&clip);
    ListBlock* block = main->listBlock;
    KWDrawMainRows(main, block->topRow, port.bottom, true);
    ClipRect(&port);
    // The marker stands beside a visible row only: never over the label band or past the list.
    const int16_t quoted = block->lastQuotedRow;
    if (quoted > 0 && quoted <= block->entryCount && quoted >= block->topRow) {
        Rect marker;
        marker.left = 1;
        marker.right = 13;
        marker.bottom = int16_t(m[3] * (quoted - block->topRow) + m[0] + 4);
        marker.top = int16_t(marker.bottom - 12);
        if (marker.top >= m[2] && marker.bottom <= main->contentHeight) {
            Back(kMargin);
            Fore(kMarkerFore);
            if (g.icons[3]) PlotIcon(&marker, g.icons[3]);
            else PaintOval(&marker);
        }
    }
    RGBForeColor(&fore);
    Back(g.listColors[kListOddRowBack]);
}

void DrawOneMonitorLine(KWWindowRec* main, int16_t row) {
    if (!main || !main->listBlock) return;
    // Guarded here although callers pass visible rows: an index past the list reads no entry.
    if (row < 1 || row > main->listBlock->entryCount || row >= kListEntryCount) return;
    const int16_t* m = g.listMetrics;
    const int16_t y = int16_t(m[3] * (row - main->listBlock->topRow) + m[0] + 3);
    if (!g.savedClipRgn) g.savedClipRgn = NewRgn();
    GetClip(g.savedClipRgn);
    // As far right as the full redraw draws the rows, so that a row scrolled in shows what
    // that redraw would, its band too.
    const int16_t portRight = PortRight();
    Rect clip{int16_t(y - m[3]), 16, y, int16_t(portRight - 16)};
    ClipRect(&clip);
    DrawRow(main, row, y, false, portRight);
    SetClip(g.savedClipRgn);
}

// No caller yet: kept for the callers the program's design gives it.
void StreamingOut(WindowRef window, Rect area, ConstStr255Param text) {
    KWPortKeeper keep(window);
    Point pen;
    GetPen(&pen);
    int16_t baseline = int16_t(pen.v + 12);
    if (area.bottom < baseline) {
        RgnHandle uncovered = NewRgn();
        ScrollRect(&area, 0, -12, uncovered);
        DisposeRgn(uncovered);
        baseline = pen.v;
    }
    MoveTo(1, baseline);
    DrawString(text);
}

namespace {
void MarkChartStale(WindowRef w) {
    KWWindowRec* rec = GetKWWindowPtr(w);
    if (!rec || rec->windowKind != kindChart) return;
    KWInvalRect(w);
    for (int i = 0; i < kPaneSlots; ++i) {
        if (rec->underStudies[i]) KWMarkStudyStale(rec->underStudies[i]);
        if (rec->overStudies[i]) KWMarkStudyStale(rec->overStudies[i]);
    }
    rec->contentHeight = 0;
}
}  // namespace

void ResetColors() {
    for (WindowRef w = g.firstWindow; w;) {
        KWWindowRec* rec = GetKWWindowPtr(w);
        if (!rec || rec->signature != kProgramSignature) break;
        MarkChartStale(w);
        w = rec->nextWindow;
    }
    ForEachWindowDo(nullptr, RefreshWindow, nullptr);
}
