// The tick path's refused trades: a trade the decoder refuses asks one correcting quote for its
// slot, and a trade the standing bid and ask refused waits for the quote after it to judge it.
//
// In a fast market the server's quote follows its trades, so a trade the bid and ask test
// refused may be borne out by the next quote: then it is taken and shown, as the correcting
// quote would show it. One a slot: the newest, until a trade is taken, the quote after it
// judges it, or a correcting quote stands in for it.
#include <cmath>

#include "feed/decoders.h"
#include "feed/messages.h"
#include "feed/tickpath.h"
#include "feed/tickrooms.h"
#include "feed/wire.h"
#include "records/globals.h"
#include "records/securityrec.h"

namespace {
HeldTrade gHeld[kQuoteSlotCount];

// The trade reply at the front of the ring, when the bid and ask test is the one that may
// refuse it: a usable trade of a condition that test applies to, of a minute the decoder
// takes, with a readable price, to an entry that holds a bid and an ask.
bool TestedTrade(const SecurityRec* e, HeldTrade* out) {
    if (g.ringCount <= 0 || e->bid == 0 || e->ask == 0) return false;
    TickReply r{};
    if (!fdDecodeTickReply(g.responseRing[g.ringRead], g.responseLength[g.ringRead], &r)) return false;
    const int16_t minute = int16_t(r.hour * 60 + r.minute);
    double price = 0;
    if (r.status != kServerNoError || r.kind != 0 || r.usable != 0 || minute >= g.nowMinute + 15 ||
        (r.condition != 0 && r.condition != 2 && r.condition != 3) || !fdDecodePrice(r.price, r.priceCode, &price))
        return false;
    *out = HeldTrade{true, float(price), r.sizeOrAsk, minute};
    return true;
}

// Whether the entry's bid and ask, as the decoder tests a trade against them, take in price.
bool WithinQuote(const SecurityRec* e, float price) {
    const float d = std::fabs(e->ask - e->bid) + e->tick;
    return e->bid != 0 && e->ask != 0 && price >= e->bid - d && price <= e->ask + d;
}
}  // namespace

void RefusedTestArrival(TickEvent& ev) {
    if (!TestedTrade(ev.entry, &ev.tested)) ev.tested.held = false;
}

void RefusedAskCorrection(TickEvent& ev) {
    if (ev.taken) AskCorrectingQuote(ev.entry);
}

void RefusedHold(TickEvent& ev) {
    if (ev.tested.held) gHeld[ev.slot] = ev.tested;
}

void RefusedForgetOnTrade(TickEvent& ev) { gHeld[ev.slot].held = false; }

void RefusedTakeOnQuote(TickEvent& ev) {
    HeldTrade& held = gHeld[ev.slot];
    const bool borne = held.held && WithinQuote(ev.entry, held.price);
    held.held = false;  // a quote that does not take it in leaves it to the correction
    ev.tradeTaken = borne;
    if (!borne) return;
    // The quote bears the refused trade out: taken now, the row drawn with both.
    SecurityRec* e = ev.entry;
    e->prevLast = e->last;
    e->last = held.price;
    e->tradeSize = held.size;
    e->lastTradeMinute = held.minute;
    ServeTick(kTickTrade, ev);
}

void ForgetHeldTrade(int32_t slot) {
    if (slot >= 1 && slot < kQuoteSlotCount) gHeld[slot].held = false;
}

void ForgetHeldTrades() {
    for (HeldTrade& t : gHeld) t.held = false;
}
