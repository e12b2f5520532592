// The controls of program windows: a chart's zoom strip, drawer button and style pop-up,
// the scroll bars and their ranges, and the dispatch of a click on any of them.
#include <algorithm>

#include "database/listwindow.h"
#include "records/elements.h"
#include "records/securityrec.h"
#include "foundation/resfile.h"
#include "platform/sound.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/periodicity.h"
#include "ui/windows.h"
#include "ui/save.h"
#include "ui/errors.h"
#include "ui/textwindows.h"
#include "ui/windowprocs.h"
#include "records/resourceids.h"
#include "platform/lists.h"
#include "platform/textedit.h"
#include "ui/viewer.h"

namespace {
// Picture ids. NewPictureButton stores one as the control's reference, and DrawControl reads it
// back from there.
constexpr int16_t kZoomChartPict = 151, kZoomListPict = 152, kFolderPict = 130;
constexpr int16_t kTickPopUp = 599, kStylePopUp = 600, kOtherZoom = 901, kScrollBarCntl = 1000;
constexpr int16_t kPointAndFigure = 3;
constexpr int16_t kDataListTop = 45, kDataListLeft = 17;  // below and right of the label line's start
constexpr int16_t kFirstOtherStyle = 9;                   // styles from here on have no zoom strip or style pop-up
constexpr int16_t kRegressionStyle = 15;
// CheckDefaultZoom adds the periodicity to this to get the id of the stored default spacing.
constexpr int16_t kDefaultTemplate = 5586;
constexpr OSErr errNoControl = 1008;
// Program-defined kinds of the two picture buttons (definition resources 128 and 129).
constexpr int16_t kFolderProcID = 128 * 16, kZoomProcID = 129 * 16;
// Never null, because KWSetControlBeep puts SysBeep back when given null; callers use it without a
// test.
void (*gBeep)(int16_t) = SysBeep;

// The chart's own colours, the counterpart of PlainColours. Code that paints controls switches to
// plain and comes back here, so that later drawing in the chart isn't left in the wrong colours.
// Without a palette neither does anything.
void ChartColours() {
    if (!g.palette) return;
    KWSetCurrentPalette(g.palette);
    PmBackColor(g.elemColor[elemBackground]);
    PmForeColor(g.elemColor[elemText]);
}
void PlainColours() {
    if (!g.palette) return;
    KWSetCurrentPalette(g.palette);
    PmBackColor(0);
    PmForeColor(1);
}

// Such a chart gets the tick pop-up instead of the style pop-up, and AdjustGraphControl leaves
// that pop-up's value alone.
bool IsTickChart(const KWWindowRec* rec) { return rec->periodicity == periodTick && rec->minutesPerBar == 1; }

// The thumb's value before and after tracking.
void TrackThumb(ControlHandle c, Point pt, int16_t* oldValue, int16_t* newValue) {
    *oldValue = GetControlValue(c);
    // No action routine is passed: the caller scrolls once, by the difference between the two
    // values, after the mouse is released.
    TrackControl(c, pt, nullptr);
    *newValue = GetControlValue(c);
}

// The picture buttons' procedures registered as program-defined kinds.
template <int32_t (*Proc)(int16_t, ControlHandle, int32_t)>
KWControlDef PictureButtonDef() {
    // The procedure is a template argument, so the lambdas need no capture and each button kind
    // gets its own pair.
    return KWControlDef{
        [](ControlRef c) { Proc(drawCntl, c, 0); },
        [](ControlRef c, Point p) {
            // v goes into the high half and h into the low half: v = 10, h = 20 gives 0x000A0014.
            // The casts to uint16_t keep a negative h from spilling into v.
            return ControlPartCode(Proc(testCntl, c, int32_t((uint32_t(uint16_t(p.v)) << 16) | uint16_t(p.h))));
        }};
}

ControlHandle NewPictureButton(WindowRef window, const Rect* bounds, int16_t procID, int16_t pict) {
    // Value and range stay 0; the last argument, the reference, carries the picture id.
    return NewControl(window, bounds, nullptr, true, 0, 0, 0, procID, pict);
}

// A control from 'CNTL' in the flat look of the program windows.
ControlHandle GetWindowControl(int16_t id, WindowRef window) {
    ControlHandle c = GetNewControl(id, window);
    KWSetControlFlat(c, true);
    return c;
}

// Drawn afresh even when it was already showing.
void RedrawShown(ControlHandle c) {
    // Hidden without drawing, because ShowControl does nothing for a control that is already
    // visible.
    SetControlVisibility(c, false, false);
    ShowControl(c);
}

Rect BoundsOf(ControlHandle c) {
    Rect r;
    GetControlBounds(c, &r);
    return r;
}

// A new style from the pop-up or the "Chart" button: the chart is laid out anew in it.
void ChangeChartStyle(WindowRef w, KWWindowRec* rec, int16_t style) {
    // A content height of 0 asks for a new layout; ChartControlClick sees it at its end and
    // refreshes the window.
    rec->contentHeight = 0;
    rec->chartStyle = style;
    // Point and figure starts without the old scale table. The pointer is nulled as soon as it is
    // freed, and the limits and spacing that went with it are reset.
    if (rec->chartStyle == kPointAndFigure && rec->scaleTable) {
        ClearAPointer(rec->scaleTable);
        rec->scaleTable = nullptr;
        rec->scaleTop = rec->scaleBottom = 0;
        rec->barSpacing = 0;
    }
    rec->userTop = rec->userBottom = 0;
    // Point and figure takes its settings from getPref, the other styles their spacing from the
    // default stored for the periodicity.
    if (rec->chartStyle == kPointAndFigure) gWindowProcs.getPref(rec);
    else CheckDefaultZoom(rec);
    gWindowProcs.titleChart(rec, w);
    // The first items of the Windows menu are fixed; a window is renamed there only if its item
    // comes after them.
    if (GetMenuItemForWindow(w) > g.windowsMenuFixedItems) KWRenameWindowItem(w);
    gWindowProcs.adjustMenusGraph(rec->hasVolume, rec->chartStyle);
}

void ChartControlClick(WindowRef w, KWWindowRec* rec, ControlHandle c, int16_t part, Point pt) {
    if (c == rec->folderControl) {
        // The drawer is created and filled at the first click and then kept; each click opens or
        // closes it. If it can't be created, the click has no effect.
        if (!rec->drawerWindow) {
            rec->drawerWindow = gWindowProcs.createDrawer(w);
            if (rec->drawerWindow) gWindowProcs.fillDrawer(w);
        }
        if (rec->drawerWindow) {
            if (IsWindowVisible(rec->drawerWindow)) (void)CloseDrawer(rec->drawerWindow, false);
            else (void)OpenDrawer(rec->drawerWindow, kWindowEdgeDefault, false);
            LUpdate(nullptr, rec->listHandle);
        }
    } else if (c == rec->hScroll) {
        TrackControl(c, pt, nullptr);
        int16_t v = GetControlValue(c);
        // For tick data the pop-up's value is the tick mode itself. Otherwise it is the style plus
        // 1, since menu items count from 1 and styles from 0: item 4 is style 3, point and figure.
        if (rec->periodicity == periodTick) {
            if (v != rec->tickMode) {
                rec->tickMode = v;
                rec->contentHeight = 0;
                rec->userTop = rec->userBottom = 0;
            }
        } else if (v != rec->chartStyle + 1) {
            ChangeChartStyle(w, rec, int16_t(v - 1));
        }
    } else if (c == rec->zoomControl && rec->chartStyle == kRegressionStyle) {
        // The regression view's lone "Chart" button takes the window back to the security's
        // bar chart, with the zoom strip and style pop-up of one. (A compare or breadth view
        // keeps other series in its bars and has no such way back.)
        if (TrackControl(c, pt, nullptr) != 0) {
            DisposeControl(c);
            // The field is cleared along with the control, so that nothing later uses the disposed
            // handle.
            rec->zoomControl = nullptr;
            rec->barSpacing = 0;
            ChangeChartStyle(w, rec, 0);
        }
    } else if (c == rec->zoomControl) {
        // The part numbers are those Test_Control returns for the areas of the strip, from left to
        // right 20, 21, 129, 22 and 23.
        switch (part) {
            case 21:
                // Closer zoom is refused with a beep when six bars or fewer are in view, as with
                // bars 10 to 15.
                if (rec->lastBar - rec->firstBar <= 5) {
                    gBeep(30);
                } else {
                    ++rec->barSpacing;
                    // Both are zeroed because the range of bars in view depends on the spacing and
                    // has to be worked out again.
                    rec->firstBar = 0;
                    rec->contentHeight = 0;
                }
                break;
            case 20:
                --rec->barSpacing;
                rec->firstBar = 0;
                rec->contentHeight = 0;
                break;
            // Returns at once and so skips the refresh at the end of the method.
            case 22: gWindowProcs.handleListEdit(w); return;
            case 23: gWindowProcs.calculator(); break;
            case 129:
                if (rec->chartStyle != kPointAndFigure) {
                    gWindowProcs.ants(w);
                    rec->contentHeight = 0;
                }
                break;
            default: break;
        }
    }
    // One refresh for all branches: those that changed the layout have set the height to 0.
    if (rec->contentHeight == 0) RefreshWindow(w);
}

void MainListClick(WindowRef w, KWWindowRec* rec, ControlHandle c, int16_t part, Point pt) {
    ListBlock* list = rec->listBlock;
    Rect port;
    GetPortBounds(GetWindowPort(w), &port);
    // Clipped to the whole port so that the bars can be drawn while they are tracked.
    ClipRect(&port);
    // Arrows and page areas scroll through the action routine while the mouse is down. Only a
    // dragged thumb on a window with a list goes on below.
    if (part != kControlIndicatorPart || !list) {
        TrackControl(c, pt, gWindowProcs.mainScrollAction);
        ClipRect(&port);
        return;
    }
    int16_t oldValue, newValue;
    TrackThumb(c, pt, &oldValue, &newValue);
    Rect* rects = MainColumnRects(rec);
    if (c == rec->hScroll) {
        list->leftChar = newValue;
        // The horizontal value counts characters of 6 pixels: from 2 to 5 the columns move 18
        // pixels left. Rectangle 0, the content, stays put, and the second bound keeps the index
        // inside the array.
        for (int i = 1; i <= g.listColumnCount && i < kRecordRects; ++i)
            OffsetRect(&rects[i], int16_t((newValue - oldValue) * -6), 0);
        gWindowProcs.writeMainHeader(rec);
        gWindowProcs.rewriteMain(rec, w);
    } else {
        // The row moves by the distance the thumb moved. The upper limit is at least 1, so an
        // empty list still gives std::clamp a valid range and row 1.
        list->topRow = int16_t(std::clamp(list->topRow + (newValue - oldValue), 1, std::max<int>(1, list->entryCount)));
        rects[0].bottom = *MainContentHeight(rec);
        (void)InvalWindowRect(w, &rects[0]);
        // EraseRect fills with the current background colour, so the plain one is set first.
        PlainColours();
        EraseRect(&rects[0]);
    }
}
}  // namespace

void KWSetControlBeep(void (*beep)(int16_t)) { gBeep = beep ? beep : SysBeep; }

// Turns wheel notches into the same action calls that a held arrow or page area makes, so both
// ways of scrolling share one path. The window is the one under the pointer, not necessarily the
// one in front.
void HandleWheel(const EventRecord* e) {
    WindowRef w = nullptr;
    if (!e || FindWindow(e->where, &w) != inContent || !w) return;
    KWWindowRec* rec = GetKWWindowPtr(w);
    if (!rec || !rec->vScroll || !IsControlVisible(rec->vScroll)) return;  // charts: the shell shifts them
    ControlActionProcPtr action = nullptr;
    switch (rec->windowKind) {
        case kindMainList: action = gWindowProcs.mainScrollAction; break;
        case kindText:
        case kindStatistics: action = TextScrollAction; break;
        case kindReportViewer: action = CharsScrollAction; break;
        case kindChartDataList:
        case kindListView: break;  // their bars have no action routine: the value moves, the window redraws
        default: return;
    }
    // The notches are the low word of the message, read as signed: 0xFFFF is -1, one notch down.
    const int16_t notches = int16_t(uint16_t(e->message & 0xFFFF));
    const bool up = notches > 0, page = (e->modifiers & shiftKey) != 0;
    const ControlPartCode part =
        page ? (up ? kControlPageUpPart : kControlPageDownPart) : (up ? kControlUpButtonPart : kControlDownButtonPart);
    // Two notches make 6 line steps, or 2 pages with Shift. The limit of 100 notches bounds the
    // number of action calls in the loop below.
    const int steps = std::min(std::abs(int(notches)), 100) * (page ? 1 : 3);  // three lines a notch
    KWPortKeeper keep(w);
    if (action) {
        for (int i = 0; i < steps; ++i) action(rec->vScroll, part);
    } else {
        // For windows without an action routine two notches move the value by 6, or by 20 with
        // Shift, held within the bar's range.
        const int value = GetControlValue(rec->vScroll), delta = page ? 10 * steps : steps;
        SetControlValue(rec->vScroll,
                        int16_t(std::clamp(up ? value - delta : value + delta, int(GetControlMinimum(rec->vScroll)),
                                           int(GetControlMaximum(rec->vScroll)))));
        // At either end of the range the value doesn't change, and the window isn't redrawn.
        if (GetControlValue(rec->vScroll) != value) RefreshWindow(w);
    }
}

// Makes a window's controls anew from its kind and style, then has AdjustGraphControl place them.
// The old ones are disposed of first, so it can be called again after a change of style. hScroll
// holds a chart's pop-up here, not a scroll bar.
int16_t GraphControls(WindowRef window, KWWindowRec* rec) {
    SetPortWindowPort(window);
    // Pointers to the record's fields, so that each can be nulled once its control is gone.
    for (ControlHandle* c : {&rec->folderControl, &rec->zoomControl, &rec->hScroll}) {
        DisposeControl(*c);
        *c = nullptr;
    }
    // Both kinds must be registered before NewPictureButton makes controls with these ids.
    KWRegisterControlDef(kZoomProcID, PictureButtonDef<ZoomControl>());
    KWRegisterControlDef(kFolderProcID, PictureButtonDef<FolderControl>());
    bool chart = rec->windowKind == kindChart;
    if ((chart && rec->chartStyle < kFirstOtherStyle) || rec->windowKind == kindChartDataList) {
        // A chart's strip is 82 pixels wide and holds several buttons. The data list has a single
        // 16 pixel button, for which HandleControls ignores the part.
        Rect zoom{0, 0, 16, int16_t(chart ? 82 : 16)};
        rec->zoomControl = NewPictureButton(window, &zoom, kZoomProcID, chart ? kZoomChartPict : kZoomListPict);
        Rect folder{0, 85, 20, 105};
        rec->folderControl = NewPictureButton(window, &folder, kFolderProcID, kFolderPict);
        if (chart) rec->hScroll = GetWindowControl(IsTickChart(rec) ? kTickPopUp : kStylePopUp, window);
    } else {
        rec->zoomControl = GetWindowControl(kOtherZoom, window);
    }
    AdjustGraphControl(window, rec);
    return 0;
}

// Places the controls along the bottom edge from the port's present size, and works out
// controlRect, the free stretch between them. It draws in plain colours and ends in the chart's.
void AdjustGraphControl(WindowRef window, KWWindowRec* rec) {
    KWPortKeeper keep(window);
    Rect port;
    GetPortBounds(GetWindowPort(window), &port);
    int16_t B = port.bottom, R = port.right;
    PlainColours();
    if (ControlHandle z = rec->zoomControl) {
        // The left edge must stay at 1: Test_Control compares window coordinates with fixed
        // limits. With a port bottom of 400 the strip's top is at 384.
        MoveControl(z, 1, int16_t(B - 16));
        Rect zb = BoundsOf(z);
        EraseRect(&zb);
        RedrawShown(z);
        // The right edge set here is provisional; the pop-up branch below replaces it with R -
        // 120, the other with R - 25.
        rec->controlRect =
            Rect{int16_t(zb.top + 1), int16_t(zb.right + 2), int16_t(zb.bottom - 1), int16_t(rec->plotRight - 65)};
    }
    if (ControlHandle p = rec->hScroll) {
        if (rec->windowKind == kindListView) {
            MoveControl(p, int16_t(R - 130), 5);
        } else {
            MoveControl(p, int16_t(R - 93), int16_t(B - 20));
            // A tick chart's pop-up shows the tick mode, which the style would overwrite.
            if (!IsTickChart(rec)) SetControlValue(p, int16_t(rec->chartStyle + 1));
        }
        Rect pb = BoundsOf(p);
        EraseRect(&pb);
        rec->controlRect.top = int16_t(rec->controlRect.top - 4);
        rec->controlRect.bottom = int16_t(rec->controlRect.bottom - 1);
        rec->controlRect.right = int16_t(R - 120);
        ShowControl(p);
    } else {
        rec->controlRect.right = int16_t(R - 25);
    }
    if (ControlHandle f = rec->folderControl) {
        // Its left edge is where controlRect ends when there is a pop-up, 27 pixels left of a
        // chart's pop-up.
        MoveControl(f, int16_t(R - 120), int16_t(B - 20));
        RedrawShown(f);
    }
    ChartColours();
}

Rect DataListView(int16_t h, int16_t w) {
    // The horizontal bar (16 px) ends where the 20 px strip of controls begins, at h.
    const int16_t bottom = int16_t(h - kControlScrollBarWidth), right = w;
    // A height of 300 and a width of 400 give 45, 17, 284, 400. In a window too small for that the
    // rectangle becomes empty instead of turning inside out.
    return Rect{kDataListTop, kDataListLeft, std::max(bottom, kDataListTop), std::max(right, kDataListLeft)};
}

// Serves both picture buttons: a draw message paints the control, a test message unpacks the point
// that PictureButtonDef packed and returns the part hit. Any other message returns 0.
int32_t FolderControl(int16_t message, ControlHandle control, int32_t param) {
    if (message == drawCntl) DrawControl(control);
    else if (message == testCntl) return Test_Control(control, Point{int16_t(param >> 16), int16_t(param & 0xFFFF)});
    return 0;
}
int32_t ZoomControl(int16_t message, ControlHandle control, int32_t param) {
    return FolderControl(message, control, param);
}

// Draws the picture whose id is the control's reference, scaled to the control's bounds. The
// picture is fetched and freed at each drawing, and if there is none the rest still runs.
void DrawControl(ControlHandle control) {
    if (!control || !IsControlVisible(control)) return;
    KWPortKeeper keep(GetControlOwner(control));
    Rect b = BoundsOf(control);
    if (PicHandle pic = GetPicture(int16_t(GetControlReference(control)))) {
        DrawPicture(pic, &b);
        KillPicture(pic);
    }
    // Comes after the picture, because the dimming works on pixels already drawn.
    if (KWControlHilite(control) == kControlInactivePart) DimItem(b);
}

int16_t Test_Control(ControlHandle control, Point pt) {
    // A hidden or inactive button returns 0, which means nothing was hit.
    if (!control || !IsControlVisible(control) || KWControlHilite(control) == kControlInactivePart) return 0;
    const Rect b = BoundsOf(control);
    if (pt.v < b.top || pt.v >= b.bottom || pt.h < b.left || pt.h >= b.right) return 0;
    // The limits are window coordinates, not offsets into the control. 10 gives part 20, 18 gives
    // 21, 30 gives 129, 50 gives 22 and 70 gives 23; the columns 13, 26, 47 and 63 between the
    // buttons give 0.
    int16_t x = pt.h;
    if (x <= 12) return 20;
    if (x == 13) return 0;
    if (x <= 25) return 21;
    if (x == 26) return 0;
    if (x <= 46) return 129;
    if (x == 47) return 0;
    if (x <= 62) return 22;
    if (x == 63) return 0;
    return 23;
}

void DimItem(Rect r) {
    PenState saved;
    GetPenState(&saved);
    PenPat(KWGrayPattern());
    // With the gray pattern this mode clears about every other pixel to the background, leaving
    // the picture faint. The pen is restored afterwards for the caller.
    PenMode(patBic);
    PaintRect(&r);
    SetPenState(&saved);
}

// A which of 1 makes the vertical bar, any other value the horizontal one. The result is
// errNoControl when the window has no record or the control can't be made.
OSErr MakeScrollBar(WindowRef window, int16_t which) {
    KWWindowRec* rec = GetKWWindowPtr(window);
    if (!rec) return errNoControl;
    // The standard scroll bar with its arrows, as the lists' own bars are, not the flat look.
    ControlHandle c = GetNewControl(kScrollBarCntl, window);
    if (!c) return errNoControl;
    // Kept hidden until it has its place, so that it doesn't appear at the position stored in the
    // resource.
    SetControlVisibility(c, false, false);
    (which == 1 ? rec->vScroll : rec->hScroll) = c;
    // The field must be filled in before this call, which tells the vertical bar from the
    // horizontal by comparing the control with rec->vScroll.
    AdjustScrollBar(window, c);
    ShowControl(c);
    return noErr;
}

void AdjustScrollBar(WindowRef window, ControlHandle control) {
    KWWindowRec* rec = GetKWWindowPtr(window);
    if (!rec || !control) return;
    // The record's bounds are brought up to date here too, and the sizes below are taken from
    // them.
    GetPortBounds(GetWindowPort(window), &rec->bounds);
    const Rect& p = rec->bounds;
    int32_t maximum;
    if (control == rec->vScroll) {
        // The bar overlaps the window's edge by a pixel at the top and right. With a bottom of 400
        // it is 387 high and ends at 386, which leaves the corner free.
        MoveControl(control, int16_t(p.right - 15), -1);
        SizeControl(control, 16, int16_t(p.bottom - 13));
        if (rec->windowKind == kindMainList && rec->listBlock) {
            // A row height that isn't set counts as 1, so the division below can't be by zero.
            int16_t rowHeight = g.listMetrics[kListRowHeight] > 0 ? g.listMetrics[kListRowHeight] : 1;
            int16_t height = *MainContentHeight(rec);
            // The last entry less the rows that fit: 101 entries, 260 pixels for rows and a row
            // height of 13 give 100 - 20 = 80.
            maximum = (rec->listBlock->entryCount - 1) -
                      (height - g.listMetrics[kListLabelRule] - g.listMetrics[kListHeaderHeight]) / rowHeight;
            // Set before the value, because a control holds its value within its range.
            SetControlMaximum(control, int16_t(std::clamp<int32_t>(maximum, 0, INT16_MAX)));
            SetControlValue(control, rec->listBlock->topRow);
        } else if (rec->windowKind == kindReportViewer) {
            maximum = ViewerLastFirstLine(rec);
        } else {
            // The part of the content that doesn't fit, plus 15 for the strip the other bar
            // covers: 1000 in a window 400 high gives 615.
            maximum = rec->contentHeight - (p.bottom - p.top) + 15;
        }
    } else {
        MoveControl(control, -1, int16_t(p.bottom - 15));
        SizeControl(control, int16_t(p.right - 13), 16);
        if (rec->windowKind == kindMainList) {
            const Rect* rects = MainColumnRects(rec);
            maximum = 0;
            // Only columns that start beyond the content width count. With a width of 400, a
            // column from 520 to 580 needs 180 / 6 + 3 = 33 characters; the largest need wins.
            for (int i = 4; i <= g.listColumnCount && i < kRecordRects; ++i)
                if (rects[i].left > rec->contentWidth)
                    maximum = std::max<int32_t>(maximum, (rects[i].right - rec->contentWidth) / 6 + 3);
        } else {
            maximum = rec->contentWidth - (p.right - p.left) + 15;
        }
    }
    // Content that fits gives a negative number, which becomes 0, a bar without a range; the upper
    // limit is what 16 bits hold.
    SetControlMaximum(control, int16_t(std::clamp<int32_t>(maximum, 0, INT16_MAX)));
}

int16_t SizeScrollBars(WindowRef window, KWWindowRec* rec) {
    for (ControlHandle c : {rec->hScroll, rec->vScroll}) {
        if (!c) continue;
        // Hidden before the move so that no image of the bar is left at its old place.
        HideControl(c);
        AdjustScrollBar(window, c);
        ShowControl(c);
    }
    return 0;
}

void InvalidateScrollbars(WindowRef window) {
    KWPortKeeper keep(window);
    Rect port;
    GetPortBounds(GetWindowPort(window), &port);
    Rect right{port.top, int16_t(port.right - 15), port.bottom, port.right};
    Rect bottom{int16_t(port.bottom - 15), port.left, port.bottom, port.right};
    PlainColours();
    // Each strip is erased now and also marked for the next update, in plain colours so that no
    // chart background shows behind the bars.
    for (const Rect* r : {&right, &bottom}) {
        (void)InvalWindowRect(window, r);
        EraseRect(r);
    }
    ChartColours();
}

// Two bytes, high byte first: 0x00, 0x06 is a spacing of 6. When the resource can't be read or the
// value isn't positive, the present spacing stays.
void CheckDefaultZoom(KWWindowRec* rec) {
    uint8_t raw[2] = {0, 0};
    if (LoadArray(g.prefsResFile, kGNRLType, 2, int16_t(kDefaultTemplate + rec->periodicity), raw) != noErr) return;
    int16_t spacing = int16_t((raw[0] << 8) | raw[1]);
    if (spacing > 0) rec->barSpacing = spacing;
}

// Finds the control under a click and handles it by the window's kind. False means that no control
// was hit, or that the window has no record, and nothing was done.
Boolean HandleControls(WindowRef window, const EventRecord* event) {
    g.lastClickPoint = event->where;
    KWPortKeeper keep(window);
    Point pt = event->where;
    // Uses the current port, which the keeper above has set to this window; the global point was
    // saved before.
    GlobalToLocal(&pt);
    ControlHandle c = nullptr;
    int16_t part = FindControl(pt, window, &c);
    KWWindowRec* rec = GetKWWindowPtr(window);
    if (!c || !rec) return false;
    if (window == g.pmDialog) {
        gBeep(5);
    } else {
        switch (rec->windowKind) {
            case kindChart: ChartControlClick(window, rec, c, part, pt); break;
            case kindChartDataList:
            case kindListView:
                if (rec->windowKind == kindChartDataList && c == rec->zoomControl) {
                    gWindowProcs.handleListEdit(window);
                } else if (rec->windowKind == kindListView && c == rec->hScroll) {
                    TrackControl(c, pt, nullptr);
                    // The pop-up's item number goes to TradeHistory, which is given the same
                    // window and file.
                    ErrorHandler(TradeHistory(rec->fileSpec, GetControlValue(c), window));
                } else {
                    TrackControl(c, pt, nullptr);
                    if (c == rec->hScroll) RefreshWindow(window);
                }
                break;
            case kindMainList: MainListClick(window, rec, c, part, pt); break;
            case kindText:
            case kindStatistics:
                // A click on any other control does nothing here, yet the method still returns
                // true.
                if (c != rec->vScroll) break;
                if (part == kControlIndicatorPart) {
                    int16_t oldValue, newValue;
                    TrackThumb(c, pt, &oldValue, &newValue);
                    if (newValue != oldValue && rec->textEdit) {
                        // The value is the first line shown: the text moves by the lines passed over.
                        const int32_t lo = std::min(oldValue, newValue), hi = std::max(oldValue, newValue);
                        const int32_t height = std::min<int32_t>(TEGetHeight(hi, lo + 1, rec->textEdit), INT16_MAX);
                        TEPinScroll(0, int16_t(newValue > oldValue ? -height : height), rec->textEdit);
                    }
                } else {
                    TrackControl(c, pt, TextScrollAction);
                }
                break;
            case kindReportViewer:
                if (c != rec->vScroll) break;
                if (part == kControlIndicatorPart) {
                    int16_t oldValue, newValue;
                    TrackThumb(c, pt, &oldValue, &newValue);
                    // A file shorter than the window has no range: the first line stays 1.
                    int32_t last = ViewerLastFirstLine(rec);
                    ViewerFirstLine(rec) = std::clamp<int32_t>(ViewerFirstLine(rec) + (newValue - oldValue), 1, last);
                    // AdjustCharsDocument draws over what is there, so the old lines must be
                    // erased first.
                    EraseRect(&rec->columnRects[kTextRect]);
                    AdjustCharsDocument(window, rec);
                } else {
                    TrackControl(c, pt, CharsScrollAction);
                }
                break;
            default: break;
        }
    }
    return true;
}
