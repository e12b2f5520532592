// Stand-ins for the calculator and option-chain computations: each leaves the dialog as it
// is until the calculators land.
#include "analysis/calculators.h"

void CountDays(int16_t, int16_t) {}
void CalcRetrace(KWWindowRec*) {}
void CountPlusOrMinus(KWWindowRec*) {}
void CalcStats(KWWindowRec*) {}
void CalculateCalls(DialogRef, double, int16_t, float) {}
void GetExpiration(DialogRef, int16_t) {}
