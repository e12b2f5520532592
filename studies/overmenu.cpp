// The Analysis menu's study switch and its overlay half, and the Fibonacci and Gann
// submenus: a study is added and drawn onto the chart, or removed and the chart redrawn.
#include <cstdlib>

#include "charts/legend.h"
#include "charts/studytables.h"
#include "platform/quickdraw.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "records/studyrec.h"
#include "records/windowrec.h"
#include "studies/paneframe.h"
#include "studies/studyprocs.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace {

// The chart record of a window; null for a window that is no chart.
KWWindowRec* ChartOf(WindowRef w) {
    KWWindowRec* c = GetKWWindowPtr(w);
    return c && c->windowKind == kindChart ? c : nullptr;
}

void Redraw(WindowRef w, KWWindowRec* c) {
    // A negative first bar tells the layout to keep this start.
    if (c->firstBar > 0) c->firstBar = int16_t(-c->firstBar);
    ForceRedraw(w);
}

// The new study onto the chart's picture, or, with Control, left for two clicks to place.
void ShowNewOverlay(WindowRef w, KWWindowRec* c, int16_t kind, bool placeable) {
    if (placeable && g.modifierMode == modeControl) {
        g.selectedOverlay = kind;
        c->overStudies[kind]->variant = c->overStudies[kind]->maType = 0;
        buildLegend(c, c->lastBar, c->plotRight);
        return;
    }
    if (!c->picture) {
        Redraw(w, c);
        return;
    }
    OverlayGraph(w, kind);
    GetNuPict(c);
    buildLegend(c, c->lastBar, c->plotRight);
}

// Switch i (1 .. 4) of a figure: lineOn 1 to 3, then drawn.
uint8_t& Switch(StudyRec* s, int i) { return i <= 3 ? s->lineOn[i] : s->drawn; }
}  // namespace

void HandleAnalysisMenu(int16_t, int16_t code) {
    WindowRef front = FrontWindow();
    KWWindowRec* c = ChartOf(front);
    if (!c || code < 0 || code >= kStudyParamCount) return;
    int16_t& p = c->studyParams[code];
    p = p == 0 ? 1 : int16_t(std::abs(int(p)));
    // Both tell the user of a failure themselves.
    if (code <= kLastStudyKind) (void)HandleAnalysisOsc(code, front);
    else (void)HandleAnalysisOver(code, front);
}

OSErr HandleAnalysisOver(int16_t code, WindowRef w) {
    KWWindowRec* c = ChartOf(w);
    const int16_t kind = int16_t(code - kFirstOverlayCode);
    if (!c || kind < 0 || kind > kLastStudyKind) return noErr;
    OSErr err = noErr;
    {
        KWPortKeeper keep(w);
        if (!c->overStudies[kind]) {
            err = MakeOverStudy(c, kind);
            if (!err) ShowNewOverlay(w, c, kind, kind == overSpeedLines || kind == overTrident);
        } else {
            c->contentHeight = 0;
            FreeOverStudy(c, kind);
            Redraw(w, c);
        }
    }
    if (err) ErrorHandler(err);
    return err;
}

void HandleFibGann(int16_t menu, int16_t item) {
    WindowRef w = FrontWindow();
    KWWindowRec* c = ChartOf(w);
    if (!c) return;
    const int16_t kind = menu == kGannID ? overGann : overFibonacci;
    const int lines = menu == kGannID ? 2 : 4;
    const bool all = item > lines;
    KWPortKeeper keep(w);
    StudyRec* s = c->overStudies[kind];
    if (!s) {
        if (MakeOverStudy(c, kind) == noErr) {
            s = c->overStudies[kind];
            for (int i = 1; i <= 4; ++i) Switch(s, i) = all || i == item ? 1 : 0;
            ShowNewOverlay(w, c, kind, true);
        }
    } else if (all) {
        FreeOverStudy(c, kind);
        c->contentHeight = 0;
    } else if (item >= 1 && Switch(s, item)) {
        Switch(s, item) = 0;
        c->contentHeight = 0;
        bool any = false;
        for (int i = 1; i <= lines; ++i) any |= Switch(s, i) != 0;
        if (!any) FreeOverStudy(c, kind);
    } else if (item >= 1) {
        Switch(s, item) = 1;
        ShowNewOverlay(w, c, kind, false);
    }
    if (c->contentHeight == 0) Redraw(w, c);
}
