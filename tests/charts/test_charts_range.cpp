// A chart's date range: start and end days snapped to weekdays and clamped, the shift unit,
// paging through a long file back to its first record, damaged files, and the strip zones.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "charts/shifting.h"
#include "shell/chartpanes/chartclicks.h"
#include "shell/start/mainloop.h"
#include "tests/charts/interact_fixture.h"

namespace {
struct ChartRange : InteractTest {
    static int First(const KWWindowRec* c) { return std::abs(int(c->firstBar)); }
    static int16_t DateAt(const KWWindowRec* c, int i) { return c->bars->date[i]; }
    // The index of the last loaded bar dated on or before day.
    static int LastOnOrBefore(const KWWindowRec* c, int day) {
        int i = 1;
        while (i < c->loadedBars && c->bars->date[i + 1] <= day) ++i;
        return i;
    }
};

TEST_F(ChartRange, WeekendDaysSnapAndTheEndStopsAtTheLastBar) {
    WindowRef w = Open(BarFile("Range", 600));
    ASSERT_NE(w, nullptr);
    KWWindowRec* c = GetKWWindowPtr(w);
    ASSERT_EQ(c->loadedBars, 600);
    // A Sunday start shows the window from the Friday before.
    int sunday = DateAt(c, 100);
    while (((sunday % 7) + 7) % 7 != 6) ++sunday;
    EXPECT_EQ(FindNewStartDate(c, int16_t(sunday)), noErr);
    EXPECT_EQ(DateAt(c, First(c)), sunday - 2);
    EXPECT_EQ(c->contentHeight, 0);
    // A Saturday end ends it on the Monday after.
    int saturday = DateAt(c, 400);
    while (((saturday % 7) + 7) % 7 != 5) ++saturday;
    const int span = c->lastBar - First(c);
    EXPECT_EQ(FindNewEndDate(c, int16_t(saturday)), noErr);
    EXPECT_EQ(DateAt(c, c->lastBar), saturday + 2);
    EXPECT_EQ(c->lastBar - First(c), span);
    // An end past the last bar ends there and moves the start one bar on.
    c->lastBar = 590;
    c->firstBar = -500;
    EXPECT_EQ(FindNewEndDate(c, int16_t(c->lastFileDate + 30)), noErr);
    EXPECT_EQ(c->lastBar, 600);
    EXPECT_EQ(First(c), 511);
}

TEST_F(ChartRange, ShiftUnitsHalfAndWholeSpan) {
    WindowRef w = Open(BarFile("Units", 600));
    ASSERT_NE(w, nullptr);
    KWWindowRec* c = GetKWWindowPtr(w);
    // 40 calendar days shown: unit 5 moves the start back 20 days.
    int first = 300, last = first;
    while (DateAt(c, last) - DateAt(c, first) < 40) ++last;
    ASSERT_EQ(DateAt(c, last) - DateAt(c, first), 40);
    c->firstBar = int16_t(first), c->lastBar = int16_t(last);
    g.generalPrefs.shiftUnit = 5;
    EXPECT_EQ(ShiftChart(c, 0), noErr);
    EXPECT_EQ(First(c), LastOnOrBefore(c, DateAt(c, 300) - 20));
    // Unit 6 forward ends the window at the old end plus the span plus 2 days.
    c->firstBar = int16_t(first), c->lastBar = int16_t(last);
    g.generalPrefs.shiftUnit = 6;
    const int target = DateAt(c, last) + 40 + 2;
    EXPECT_EQ(ShiftChart(c, 1), noErr);
    EXPECT_GE(DateAt(c, c->lastBar), target);
    EXPECT_LT(DateAt(c, c->lastBar - 1), target);
}

TEST_F(ChartRange, PagingBackReachesRecordOneOfALongFile) {
    const DayNumber firstDay = 4000;
    WindowRef w = Open(BarFile("Long", 3000, firstDay));
    ASSERT_NE(w, nullptr);
    KWWindowRec* c = GetKWWindowPtr(w);
    ASSERT_EQ(c->firstRecord, 3001 - 999);
    ASSERT_EQ(c->firstFileDate, NthWeekday(firstDay, 1));
    EXPECT_EQ(FindNewStartDate(c, c->firstFileDate), noErr);
    EXPECT_EQ(c->firstRecord, 1);
    EXPECT_EQ(DateAt(c, 1), c->firstFileDate);
    EXPECT_EQ(First(c), 1);
    EXPECT_GT(c->lastBar, 1);
    // And forward again to the newest bars.
    EXPECT_EQ(FindNewEndDate(c, c->lastFileDate), noErr);
    EXPECT_EQ(c->endRecord, 3001);
    EXPECT_EQ(DateAt(c, c->lastBar), NthWeekday(firstDay, 3000));
}

TEST_F(ChartRange, ADamagedPageKeepsTheLastGoodLoad) {
    for (bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "file cut after opening" : "dates going back");
        const std::string name = cut ? "Cut" : "Backwards";
        FSSpec spec = BarFile(name, 3000);
        if (!cut) {  // record 1800 dated before its neighbours
            std::vector<uint8_t> bytes = ReadBytes(home.Path(name));
            BarRecord b{};
            UnpackBar(bytes.data() + 1800 * kDataRecordSize, &b);
            b.date = int16_t(b.date - 400);
            PackBar(b, bytes.data() + 1800 * kDataRecordSize);
            WriteBytes(home.Path(name), bytes);
        }
        WindowRef w = Open(spec);
        ASSERT_NE(w, nullptr);
        KWWindowRec* c = GetKWWindowPtr(w);
        if (cut) std::filesystem::resize_file(home.Path(name), 1500 * kDataRecordSize + 11);
        const int16_t oldFirstDate = DateAt(c, 1), oldLoaded = c->loadedBars;
        const int32_t oldRecord = c->firstRecord;
        EXPECT_NE(FindNewStartDate(c, c->firstFileDate), noErr);
        EXPECT_EQ(c->firstRecord, oldRecord);
        EXPECT_EQ(c->loadedBars, oldLoaded);
        EXPECT_EQ(DateAt(c, 1), oldFirstDate);
        EXPECT_GE(First(c), 1);
        EXPECT_LE(c->lastBar, c->loadedBars);
    }
}

TEST_F(ChartRange, IntradayShiftsByDaysAndTheStripZonesShift) {
    KWWindowRec c{};
    BarBlock bars{};
    c.bars = &bars;
    c.periodicity = period15Min;
    c.minutesPerBar = 15;
    for (int i = 1; i <= 78; ++i) {
        bars.date[i] = int16_t(9000 + (i - 1) / 26);
        bars.openInterest[i] = 585 + 15 * ((i - 1) % 26);
    }
    c.loadedBars = 78;
    c.firstBar = 5, c.lastBar = 60;
    EXPECT_EQ(ShiftChart(&c, 1), noErr);
    EXPECT_EQ(c.firstBar, -27) << "the first bar of the next day";
    EXPECT_EQ(ShiftChart(&c, 0), noErr);
    EXPECT_EQ(c.firstBar, 0) << "back shows the newest bars again";
    c.bars = nullptr;

    // On a daily chart the strip's rightmost sixth shifts forward, the leftmost back.
    WindowRef w = Open(BarFile("Zones", 600));
    ASSERT_NE(w, nullptr);
    KWWindowRec* d = GetKWWindowPtr(w);
    d->firstBar = 300, d->lastBar = 400;
    g.generalPrefs.shiftUnit = 2;
    g.modifierMode = 0;
    const Rect z7 = d->columnRects[6], z2 = d->columnRects[1];
    const int16_t lastDate = DateAt(d, 400);
    ASSERT_EQ(ChartContentClick(w, d, Point{int16_t((z7.top + z7.bottom) / 2), int16_t((z7.left + z7.right) / 2)}),
              noErr);
    EXPECT_EQ(DateAt(d, d->lastBar), lastDate + 7);
    const int16_t firstDate = DateAt(d, First(d));
    ASSERT_EQ(ChartContentClick(w, d, Point{int16_t((z2.top + z2.bottom) / 2), int16_t((z2.left + z2.right) / 2)}),
              noErr);
    EXPECT_EQ(DateAt(d, First(d)), firstDate - 7);
}
TEST_F(ChartRange, TheWheelAndTheArrowKeysShiftTheFrontChart) {
    WindowRef w = Open(BarFile("Wheel", 600));
    ASSERT_NE(w, nullptr);
    KWWindowRec* c = GetKWWindowPtr(w);
    FlushEvents(everyEvent, 0);
    c->firstBar = 300, c->lastBar = 400;
    g.generalPrefs.shiftUnit = 1;
    SetPortWindowPort(w);
    Point over{int16_t(c->plotTop + 50), 200};
    LocalToGlobal(&over);
    const int16_t firstDate = DateAt(c, 300);
    EventRecord wheel{kKWWheelEvt, uintptr_t(uint16_t(int16_t(2))), TickCount(), over, btnState};
    HandleEvent(&wheel);  // two notches away from the user: two days back
    EXPECT_LT(DateAt(c, First(c)), firstDate);
    EXPECT_GE(DateAt(c, First(c)), firstDate - 4) << "two one-day steps, weekends skipped";
    const int16_t lastDate = DateAt(c, c->lastBar);
    EventRecord right{keyDown, uintptr_t(0x1D) | (uintptr_t(0x7C) << 8), TickCount(), over, btnState};
    HandleEvent(&right);
    EXPECT_GT(DateAt(c, c->lastBar), lastDate);
}
}  // namespace

namespace {
// One wheel notch back over the first loaded bar of a weekly or monthly chart: the view moves one
// bar back, paging through the file only as far as that bar needs, also once the load reaches the
// file's start (where a period load always begins a record past the first).
TEST_F(ChartRange, AWheelNotchBackOverAPeriodChartPagesOnlyAsFarAsNeeded) {
    g.today = g.tradingDay = 30000;
    struct Case {
        const char* name;
        int16_t period;
        int bars;
    } cases[] = {{"weekly", 2, 6000}, {"monthly", 3, 14000}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WindowRef w = Open(BarFile(std::string("Periods ") + k.name, k.bars, 9000), 0, k.period);
        ASSERT_NE(w, nullptr);
        KWWindowRec* c = GetKWWindowPtr(w);
        ASSERT_EQ(c->periodicity, k.period);
        ASSERT_GT(c->firstRecord, 2) << "the load starts inside the file";
        g.generalPrefs.shiftUnit = 1;
        SetPortWindowPort(w);
        Point over{int16_t(c->plotTop + 50), 200};
        LocalToGlobal(&over);
        // Two notches from the start of the loaded range: the first pages back into the file,
        // the second reaches its start; then more notches stay there.
        for (int notch = 0; notch < 4; ++notch) {
            SCOPED_TRACE(notch);
            c->firstBar = 1, c->lastBar = 40;
            const int16_t shownDate = DateAt(c, 1);
            const int32_t firstBefore = c->firstRecord;
            const bool atFileStart = c->firstRecord <= 2;
            const auto start = std::chrono::steady_clock::now();
            EventRecord wheel{kKWWheelEvt, uintptr_t(uint16_t(int16_t(1))), TickCount(), over, btnState};
            HandleEvent(&wheel);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            EXPECT_LT(seconds, 1.0);
            EXPECT_GT(c->endRecord, firstBefore) << "one page back at most";
            const int i = First(c);
            ASSERT_GE(i, 1);
            ASSERT_LE(i, c->loadedBars);
            if (atFileStart) {
                EXPECT_EQ(i, 1);
                EXPECT_EQ(DateAt(c, 1), shownDate) << "the file's first period stays in front";
            } else {
                ASSERT_LT(i, c->loadedBars);
                EXPECT_LT(DateAt(c, i), shownDate);
                EXPECT_EQ(DateAt(c, i + 1), shownDate) << "one bar back";
            }
            EXPECT_GT(c->lastBar, i);
            EXPECT_LE(c->lastBar, c->loadedBars);
        }
        EXPECT_EQ(c->firstRecord, 2) << "the notches reached the file's start";
    }
}
}  // namespace
