// Pivot section. The plan of bar n is scored on bar n + 1 with the opening gap moving the stop
// and target with it; a gap against the plan counts as none.
#include "analysis/pivots.h"

#include "analysis/reportfiles.h"
#include "foundation/strings.h"
#include "database/datafile.h"
#include "foundation/dates.h"
#include "foundation/numbers.h"
#include "foundation/prices.h"
#include "foundation/resfile.h"
#include "platform/resources.h"

namespace {
constexpr int16_t kSaturday = 5;

float OnTick(const KWWindowRec* r, double x) { return RoundToTick(x, r->tick, FindMultiplier(r->tick)); }

bool FilledHoliday(const BarBlock* b, int16_t i) { return b->volume[i] < 0 || b->openInterest[i] < 0; }

// Yesterday's plan (from bar p) traded on bar n: the result per unit.
float ScorePlan(const KWWindowRec* r, int16_t p, int16_t n) {
    const BarBlock* b = r->bars;
    PivotLevels lv = PivotLevelsOf(r, p);
    const float open = b->open[n], high = b->high[n], low = b->low[n], close = b->close[n];
    float gap = open - b->close[p];
    float result = 0;
    if (b->close[p] > lv.pivot) {
        if (gap < 0) gap = 0;
        float target = OnTick(r, double(lv.pivot) - lv.support1 + lv.resistance1 + gap);
        float stop = lv.support1 + gap;
        if (stop >= open) result = 0;
        else if (target < high) result = target - open;
        else if (stop > low) result = stop - open;
        else result = close - open;
    } else if (b->close[p] < lv.pivot) {
        if (gap > 0) gap = 0;
        float target = OnTick(r, double(lv.pivot) - (double(lv.resistance1) - lv.support1) + gap);
        float stop = lv.resistance1 + gap;
        if (stop <= open) result = 0;
        else if (target > low) result = open - target;
        else if (stop < high) result = open - stop;
        else result = open - close;
    }
    return OnTick(r, result);
}
}  // namespace

PivotLevels PivotLevelsOf(const KWWindowRec* r, int16_t b) {
    const BarBlock* bars = r->bars;
    PivotLevels lv{};
    lv.pivot = (bars->high[b] + bars->low[b] + bars->close[b]) / 3.0f;
    lv.support1 = OnTick(r, 2.0 * lv.pivot - bars->high[b]);
    lv.resistance1 = OnTick(r, 2.0 * lv.pivot - bars->low[b]);
    return lv;
}

void Pivots(KWWindowRec* r, int16_t refNum, int16_t n) {
    if (!r || !r->bars || n < 1 || n >= kBarBlockEntries) return;
    const BarBlock* b = r->bars;
    const int16_t pf = r->priceFormat;
    int16_t p = int16_t(n - 1);
    while (p > 1 && FilledHoliday(b, p)) --p;

    Str255 line;
    if (n == r->lastBar && p >= 1) {
        float result = ScorePlan(r, p, n);
        if (r->securityKind == kKindFuture) RSet(line, " Day Trader *** Results ($ per contract) for ");
        else if (r->securityKind == kKindStock) RSet(line, " Day Trader *** Results (per share) for ");
        else RSet(line, " Day Trader *** Results (in pts) for ");
        RAddDate(line, b->date[n]);
        RAdd(line, "  ");
        if (r->securityKind == kKindFuture) RAddFixed(line, double(result) * r->pointValue, 2);
        else RAddPrice(line, result, pf);
        // A report line that fails to write is let go, here and below: the writers have no status to pass on and
        // the report is shown as it came out.
        (void)WritePString(line, refNum);
    }

    PivotLevels lv = PivotLevelsOf(r, n);
    int16_t next = int16_t(b->date[n] + 1);
    if (WeekdayIndex(next) == kSaturday) next = int16_t(b->date[n] + 3);
    RSet(line, " For ");
    RAddDate(line, next);
    if (b->close[n] > lv.pivot) {
        RAdd(line, " Long Mkt on Open, Stop @");
        RAddPrice(line, lv.support1, pf);
        RAdd(line, " Take Profits@ ");
        RAddPrice(line, OnTick(r, double(lv.pivot) - lv.support1 + lv.resistance1), pf);
        RAdd(line, " OCO Mkt on Close");
    } else if (b->close[n] < lv.pivot) {
        RAdd(line, " Short Mkt on Open, Stop @");
        RAddPrice(line, lv.resistance1, pf);
        RAdd(line, " Take Profits@ ");
        RAddPrice(line, OnTick(r, double(lv.pivot) - (double(lv.resistance1) - lv.support1)), pf);
        RAdd(line, " OCO Mkt on Close");
    } else {
        RAdd(line, " No Recommendation Today");
    }

    int16_t previous = CurResFile();
    int16_t res = KWOpenResFile(r->fileSpec);
    if (res != kNoResFile) {
        // The plan is kept for the next run; the report gets the line below either way.
        (void)SaveAnyString(res, kPivotPlanID, line);
        CloseResFile(res);
        if (previous != kNoResFile && previous != res) UseResFile(previous);
    }
    (void)WritePString(line, refNum);
}
