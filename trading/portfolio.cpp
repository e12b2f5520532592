// Stand-ins for the portfolio manager until the trading modules provide it: the opener does
// nothing, the live row records its call.
#include "trading/portfolio.h"

#include "trading/liveprocs.h"

void OpenPM() {}
void HandlePManager(int16_t) {}

void ResetPMList() {}

void UpdatePMRow(SecurityRec* entry) { TradingStubCalls().push_back({"UpdatePMRow", entry, 0}); }
