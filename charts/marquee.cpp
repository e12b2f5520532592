// Marquee zoom: a frame of moving stripes over the price plot with a handle at each side,
// run in its own event loop; and the derived chart window it (and the rubber band) opens.
#include "charts/marquee.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "charts/combine.h"
#include "charts/drawnlines.h"
#include "charts/geometry.h"
#include "charts/opener.h"
#include "database/dataload.h"
#include "platform/cursors.h"
#include "platform/events.h"
#include "platform/geometry.h"
#include "platform/quickdraw.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/periodicity.h"
#include "records/studyrec.h"
#include "records/windowrec.h"
#include "ui/windows.h"

namespace {
constexpr int16_t kHandleCursorID = 3001;
constexpr size_t kScaleTableBytes = sizeof(ScaleSegmentTable);
constexpr uint8_t kStripes[8] = {0x1F, 0x3E, 0x7C, 0xF8, 0xF1, 0xE3, 0xC7, 0x8F};
constexpr uint8_t kDelta = 0xC6;  // ∆ in Mac Roman

void Rotate(Pattern* p) {
    uint8_t last = p->pat[7];
    std::memmove(p->pat + 1, p->pat, 7);
    p->pat[0] = last;
}

void Zones(MarqueeRects* r) {
    r->leftZone = r->plot;
    r->leftZone.right = int16_t(r->marquee.left + 5);
    r->rightZone = r->plot;
    r->rightZone.left = int16_t(r->marquee.right - 5);
}

void FrameInset(Rect r) {
    InsetRect(&r, 1, 1);
    FrameRect(&r);
}

StudyRec* CopyStudy(const StudyRec* s) {
    if (!s) return nullptr;
    auto* copy = new (std::nothrow) StudyRec(*s);
    if (!copy) return nullptr;
    for (float*& p : copy->series) p = nullptr;
    copy->computedFrom = 0;
    return copy;
}

CompareList* CopyCompare(const CompareList* from) {
    if (!from) return nullptr;
    auto* to = new (std::nothrow) CompareList{};
    if (!to) return nullptr;
    to->count = from->count;
    for (int i = 0; i < kCompareMax; ++i) {
        to->specs[i] = from->specs[i];
        to->barCount[i] = from->barCount[i];
        to->firstDate[i] = from->firstDate[i];
        to->lastDate[i] = from->lastDate[i];
        if (from->series[i]) to->series[i].reset(new (std::nothrow) CompareSeries(*from->series[i]));
    }
    return to;
}

// The spacing at which bars first..last and the right margin fill the chart's plot: never
// narrower than the source's (a copy of the whole visible range keeps its layout) and at most
// the widest spacing the layout keeps.
int16_t FillingSpacing(const KWWindowRec* c, int first, int last) {
    constexpr int kWidestSpacing = 50;
    const int bars = last - first + 1 + ChartRightMargin(c);
    const int room = c->plotRight - c->plotLeft;
    return int16_t(std::clamp(room / std::max(bars, 1), std::max<int>(c->barSpacing, 1), kWidestSpacing));
}

// The first bar shown at that spacing: `first`, or earlier bars the copy holds where whole
// pixels leave room for them, so that the plot is filled up to its margin as the layout fills
// a chart whose newest bar is `last`.
int FillingFirst(const KWWindowRec* c, int first, int last, int spacing) {
    const int fits = (c->plotRight - c->plotLeft - ChartRightMargin(c) * spacing) / std::max(spacing, 1);
    return std::max(std::min(first, last - fits), int(ChartFirstUsableBar(c)));
}

// The bar a drawn line starts on, searched as its placement does but only up to `last`; 0 when
// it starts on no bar up to there.
int StartBar(const KWWindowRec* c, const ManualLine& l, int last) {
    for (int i = 1; i <= last && i <= kMaxChartBars; ++i) {
        if (c->bars->date[i] != l.startDate) continue;
        if (c->periodicity > periodSplit && int16_t(c->bars->openInterest[i] & 0xFFFF) != l.startMinute) continue;
        return i;
    }
    return 0;
}

// The marks the user drew over bars first..last of the source, copied into the derived chart:
// drawn lines that cross that stretch and start on a bar it keeps, drop lines on its bars. The
// copies are the derived chart's own; it never stores them.
void CopyMarksInRange(const KWWindowRec* c, KWWindowRec* n, int first, int last) {
    for (const ManualLineNode* node = c->manualLines; node; node = node->next) {
        const ManualLine l = GetManualLine(node);
        const int start = StartBar(c, l, last);
        if (!start) continue;
        const int end = start + l.lengthBars;
        if (std::max(start, end) >= first && std::min(start, end) <= last) AppendManualLine(n, l);
    }
    const int half = std::max<int>(c->barSpacing, 1) / 2;
    const int left = ChartBarX(c, int16_t(first)) - half, right = ChartBarX(c, int16_t(last)) + half;
    for (const DropLineNode* node = c->dropLines; node; node = node->next) {
        const DropLine d = GetDropLine(node);
        int16_t x, y;
        if (PlaceDropLine(c, d, &x, &y) && x >= left && x <= right) AppendDropLine(n, d);
    }
}

// Ends the loop on an event it leaves to the main event handler.
bool Hand(const EventRecord& ev) {
    KWPostEventFirst(ev);
    return false;
}
}  // namespace

MarqueeRects MarqueeStart(const KWWindowRec* c) {
    MarqueeRects r{};
    r.plot = Rect{c->plotTop, 1, c->paneTop[0], c->plotRight};
    r.marquee = r.plot;
    InsetRect(&r.marquee, 25, 5);
    Zones(&r);
    r.content = Rect{0, 0, c->contentHeight, c->contentWidth};
    return r;
}

void ActiveAnts(MarqueeRects* r, KWWindowRec* c, Point click, int16_t mode) {
    Rect m = r->marquee;
    const Rect saved = r->leftZone;
    const int16_t lo = 1, hi = int16_t(std::max(c->plotRight - 1, 2));
    PenNormal();
    PenMode(patXor);
    while (StillDown()) {
        Point p;
        GetMouse(&p);
        Rect next = m;
        if (mode == 0) {
            next.left = int16_t(std::clamp<int>(p.h, lo, std::max(next.right - 1, int(lo))));
        } else if (mode == 1) {
            next.right = int16_t(std::clamp<int>(p.h, std::min(next.left + 1, int(hi)), hi));
        } else {
            const int d = click.h - p.h, width = saved.right - saved.left;
            int left = saved.left - d;
            left = std::clamp(left, int(lo), std::max(hi - width, int(lo)));
            next.left = int16_t(left);
            next.right = int16_t(std::min(left + width, int(hi)));
        }
        if (std::memcmp(&next, &m, sizeof m) == 0) continue;
        FrameInset(m);
        m = next;
        FrameInset(m);
    }
    PenNormal();
    if (c->picture) DrawPicture(c->picture, &r->content);
    r->marquee = m;
    Zones(r);
}

void KWAnts(WindowRef window) {
    KWWindowRec* c = GetKWWindowPtr(window);
    if (!c || c->windowKind != kindChart) return;
    Cursor handle{};
    const bool haveHandle = KWGetCursor(kHandleCursorID, &handle) == noErr;
    const uint32_t half = GetDblTime() / 2;
    MarqueeRects r = MarqueeStart(c);
    Pattern stripes;
    std::memcpy(stripes.pat, kStripes, 8);
    SetPortWindowPort(window);
    bool zoom = false, running = true, onHandle = false;
    while (running) {
        Rotate(&stripes);
        PenNormal();
        PenPat(&stripes);
        FrameRect(&r.marquee);
        PenNormal();
        EventRecord ev;
        WaitNextEvent(everyEvent, &ev, 3, nullptr);
        Point local = ev.where;
        GlobalToLocal(&local);
        const bool over = PtInRect(local, &r.leftZone) || PtInRect(local, &r.rightZone);
        if (over != onHandle) {
            onHandle = over;
            if (over && haveHandle) SetCursor(&handle);
            else InitCursor();
        }
        switch (ev.what) {
            case mouseDown: {
                WindowRef hit = nullptr;
                if (FindWindow(ev.where, &hit) != inContent || hit != window || !PtInRect(local, &r.plot)) {
                    running = Hand(ev);
                    break;
                }
                g.lastClickPoint = ev.where;
                if (PtInRect(local, &r.leftZone)) {
                    ActiveAnts(&r, c, local, 0);
                } else if (PtInRect(local, &r.rightZone)) {
                    ActiveAnts(&r, c, local, 1);
                } else if (uint32_t(ev.when - g.lastMouseUpTicks) < half) {
                    g.doubleClick = 1;
                    zoom = true;
                    running = false;
                } else {
                    g.doubleClick = 0;
                    if (StillDown()) {
                        r.leftZone = r.marquee;
                        ActiveAnts(&r, c, local, 2);
                        Zones(&r);
                        g.lastMouseUpTicks = ev.when;
                    }
                }
                break;
            }
            case mouseUp: g.lastMouseUpTicks = ev.when; break;
            case keyDown: {
                const uint8_t ch = uint8_t(ev.message & charCodeMask);
                if (ch == 0x0D || ch == 0x03) zoom = true, running = false;
                else running = Hand(ev);
                break;
            }
            case updateEvt: {
                WindowRef w = reinterpret_cast<WindowRef>(ev.message);
                BeginUpdate(w);
                if (w != window && IsAppWindow(w) && IsWindowVisible(w)) RefreshWindow(w);
                EndUpdate(w);
                SetPortWindowPort(window);
                break;
            }
            case autoKey:
            case diskEvt:
            case activateEvt:
            case osEvt:
            case kHighLevelEvent: running = Hand(ev); break;
            default: break;
        }
    }
    InitCursor();
    SetPortWindowPort(window);
    if (zoom) CreateAChartFromAnother(window, c, r.marquee.left, r.marquee.right);
}

KWWindowRec* CopyChartRecord(const KWWindowRec* c) {
    auto* n = new (std::nothrow) KWWindowRec(*c);
    if (!n) return nullptr;
    n->nextWindow = n->prevWindow = n->drawerWindow = nullptr;
    n->picture = nullptr;
    n->textEdit = nullptr;
    n->charsText = nullptr;
    n->listHandle = nullptr;
    n->styleScrap = nullptr;
    n->hScroll = n->vScroll = n->zoomControl = n->folderControl = nullptr;
    n->offscreen = nullptr;
    n->manualLines = nullptr;
    n->dropLines = nullptr;
    n->listBlock = nullptr;
    n->quickQuoteBlock = n->pfBlock = n->optionBlock = n->orderBlock = n->projection = nullptr;
    n->tradeList = nullptr;
    n->contentHeight = 0;
    n->modified = 0;  // unsaved changes stay the source's to save: the copy never writes them
    n->bars = c->bars ? new (std::nothrow) BarBlock(*c->bars) : new (std::nothrow) BarBlock{};
    for (int k = 0; k < kPaneSlots; ++k) {
        n->underStudies[k] = k == 0 ? nullptr : CopyStudy(c->underStudies[k]);  // slot 0 holds no pane
        n->overStudies[k] = CopyStudy(c->overStudies[k]);
    }
    n->scaleTable = nullptr;
    if (c->scaleTable) {
        n->scaleTable = new (std::nothrow) uint8_t[kScaleTableBytes];
        if (n->scaleTable) std::memcpy(n->scaleTable, c->scaleTable, kScaleTableBytes);
    }
    n->compareList = CopyCompare(c->compareList);
    return n;
}

WindowRef CreateAChartFromAnother(WindowRef window, KWWindowRec* c, int16_t x1, int16_t x2) {
    if (!c || !c->bars) return nullptr;
    const int16_t shown = int16_t(std::abs(int(c->firstBar)));
    const int first = std::max<int>(PointToIndex(x1, c->plotLeft, c->barSpacing, shown) + 1, std::max<int>(shown, 1));
    // Held to the last bar shown, not to the bars loaded: a tick chart's bars come from the
    // tick ring and never count as loaded. A what-if bar stays the source's: the copy holds
    // no unsaved change that would mark it as one.
    const bool whatIf = c->modified && c->lastBar == c->loadedBars + 1;
    const int last = std::min<int>(PointToIndex(x2, c->plotLeft, c->barSpacing, shown) - 1,
                                   std::clamp<int>(c->lastBar - (whatIf ? 1 : 0), 0, kMaxChartBars));
    if (first > last) return nullptr;
    KWWindowRec* n = CopyChartRecord(c);
    if (!n) return nullptr;
    auto discard = [n] {
        DisposeWindowData(n);
        KWFreeRecordBlocks(n);
        delete n;
        return nullptr;
    };
    if (!n->bars) return discard();
    if (window) GetWTitle(window, n->title);
    n->signature = kProgramSignature;
    n->derivedChart = 1;
    WindowRef w = CreateWindow(n);
    if (!w) return discard();
    if (n->title[0] < 255) n->title[++n->title[0]] = kDelta;
    SetWTitle(w, n->title);
    SetPortWindowPort(w);
    TextFont(g.genevaFont);
    TextSize(c->textSize);
    n->barSpacing = FillingSpacing(c, first, last);
    const int from = FillingFirst(c, first, last, n->barSpacing);
    n->firstBar = int16_t(-from);
    n->lastBar = int16_t(last);
    CopyMarksInRange(c, n, from, last);
    if (window) {
        // From the source's frame, stepped off it: a chart exactly over its source would hide
        // the chart it was made from.
        Rect outer;
        GetWindowStructureRect(&outer, window, false);
        n->bounds = KWClearOfShownWindows(outer, w);
        SetNewWindowBounds(w, n->bounds);
    }
    ShowWindow(w);
    KWSelectWindow(w);
    AddWindowToList(w);
    n->contentHeight = 0;
    return w;
}
