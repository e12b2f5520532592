// The tick path's store: a trade of today's session goes into its slot's minute in the
// intraday store, and the slot tables are saved now and then as a checkpoint.
#include "feed/idstore.h"
#include "feed/tickpath.h"
#include "feed/tickrooms.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "ui/errors.h"

namespace {
bool gStoreFailureShown = false;  // a session shows its first store write failure, once
}  // namespace

void ShowStoreFailure(OSErr err) {
    if (gStoreFailureShown) return;
    gStoreFailureShown = true;
    ErrorHandler(err);
}

void ForgetStoreFailureShown() { gStoreFailureShown = false; }

void StoreTrade(TickEvent& ev) {
    if (g.today != g.tradingDay) return;
    SecurityRec* e = ev.entry;
    if (OSErr stored = UpdateIDFile(ev.slot, e)) ShowStoreFailure(stored);
    if (e->minuteBar.openInterest > g.savedUpTo) {
        g.savedUpTo = e->minuteBar.openInterest + 15;
        (void)SaveSlotTables();  // a checkpoint: the stop saves the tables again
    }
}
