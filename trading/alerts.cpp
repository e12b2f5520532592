// Stand-in: the call is recorded, no alert is shown.
#include "trading/alerts.h"

#include "trading/liveprocs.h"

void TriggerAlert(SecurityRec* entry, int16_t kind, WindowRef) { TradingStubCalls().push_back({"TriggerAlert", entry, kind}); }
void SetAlertsDialog() {}
void RecordOEFromAlert(KWWindowRec*, SecurityRec*) {}
