// The tick path's alerts: a trade across the entry's alert level on its side, or past a pivot
// by a new high or low, fires once; a spent level is stored cleared.
#include "feed/idstore.h"
#include "feed/livehooks.h"
#include "feed/tickpath.h"
#include "feed/tickrooms.h"
#include "records/alertkinds.h"
#include "records/securityrec.h"

namespace {
void Alert(SecurityRec* e, int16_t kind) { gFeedLive.triggerAlert(e, kind, nullptr); }
}  // namespace

void AlertsLevel(TickEvent& ev) {
    if (!ev.levelCrossed) return;
    SecurityRec* e = ev.entry;
    const bool up = ev.direction == 0;
    Alert(e, up ? alertAboveLevel : alertBelowLevel);
    (up ? e->upperAlert : e->lowerAlert) = 0;
    // The spent level is stored cleared; unstored, it would fire again next session.
    if (OSErr stored = StoreAlerts(e)) ShowStoreFailure(stored);
}

// A pivot fires once: it is kept negated. Passing the outer one spends the inner one with it.
void AlertsPivots(TickEvent& ev) {
    SecurityRec* e = ev.entry;
    float* lv = e->pivots;
    if (ev.newHigh) {
        if (lv[3] > 0 && lv[3] < e->last) {
            Alert(e, alertPivot3);
            lv[3] = -lv[3];
            if (lv[1] > 0) lv[1] = -lv[1];
        } else if (lv[1] > 0 && lv[1] < e->last) {
            Alert(e, alertPivot1);
            lv[1] = -lv[1];
        }
    } else if (ev.newLow && !e->allowNegative) {
        if (lv[4] > 0 && e->last < lv[4]) {
            Alert(e, alertPivot4);
            lv[4] = -lv[4];
            if (lv[2] > 0) lv[2] = -lv[2];
        } else if (lv[2] > 0 && e->last < lv[2]) {
            Alert(e, alertPivot2);
            lv[2] = -lv[2];
        }
    }
}
