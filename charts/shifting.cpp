// Chart date range and shifting: the visible window moved to a day within the loaded bars,
// and the loaded records paged by 500 through the data file when the day lies outside them.
#include "charts/shifting.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "charts/chartdefs.h"
#include "charts/drawnlines.h"
#include "database/datafile.h"
#include "database/dataload.h"
#include "foundation/resfile.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "ui/save.h"
#include "ui/windows.h"

namespace {
// Half of the window below, so a full page keeps 500 records in common with the load before it.
constexpr int32_t kPageRecords = 500;
constexpr int32_t kWindowRecords = 1000;  // the opener's window of records

// Day of the week, 0 Monday .. 6 Sunday, negative days included.
int Weekday(int day) {
    // The remainder takes the sign of the day: -1 gives -1, then 6, a Sunday.
    int r = day % 7;
    return r < 0 ? r + 7 : r;
}

int LoadedBars(const KWWindowRec* c) { return std::clamp<int>(c->loadedBars, 0, kMaxChartBars); }

// The date of bar i, with i held inside the loaded bars.
int16_t DateOf(const KWWindowRec* c, int i) {
    // Bars count from 1: index 0 reads bar 1, an index past the end reads the newest bar, and a
    // chart without bars gives 0.
    int n = LoadedBars(c);
    return n < 1 ? 0 : c->bars->date[std::clamp(i, 1, n)];
}

void MarkStudies(KWWindowRec* c) {
    for (int k = 0; k < kPaneSlots; ++k) {
        if (c->underStudies[k]) KWMarkStudyStale(c->underStudies[k]);
        if (c->overStudies[k]) KWMarkStudyStale(c->overStudies[k]);
    }
}

// The first record paging back may reach: record 1, or the first one the opener kept when
// the file starts with records of impossible dates.
int32_t FloorRecord(KWWindowRec* c, int16_t ref) {
    // Reads on from record 1 until a record carries firstFileDate. A failed read answers the
    // present first record, which rules out paging further back.
    uint8_t rec[kDataRecordSize];
    for (int32_t r = 1; r < c->firstRecord; ++r) {
        if (ReadDataRecord(ref, r, rec) != noErr) return c->firstRecord;
        BarRecord bar;
        UnpackBar(rec, &bar);
        if (bar.date == c->firstFileDate) return r;
    }
    return std::max<int32_t>(c->firstRecord, 1);
}

// Opens the data file for the search alone; if that fails, the present first record becomes the
// floor.
int32_t FloorRecord(KWWindowRec* c) {
    int16_t ref = 0;
    if (FSpOpenDF(&c->fileSpec, fsRdPerm, &ref) != noErr) return std::max<int32_t>(c->firstRecord, 1);
    int32_t floor = FloorRecord(c, ref);
    (void)FSClose(ref);  // read only
    return floor;
}

// The drawn lines go into the file before a reload reads them back from it; a derived chart
// keeps its own and stores none.
void KeepDrawnLines(KWWindowRec* c) {
    if (c->derivedChart || !c->hasFile) return;
    int16_t ref = KWOpenResFile(c->fileSpec);
    if (ref == kNoResFile) return;
    StoreManualLines(c, ref);
    CloseResFile(ref);
}

// Equal neighbours pass: 10, 10, 12 is accepted, while 10, 12, 11 is not.
bool DatesGoForward(const KWWindowRec* c) {
    for (int i = 2; i <= LoadedBars(c); ++i)
        if (c->bars->date[i] < c->bars->date[i - 1]) return false;
    return true;
}

// The reload works from the record range held in the chart, so the new range is set first. On
// failure it is put back, to match the old bars that KWReloadChartBars restores.
[[nodiscard]] OSErr Page(KWWindowRec* c, int32_t first, int32_t end) {
    int32_t oldFirst = c->firstRecord, oldEnd = c->endRecord;
    c->firstRecord = first;
    c->endRecord = end;
    OSErr err = KWReloadChartBars(c);
    if (err) c->firstRecord = oldFirst, c->endRecord = oldEnd;
    return err;
}

// A weekly or monthly load chooses its own first record and never starts at record 1, so a
// page back from the file's start can leave the first record where it was: *moved tells the
// caller whether paging on can reach anything earlier.
[[nodiscard]] OSErr PageBack(KWWindowRec* c, int32_t floor, bool* moved) {
    // With firstRecord 1200, floor 1 and 5000 records, the new range is 700 to 1700. The old first
    // record is kept because the reload may replace the one asked for.
    const int32_t before = c->firstRecord;
    int32_t first = std::max(c->firstRecord - kPageRecords, floor);
    OSErr err = Page(c, first, std::min(first + kWindowRecords, c->recordCount));
    *moved = err == noErr && c->firstRecord < before;
    return err;
}

// An endRecord of 1700 in a file of 1900 gives the range 900 to 1900: the end stops at the file's,
// and the start is counted back from it so the window stays full.
[[nodiscard]] OSErr PageForward(KWWindowRec* c, int32_t floor) {
    int32_t end = std::min(c->endRecord + kPageRecords, c->recordCount);
    return Page(c, std::max(end - kWindowRecords, floor), end);
}

// After a reload the window keeps its width and ends at the newest loaded bar.
void KeepSpan(KWWindowRec* c, int span, int* first, int* last) {
    *last = std::clamp<int>(c->lastBar, 1, std::max(LoadedBars(c), 1));
    *first = std::max(*last - span, 1);
}
}  // namespace

// Returns noErr without a change for charts this does not apply to, and also when records is no
// larger than the known count, so repeating a call is harmless.
OSErr TakeAppendedBars(KWWindowRec* c, int32_t records) {
    if (!c || !c->bars || c->windowKind != kindChart || c->derivedChart || !c->hasFile || c->modified ||
        c->periodicity > periodMonthly || LoadedBars(c) < 1 || records <= c->recordCount)
        return noErr;
    // Must be worked out before recordCount takes the new value, or a chart loaded to the old end
    // would no longer count as such.
    const bool loadedToEnd = c->endRecord >= c->recordCount;
    const int32_t oldCount = c->recordCount, oldFirst = c->firstRecord, oldEnd = c->endRecord;
    c->recordCount = records;
    if (!loadedToEnd) return noErr;  // paging forward reaches the new records
    const int loaded = LoadedBars(c);
    const int first = std::clamp(std::abs(int(c->firstBar)), 1, loaded);
    // Width and position are taken before the reload, which can change lastBar and the number of
    // loaded bars.
    const int span = std::clamp<int>(c->lastBar, first, loaded) - first;
    const bool showedNewest = c->lastBar >= loaded;
    c->endRecord = records;
    // The start moves up just when the window would exceed 1000 records: a load from 1 in a file
    // grown to 1200 now starts at 200.
    c->firstRecord = std::max<int32_t>(c->firstRecord, records - kWindowRecords);
    if (OSErr err = KWReloadChartBars(c)) {
        // The old count goes back too, so that a later call still sees the file as grown and tries
        // again.
        c->recordCount = oldCount, c->firstRecord = oldFirst, c->endRecord = oldEnd;
        return err;
    }
    const int n = LoadedBars(c);
    c->lastFileDate = std::max(c->lastFileDate, DateOf(c, n));
    if (showedNewest) {
        c->lastBar = int16_t(n);
        // The start is stored negated, as in the other moves here; readers take its absolute
        // value. With 510 bars and a span of 99 it becomes -411.
        c->firstBar = int16_t(-std::clamp(n - span, 1, n));
    }
    c->contentHeight = 0;
    MarkStudies(c);
    return noErr;
}

// Reloads in place, so the bars and their three indexes are copied first and put back on any
// failure after the file opens. firstRecord and endRecord are the caller's to restore, as Page
// does.
OSErr KWReloadChartBars(KWWindowRec* c) {
    if (!c || !c->bars) return paramErr;
    auto saved = std::make_unique<BarBlock>(*c->bars);
    const int16_t loaded = c->loadedBars, last = c->lastBar, first = c->firstBar;
    int16_t ref = 0;
    OSErr err = FSpOpenDF(&c->fileSpec, fsRdPerm, &ref);
    if (err) return err;
    // Has to come before the loaders run, and after the open has succeeded, so a missing file
    // changes nothing.
    KeepDrawnLines(c);
    c->dataRefNum = ref;
    if (c->periodicity == periodMonthly) err = GetMonthlyData(c);
    else if (c->periodicity == periodWeekly) err = GetWeeklyData(c);
    else err = GetDailyData(c);
    // Bars that loaded without error can still be refused: the date searches in this module need
    // dates that never go back.
    if (err == noErr && !DatesGoForward(c)) err = errBadBarDates;
    if (err == noErr && c->loadedBars < 1) err = errNoBars;
    if (err) {
        *c->bars = *saved;
        c->loadedBars = loaded, c->lastBar = last, c->firstBar = first;
    }
    return err;
}

// Makes the given day the first one shown. The target is fitted to trading days and the file's
// dates, bars are paged in if needed, then the start bar is searched for and the end bar follows
// from the plot's width.
OSErr FindNewStartDate(KWWindowRec* c, int16_t day) {
    if (!c || !c->bars || LoadedBars(c) < 1) return noErr;
    const bool regression = c->chartStyle == styleRegression;
    // A regression chart looks for its bars 365 days earlier; the same 365 are added back once
    // paging is done.
    int d = regression ? day - 365 : day;
    int first = std::clamp(std::abs(int(c->firstBar)), 1, LoadedBars(c));
    int last = std::clamp<int>(c->lastBar, first, LoadedBars(c));
    const int span = last - first;
    // Weekend days go back to Friday: Sunday by 2, Saturday by 1.
    if (Weekday(d) == 6) d -= 2;
    else if (Weekday(d) == 5) d -= 1;
    // The upper bound is raised to the lower one if need be, because std::clamp requires them in
    // order.
    d = std::clamp<int>(d, c->firstFileDate, std::max(c->firstFileDate, c->lastFileDate));

    OSErr status = noErr;
    if (DateOf(c, 1) == c->firstFileDate && d == c->firstFileDate) {
        c->lastBar = int16_t(std::max(last - 1, 1));
        c->contentHeight = 0;
        return noErr;
    }
    const bool before = d < DateOf(c, 1);
    // True when a window of the present width starting at d would run past the loaded bars. With
    // 1000 bars and a span of 99, that is from the date of bar 901 on.
    const bool tooLate = LoadedBars(c) - span >= 1 && d >= DateOf(c, LoadedBars(c) - span);
    // Compare charts are not paged, and a nonzero answer from CheckWithUserFirst also keeps the
    // search within the bars already loaded.
    if ((before || tooLate) && c->chartStyle != styleCompare && CheckWithUserFirst(c) == noErr) {
        const int32_t floor = FloorRecord(c);
        if (before) {
            bool moved = true;
            do {
                status = PageBack(c, floor, &moved);
                if (status) {
                    // The last good load is still in place, so the target becomes its earliest
                    // day.
                    d = DateOf(c, 1);
                    break;
                }
            } while (moved && d < DateOf(c, 1) && c->firstRecord > floor);
        } else {
            do {
                status = PageForward(c, floor);
            } while (status == noErr && DateOf(c, LoadedBars(c) - span) <= d && c->endRecord < c->recordCount);
        }
        KeepSpan(c, span, &first, &last);
    }
    if (regression) d += 365;
    // Climbs to the first bar not before d, then steps back while the bar is later than d. For
    // dates 10, 12, 15 and d 13 it climbs to 15 and settles on 12.
    int i = std::clamp(first, 1, LoadedBars(c));
    while (i < LoadedBars(c) && DateOf(c, i) < d) ++i;
    while (i > 1 && DateOf(c, i) > d) --i;
    const int spacing = std::max<int>(c->barSpacing, 1);
    // Whole bars that fit beside the right margin: 600 wide, spacing 6 and a margin of 5 bars give
    // (600 - 30) / 6 = 95.
    const int fit = (c->plotRight - c->plotLeft - g.generalPrefs.rightMarginBars * spacing) / spacing;
    c->lastBar = int16_t(std::min(regression ? i + 260 : i + std::max(fit, 0), LoadedBars(c)));
    c->firstBar = int16_t(-i);
    c->contentHeight = 0;
    MarkStudies(c);
    return status;
}

// The counterpart for the last day shown: here the width in bars is carried along and the start
// follows the end.
OSErr FindNewEndDate(KWWindowRec* c, int16_t day) {
    if (!c || !c->bars || LoadedBars(c) < 1) return noErr;
    int first = std::clamp(std::abs(int(c->firstBar)), 1, LoadedBars(c));
    int last = std::clamp<int>(c->lastBar, first, LoadedBars(c));
    const int span = last - first;
    c->contentHeight = 0;
    int d = day;
    // Weekend days go on to Monday, the opposite way from FindNewStartDate.
    if (Weekday(d) == 6) d += 1;
    else if (Weekday(d) == 5) d += 2;
    if (d > c->lastFileDate) {
        d = c->lastFileDate;
        // Asking for a day beyond the file's end narrows the window by one bar from the left, down
        // to a single bar.
        if (first < last) ++first;
    } else if (d < c->firstFileDate) {
        d = c->firstFileDate;
    }

    OSErr status = noErr;
    // The end must leave room for the whole width: with a span of 99 it has to lie after bar 99,
    // so that the start is bar 1 or later.
    const bool fits = d > DateOf(c, span) && d <= DateOf(c, LoadedBars(c));
    if (!fits && c->chartStyle != styleCompare && CheckWithUserFirst(c) == noErr) {
        const int32_t floor = FloorRecord(c);
        // The present last bar decides the direction; the loops then test c->lastBar, since each
        // page reloads the bars.
        if (DateOf(c, last) < d) {
            do {
                status = PageForward(c, floor);
            } while (status == noErr && DateOf(c, c->lastBar) < d && c->endRecord < c->recordCount);
        } else {
            bool moved = true;
            do {
                status = PageBack(c, floor, &moved);
            } while (status == noErr && moved && DateOf(c, c->lastBar) > d && c->firstRecord > floor);
        }
        KeepSpan(c, last - first, &first, &last);
    }
    const int n = LoadedBars(c);
    // Both ends move together, which keeps the width. Going back stops once the start is at bar 1,
    // even if d is earlier still.
    if (d <= DateOf(c, n) && DateOf(c, last) <= d) {
        while (last < n && DateOf(c, last) < d) ++last, ++first;
    } else if (DateOf(c, last) >= d && DateOf(c, span) < d) {
        while (first > 1 && DateOf(c, last) > d) --last, --first;
    }
    c->lastBar = int16_t(std::clamp(last, 1, std::max(n, 1)));
    // Clamped against the lastBar just stored, so the start cannot pass the end.
    c->firstBar = int16_t(-std::clamp(first, 1, int(c->lastBar)));
    MarkStudies(c);
    return status;
}

// Day-based charts move by a number of days through the two date searches, which may page. Other
// charts below periodTick just move their start within the loaded bars.
OSErr ShiftChart(KWWindowRec* c, int16_t direction) {
    if (!c || !c->bars || LoadedBars(c) < 1) return noErr;
    const int first = std::clamp(std::abs(int(c->firstBar)), 1, LoadedBars(c));
    const int last = std::clamp<int>(c->lastBar, first, LoadedBars(c));
    if (c->periodicity < periodSplit) {
        int unit = 1;
        switch (g.generalPrefs.shiftUnit) {
            case 2: unit = 7; break;
            case 3: unit = 30; break;
            case 4: unit = 365; break;
            // Half the days shown: from day 1000 to day 1100 the unit is 50. The next case takes
            // all 100, or 102 going forward.
            case 5: unit = (DateOf(c, last) - DateOf(c, first)) / 2; break;
            case 6: unit = DateOf(c, last) - DateOf(c, first) + (direction ? 2 : 0); break;
            default: break;
        }
        // Going back is measured from the first bar and going forward from the last. The clamp
        // keeps the sum within the 16-bit day.
        if (direction == 0) return FindNewStartDate(c, int16_t(std::clamp(DateOf(c, first) - unit, -32767, 32767)));
        return FindNewEndDate(c, int16_t(std::clamp(DateOf(c, last) + unit, -32767, 32767)));
    }
    if (c->periodicity >= periodTick) return noErr;
    c->contentHeight = 0;
    if (direction == 0) {
        // Zero means no start is kept, so the geometry chooses it.
        c->firstBar = 0;
        return noErr;
    }
    // The start moves to the first bar of the next day shown: with dates 5, 5, 5, 6 and a start at
    // bar 1 it stops at bar 4. A window within one day stays put.
    if (DateOf(c, first) < DateOf(c, last)) {
        int i = first + 1;
        while (i < last && DateOf(c, i) == DateOf(c, i - 1)) ++i;
        c->firstBar = int16_t(-i);
    }
    return noErr;
}

OSErr ShowNewestBars(KWWindowRec* c) {
    if (!c || !c->bars || LoadedBars(c) < 1) return noErr;
    if (c->periodicity < periodSplit) return FindNewEndDate(c, c->lastFileDate);
    // Intraday and tick charts hold their newest bars loaded: the geometry ends on them when
    // no start is kept.
    c->firstBar = 0;
    c->contentHeight = 0;
    MarkStudies(c);
    return noErr;
}
