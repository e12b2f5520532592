// The two study-procedure tables of `g` and the study records of a chart: the empty
// procedure, the two constructors, freeing, and running a study.
#pragma once

#include "records/studyrec.h"

// The procedure of every empty slot and of the breadth series records.
void KWEmptyStudy(KWWindowRec* chart, StudyRec* study);
// Start-up: every slot of both tables holds KWEmptyStudy (the studies put theirs in after).
void InitStudyTables();
[[nodiscard]] OSErr MakeOverStudy(KWWindowRec* chart, int16_t kind);
[[nodiscard]] OSErr MakeUnderStudy(KWWindowRec* chart, int16_t kind);
void RunStudy(KWWindowRec* chart, StudyRec* study);
// Marks a study record (none: nothing) for recomputation on its next call.
void KWMarkStudyStale(StudyRec* study);
// Frees an overlay or pane slot (bull power takes bear power with it) and keeps paneCount.
void FreeOverStudy(KWWindowRec* chart, int16_t kind);
void FreeUnderStudy(KWWindowRec* chart, int16_t kind);
