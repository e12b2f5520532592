// The study procedures that start-up puts into the two study-procedure tables. Until the
// study modules provide them each one leaves its study record as it is.
#pragma once

#include "charts/studyrec.h"

// Overlay procedures (slot in brackets).
void DoDrawLines(KWWindowRec* chart, StudyRec* study);         // [0]
// The power studies read the first series of the moving-average overlay's record in place of an
// average of their own. With that series absent they average the closes themselves, so a procedure
// that fills it also changes their results.
void DoMovingAverages(KWWindowRec* chart, StudyRec* study);    // [1]
// The regression channel. It returns at once on a null chart or study, and in compute-only mode it
// reports through levels 0 to 4 of the study: slope, upper, middle and lower price at the right
// edge, then the spread figure.
void DoFindSquares(KWWindowRec* chart, StudyRec* study);       // [2]
void DoFibonacci(KWWindowRec* chart, StudyRec* study);         // [3]
void DoGann(KWWindowRec* chart, StudyRec* study);              // [4]
void DoKeys(KWWindowRec* chart, StudyRec* study);              // [5]
void DoVBands(KWWindowRec* chart, StudyRec* study);            // [6]
void DoPBands(KWWindowRec* chart, StudyRec* study);            // [7]
void DoParabolics(KWWindowRec* chart, StudyRec* study);        // [8]
void DoSpeedLines(KWWindowRec* chart, StudyRec* study);        // [9]
void DoTrident(KWWindowRec* chart, StudyRec* study);           // [10]
void DoKeltner(KWWindowRec* chart, StudyRec* study);           // [11]
void DoDonchian(KWWindowRec* chart, StudyRec* study);          // [12]
void DoCycles(KWWindowRec* chart, StudyRec* study);            // [13]
// The slot jumps from 13 to 19; no overlay procedure is declared here for 14 to 18.
void FindCandlePatterns(KWWindowRec* chart, StudyRec* study);  // [19]
// Lower-pane procedures.
void DoStochastics(KWWindowRec* chart, StudyRec* study);       // [1]
// Lower-pane slots have their own numbering: 2 is this procedure here but DoFindSquares among the
// overlays, so a slot number means nothing without its table.
void DoRSI(KWWindowRec* chart, StudyRec* study);               // [2]
void DoKSI(KWWindowRec* chart, StudyRec* study);               // [3]
void DoDMI(KWWindowRec* chart, StudyRec* study);               // [4]
void DoROC(KWWindowRec* chart, StudyRec* study);               // [5]
void DoMACD(KWWindowRec* chart, StudyRec* study);              // [6]
void DoCCI(KWWindowRec* chart, StudyRec* study);               // [7]
void DoKMI(KWWindowRec* chart, StudyRec* study);               // [8]
void DoWilliamsAD(KWWindowRec* chart, StudyRec* study);        // [9]
void DoPercentR(KWWindowRec* chart, StudyRec* study);          // [10]
void DoUltimate(KWWindowRec* chart, StudyRec* study);          // [11]
void DoVolume(KWWindowRec* chart, StudyRec* study);            // [12]
void DoVA(KWWindowRec* chart, StudyRec* study);                // [13]
void DoOBV(KWWindowRec* chart, StudyRec* study);               // [14]
void DoForce(KWWindowRec* chart, StudyRec* study);             // [15]
void DoTRIX(KWWindowRec* chart, StudyRec* study);              // [16]
void DoTrueRange(KWWindowRec* chart, StudyRec* study);         // [17]
void DoKRAY(KWWindowRec* chart, StudyRec* study);              // [18]
void DoBull(KWWindowRec* chart, StudyRec* study);              // [19]
// Keep this slot after DoBull's: the bear run copies the low-side series and the scale from the
// bull record, and in the other order it would pick up values from before the current bull run.
void DoBear(KWWindowRec* chart, StudyRec* study);              // [20]
void DoATR(KWWindowRec* chart, StudyRec* study);               // [21]
