// The history update is not in this program yet: asking for it says so, and its replies,
// which nothing asked for, are taken out of the ring.
#include "feed/histories.h"

#include "feed/transport.h"

OSErr RequestHistories() { return errNotAvailable; }

void ReceiveHistoryReply(uint32_t) {
    uint8_t reply[kFeedMaxMessage];
    fdGetResponse(reply);
}
