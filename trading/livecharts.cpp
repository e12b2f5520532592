// Stand-in: the call is recorded, no chart changes.
#include "trading/livecharts.h"

#include "trading/liveprocs.h"

void UpdateTheCharts(SecurityRec* entry, int16_t*) { TradingStubCalls().push_back({"UpdateTheCharts", entry, 0}); }
