// Until the side services land their replies are dropped: the ring keeps moving and nothing
// the list shows changes.
#include "feed/sidereplies.h"

#include "feed/transport.h"

namespace {
void Drop() {
    uint8_t reply[kFeedMaxMessage];
    fdGetResponse(reply);
}
}  // namespace

// Quick quotes and backgrounds are decoded in feed/quickquote.cpp.
int16_t ConvertGM(SecurityRec*) {
    Drop();
    return 0;
}
void ReceiveMarketPulse() { Drop(); }
void ReceiveServerMessage() { Drop(); }
void ReceiveHeadline() { Drop(); }
void ReceiveStory(uint32_t) { Drop(); }
void ReceiveNewsHistory(uint32_t) { Drop(); }
