// Stand-in: the call is recorded, no row changes.
#include "trading/portfolio.h"

#include "trading/services.h"

void UpdatePMRow(SecurityRec* entry) { TradingStubCalls().push_back({"UpdatePMRow", entry, 0}); }
