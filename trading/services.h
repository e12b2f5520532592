// Trading services that the keyboard, menus and the feed call. Until the portfolio manager,
// alerts and live charts land, their stand-ins record each call and change nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

struct SecurityRec;

void OpenPM();

// One call a stand-in received (tests read them; the program never does).
struct TradingStubCall {
    const char* routine;
    const SecurityRec* entry;
    int16_t kind;
};
std::vector<TradingStubCall>& TradingStubCalls();

// Fills the feed's table of live-trading routines (start-up calls it once).
void InstallTradingLiveProcs();
