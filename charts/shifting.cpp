// Stand-in until chart shifting lands: the chart stays where it is.
#include "charts/shifting.h"

void ShiftChart(KWWindowRec*, int16_t) {}
