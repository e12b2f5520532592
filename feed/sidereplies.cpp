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

void ConvertBackground(uint32_t) { Drop(); }
void ConvertQuickQuote(uint32_t) { Drop(); }
// The general-market chains are feed/gmchains, news feed/news, market pulse and server
// messages feed/pulse.
