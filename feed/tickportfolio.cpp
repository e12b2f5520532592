// The tick path's portfolio: the row of a held security shows its last price, whichever reply
// set it, and the order entry's quote items of the security it shows follow that row.
#include "feed/livehooks.h"
#include "feed/tickpath.h"
#include "feed/tickrooms.h"
#include "records/globals.h"

// A trade, a quote, or the correction that stands in for refused trades: the portfolio tells
// which security it shows.
void FollowPosition(SecurityRec* e) {
    if (g.pmDialog) gFeedLive.updatePMRow(e);
}

void PortfolioFollowsTrade(TickEvent& ev) {
    if (ev.direction >= 0) FollowPosition(ev.entry);
}

void PortfolioFollowsQuote(TickEvent& ev) { FollowPosition(ev.entry); }
