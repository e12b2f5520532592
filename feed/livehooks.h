// The live-trading routines the sequencer calls after a trade: alerts, the open charts and the
// portfolio row. They live in a higher layer, which fills this table once at start-up.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct SecurityRec;

struct FeedLiveProcs {
    void (*triggerAlert)(SecurityRec* entry, int16_t kind, WindowRef window);
    void (*updateTheCharts)(SecurityRec* entry, int16_t* passCount);  // 1,000 ends the pass
    void (*updatePMRow)(SecurityRec* entry);
};
// Each entry does nothing until the trading layer installs its routine.
extern FeedLiveProcs gFeedLive;
