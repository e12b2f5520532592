// The trading layer's part of the live feed: it fills the feed's table of live-trading
// routines at start-up. Until alerts, live charts and the portfolio land, their stand-ins
// record each call (for tests) and change nothing.
#pragma once

#include <cstdint>
#include <vector>

struct SecurityRec;

struct TradingStubCall {
    const char* routine;
    const SecurityRec* entry;
    int16_t kind;
};
std::vector<TradingStubCall>& TradingStubCalls();

// Fills the feed's table of live-trading routines (start-up calls it once).
void InstallTradingLiveProcs();
