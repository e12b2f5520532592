// Whether a start's update has walked every slot: none left to update or rebuild, no request
// out and no rebuild still bound to a slot. What the live tests wait for before they look.
#pragma once

#include "feed/idstore.h"
#include "records/globals.h"

inline bool StartsUpdateEnded() {
    const RebuildBlock* rebuild = GetRebuildBlock(false);
    return g.updateIndex >= g.quoteSlotCount && g.pendingRequestType == 0 && (!rebuild || rebuild->slot == 0);
}
