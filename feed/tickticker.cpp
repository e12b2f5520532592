// The tick path's ticker: a trade of a security the ticker follows runs across it.
#include "feed/ticker.h"
#include "feed/tickpath.h"
#include "feed/tickrooms.h"

void TickerTrade(TickEvent& ev) {
    if (TickerWants(ev.entry)) UpdateTicker(ev.entry);
}
