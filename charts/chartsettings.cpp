// Stand-ins until chart settings land: nothing is changed.
#include "charts/chartsettings.h"

Boolean PreSetCharts() { return false; }
int16_t DoubleClickMain(KWWindowRec*) { return 0; }
uint8_t DoubleClickDialog(KWWindowRec*, Point) { return 0; }
uint8_t ResetCharts(WindowRef, KWWindowRec*) { return 0; }
