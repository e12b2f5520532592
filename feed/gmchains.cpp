// General-market chains: ids 900 + 4 x (first letter - 64) + j carry value j of the entry;
// the fourth value completes the row and the chain starts over with the first.
#include "feed/gmchains.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "feed/messages.h"
#include "feed/requests.h"
#include "feed/transport.h"
#include "platform/datetime.h"
#include "platform/pstring.h"
#include "records/globals.h"
#include "records/securityrec.h"

namespace {
// The whole part of a value as the row shows it; a value the cell cannot hold shows nothing.
void WholeCell(float v, Str255 cell) {
    if (!std::isfinite(v) || std::fabs(v) >= 2147483647.0f) {
        cell[0] = 0;
        return;
    }
    NumToString(int32_t(v), cell);
}
}  // namespace

int16_t ConvertGM(SecurityRec* e) {
    FeedTakenReply t;
    if (!fdTakeResponse(&t) || !e) return 0;
    QuoteReply q;
    double value;
    if (!fdDecodeQuoteReply(t.msg, t.length, &q) || q.status != kServerNoError ||
        !fdDecodePrice(q.last, q.priceCode, &value))
        return 0;
    const uint32_t id = t.id;
    e->lastTradeMinute = int16_t(q.hour * 60 + q.minute);
    const float v = float(value);
    int16_t result = 0;
    uint32_t next = id + 1;
    switch (fdRouteRequestId(id).value) {
        case 0:
            e->open = v;
            WholeCell(e->open, e->cells[kLiveOpen]);
            break;
        case 1:
            e->high = v;
            WholeCell(e->high, e->cells[kLiveHigh]);
            break;
        case 2:
            e->last = v * 100;
            WholeCell(e->last, e->cells[kLiveLast]);
            break;
        default: {
            const float volume = v * 100;
            e->volume = std::isfinite(volume) && std::fabs(volume) < 2147483647.0f ? int32_t(volume) : 0;
            NumToString(e->volume, e->cells[kLiveVolume]);
            if (e->open != 0 && e->high != 0 && e->volume != 0 && e->last != 0) {
                e->low = (e->open / e->high) / (e->last / float(e->volume));
                char text[32];
                std::snprintf(text, sizeof text, "%.2f", double(e->low));
                SetPString(e->cells[kLiveLow], text);
            }
            next = id - 3;
            e->netChange = 0;
            SetPString(e->cells[kLiveNetChange], "---");
            SetPString(e->cells[kLivePercent], "---");
            result = 1;
            break;
        }
    }
    FeedSymbolField field;
    g.feedResult = BuildGMSymbol(e->symbol, field, next) ? fdAskForQuote(next, field) : kFeedBadField;
    return result;
}
