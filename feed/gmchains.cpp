// General-market chains: ids 900 + 4 x (first letter - 64) + j carry value j of the entry;
// the fourth value completes the row and the chain starts over with the first. A chain asks
// its next value no sooner than kChainAskSpacingTicks after its last ask: a reply is shown at
// once, and the ask it leads to waits, held, for the sequencer's pass that finds it due.
#include "feed/gmchains.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "feed/messages.h"
#include "feed/requests.h"
#include "feed/session.h"
#include "feed/transport.h"
#include "platform/datetime.h"
#include "platform/pstring.h"
#include "platform/ticks.h"
#include "records/globals.h"
#include "records/securityrec.h"

namespace {
// The breadth figures are read a few times a second; asked again on every reply, two chains
// kept thousands of requests and replies a second on the link, whatever the market did.
constexpr uint32_t kChainAskSpacingTicks = 6;  // 100 ms
constexpr int kChainCount = 25;                // by the letter offset, 1..24

struct ChainAsk {
    uint32_t lastAsked;  // tick count of the chain's last ask; 0: none yet
    uint32_t heldId;     // the next value's id while it waits for the spacing; 0: none
    FeedSymbolField field;
};
ChainAsk gChains[kChainCount];

ChainAsk* ChainOf(uint32_t id) {
    const RequestIdRoute r = fdRouteRequestId(id);
    return r.band == kIdChain && r.slot >= 1 && r.slot < kChainCount ? &gChains[r.slot] : nullptr;
}

// Later by more than the spacing in whole ticks: at least 100 ms, whatever part of its tick
// each ask fell in.
bool Due(const ChainAsk& c, uint32_t now) { return c.lastAsked == 0 || now - c.lastAsked > kChainAskSpacingTicks; }

void Send(ChainAsk& c, uint32_t id, const FeedSymbolField field, uint32_t now) {
    c.heldId = 0;
    c.lastAsked = now;
    g.feedResult = fdAskForQuote(id, field);
}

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
    if (!BuildGMSymbol(e->symbol, field, next)) {
        g.feedResult = kFeedBadField;
        return result;
    }
    const uint32_t now = TickCount();
    ChainAsk* c = ChainOf(next);
    if (!c) {
        g.feedResult = fdAskForQuote(next, field);
    } else if (Due(*c, now)) {
        Send(*c, next, field, now);
    } else {
        c->heldId = next;
        std::memcpy(c->field, field, sizeof field);
    }
    return result;
}

void AskChainStart(uint32_t firstId, const FeedSymbolField field) {
    if (ChainAsk* c = ChainOf(firstId)) Send(*c, firstId, field, TickCount());
    else g.feedResult = fdAskForQuote(firstId, field);
}

void SendDueChainAsks() {
    // An ask held on a link that went down, or across a new logon, would run a second chain
    // beside the one the start asks again.
    if (!fdIsConnected() || SessionStartPending() || fdLoggingOff()) return ForgetChainAsks();
    const uint32_t now = TickCount();
    for (ChainAsk& c : gChains)
        if (c.heldId != 0 && Due(c, now)) Send(c, c.heldId, c.field, now);
}

uint32_t ChainAskDueIn() {
    const uint32_t now = TickCount();
    uint32_t soonest = kNoChainAskHeld;
    for (const ChainAsk& c : gChains)
        if (c.heldId != 0)
            soonest = std::min(soonest, Due(c, now) ? 0 : kChainAskSpacingTicks + 1 - (now - c.lastAsked));
    return soonest;
}

void ForgetChainAsks() {
    for (ChainAsk& c : gChains) c = ChainAsk{};
}
