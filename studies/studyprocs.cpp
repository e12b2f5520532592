// Start-up filling of the study procedure tables, and the Analysis menu's toggle that
// makes or removes a pane study on a chart and redraws it from the same first bar.
#include "studies/studyprocs.h"
#include "foundation/status.h"

#include <cstdlib>

#include "charts/chartdefs.h"
#include "charts/graph.h"
#include "charts/studytables.h"
#include "ui/errors.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "studies/overframe.h"
#include "studies/panekinds.h"
#include "ui/windows.h"

void InstallStudyProcs() {
    InitStudyTables();
    for (const PaneKindInfo& k : PaneKinds()) g.underStudyProcs[k.kind] = k.proc;
    for (const OverKindInfo& k : OverKinds()) g.overStudyProcs[k.kind] = k.proc;
    for (int16_t style = 10; style <= 13; ++style) gChartDrawProcs.breadth[style - 10] = BreadthStudyProc(style);
}

OSErr ToggleUnderStudy(KWWindowRec* c, int16_t kind) {
    if (!c || kind < kFirstUnderKind || kind > kLastStudyKind) return errCancelled;
    if (c->underStudies[kind]) {
        FreeUnderStudy(c, kind);  // bull power takes bear power with it
        return noErr;
    }
    return MakeUnderStudy(c, kind);
}

OSErr HandleAnalysisOsc(int16_t kind, WindowRef window) {
    KWWindowRec* c = GetKWWindowPtr(window);
    // No chart or no pane kind: a stray choice, nothing to say about it.
    if (!c || kind < kFirstUnderKind || kind > kLastStudyKind) return noErr;
    const OSErr err = ToggleUnderStudy(c, kind);
    if (err) {
        ErrorHandler(err);
        return err;
    }
    // A negative first bar tells the layout to keep this start.
    if (c->firstBar > 0) c->firstBar = int16_t(-c->firstBar);
    c->contentHeight = 0;
    ForceRedraw(window);
    return noErr;
}
