// The tick path's charts: a trade updates the entry's open charts, a bid and ask their quote
// line. An entry with no chart open costs nothing here.
#include "charts/quoteline.h"
#include "feed/livehooks.h"
#include "feed/tickpath.h"
#include "feed/tickrooms.h"
#include "records/securityrec.h"

void ChartsTrade(TickEvent& ev) {
    if (ev.entry->chartWindowChain) gFeedLive.updateTheCharts(ev.entry, ev.turns);
}

void ChartsQuoteLine(TickEvent& ev) {
    if (ev.entry->chartWindowChain) CheckQuoteLine(ev.entry);
}
