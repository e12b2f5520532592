// The rooms the tick path serves (tickpath.cpp registers them, in order), and what each room
// also offers the rest of the sequencer.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct SecurityRec;
struct TickEvent;

// The rows (tickrows.cpp): the entry's tick ring and cells, and the row drawn.
void RowsTakeTrade(TickEvent& event);
void RowsRank(TickEvent& event);
void RowsRange(TickEvent& event);
void RowsOpen(TickEvent& event);
void RowsShowTrade(TickEvent& event);
void RowsClearIndexSize(TickEvent& event);
void RowsBidAskCells(TickEvent& event);
void RowsShowBidAsk(TickEvent& event);
void PriceCell(const SecurityRec* entry, float value, Str255 cell);
void TimeCell(SecurityRec* entry);

// The alerts (tickalerts.cpp): a crossed level, a pivot passed.
void AlertsLevel(TickEvent& event);
void AlertsPivots(TickEvent& event);

// The portfolio (tickportfolio.cpp): a held security's row and the order entry's quote items.
void PortfolioFollowsTrade(TickEvent& event);
void PortfolioFollowsQuote(TickEvent& event);
void FollowPosition(SecurityRec* entry);

// The quote bug (tickquotebug.cpp): the first three rows' changes in the bug.
void QuoteBugFollows(TickEvent& event);
void QuoteBug(SecurityRec* entry);

// The store (tickstore.cpp): the slot's minute and, now and then, its tables.
void StoreTrade(TickEvent& event);
// A store write that fails is told once a session; the feed goes on.
void ShowStoreFailure(OSErr err);
void ForgetStoreFailureShown();

// The charts (tickcharts.cpp): the entry's open charts and their quote line.
void ChartsTrade(TickEvent& event);
void ChartsQuoteLine(TickEvent& event);

// The ticker (tickticker.cpp).
void TickerTrade(TickEvent& event);

// Refused trades (refusedtrades.cpp): a correcting quote asked, the trade held for the quote
// after it.
void RefusedTestArrival(TickEvent& event);
void RefusedAskCorrection(TickEvent& event);
void RefusedHold(TickEvent& event);
void RefusedForgetOnTrade(TickEvent& event);
void RefusedTakeOnQuote(TickEvent& event);
// A correction stands in for the slot's held trade.
void ForgetHeldTrade(int32_t slot);
void ForgetHeldTrades();
