// Bar combining: tick bars from a list entry's tick ring, and merging ticks, minutes and
// days into larger bars in the chart's own bar block. Plain array code, no drawing.
#include "charts/combine.h"

#include <algorithm>
#include <cmath>

#include "records/barblock.h"
#include "database/intraday.h"
#include "database/listblock.h"
#include "database/listfile.h"
#include "database/listwindow.h"
#include "foundation/dates.h"
#include "records/globals.h"
#include "records/periodicity.h"
#include "records/windowrec.h"

namespace {
// All seven arrays move together, so no entry mixes fields of two bars. The combiners copy inside
// one block: the forward ones write at or below the bar being read and the backward one at or
// above it, so no unread bar is overwritten.
void CopyBar(BarBlock* b, int to, int from) {
    b->high[to] = b->high[from];
    b->low[to] = b->low[from];
    b->close[to] = b->close[from];
    b->volume[to] = b->volume[from];
    b->date[to] = b->date[from];
    b->open[to] = b->open[from];
    b->openInterest[to] = b->openInterest[from];
}
// Widens only the range. Close, open and volume are left to the caller, because a forward walk
// must update the close and a backward walk the open.
void MergeRange(BarBlock* b, int into, int from) {
    b->high[into] = std::max(b->high[into], b->high[from]);
    b->low[into] = std::min(b->low[into], b->low[from]);
}
}  // namespace

// Rebuilds the chart's bars from the tick ring of its main-list entry, one bar per accepted tick,
// numbered from 1 and oldest first.
void XferTicks(KWWindowRec* chart) {
    if (!chart || !chart->bars) return;
    BarBlock* b = chart->bars;
    ListBlock* block = MainListBlock();
    int16_t row = MainListRecord() ? SearchListIn(chart->fileSpec, MainListRecord()) : 0;
    // A row outside the block falls back to entry 0, so the index below stays in range.
    if (!block || row < 0 || row > block->entryCount) row = 0;
    static const SecurityRec kEmpty{};
    const SecurityRec& e = block ? block->entries[row] : kEmpty;
    const TickRing& ring = e.tickRing;
    chart->pivotLevels[0] = e.pivots[0];
    for (int i = 1; i <= 4; ++i) chart->pivotLevels[i] = std::fabs(e.pivots[i]);
    chart->pivotLevels[5] = std::fabs(e.upperAlert);
    chart->pivotLevels[6] = std::fabs(e.lowerAlert);
    chart->pivotLevels[7] = std::fabs(e.orderPrice);
    int k = 0;
    // Entry 0 is never written, since k is raised before the store. A price of zero or less is
    // dropped unless the entry allows negatives. Every tick gets the current trading day, and its
    // minute goes into openInterest, where CombineMinutesIn looks for it.
    auto take = [&](int slot) {
        float p = ring.prices[slot];
        if (!(p > 0) && !e.allowNegative) return;
        if (k >= kMaxChartBars) return;
        ++k;
        b->date[k] = g.tradingDay;
        b->high[k] = b->low[k] = b->open[k] = b->close[k] = p;
        b->volume[k] = ring.sizes[slot];
        b->openInterest[k] = ring.minutes[slot];
    };
    int w = std::clamp<int>(ring.nextIndex, 0, kTickRingLength - 1);
    // A price in the last slot means the ring has wrapped, so the oldest ticks lie above w and
    // must be taken first. With w = 5 the order is slot 6 to the end, then 0 to 4; slot w itself
    // is not read.
    if (w < kTickRingLength - 1 && ring.prices[kTickRingLength - 1] != 0)
        for (int s = w + 1; s < kTickRingLength; ++s) take(s);
    for (int s = 0; s < w; ++s) take(s);
    chart->lastBar = int16_t(k);
    chart->commission = e.prevClose;
    chart->hasFile = 0;
}

void CombineTicksIn(KWWindowRec* chart, int16_t n) {
    if (!chart || !chart->bars || n < 0) return;
    BarBlock* b = chart->bars;
    // Starting above n makes bar 1 open a group, so k is at least 1 before anything is merged into
    // it.
    int counter = n + 1, k = 0;
    for (int i = 1; i <= chart->lastBar; ++i) {
        if (counter >= n) {
            ++k;
            CopyBar(b, k, i);
            counter = 0;
        } else {
            ++counter;
            // The group keeps the open, date and minute copied from its first tick; the close
            // follows the latest tick and the volumes add up.
            MergeRange(b, k, i);
            b->close[k] = b->close[i];
            b->volume[k] += b->volume[i];
        }
    }
    // Keeps the last group's counter after the loop, or 0 when there were no bars at all.
    chart->pfReversal = int16_t(chart->lastBar > 0 ? counter : 0);
    // Spacing grows by n up to 10: 3 with n = 5 becomes 8, while 8 becomes 10.
    chart->barSpacing = int16_t(std::min(chart->barSpacing + n, 10));
    chart->firstBar = 0;
    chart->lastBar = int16_t(k);
    chart->minutesPerBar = n;
    chart->noSavePrompt = 1;
    chart->chartStyle = g.defaultChartStyle;
}

void CombineMinutesIn(KWWindowRec* chart, int16_t n) {
    if (!chart || !chart->bars || n < 1) return;
    BarBlock* b = chart->bars;
    // One-minute bars go into the n-minute bar their minute belongs to, by the rule the store's
    // records are built into bars by; a minute outside the chart times belongs to none.
    int k = 0;
    int16_t prevDate = 0;
    int32_t end = -1;
    for (int i = 1; i <= chart->lastBar; ++i) {
        const int32_t e = BarEndIntoWindow(b->openInterest[i], n);
        if (e < 0) continue;
        bool newDate = b->date[i] > prevDate;
        prevDate = b->date[i];
        // The date test is needed because a new day's first bar end can be lower than the previous
        // day's last one. Without it the morning would merge into yesterday's closing bar.
        if (k == 0 || e > end || newDate) {
            end = e;
            ++k;
            CopyBar(b, k, i);
            // CopyBar brought the first minute of the group; it is replaced by the minute of the
            // bar's end.
            b->openInterest[k] = ChartWindowMinute(e);
        } else {
            MergeRange(b, k, i);
            b->close[k] = b->close[i];
            b->volume[k] += b->volume[i];
        }
    }
    chart->firstBar = 0;
    chart->lastBar = int16_t(k);
    chart->minutesPerBar = n;
    chart->noSavePrompt = 1;
}

// Groups days from the newest backwards, so the results fill the top of the block and lastBar
// stays as it was. With 20 bars, n = 5 and no days to come, bars 16-20 land in entry 20, 11-15 in
// 19, 6-10 in 18 and 1-5 in 17.
void CombineBarsIn(KWWindowRec* chart, int16_t n, int16_t endDay) {
    if (!chart || !chart->bars || n < 1 || chart->lastBar < 1) return;
    BarBlock* b = chart->bars;
    int last = chart->lastBar;
    int count = 0;
    // Weekdays still to come up to endDay count as part of the newest group. With n = 5, a last
    // bar on Wednesday and endDay on Friday, count starts at 3, so Tuesday and Monday join and the
    // Friday before opens a new group.
    if (endDay > b->date[last])
        for (int d = b->date[last] + 1; d <= endDay; ++d) count += IsWeekday(DayNumber(d));
    // The sign is dropped because this function itself leaves firstBar negative.
    int f = chart->firstBar < 0 ? -chart->firstBar : chart->firstBar;
    ++count;
    if (count > n) count = 1;
    int s = last, remembered = 0;
    for (int i = last - 1; i >= 1; --i) {
        ++count;
        if (count > n) {
            --s;
            count = 1;
            CopyBar(b, s, i);
        } else {
            MergeRange(b, s, i);
            // Going back in time, each older day supplies the open, while the close and date stay
            // those of the group's newest day.
            b->open[s] = b->open[i];
            b->volume[s] += b->volume[i];
        }
        if (i == f + 1) remembered = s;
    }
    // When the loop never met bar f + 1, or f is 0, the view starts at the oldest group.
    if (f == 0 || remembered == 0) remembered = s;
    chart->firstBar = int16_t(-remembered);
    chart->minutesPerBar = n;
    chart->noSavePrompt = 1;
    // The entries below s still hold uncombined days. The chart's first usable bar is s
    // (kept in the work entry), and the stale days become copies of the oldest group so that
    // a study walking from bar 1 meets no uncombined day.
    for (int i = 1; i < s; ++i) CopyBar(b, i, s);
    b->openInterest[0] = s;
}

int16_t ChartFirstUsableBar(const KWWindowRec* chart) {
    // Periodicities above monthly start at bar 1, since tick and minute combining pack their
    // results from the front and leave entry 0 alone.
    if (!chart || !chart->bars || chart->periodicity > periodMonthly) return 1;
    int32_t floor = chart->bars->openInterest[0];
    // Entry 0 counts only when it names a bar of the chart: 17 with lastBar 20 gives 17, but 0 or
    // 25 gives 1.
    return int16_t(floor >= 1 && floor <= chart->lastBar ? floor : 1);
}

// The window forms need no check of their own, as the record forms return at once on a null
// record.
void CombineTicks(WindowRef window, int16_t n) { CombineTicksIn(GetKWWindowPtr(window), n); }
void CombineMinutes(WindowRef window, int16_t n) { CombineMinutesIn(GetKWWindowPtr(window), n); }
void CombineBars(WindowRef window, int16_t n, int16_t endDay) { CombineBarsIn(GetKWWindowPtr(window), n, endDay); }
