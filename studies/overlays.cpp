// Stand-ins for the overlay study procedures: each leaves its record untouched, so a chart
// draws no overlay until the overlay modules replace them.
#include "studies/overlays.h"

void DoDrawLines(KWWindowRec*, StudyRec*) {}
void DoMovingAverages(KWWindowRec*, StudyRec*) {}
void DoFindSquares(KWWindowRec*, StudyRec*) {}
void DoFibonacci(KWWindowRec*, StudyRec*) {}
void DoGann(KWWindowRec*, StudyRec*) {}
void DoKeys(KWWindowRec*, StudyRec*) {}
void DoVBands(KWWindowRec*, StudyRec*) {}
void DoPBands(KWWindowRec*, StudyRec*) {}
void DoParabolics(KWWindowRec*, StudyRec*) {}
void DoSpeedLines(KWWindowRec*, StudyRec*) {}
void DoTrident(KWWindowRec*, StudyRec*) {}
void DoKeltner(KWWindowRec*, StudyRec*) {}
void DoDonchian(KWWindowRec*, StudyRec*) {}
void DoCycles(KWWindowRec*, StudyRec*) {}
void FindCandlePatterns(KWWindowRec*, StudyRec*) {}
