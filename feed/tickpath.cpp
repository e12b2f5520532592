// The tick path's rooms, registered once here in the order each event serves them, and the
// judging of a trade that every room of a trade reads.
#include "feed/tickpath.h"

#include <span>

#include "feed/tickrooms.h"
#include "records/globals.h"
#include "records/securityrec.h"

namespace {
using Room = void (*)(TickEvent&);

// Before the decoder takes the reply: the trade the bid and ask test may refuse is read from
// the front of the ring while it is still there.
constexpr Room kArrivesRooms[] = {
    RefusedTestArrival,  // refused trades: the tested trade kept in the event
};

// Neither a trade nor a bid and ask: the correcting quote goes first, then the trade is held.
constexpr Room kRefusedRooms[] = {
    RefusedAskCorrection,  // refused trades: one correcting quote for the slot
    RefusedHold,           // refused trades: the newest refused trade waits for the next quote
};

// A bid and ask. The held trade is judged after the cells are written and before the row is
// drawn: a quote that takes it in serves a whole trade (below), which draws the row with both.
constexpr Room kBidAskRooms[] = {
    RowsBidAskCells,        // rows: bid, ask and their sizes
    RefusedTakeOnQuote,     // refused trades: the held trade taken in, or forgotten
    RowsShowBidAsk,         // rows: the bid and ask drawn, unless the trade drew the row
    PortfolioFollowsQuote,  // portfolio
    ChartsQuoteLine,        // charts: the quote line
};

// A trade. The alerts sit between the row's figures as they always have: a crossed level fires
// before the rank (which it stands in for) and the portfolio, the pivots after the day's range
// they are judged by. The store and the charts read the trade's size before an index's row
// clears it, last.
constexpr Room kTradeRooms[] = {
    RefusedForgetOnTrade,   // refused trades: a trade taken ends the slot's held one
    RowsTakeTrade,          // rows: tick ring, time, volume, size, last and net change
    AlertsLevel,            // alerts: the level crossed fires and is stored spent
    RowsRank,               // rows: the rank column, when no level fired
    PortfolioFollowsTrade,  // portfolio: a last that moved
    RowsRange,              // rows: the day's high and low, the percent change
    AlertsPivots,           // alerts: the pivot passed by a new high or low
    RowsOpen,               // rows: the day's open, if none yet
    QuoteBugFollows,        // quote bug
    RowsShowTrade,          // rows: the row drawn with its direction marker
    StoreTrade,             // store: the slot's minute, the tables checkpointed
    ChartsTrade,            // charts: the entry's open charts
    TickerTrade,            // ticker
    RowsClearIndexSize,     // rows: an index's row shows no trade size
};

std::span<const Room> RoomsOf(TickEventKind kind) {
    switch (kind) {
        case kTickArrives: return kArrivesRooms;
        case kTickRefused: return kRefusedRooms;
        case kTickBidAsk: return kBidAskRooms;
        case kTickTrade: return kTradeRooms;
    }
    return {};
}

// Which way the last moved, and what that move crosses, from the entry as the decoder left it.
void JudgeTrade(TickEvent& ev) {
    SecurityRec* e = ev.entry;
    ev.visible = RowShown(ev);
    ev.direction = e->last == e->prevLast ? int16_t(-1) : e->last > e->prevLast ? int16_t(0) : int16_t(1);
    ev.levelCrossed = ev.newHigh = ev.newLow = false;
    if (ev.direction < 0) return;
    // The window an alert or a chart update goes to.
    g.targetWindow = e->chartWindowChain ? e->chartWindowChain->window : nullptr;
    const float level = ev.direction == 0 ? e->upperAlert : e->lowerAlert;
    ev.levelCrossed = level > 0 && (ev.direction == 0 ? e->last > level : e->last < level);
    ev.newHigh = ev.direction == 0 && e->last > e->high;
    ev.newLow = ev.direction == 1 && (e->last < e->low || e->low == 0);
}
}  // namespace

void ServeTick(TickEventKind kind, TickEvent& ev) {
    if (kind == kTickTrade) JudgeTrade(ev);
    for (Room room : RoomsOf(kind)) room(ev);
}

void ForgetTickPath() {
    ForgetStoreFailureShown();
    ForgetHeldTrades();
}
