// The live-trading table starts with its stand-ins: a trade then only updates the list, store
// and ticker.
#include "feed/livehooks.h"

namespace feedlivestandin {
void Nothing(SecurityRec*, int16_t, WindowRef) {}
void Nothing(SecurityRec*, int16_t*) {}
void Nothing(SecurityRec*) {}
}  // namespace feedlivestandin

FeedLiveProcs gFeedLive;
