// Quote and tick decoding into list entries. A reply whose prices cannot be read changes no
// price; an implausible trade is refused and one correcting quote asked for the slot.
#include "feed/decoders.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "feed/messages.h"
#include "feed/requests.h"
#include "feed/session.h"
#include "feed/ticker.h"
#include "feed/transport.h"
#include "platform/ticks.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "foundation/strings.h"

namespace {
uint32_t gCorrectionDue[kQuoteSlotCount];  // tick count + 1 from which the slot's next correction may go; 0 any time

struct Taken {
    uint8_t msg[kFeedMaxMessage];
    int16_t length = 0;
    uint32_t id = 0;
};

bool Take(Taken* t) {
    g.feedResult = fdGetResponse(t->msg, &t->length);
    if (g.feedResult != kFeedOK) return false;
    std::memcpy(&t->id, t->msg + kFeedRequestIdAt, sizeof t->id);  // the ring keeps the header in host order
    return true;
}

bool Price(int32_t raw, uint8_t code, float* out) {
    double v;
    if (!fdDecodePrice(raw, code, &v)) return false;
    *out = float(v);
    return true;
}

int32_t Composite(int32_t c) { return c % 100 == 0 ? c / 100 : c; }

// The day's range, open and volume as a quote gives them. A server that restarts may serve
// its day from the start again: figures the row already holds for this trading day (its
// minute bar is of it) do not go back, so a quote lowers no high and restarts no volume.
void TakeDayFields(SecurityRec* e, float high, float low, float open, const int32_t* volume) {
    const bool held = e->minuteBar.date == g.tradingDay;
    e->high = held && e->high != 0 && e->high > high ? e->high : high;
    e->low = held && e->low != 0 && (low == 0 || e->low < low) ? e->low : low;
    e->open = held && e->open != 0 ? e->open : open;
    if (volume) e->volume = held && e->volume > *volume ? e->volume : *volume;
}

// The fields a first quote and a correcting quote share; false when the prices are unreadable.
bool TakeQuoteFields(SecurityRec* e, const QuoteReply& q) {
    const uint8_t c = q.priceCode;
    float last, high, low, open, bid, ask;
    if (!Price(q.last, c, &last) || !Price(q.high, c, &high) || !Price(q.low, c, &low) || !Price(q.open, c, &open) ||
        !Price(q.bid, c, &bid) || !Price(q.ask, c, &ask))
        return false;
    e->last = last;
    if (fdQuoteIsShort(q)) {
        TakeDayFields(e, high, low, open, &q.volume);
        e->bid = bid;
        e->ask = ask;
        e->lastTradeMinute = int16_t(q.hour * 60 + q.minute);
        return true;
    }
    if (e->kind == kKindFund) {
        e->high = e->open = e->low = last;
        return true;
    }
    // An index's quote carries no volume, bid or ask of its own.
    const bool index = e->kind == kKindIndex;
    int32_t v = q.volume;
    if (fdQuoteHasComposite(q) && Composite(q.compositeVolume) > v) v = Composite(q.compositeVolume);
    TakeDayFields(e, high, low, open, index ? nullptr : &v);
    float yh = 0, yl = 0;
    if (Price(q.yearHigh, c, &yh) && (yh > 0 || e->allowNegative)) e->yearHigh = yh;
    if (Price(q.yearLow, c, &yl) && (yl > 0 || e->allowNegative)) e->yearLow = yl;
    if (!index) {
        e->bid = bid;
        e->ask = ask;
    }
    return true;
}

void SetLiveChange(SecurityRec* e) {
    e->netChange = e->last == 0 ? 0.0f : e->last - e->prevClose;
    e->percentChange = e->prevClose == 0 ? 0.0f : e->netChange / e->prevClose * 100.0f;
}

// The row's trade time and change as a quote gives them. A full quote names its last trade
// apart from the quote's own time when that trade is not older than the quote's hour.
void TakeTradeTime(SecurityRec* e, const QuoteReply& q) {
    if (!fdQuoteIsShort(q)) {
        if (q.lastTradeHour < q.hour) {
            e->lastTradeMinute = int16_t(q.hour * 60 + q.minute);
        } else {
            e->lastTradeMinute = int16_t(q.lastTradeHour * 60 + q.lastTradeMinute);
            float lt;
            if (q.lastTradePrice != 0 && Price(q.lastTradePrice, q.priceCode, &lt)) e->last = lt;
        }
    }
    SetLiveChange(e);
}

bool EndsWith(ConstStr255Param s, const char* tail) {
    size_t n = std::strlen(tail);
    return s[0] >= n && std::memcmp(s + 1 + s[0] - n, tail, n) == 0;
}
}  // namespace

void RefuseSymbol(SecurityRec* e) {
    if (EndsWith(e->symbol, "-P") || EndsWith(e->symbol, "-S")) return;
    MessageTickerC(" WARNING...invalid symbol", e->symbol, false);
    if (e->symbol[0] < 15) {
        std::memmove(e->symbol + 2, e->symbol + 1, e->symbol[0]);
        e->symbol[1] = '!';
        e->symbol[0] = uint8_t(e->symbol[0] + 1);
    } else {
        e->symbol[1] = '!';
    }
    CopyPStrings(e->symbol, e->cells[kLiveSymbol]);
}

void ForgetCorrections() { std::memset(gCorrectionDue, 0, sizeof gCorrectionDue); }

int16_t ConvertQuotes(SecurityRec* e) {
    Taken t;
    if (!Take(&t) || !e) return 0;
    QuoteReply q{};
    if (!fdDecodeQuoteReply(t.msg, t.length, &q)) return 0;
    // A quote under the entry's own id (not an update's) carries the trade time and the range.
    const RequestIdRoute route = fdRouteRequestId(t.id);
    const bool ownQuote = route.band == kIdQuoteSlot || route.band == kIdChain;
    int16_t result = 0;
    if (q.status == kServerNoError) {
        float prev;
        bool readable = Price(q.prevClose, q.priceCode, &prev);
        if (readable) {
            QuoteReply copy = q;
            readable = TakeQuoteFields(e, copy);
        }
        if (readable) {
            g.oddResponses = 0;
            e->prevClose = prev;
            if (!fdQuoteIsShort(q) && e->kind == kKindFund) {
                e->dividend = float(q.dividend1000) / 1000.0f * float(q.dividendMultiplier);
            } else if (!fdQuoteIsShort(q) && e->kind != kKindIndex) {
                e->eps = float(q.eps1000) / 1000.0f;
                e->dividend = float(q.dividend1000) / 1000.0f * float(q.dividendMultiplier);
                e->volatility = q.quoteFlags;
            }
            if (ownQuote) {
                TakeTradeTime(e, q);
                if (e->minuteBar.date != g.tradingDay) {
                    BarRecord& b = e->minuteBar;
                    b.high = b.low = b.close = b.open = e->last;
                    b.volume = 0;
                    b.date = g.tradingDay;
                    b.openInterest = e->lastTradeMinute;
                }
            }
            result = 1;
        }
        // Levels the day's range has crossed are switched off (before any trade there is no low).
        if (ownQuote && !e->allowNegative) {
            float* p = e->pivots;
            if (e->high > p[1]) {
                if (p[1] > 0) p[1] = -p[1];
                if (p[3] > 0 && p[3] < e->high) p[3] = -p[3];
            }
            if (e->low > 0) {
                if (p[2] > 0 && p[2] > e->low) p[2] = -p[2];
                if (p[4] > 0 && p[4] > e->low) p[4] = -p[4];
            }
        }
    } else if (q.status == kServerInvalidSymbol && !(e->symbol[0] > 0 && e->symbol[1] == '!')) {
        const uint8_t* s = e->symbol;
        bool future = (s[0] == 5 && s[3] == '`') || (s[0] == 4 && s[2] == '`');
        if (future) {
            e->symbol[0] = uint8_t(e->symbol[0] - 1);
            FeedSymbolField f;
            if (BuildEntrySymbol(e, f)) g.feedResult = fdAskForQuote(t.id, f);
        } else {
            RefuseSymbol(e);
        }
    } else if (q.status != kServerNoError) {
        HandleFDError(q.status);
    }
    if (!g.quoteOnlyMode) e->ticksRequested = 1;
    if (e->ticksRequested && !(e->symbol[0] > 0 && e->symbol[1] == '!')) {
        // An update quote's ticks belong to its slot, not to the update's own id.
        if (ownQuote || route.band == kIdUpdateQuote) fdSubscribeTicks(e, uint32_t(route.entrySlot), q.alsoTicksPS);
    }
    return result;
}

void AskCorrectingQuote(SecurityRec* e) {
    int32_t s = e->slot;
    if (e->symbol[0] > 0 && e->symbol[1] == '!') return;
    if (s < 1 || s > 500) return;
    uint32_t now = TickCount();
    if (gCorrectionDue[s] && int32_t(now + 1 - gCorrectionDue[s]) < 0) return;
    FeedSymbolField f;
    if (!BuildEntrySymbol(e, f)) return;
    g.feedResult = fdAskForQuote(uint32_t(s) + kCorrectQuoteBase, f);
    if (g.feedResult == kFeedOK) gCorrectionDue[s] = now + 1 + kCorrectionWaitTicks;
}

int16_t TakeTickData(SecurityRec* e) {
    Taken t;
    if (!Take(&t) || !e) return -1;
    TickReply r{};
    int16_t result = 0;
    if (fdDecodeTickReply(t.msg, t.length, &r) && r.status == kServerNoError) {
        if (r.kind == 0 && r.usable == 0) {
            g.oddResponses = 0;
            int16_t minute = int16_t(r.hour * 60 + r.minute);
            const int32_t takenSize = e->tradeSize;
            float price;
            bool ok = minute < g.nowMinute + 15 && Price(r.price, r.priceCode, &price);
            if (ok) {
                auto outsideLast = [&] { return e->last > 0 && (price > 2 * e->last || price < e->last / 2); };
                if (r.condition == 0 || r.condition == 2 || r.condition == 3) {
                    e->tradeSize = r.sizeOrAsk;
                    if (e->bid != 0 && e->ask != 0) {
                        float d = std::fabs(e->ask - e->bid) + e->tick;
                        if (price < e->bid - d || price > e->ask + d) ok = false;
                    } else if (outsideLast()) {
                        ok = false;
                        e->tradeSize = 0;
                    }
                } else {
                    e->tradeSize = r.condition == 5 ? r.sizeOrAsk : 0;
                    if (!e->allowNegative && outsideLast()) ok = false;
                }
            }
            if (ok) {
                e->prevLast = e->last;
                e->last = price;
                e->lastTradeMinute = minute;
                result = 1;
            } else {
                // The row's size stays that of the newest trade taken, as its last price does.
                e->tradeSize = takenSize;
            }
        } else if (r.kind == 1) {
            g.oddResponses = 0;
            float bid = 0, ask = 0;
            if (Price(r.price, r.priceCode, &bid) && Price(r.sizeOrAsk, r.priceCode, &ask)) {
                if (e->last > 0 && bid > 2 * e->last) bid = 0;
                if (bid > 0) {
                    e->bid = bid;
                    e->ask = ask;
                    bool sized = r.condition == 0 || r.condition == 5;
                    e->bidSize = sized ? r.bidSize : 0;
                    e->askSize = sized ? r.askSize : 0;
                    result = 2;
                }
            }
        }
    }
    return result;
}

int16_t ConvertTickData(SecurityRec* e) {
    const int16_t result = TakeTickData(e);
    if (result == 0) AskCorrectingQuote(e);
    return result < 0 ? int16_t(0) : result;
}

void CorrectQuotes(SecurityRec* e) {
    Taken t;
    if (!Take(&t) || !e) return;
    if (e->slot >= 1 && e->slot < kQuoteSlotCount) gCorrectionDue[e->slot] = TickCount() + 1 + kCorrectionAgainTicks;
    QuoteReply q{};
    if (!fdDecodeQuoteReply(t.msg, t.length, &q)) return;
    if (q.status == kServerNoError) {
        // A correction stands in for the trades refused before it: the row's change and
        // time follow it as they follow a first quote, from the previous close already held.
        if (TakeQuoteFields(e, q)) {
            g.oddResponses = 0;
            TakeTradeTime(e, q);
        }
    } else {
        HandleFDError(q.status);
        MessageTicker(e->symbol, nullptr, false);
    }
}

void ConvertComposite(SecurityRec* e) {
    Taken t;
    if (!Take(&t) || !e) return;
    int32_t v;
    if (fdDecodeCompositeReply(t.msg, t.length, &v) && Composite(v) > e->volume) e->volume = Composite(v);
}

int16_t ReceiveErrorReport() {
    Taken t;
    if (!Take(&t)) return 0;
    int8_t code = 0;
    if (!fdDecodeErrorReport(t.msg, t.length, &code)) return 0;
    HandleFDError(uint8_t(code));
    return int16_t(uint8_t(code));
}

void ReceiveOddMessages() {
    Taken t;
    Take(&t);
}
