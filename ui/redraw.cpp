// Redrawing program windows by kind (a chart replays its last picture while its size holds)
// and activating them, with the small erase, invalidate and text-box helpers.
#include <algorithm>

#include "database/listwindow.h"
#include "platform/cursors.h"
#include "platform/windows.h"
#include "ui/errors.h"
#include "records/elements.h"
#include "records/globals.h"
#include "ui/windows.h"
#include "ui/save.h"
#include "ui/textwindows.h"
#include "ui/windowprocs.h"
#include "platform/lists.h"
#include "platform/textedit.h"
#include "ui/viewer.h"

namespace {
// Erasing fills with the port's background colour, so this has to run before an EraseRect that
// should paint palette entry 0. Without a palette the port's colours stay as they are.
void BackgroundEntry0() {
    if (!g.palette) return;
    KWSetCurrentPalette(g.palette);
    PmBackColor(0);
}
// The element colours are passed as palette entry numbers, so the palette has to be made current
// before they are used.
void ChartColours() {
    if (!g.palette) return;
    KWSetCurrentPalette(g.palette);
    PmBackColor(g.elemColor[elemBackground]);
    PmForeColor(g.elemColor[elemText]);
}

// Compares with the size recorded at the last layout, height first. ForceRedraw relies on this
// test: it zeroes contentWidth so that the next refresh takes the full path.
bool SizeChanged(const KWWindowRec* rec, int16_t h, int16_t w) {
    return rec->contentHeight != h || rec->contentWidth != w;
}

void RefreshChart(WindowRef w, KWWindowRec* rec, const Rect& port, int16_t h, int16_t wd) {
    if (rec->picture && !SizeChanged(rec, h, wd)) {
        // The picture is replayed into the same h by wd area the size test has just matched.
        Rect dst{0, 0, h, wd};
        DrawPicture(rec->picture, &dst);
    } else {
        (void)InvalWindowRect(w, &port);
        GetNuPict(rec);
        HideControl(rec->zoomControl);
        HideControl(rec->hScroll);
        BackgroundEntry0();
        if (rec->drawerWindow) {
            // The list inside the drawer ends 35 pixels above the content height: a port 420 high
            // gives h = 400 and a bottom of 365.
            rec->drawerListRect.bottom = int16_t(h - 35);
            LUpdate(nullptr, rec->listHandle);
        }
        EraseRect(&port);
        gWindowProcs.graph(w);
        // The port is set again in case the graph procedure left another one current; the controls
        // that follow belong to this window.
        SetPortWindowPort(w);
        // A null zoomControl marks a chart whose controls have not been made yet; later passes
        // just move the existing ones.
        if (!rec->zoomControl) GraphControls(w, rec);
        else AdjustGraphControl(w, rec);
        // The erase has wiped the old quote line, so its recorded width is dropped before the line
        // is drawn again.
        rec->quoteLineWidth = 0;
    }
    if (rec->quoteLine) gWindowProcs.updateQuoteLine(nullptr, rec, w);
    DrawControls(w);
}

// Layout and erasing happen after a size change alone, while the header and the rows are rewritten
// on each call.
void RefreshMainList(WindowRef w, KWWindowRec* rec, const Rect& port, int16_t h, int16_t wd) {
    const bool resized = SizeChanged(rec, h, wd);
    if (resized) {
        rec->contentHeight = h;
        rec->contentWidth = wd;
        *MainContentHeight(rec) = h;
        (void)InvalWindowRect(w, &port);
        BackgroundEntry0();
        EraseRect(&port);
        InvalidateScrollbars(w);
        SizeScrollBars(w, rec);
    }
    gWindowProcs.writeMainHeader(rec);
    const Rect* rects = MainColumnRects(rec);
    // The index is clamped to stay inside the column rectangles: a count of 0 uses column 1, and
    // too large a count uses the last rectangle.
    int16_t last = int16_t(std::clamp<int>(g.quoteMonitorOn ? 3 : g.listColumnCount, 1, kRecordRects - 1));
    rec->controlRect.left = 16;
    rec->controlRect.right = rects[last].right;
    gWindowProcs.rewriteMain(rec, w);
    DrawControls(w);
    // The whole list was erased and drawn again: an update would only draw the same once more.
    if (resized) KWValidDrawnContent(w);
}

void RefreshDataList(WindowRef w, KWWindowRec* rec, const Rect& port, int16_t h, int16_t wd) {
    ChartColours();
    if (SizeChanged(rec, h, wd)) {
        rec->contentHeight = h;
        rec->contentWidth = wd;
        (void)InvalWindowRect(w, &port);
        AdjustGraphControl(w, rec);
        if (rec->listHandle) {
            const Rect view = DataListView(h, wd);
            // A chart's data list takes the height of its view, while a plain list takes h less
            // 50, never below zero: h = 300 gives 250, and h = 40 gives 0.
            const int16_t height =
                rec->windowKind == kindChartDataList ? int16_t(view.bottom - view.top) : int16_t(std::max(0, h - 50));
            LSize(int16_t(view.right - view.left), height, rec->listHandle);
        }
    }
    EraseRect(&port);
    LUpdate(nullptr, rec->listHandle);
    if (rec->textEdit && rec->textEdit->teLength > 0) KWDrawCellEditor(rec);
    DrawControls(w);
    Rect clip{0, 0, h, wd};
    // The clip leaves out the 20 pixels at the right and bottom edges, so a long header cannot run
    // over them. It must be widened again before returning.
    ClipRect(&clip);
    Rect visible{0, 0, 0, 0};
    if (rec->listHandle) GetListVisibleCells(rec->listHandle, &visible);
    // With column 3 leftmost, 30 header characters are skipped. The cap of 255 is the longest
    // Pascal string, so scrolling further right just makes the loop below draw nothing.
    const int16_t skip = int16_t(std::clamp(10 * visible.left, 0, 255));  // ten characters a column
    // The line places a label every ten characters, one list column (82 pixels) apart: each
    // label starts where its character position falls on that pitch, whatever the font's width.
    const uint8_t* header = rec->listHeader;
    for (int i = skip + 1; i <= header[0];) {
        if (header[i] == ' ') {
            ++i;
            continue;
        }
        // A label ends at two blanks in a row or at a blank closing the string, so a single blank
        // stays inside it. The length is tested before the following character is read, which
        // keeps the scan within the string.
        int end = i;
        while (end <= header[0] && !(header[end] == ' ' && (end == header[0] || header[end + 1] == ' '))) ++end;
        // With nothing skipped, a label at character 11 starts at 17 + 10 x 82 / 10 = 99, and one
        // at character 21 at 181. Multiplying before dividing keeps positions between columns:
        // character 4 gives 41.
        MoveTo(int16_t(17 + (i - 1 - skip) * 82 / 10), 45);
        DrawText(header + i, 0, int16_t(end - i));
        i = end;
    }
    ClipRect(&port);
}

void RefreshViewer(WindowRef w, KWWindowRec* rec, const Rect& port, int16_t h, int16_t wd) {
    if (SizeChanged(rec, h, wd)) {
        rec->contentHeight = h;
        rec->contentWidth = wd;
        (void)InvalWindowRect(w, &port);
        EraseRect(&port);
        // Fifteen pixels are kept free at the right and bottom, then five on each side: a port of
        // 400 by 500 at the origin gives text from (5, 5) to bottom 380, right 480.
        Rect text{port.top, port.left, int16_t(port.bottom - 15), int16_t(port.right - 15)};
        InsetRect(&text, 5, 5);
        rec->columnRects[kTextRect] = rec->columnRects[kTextZoneRect] = text;
        SizeScrollBars(w, rec);
    }
    DrawControls(w);
    EraseRect(&rec->columnRects[kTextRect]);  // the lines are drawn over the text rectangle, never merged
    AdjustCharsDocument(w, rec);
    if (FrontWindow() == w) ShowControl(rec->vScroll);
    else HideControl(rec->vScroll);
}
}  // namespace

// Draws into the current port, so the caller sets it first. The frame lies three pixels outside
// the text at the top and left, and on the text rectangle's own edge at the right and bottom.
void KWDrawCellEditor(KWWindowRec* rec) {
    TEHandle te = rec->textEdit;
    if (!te) return;
    TEUpdate(&te->viewRect, te);
    MoveTo(23, 13);
    DrawString(
        reinterpret_cast<const uint8_t*>("\x07"
                                         "Change?"));
    Rect frame = te->destRect;
    frame.top = int16_t(frame.top - 3);
    frame.left = int16_t(frame.left - 3);
    FrameRect(&frame);
}

void RefreshWindow(WindowRef window) {
    KWWindowRec* rec = GetKWWindowPtr(window);
    if (!rec) return;
    KWPortKeeper keep(window);
    Rect port;
    GetPortBounds(GetWindowPort(window), &port);
    // Twenty pixels come off each dimension before the comparison with the recorded size: a port
    // 620 wide and 420 high gives wd = 600 and h = 400.
    int16_t h = int16_t(port.bottom - port.top - 20), wd = int16_t(port.right - port.left - 20);
    switch (rec->windowKind) {
        case kindChart: RefreshChart(window, rec, port, h, wd); break;
        case kindText:
        case kindStatistics:
            if (SizeChanged(rec, h, wd)) {
                rec->contentHeight = h;
                rec->contentWidth = wd;
                SizeScrollBars(window, rec);
            } else {
                DrawControls(window);
            }
            AdjustTextDocument(window);
            break;
        case kindMainList: RefreshMainList(window, rec, port, h, wd); break;
        case kindChartDataList:
        case kindListView: RefreshDataList(window, rec, port, h, wd); break;
        case kindReportViewer: RefreshViewer(window, rec, port, h, wd); break;
        case kindTicker:
            if (window == g.tickerBugWindow) {
                gWindowProcs.setBugSymbols();
            } else {
                MoveTo(0, int16_t(port.bottom / 2));
                LineTo(port.right, int16_t(port.bottom / 2));
            }
            break;
        default: break;
    }
}

// Zeroing the recorded width makes the size look changed, so RefreshWindow lays the window out
// anew instead of replaying a picture. This has to come before the refresh.
void ForceRedraw(WindowRef window) {
    KWWindowRec* rec = GetKWWindowPtr(window);
    if (!rec) return;
    KWPortKeeper keep;
    rec->contentWidth = 0;
    KWInvalRect(window);
    RefreshWindow(window);
}

// The window's port stays current afterwards, so a caller that needs its former port has to keep
// it. The fill is whatever background colour that port has.
void KWEraseRect(WindowRef window) {
    SetPortWindowPort(window);
    Rect port;
    GetPortBounds(GetWindowPort(window), &port);
    EraseRect(&port);
}

void KWInvalRect(WindowRef window) {
    SetPortWindowPort(window);
    Rect port;
    GetPortBounds(GetWindowPort(window), &port);
    (void)InvalWindowRect(window, &port);
}

// An empty string still clears its box, whereas a null string or an empty rectangle leaves the
// screen untouched.
void KWTextBox(WindowRef window, ConstStr255Param text, Rect r, int16_t justification) {
    if (EmptyRect(&r) || !text) return;
    KWPortKeeper keep(window);
    EraseRect(&r);
    TETextBox(text + 1, text[0], &r, justification);
}

void DoActivate(WindowRef window, Boolean active) {
    KWWindowRec* rec = GetKWWindowPtr(window);
    if (!window || !rec) return;
    SetPortWindowPort(window);
    // The menus follow the window in front: a window going behind another leaves them to the
    // window coming to the front, whose activation may have come first.
    const bool setMenus = active || window == FrontWindow();
    // The ticker windows are recognised by identity before the switch on kind, so they never reach
    // the cases below.
    if (window == g.tickerWindow || window == g.tickerBugWindow) {
        // The ticker shows the list's menus while it is in front; going behind a chart, it
        // leaves the chart's (its Tile, Stack and Save Layout among them).
        if (setMenus) gWindowProcs.adjustMenusMain();
        InitCursor();
        return;
    }
    switch (rec->windowKind) {
        case kindText:
        case kindStatistics:
            // Text windows set their menus on activation alone and do not use setMenus; their
            // scroll bars are visible just while the window is active.
            KWActivateText(rec, active);
            if (active) {
                ShowControl(rec->vScroll);
                ShowControl(rec->hScroll);
                gWindowProcs.adjustMenusText();
            } else {
                HideControl(rec->vScroll);
                HideControl(rec->hScroll);
            }
            break;
        case kindChart:
            if (setMenus) gWindowProcs.adjustMenusGraph(rec->hasVolume, rec->chartStyle);
            gWindowProcs.adjustCursors();
            break;
        case kindChartDataList:
        case kindListView:
            if (setMenus) gWindowProcs.adjustMenusList();
            InitCursor();
            break;
        case kindModeless:
            if (setMenus) gWindowProcs.adjustMenusModeless();
            break;
        case kindMainList:
            if (setMenus) gWindowProcs.adjustMenusMain();
            gWindowProcs.adjustCursors();
            break;
        default: break;
    }
}
