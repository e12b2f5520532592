// The live-trading routines handed to the feed.
#include "trading/liveprocs.h"

#include "feed/livehooks.h"
#include "trading/alerts.h"
#include "trading/livecharts.h"
#include "trading/portfolio.h"

void InstallTradingLiveProcs() {
    gFeedLive.triggerAlert = TriggerAlert;
    gFeedLive.updateTheCharts = UpdateTheCharts;
    gFeedLive.updatePMRow = UpdatePMRow;
}
