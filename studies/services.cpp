// Stand-ins for the study procedures of the two tables: each leaves its record untouched,
// so a chart draws no study until the study modules replace them.
#include "studies/services.h"

// Gives every procedure named in the header an empty body, so a table entry can be called without
// any effect. The parameters are unnamed and never read, so null pointers are accepted and no
// series, scale or drawn flag changes.
void DoDrawLines(KWWindowRec*, StudyRec*) {}
void DoMovingAverages(KWWindowRec*, StudyRec*) {}
// The regression module defines a function with this same name and signature; a program can link
// only one of them, so this body has to go when that module is built in.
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
// From here on the bodies belong to the lower-pane table, whose slots are numbered separately.
void DoStochastics(KWWindowRec*, StudyRec*) {}
void DoRSI(KWWindowRec*, StudyRec*) {}
void DoKSI(KWWindowRec*, StudyRec*) {}
void DoDMI(KWWindowRec*, StudyRec*) {}
void DoROC(KWWindowRec*, StudyRec*) {}
void DoMACD(KWWindowRec*, StudyRec*) {}
void DoCCI(KWWindowRec*, StudyRec*) {}
void DoKMI(KWWindowRec*, StudyRec*) {}
void DoWilliamsAD(KWWindowRec*, StudyRec*) {}
void DoPercentR(KWWindowRec*, StudyRec*) {}
void DoUltimate(KWWindowRec*, StudyRec*) {}
void DoVolume(KWWindowRec*, StudyRec*) {}
void DoVA(KWWindowRec*, StudyRec*) {}
void DoOBV(KWWindowRec*, StudyRec*) {}
void DoForce(KWWindowRec*, StudyRec*) {}
void DoTRIX(KWWindowRec*, StudyRec*) {}
void DoTrueRange(KWWindowRec*, StudyRec*) {}
void DoKRAY(KWWindowRec*, StudyRec*) {}
void DoBull(KWWindowRec*, StudyRec*) {}
void DoBear(KWWindowRec*, StudyRec*) {}
void DoATR(KWWindowRec*, StudyRec*) {}
