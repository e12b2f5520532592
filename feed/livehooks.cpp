// The live-trading table starts empty: a trade then only updates the list, store and ticker.
#include "feed/livehooks.h"

FeedLiveProcs gFeedLive = {nullptr, nullptr, nullptr};
