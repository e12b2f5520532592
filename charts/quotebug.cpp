// Stand-ins of the quote bug and the chart quote lines: nothing is drawn until they land.
#include "charts/quotebug.h"

void SetBugString(float, int16_t, ConstStr255Param) {}
void CheckQuoteLine(SecurityRec*) {}
