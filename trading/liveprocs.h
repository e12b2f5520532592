// The trading layer's part of the live feed: it fills the feed's table of live-trading
// routines (alerts, live charts, the portfolio's rows) at start-up.
#pragma once

// Fills the feed's table of live-trading routines (start-up calls it once).
void InstallTradingLiveProcs();
