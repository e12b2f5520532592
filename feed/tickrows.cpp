// The tick path's rows: a tick's figures in the entry's tick ring and cells, and the row drawn
// in the main list when it is on screen.
#include <algorithm>
#include <cstring>

#include "database/intraday.h"
#include "database/listrows.h"
#include "feed/quoterows.h"
#include "feed/ticker.h"
#include "feed/tickpath.h"
#include "feed/tickrooms.h"
#include "foundation/prices.h"
#include "foundation/strings.h"
#include "platform/datetime.h"
#include "records/globals.h"
#include "records/securityrec.h"

void PriceCell(const SecurityRec* e, float v, Str255 cell) {
    FloatToString(v, DetermineFormat(e->priceFormat, e->kind, e->tick), cell);
}

void TimeCell(SecurityRec* e) {
    Str255& c = e->cells[kLiveTime];
    if (c[0] != 5 || c[3] != ':') {
        c[0] = 5;
        std::memcpy(c + 1, "00:00", 5);
    }
    // Minute 0 is no trade yet: "00:00" on any clock, not Eastern midnight in local time.
    if (e->lastTradeMinute == 0) std::memcpy(c + 1, "00:00", 5);
    else ConvertTradeTime(e->lastTradeMinute, c);
}

void RowsTakeTrade(TickEvent& ev) {
    SecurityRec* e = ev.entry;
    TickRing& t = e->tickRing;
    int16_t i = std::clamp<int16_t>(t.nextIndex, 0, kTickRingLength - 1);
    t.prices[i] = e->last;
    t.sizes[i] = e->tradeSize;
    t.minutes[i] = e->lastTradeMinute;
    t.nextIndex = int16_t((i + 1) % kTickRingLength);
    if (e->lastTradeMinute != ev.oldMinute) TimeCell(e);
    // An index's day volume comes from its quotes, not from its trades: its row takes none of
    // their sizes. Its minutes do (the store's room), as the server's minutes of the day hold them.
    if (e->kind != kKindIndex) {
        // A damaged size must not wrap the day's volume round to a negative figure.
        e->volume = int32_t(std::clamp<int64_t>(int64_t(e->volume) + e->tradeSize, INT32_MIN, INT32_MAX));
        NumToString(e->volume, e->cells[kLiveVolume]);
        NumToString(e->tradeSize, e->cells[kLiveTradeSize]);
    }
    PriceCell(e, e->last, e->cells[kLiveLast]);
    if (ev.direction >= 0) {
        e->netChange = e->last - e->prevClose;
        ChangeText(e->netChange, DetermineFormat(e->priceFormat, e->kind, e->tick), e->cells[kLiveNetChange]);
    }
}

// A level that fired stands in for the rank: the row's next move ranks it again.
void RowsRank(TickEvent& ev) {
    if (ev.direction >= 0 && !ev.levelCrossed && ev.block->rankColumn) UpdateRank(ev.entry, ev.block->rankColumn);
}

void RowsRange(TickEvent& ev) {
    SecurityRec* e = ev.entry;
    if (ev.direction < 0) return;
    if (ev.newHigh) {
        e->high = e->last;
        PriceCell(e, e->high, e->cells[kLiveHigh]);
        if (e->low == 0 && !e->allowNegative) {
            e->low = e->last;
            PriceCell(e, e->low, e->cells[kLiveLow]);
        }
    } else if (ev.newLow) {
        e->low = e->last;
        PriceCell(e, e->low, e->cells[kLiveLow]);
    }
    e->percentChange = e->prevClose == 0 ? 0.0f : e->netChange / e->prevClose * 100.0f;
    PercentText(e->netChange, e->percentChange, DetermineFormat(e->priceFormat, e->kind, e->tick),
                e->cells[kLivePercent]);
}

void RowsOpen(TickEvent& ev) {
    SecurityRec* e = ev.entry;
    if (e->open != 0) return;
    AdjustOpening(ev.slot, e);
    PriceCell(e, e->open, e->cells[kLiveOpen]);
}

void RowsShowTrade(TickEvent& ev) {
    if (ev.visible) UpdateQuoteMonitor(ev.main, ev.row, ev.direction);
    ev.block->lastQuotedRow = ev.row;
}

// The store's minute and the intraday charts have the index's trade size; the row shows none,
// and a quote's redraw of it must not show one either.
void RowsClearIndexSize(TickEvent& ev) {
    if (ev.entry->kind == kKindIndex) ev.entry->tradeSize = 0;
}

void RowsBidAskCells(TickEvent& ev) {
    SecurityRec* e = ev.entry;
    PriceCell(e, e->bid, e->cells[kLiveBid]);
    PriceCell(e, e->ask, e->cells[kLiveAsk]);
    NumToString(e->bidSize, e->cells[kLiveBidSize]);
    NumToString(e->askSize, e->cells[kLiveAskSize]);
}

void RowsShowBidAsk(TickEvent& ev) {
    if (ev.tradeTaken) return;
    if (RowShown(ev)) UpdateBidAskMonitor(ev.main, ev.row);
    ev.block->lastQuotedRow = ev.row;
}
