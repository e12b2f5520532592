// The tick path's quote bug: the first three rows of the list show their net change in the
// bug, a rising row never below zero.
#include <algorithm>

#include "charts/quoteline.h"
#include "database/listrows.h"
#include "feed/tickpath.h"
#include "feed/tickrooms.h"
#include "records/securityrec.h"

void QuoteBug(SecurityRec* e) {
    if (e->listIndex >= 1 && e->listIndex <= 3)
        SetBugString(RowRises(*e) ? std::max(e->netChange, 0.0f) : e->netChange, int16_t(e->listIndex + 3),
                     e->cells[kLiveNetChange]);
}

void QuoteBugFollows(TickEvent& ev) { QuoteBug(ev.entry); }
