// Layout, scales, axis labels, legend text, bar combining and settings-block ids of charts,
// checked against hand-computed values.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "charts/axes.h"
#include "charts/combine.h"
#include "charts/geometry.h"
#include "charts/legend.h"
#include "charts/scales.h"
#include "platform/quickdraw.h"
#include "charts/settings.h"
#include "records/studyrec.h"
#include "platform/datetime.h"
#include "shell/settings/clock.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "tests/support/qt_app.h"  // last: Qt's keyword macros must not reach the records

namespace {
std::string Text(ConstStr255Param s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

struct Chart {
    KWWindowRec rec{};
    std::unique_ptr<BarBlock> bars{new BarBlock{}};
    StudyRec panes[3]{};
    Chart(int16_t w, int16_t h, int n) {
        rec.bars = bars.get();
        rec.contentWidth = w;
        rec.contentHeight = h;
        rec.lastBar = int16_t(n);
        rec.windowKind = kindChart;
        rec.periodicity = 1;
        for (int i = 1; i <= n; ++i) {
            bars->high[i] = 20 + i % 7, bars->low[i] = 10, bars->close[i] = 15, bars->open[i] = 14;
            bars->date[i] = int16_t(4400 + i);
        }
    }
    ~Chart() { delete[] rec.pfBlock; }
};

struct ChartsMath : ::testing::Test {
    void SetUp() override {
        g = GlobalRec{};
        g.chartTextSize = 9;
        g.generalPrefs.rightMarginBars = 5;
        SetShortDateFormat("M/d/yy");
    }
};

TEST_F(ChartsMath, LayoutOfPlotPanesAndVisibleBars) {
    Chart c(600, 400, 900);
    c.rec.barSpacing = 4;
    GetPTDH(&c.rec);
    EXPECT_EQ(c.rec.plotRight, 561);
    EXPECT_EQ(c.rec.plotTop, 40);
    EXPECT_EQ(c.rec.paneBottom[0], 398);
    EXPECT_EQ(c.rec.paneTop[0], 383);
    EXPECT_EQ(c.rec.firstBar, 765);
    EXPECT_EQ(IndexToPoint(765, 0, 4, 765), 4);
    EXPECT_EQ(PointToIndex(4, 0, 4, 765), 765);
    EXPECT_EQ(PointToIndex(7, 0, 4, 765), 765) << "between two bars gives the lower one";

    Chart p(600, 400, 100);
    p.rec.underStudies[1] = &p.panes[1];
    p.rec.underStudies[2] = &p.panes[2];
    p.rec.paneCount = 2;
    GetPTDH(&p.rec);
    EXPECT_EQ(p.rec.paneBottom[0], 198);
    EXPECT_EQ(p.rec.paneTop[1], 199);
    EXPECT_EQ(p.rec.paneBottom[1], 299);
    EXPECT_EQ(p.rec.paneTop[2], 300);
    EXPECT_EQ(p.rec.paneBottom[2], 400);
    EXPECT_EQ(p.rec.paneTop[3], 400) << "a kind without a study has an empty pane";
    p.rec.underStudies[1] = p.rec.underStudies[2] = nullptr;
}

// The price pane by the number of lower panes in a 400-pixel content: the table's share up to
// four panes, at least 0.4 from five on, the lower panes splitting the rest evenly; above
// fifteen the prices take the whole height.
TEST_F(ChartsMath, ThePricePaneKeepsItsShareUnderManyPanes) {
    struct Row {
        int panes;
        int16_t priceBottom, paneHeight;
    } rows[] = {{1, 238, 160}, {3, 158, 80}, {4, 158, 60},  {5, 158, 47},
                {6, 158, 39},  {9, 158, 25}, {15, 158, 15}, {16, 398, 0}};
    StudyRec studies[kPaneSlots]{};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.panes << " panes");
        Chart c(600, 400, 300);
        for (int k = 1; k <= r.panes; ++k) c.rec.underStudies[k] = &studies[k];
        c.rec.paneCount = int16_t(r.panes);
        GetPTDH(&c.rec);
        EXPECT_EQ(c.rec.paneBottom[0], r.priceBottom);
        EXPECT_EQ(c.rec.paneTop[0] - c.rec.plotTop, r.priceBottom - 15 - 40) << "the price plot";
        for (int k = 1; k <= r.panes; ++k) {
            EXPECT_EQ(c.rec.paneTop[k], c.rec.paneBottom[k - 1] + 1) << "pane " << k;
            EXPECT_EQ(c.rec.paneBottom[k] - c.rec.paneTop[k], r.paneHeight) << "pane " << k;
        }
        if (r.panes <= 15) {
            // The table's rows leave no room for the pixel between panes (three panes end at
            // 401); the even split from five panes on does.
            if (r.panes >= 5) EXPECT_LE(c.rec.paneBottom[r.panes], 400) << "inside the content";
            EXPECT_GT(c.rec.paneTop[0] - c.rec.plotTop, r.paneHeight) << "taller than any lower pane";
        }
        for (int k = 1; k <= r.panes; ++k) c.rec.underStudies[k] = nullptr;
    }
}

TEST_F(ChartsMath, DefaultSpacingsAndTinyWindows) {
    struct Row {
        int16_t style, spacing, panesAfter;
    } rows[] = {{0, 4, 2}, {1, 6, 2}, {2, 2, 2}, {3, 8, 0}, {14, 2, 2}};
    for (const Row& r : rows) {
        Chart c(600, 400, 400);
        c.rec.chartStyle = r.style;
        c.rec.paneCount = 2;
        // Bars 16 boxes tall at the automatic box would grow it and spread the few columns
        // left; a box set by hand keeps the columns at their own pitch.
        if (r.style == 3) c.rec.pfBoxSize = 0.25f;
        GetPTDH(&c.rec);
        EXPECT_EQ(c.rec.barSpacing, r.spacing) << r.style;
        EXPECT_EQ(c.rec.paneCount, r.panesAfter) << r.style;
    }
    // Fewer bars than the plot holds spread over it on the first layout, at most 12 pixels
    // apart; a spacing already chosen (a zoom) stays.
    struct Few {
        int bars;
        int16_t style, given, spacing;
    } few[] = {{40, 0, 0, 12}, {100, 2, 0, 5}, {100, 0, 0, 5}, {40, 0, 3, 3}};
    for (const Few& f : few) {
        Chart c(600, 400, f.bars);
        c.rec.chartStyle = f.style;
        c.rec.barSpacing = f.given;
        GetPTDH(&c.rec);
        EXPECT_EQ(c.rec.barSpacing, f.spacing) << f.bars << " bars, style " << f.style;
        EXPECT_EQ(c.rec.firstBar, 1) << "every bar shown";
    }
    for (int16_t w : {int16_t(1), int16_t(20), int16_t(40)}) {  // too small for one bar
        Chart c(w, 60, 300);
        c.rec.barSpacing = 8;
        GetPTDH(&c.rec);
        EXPECT_GE(c.rec.firstBar, 1);
        EXPECT_LE(c.rec.firstBar, c.rec.lastBar);
    }
    Chart flat(600, 400, 30);
    for (int i = 1; i <= 30; ++i) flat.bars->high[i] = flat.bars->low[i] = 12;
    GetPTDH(&flat.rec);
    EXPECT_EQ(flat.rec.pixelsPerUnit, flat.rec.paneTop[0]);
}

TEST_F(ChartsMath, LogTableOfThreeToFifty) {
    Chart c(600, 400, 10);
    c.rec.scaleBottom = 3;
    c.rec.scaleTop = 50;
    c.rec.plotTop = 40;
    c.rec.paneTop[0] = 383;
    LogPreset(&c.rec);
    const ScaleSegmentTable* t = ScaleTableOf(&c.rec);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->count, 5);
    EXPECT_FLOAT_EQ(t->low[1], 2.96875f);
    EXPECT_FLOAT_EQ(t->top[5], 52.5f);
    EXPECT_FLOAT_EQ(t->labelStep, 1.25f);
    EXPECT_FLOAT_EQ(c.rec.userBottom, 2.96875f);
    // Each whole doubling has the same height; the ends keep their sixteenths.
    EXPECT_EQ(t->yBound[2] - t->y0[2], t->yBound[3] - t->y0[3]);
    EXPECT_LT(t->yBound[1] - t->y0[1], t->yBound[2] - t->y0[2]);
    EXPECT_EQ(PriceToPoint(t, 0, 1.0f, 0, 0), t->yBound[1]) << "below the table: its bottom";
    int16_t y = PriceToPoint(t, 0, 15.0f, 0, 0);
    EXPECT_NEAR(PointToPrice(t, 0, y, 0, 0), 15.0f, 0.1f);
    // Drawing the scale with its "Log" word reads only the word's own bytes.
    KWTestApp();
    GWorldPtr world = nullptr;
    Rect bounds{0, 0, 400, 600};
    ASSERT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
    SetGWorld(world, nullptr);
    c.rec.plotRight = 561;
    DrawLogScale(&c.rec);
    DisposeGWorld(world);
    delete[] c.rec.scaleTable;

    Chart one(600, 400, 10);
    one.rec.scaleBottom = 11, one.rec.scaleTop = 19, one.rec.plotTop = 40, one.rec.paneTop[0] = 383;
    LogPreset(&one.rec);
    EXPECT_EQ(ScaleTableOf(&one.rec)->count, 1) << "within one doubling the scale is linear";
    EXPECT_EQ(PriceToPoint(ScaleTableOf(&one.rec), 20, 15, 40, 10), PriceToPoint(nullptr, 20, 15, 40, 10));
    delete[] one.rec.scaleTable;
}

TEST_F(ChartsMath, LinearScaleChoices) {
    struct Row {
        float bottom, top, tick, step;
        int16_t height;
        float wantStep, wantStart;
        int16_t wantFormat;
    } rows[] = {
        {21.3f, 48.9f, 0.01f, 0, 330, 2.5f, 50, 1},
        {10.0f, 10.8f, 0.01f, 0, 320, 0.1f, 10.8f, 2},
        {21.3f, 48.9f, 0.01f, 20, 330, 2.5f, 50, 1},  // a step over 3 x raw is ignored
        {21.3f, 48.9f, 0.01f, 5, 330, 5, 48.9f, 2},   // a fitting step is used as is
    };
    for (const Row& r : rows) {
        Chart c(600, 400, 10);
        c.rec.scaleBottom = r.bottom, c.rec.scaleTop = r.top, c.rec.tick = r.tick, c.rec.priceFormat = 2;
        c.rec.plotTop = 40, c.rec.paneTop[0] = int16_t(40 + r.height);
        ScaleChoice ch = ChooseLinearScale(&c.rec, r.step);
        EXPECT_FLOAT_EQ(ch.step, r.wantStep) << r.top;
        EXPECT_NEAR(ch.start, r.wantStart, 1e-4) << r.top;
        EXPECT_EQ(ch.format, r.wantFormat) << r.top;
    }
    Chart huge(600, 400, 10);  // no float-to-integer conversion out of range, no endless loop
    huge.rec.scaleBottom = 1e20f, huge.rec.scaleTop = 3e38f, huge.rec.tick = 0.01f;
    huge.rec.plotTop = 40, huge.rec.paneTop[0] = 383;
    ScaleChoice ch = ChooseLinearScale(&huge.rec, 0);
    EXPECT_GT(ch.step, 0);
}

TEST_F(ChartsMath, CompareTwoFirstOfEqualWins) {
    float a[6] = {0, 7, 7, 7, 7, 7}, b[6] = {0, 7, 7, 7, 7, 7};
    float hi, lo;
    int16_t hiI = -1, loI = -1;
    CompareTwo(a, b, 1, 5, &hi, &lo, &hiI, &loI);
    EXPECT_EQ(hiI, 1);
    EXPECT_EQ(loI, 1);
    CompareTwo(a, b, 3, 2, &hi, &lo, &hiI, &loI);
    EXPECT_EQ(hi, -100000);
    EXPECT_EQ(lo, 100000);
    EXPECT_EQ(hiI, 0) << "an empty range names no bar";
    EXPECT_EQ(loI, 0);
    // Prices beyond the old sentinels still give their true extremes and bars.
    float big[4] = {0, 250000, 250500, 250100}, neg[4] = {0, -5, -9, -7};
    CompareTwo(neg, big, 1, 3, &hi, &lo, &hiI, &loI);
    EXPECT_EQ(hi, -5);
    EXPECT_EQ(hiI, 1);
    EXPECT_EQ(lo, 250000);
    EXPECT_EQ(loI, 1);
}

TEST_F(ChartsMath, MonthLabels) {
    struct Row {
        int16_t p, style, spacing, month, year;
        const char* want;
    } rows[] = {
        {1, 0, 3, 2, 1997, "Feb 97"},  {1, 0, 2, 2, 1997, "F97"},    {1, 15, 2, 4, 1997, "Apr"},
        {2, 0, 3, 1, 1998, "Jan 98"},  {2, 0, 3, 4, 1998, "Apr 98"}, {2, 0, 3, 7, 1998, "Jul 98"},
        {2, 0, 3, 10, 1998, "Oct 98"}, {2, 0, 3, 2, 1998, ""},       {2, 0, 3, 11, 1998, ""},
        {3, 0, 3, 1, 1997, "97"},      {3, 0, 3, 4, 1997, ""},       {1, 0, 3, 1, 2000, "Jan 00"},
    };
    for (const Row& r : rows) {
        Str255 s;
        MonthLabel(r.p, r.style, r.spacing, r.month, r.year, s);
        EXPECT_EQ(Text(s), r.want) << r.p << " " << r.month;
    }
    EXPECT_EQ(CivilToDay(1985, 1, 1), 1);
    CivilDate d = DayToCivil(CivilToDay(2000, 2, 29));
    EXPECT_EQ(d.month, 2);
    EXPECT_EQ(d.day, 29);
}

// The date strip of a weekly or daily chart drawn into a port: every month separator after
// the first stands clear of the label before it, so that no two labels run together.
TEST_F(ChartsMath, DateLabelsStandClearOfOneAnother) {
    struct Row {
        int16_t period, style, spacing, days;
    } rows[] = {{2, 2, 2, 7}, {2, 0, 3, 7}, {2, 2, 4, 7}, {1, 2, 2, 1}, {1, 0, 3, 1}, {3, 2, 6, 30}};
    KWTestApp();  // the text is measured and drawn in the application's fonts
    g.genevaFont = kFontIDGeneva;
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "periodicity " << r.period << ", spacing " << r.spacing);
        Chart c(600, 400, 900);
        c.rec.periodicity = r.period;
        c.rec.chartStyle = r.style;
        c.rec.barSpacing = r.spacing;
        for (int i = 1; i <= 900; ++i) c.bars->date[i] = int16_t(CivilToDay(2001, 1, 3) + r.days * i);
        GetPTDH(&c.rec);
        Rect all{0, 0, 400, 600};
        GWorldPtr world = nullptr;
        CGrafPtr saved = nullptr;
        GDHandle device = nullptr;
        GetGWorld(&saved, &device);
        ASSERT_EQ(NewGWorld(&world, 32, &all, nullptr, nullptr, 0), 0);
        SetGWorld(world, nullptr);
        EraseRect(&all);
        dateline(&c.rec);
        const int top = c.rec.paneTop[0] + 1, bottom = c.rec.paneBottom[0] - 1;
        auto inkIn = [&](int x, int from, int to) {
            for (int y = from; y < to; ++y)
                if (GetPixel(int16_t(x), int16_t(y))) return true;
            return false;
        };
        int separators = 0;
        for (int x = 1; x < c.rec.plotRight; ++x) {
            bool full = true;
            for (int y = top; y < bottom && full; ++y) full = GetPixel(int16_t(x), int16_t(y));
            if (!full) continue;
            if (separators++ > 0)
                EXPECT_FALSE(inkIn(x - 1, top, bottom) || inkIn(x - 2, top, bottom))
                    << "the separator at " << x << " touches the label before it";
        }
        EXPECT_GE(separators, 3) << "months labelled";
        SetGWorld(saved, device);
        DisposeGWorld(world);
    }
}

TEST_F(ChartsMath, LegendLineAndTimeText) {
    Chart c(600, 400, 3);
    c.rec.priceFormat = 2;
    c.bars->close[2] = 10.00f, c.bars->close[3] = 10.50f;
    c.bars->high[3] = 10.75f, c.bars->low[3] = 9.9f, c.bars->open[3] = 10.1f;
    c.bars->date[3] = CivilToDay(1997, 3, 14);
    Str255 s;
    LegendText(&c.rec, 3, s);
    EXPECT_EQ(Text(s), "3/14/97 C=10.50 +.50 (5.00%) H=10.75 L=9.90 O=10.10");
    c.bars->close[3] = 9.50f;
    LegendText(&c.rec, 3, s);
    EXPECT_NE(Text(s).find(" C=9.50 -.50 (5.00%) H="), std::string::npos) << Text(s);
    c.bars->close[3] = 10.0f;
    LegendText(&c.rec, 3, s);
    EXPECT_NE(Text(s).find(" C=10.00 Unch H="), std::string::npos) << Text(s);
    c.bars->date[3] = CivilToDay(1997, 3, 14);  // a Friday: three bars on is Wednesday
    EXPECT_EQ(ProjectedDate(&c.rec, 3), CivilToDay(1997, 3, 19));
    // A computed figure is rounded to the decimals shown, the prices stand as stored: 0.20 on
    // 30.00 is 0.666...%, and a close of 57.9375 in two decimals shows as 57.93.
    c.bars->close[2] = 30.00f, c.bars->close[3] = 30.20f;
    LegendText(&c.rec, 3, s);
    EXPECT_NE(Text(s).find(" C=30.20 +.20 (.67%) H="), std::string::npos) << Text(s);
    c.bars->close[2] = 58.0f, c.bars->close[3] = 57.9375f;
    LegendText(&c.rec, 3, s);
    EXPECT_NE(Text(s).find(" C=57.93 -.06 (.11%) H="), std::string::npos) << Text(s);

    struct T {
        const char* text;
        int32_t offset;
        int16_t want;
    } times[] = {{"09:30", 0, 570}, {"09:30", -3, 750}, {"01:15", 2, 1395}, {"23:30", -3, 150}};
    for (const T& t : times) {
        g.hoursFromEastern = t.offset;
        Str255 p;
        p[0] = uint8_t(std::strlen(t.text));
        std::memcpy(p + 1, t.text, p[0]);
        EXPECT_EQ(ConvertTextToTime(p), t.want) << t.text << " " << t.offset;
    }
    g.hoursFromEastern = -3;
    ChartTimeText(1439, s);
    EXPECT_EQ(Text(s), "20:59");
    g.hoursFromEastern = 3;
    ChartTimeText(1439, s);
    EXPECT_EQ(Text(s), "02:59") << "wraps at 24 hours";
}


// Study values and other computed figures in the legend, rounded to their format's step.
TEST_F(ChartsMath, LegendFiguresAreRoundedToTheStepShown) {
    struct Row {
        float value;
        int16_t format;
        const char* want;
    } rows[] = {{22.768f, 2, "22.77"},    {22.6188f, 2, "22.62"}, {51.759f, 2, "51.76"},  {51.754f, 2, "51.75"},
                {-3.14159f, 3, "-3.142"}, {0.0049f, 2, "0"},      {7.5f, 0, "8"},         {43285.875f, 2, "43285.88"},
                {1.2374f, 10, "1.225"},   {1.239f, 10, "1.250"},  {10.99f, 4, "10.9900"}, {2.999f, 2, "3.00"}};
    for (const Row& r : rows) {
        Str255 t;
        LegendFigure(r.value, r.format, t);
        EXPECT_EQ(Text(t), r.want) << r.value << " in format " << r.format;
    }
}
TEST_F(ChartsMath, CombiningTicksAndMinutes) {
    Chart t(600, 400, 7);
    t.rec.barSpacing = 4;
    for (int i = 1; i <= 7; ++i) t.bars->close[i] = t.bars->high[i] = t.bars->low[i] = float(i), t.bars->volume[i] = 1;
    CombineTicksIn(&t.rec, 2);
    ASSERT_EQ(t.rec.lastBar, 3);
    EXPECT_EQ(t.bars->volume[1], 3);
    EXPECT_EQ(t.bars->close[1], 3);
    EXPECT_EQ(t.bars->low[2], 4);
    EXPECT_EQ(t.bars->close[2], 6);
    EXPECT_EQ(t.bars->close[3], 7);
    EXPECT_EQ(t.bars->volume[3], 1);
    EXPECT_EQ(t.rec.pfReversal, 0);
    EXPECT_EQ(t.rec.barSpacing, 6);

    g.sessionTimes[2] = 570, g.sessionTimes[3] = 960;
    Chart m(600, 400, 40);
    // Minutes 9:30 .. 9:59, then 9:30 .. 9:39 of the next day: a bar ending at E holds the
    // minutes from E - 15 up to the minute before E.
    for (int i = 1; i <= 40; ++i) m.bars->openInterest[i] = 569 + i, m.bars->date[i] = 5000, m.bars->volume[i] = 1;
    for (int i = 31; i <= 40; ++i) m.bars->openInterest[i] = 569 + (i - 30), m.bars->date[i] = 5001;  // next day
    CombineMinutesIn(&m.rec, 15);
    ASSERT_EQ(m.rec.lastBar, 3);
    EXPECT_EQ(m.bars->openInterest[1], 585);
    EXPECT_EQ(m.bars->openInterest[2], 600);
    EXPECT_EQ(m.bars->volume[1], 15);
    EXPECT_EQ(m.bars->volume[2], 15);
    EXPECT_EQ(m.bars->openInterest[3], 585) << "a new day aligns to the start again";
    EXPECT_EQ(m.bars->volume[3], 10);
    EXPECT_EQ(m.rec.minutesPerBar, 15);
}

TEST_F(ChartsMath, CombinedDaysLeaveNoStaleBarsInReach) {
    Chart c(600, 400, 50);
    // Fifty weekdays ending on a Wednesday.
    DayNumber day = CivilToDay(1999, 6, 2);
    for (int i = 50; i >= 1; --i) {
        c.bars->date[i] = day;
        c.bars->open[i] = float(i), c.bars->close[i] = float(i) + 0.5f, c.bars->volume[i] = 10;
        c.bars->high[i] = float(i) + 1, c.bars->low[i] = float(i) - 1;
        do --day;
        while (!IsWeekday(day));
    }
    CombineBarsIn(&c.rec, 5, CivilToDay(1999, 6, 4));  // the Friday after: two days to come
    EXPECT_EQ(c.rec.lastBar, 50);
    EXPECT_EQ(c.bars->volume[50], 30) << "the newest group holds Monday to Wednesday";
    EXPECT_EQ(c.bars->open[50], 48);
    EXPECT_EQ(c.bars->volume[49], 50);
    EXPECT_EQ(c.bars->open[49], 43);
    EXPECT_EQ(c.bars->close[49], 47.5f);
    int16_t floor = ChartFirstUsableBar(&c.rec);
    EXPECT_EQ(floor, 40);
    c.rec.minutesPerBar = 5;
    for (int i = 1; i < floor; ++i) EXPECT_EQ(c.bars->date[i], c.bars->date[floor]) << "no stale day below " << i;
    c.rec.barSpacing = 4;
    c.rec.firstBar = -1;
    GetPTDH(&c.rec);
    EXPECT_GE(c.rec.firstBar, floor);
}

TEST_F(ChartsMath, SettingsBlockIds) {
    EXPECT_EQ(StudyParamID(0, 1), 3000);
    EXPECT_EQ(StudyParamID(1, 1), 3100);
    EXPECT_EQ(StudyParamID(2, 2), 3201);
    EXPECT_EQ(StudyParamID(0, 5), 3004);
    EXPECT_EQ(StudyParamID(3, 1), 3300);
}
}  // namespace
