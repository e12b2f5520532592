// The live-trading routines the sequencer calls after a trade: alerts, the open charts and the
// portfolio row. They live in a higher layer; start-up fills this table once.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "records/hook.h"

struct SecurityRec;

// Until start-up installs them, a trade only updates the list, store and ticker.
namespace feedlivestandin {
void Nothing(SecurityRec* entry, int16_t kind, WindowRef window);
void Nothing(SecurityRec* entry, int16_t* passCount);
void Nothing(SecurityRec* entry);
}  // namespace feedlivestandin

struct FeedLiveProcs {
    KWHook<void(SecurityRec* entry, int16_t kind, WindowRef window), feedlivestandin::Nothing> triggerAlert;
    // The open charts of the entry; a pass count of 1,000 ends the sequencer's pass.
    KWHook<void(SecurityRec* entry, int16_t* passCount), feedlivestandin::Nothing> updateTheCharts;
    KWHook<void(SecurityRec* entry), feedlivestandin::Nothing> updatePMRow;
};
extern FeedLiveProcs gFeedLive;
