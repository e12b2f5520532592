// Stand-ins for the trading modules: the portfolio opener does nothing; the live routines the
// feed calls are installed here and record their calls.
#include "trading/services.h"

#include "feed/livehooks.h"
#include "trading/alerts.h"
#include "trading/livecharts.h"
#include "trading/portfolio.h"

void OpenPM() {}

std::vector<TradingStubCall>& TradingStubCalls() {
    static std::vector<TradingStubCall> calls;
    return calls;
}

void InstallTradingLiveProcs() {
    gFeedLive.triggerAlert = TriggerAlert;
    gFeedLive.updateTheCharts = UpdateTheCharts;
    gFeedLive.updatePMRow = UpdatePMRow;
}
