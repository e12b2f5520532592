// The live-trading routines handed to the feed, and the record of the stand-ins' calls.
#include "trading/liveprocs.h"

#include "feed/livehooks.h"
#include "trading/alerts.h"
#include "trading/livecharts.h"
#include "trading/portfolio.h"

std::vector<TradingStubCall>& TradingStubCalls() {
    static std::vector<TradingStubCall> calls;
    return calls;
}

void InstallTradingLiveProcs() {
    gFeedLive.triggerAlert = TriggerAlert;
    gFeedLive.updateTheCharts = UpdateTheCharts;
    gFeedLive.updatePMRow = UpdatePMRow;
}
