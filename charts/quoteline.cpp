// Stand-ins until the quote box lands: nothing is drawn over the chart.
#include "charts/quoteline.h"

void UpdateQuoteLine(int16_t, KWWindowRec*, WindowRef) {}
void SetBugSymbols() {}
