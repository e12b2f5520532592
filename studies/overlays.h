// The overlay study procedures that start-up puts into the price-pane table. Until the
// overlay modules provide them each one leaves its study record as it is.
#pragma once

#include "records/studyrec.h"

// Overlay procedures (slot in brackets).
void DoDrawLines(KWWindowRec* chart, StudyRec* study);         // [0]
void DoMovingAverages(KWWindowRec* chart, StudyRec* study);    // [1]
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
void FindCandlePatterns(KWWindowRec* chart, StudyRec* study);  // [19]
