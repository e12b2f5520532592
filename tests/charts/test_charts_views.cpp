// Point-and-figure columns and boxes, compare per-cent series, regression figures, the live
// volume bar and the quote box, on records built here and ports drawn into off screen.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "charts/compareview.h"
#include "charts/geometry.h"
#include "charts/legend.h"
#include "charts/pointfigure.h"
#include "charts/quoteline.h"
#include "charts/volumebar.h"
#include "database/datafile.h"
#include "database/dataload.h"
#include "foundation/dates.h"
#include "platform/quickdraw.h"
#include "records/barblock.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/studyrec.h"
#include "records/windowrec.h"
#include "tests/support/qt_app.h"  // last: Qt's keyword macros must not reach the records

namespace {
std::string Text(ConstStr255Param s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

struct View {
    KWWindowRec rec{};
    std::unique_ptr<BarBlock> bars{new BarBlock{}};
    explicit View(int n, int16_t kind = kKindStock, int16_t period = periodDaily) {
        rec.bars = bars.get();
        rec.contentWidth = 600;
        rec.contentHeight = 400;
        rec.lastBar = rec.loadedBars = int16_t(n);
        rec.windowKind = kindChart;
        rec.chartStyle = stylePointFigure;
        rec.periodicity = period;
        rec.securityKind = kind;
        rec.priceFormat = 2;
        rec.tick = 0.01f;
        for (int i = 1; i <= n; ++i) bars->date[i] = int16_t(4400 + i);
    }
    ~View() { delete[] rec.pfBlock; }
    void Bar(int i, float high, float low) {
        bars->high[i] = high, bars->low[i] = low, bars->close[i] = bars->open[i] = (high + low) / 2;
    }
    PFColumnBlock* PF() { return reinterpret_cast<PFColumnBlock*>(rec.pfBlock); }
};

// A port to draw into for the routines that draw as they compute.
struct Port {
    GWorldPtr world = nullptr;
    CGrafPtr saved = nullptr;
    GDHandle device = nullptr;
    Port(int16_t w, int16_t h) {
        KWTestApp();
        Rect r{0, 0, h, w};
        GetGWorld(&saved, &device);
        NewGWorld(&world, 32, &r, nullptr, nullptr, 0);
        SetGWorld(world, nullptr);
        EraseRect(&r);
    }
    ~Port() {
        SetGWorld(saved, device);
        DisposeGWorld(world);
    }
};

struct ChartsViews : ::testing::Test {
    void SetUp() override {
        g = GlobalRec{};
        g.chartTextSize = 9;
        g.generalPrefs.rightMarginBars = 5;
        SetShortDateFormat("M/d/yy");
    }
};

TEST_F(ChartsViews, AutomaticBoxByKindPriceAndPeriodicity) {
    struct Row {
        int16_t kind, period;
        float high, low, tick, box;
        const char* what;
    } rows[] = {
        {kKindStock, periodDaily, 75.5f, 74.5f, 0.01f, 1.0f, "stock near 75, daily"},
        {kKindStock, period5Min, 75.5f, 74.5f, 0.01f, 0.1f, "5 minutes"},
        {kKindStock, periodTick, 75.5f, 74.5f, 0.01f, 0.02f, "ticks"},
        {kKindStock, periodDaily, 3.0f, 3.0f, 0.125f, 0.125f, "3 / 50 is below the tick"},
        {kKindStock, periodDaily, 150, 140, 0.01f, 2.0f, "above 100"},
        {kKindStock, periodDaily, 0, 0, 0, 0.01f, "a price of 0 and no tick"},
        {kKindIndex, periodDaily, 520, 380, 0.01f, 2.0f, "index from 380 to 520"},
        {kKindIndex, periodDaily, 12, 12, 0.05f, 0.05f, "flat index range: the tick"},
    };
    for (const Row& r : rows) {
        View v(40, r.kind, r.period);
        for (int i = 1; i <= 40; ++i)
            v.Bar(i, i == 20 ? r.high : (r.high + r.low) / 2, i == 21 ? r.low : (r.high + r.low) / 2);
        v.Bar(40, r.high, r.low);
        v.rec.tick = r.tick;
        v.rec.pfReversal = 3;
        PFPreset(&v.rec);
        EXPECT_NEAR(v.PF()->boxSize, r.box, 1e-6) << r.what;
        EXPECT_NEAR(v.rec.pfBoxSize, r.box, 1e-6) << r.what;
        EXPECT_GE(v.PF()->columnCount, 1) << r.what;
    }
}

TEST_F(ChartsViews, ColumnsReverseOnlyByTheReversalAndStartOneBoxBeyond) {
    View v(4);
    v.rec.pfBoxSize = 1;
    v.rec.pfReversal = 3;
    v.Bar(1, 45.5f, 44.2f);  // starts at 44
    v.Bar(2, 50.4f, 48.0f);  // X's up to 50
    v.Bar(3, 50.2f, 47.1f);  // 47.1 is not 47: no reversal
    v.Bar(4, 49.0f, 47.0f);  // reverses: O's from 49 down to 47
    PFPreset(&v.rec);
    PFColumnBlock* p = v.PF();
    ASSERT_EQ(p->columnCount, 2);
    EXPECT_FLOAT_EQ(p->colStart[1], 44);
    EXPECT_FLOAT_EQ(p->colEnd[1], 50);
    EXPECT_EQ(p->colDate[1], 4403) << "the X column ends with the bar before the reversal";
    EXPECT_EQ(p->colBar[2], 4);
    EXPECT_FLOAT_EQ(p->colStart[2], 49);
    EXPECT_FLOAT_EQ(p->colEnd[2], 47);
    EXPECT_EQ(p->lastColumnUp, 0);

    // A bar that makes a new high box never reverses in the same bar.
    View w(2);
    w.rec.pfBoxSize = 1, w.rec.pfReversal = 3;
    w.Bar(1, 50.2f, 50.0f);
    w.Bar(2, 51.0f, 40.0f);
    PFPreset(&w.rec);
    EXPECT_EQ(w.PF()->columnCount, 1);
    EXPECT_FLOAT_EQ(w.PF()->colEnd[1], 51);
}

TEST_F(ChartsViews, StartingLevelReversalAndKeptColumns) {
    View v(3);
    v.rec.pfBoxSize = 0.25f;
    v.Bar(1, 12.9f, 12.34f);
    v.Bar(2, 13, 12.5f);
    v.Bar(3, 13, 12.5f);
    for (int16_t bad : {int16_t(0), int16_t(7)}) {
        v.rec.pfReversal = bad;
        v.rec.pfBoxSize = 0.25f;
        delete[] v.rec.pfBlock;
        v.rec.pfBlock = nullptr;
        PFPreset(&v.rec);
        EXPECT_EQ(v.rec.pfReversal, 3) << bad;
        EXPECT_EQ(v.PF()->boxReversal, 3);
        EXPECT_FLOAT_EQ(v.PF()->colStart[1], 12.25f);
    }

    // Every bar reverses: 600 columns, of which the newest 250 are kept.
    View z(600);
    z.rec.pfBoxSize = 1, z.rec.pfReversal = 1;
    for (int i = 1; i <= 600; ++i) z.Bar(i, i % 2 ? 51 : 50.5f, i % 2 ? 50.5f : 49);
    PFPreset(&z.rec);
    ASSERT_EQ(z.PF()->columnCount, 250);
    EXPECT_EQ(z.PF()->colBar[250], 600);
    EXPECT_EQ(z.PF()->colBar[1], 351);
    EXPECT_EQ(z.PF()->colDate[250], 5000);
    EXPECT_EQ(z.PF()->firstColumn, 250 - (z.rec.plotRight / 9 - 3) + 1);
    EXPECT_EQ(z.rec.firstBar, z.PF()->colBar[z.PF()->firstColumn]);
    // A wider window keeps the columns and shows more of them.
    int16_t before = z.PF()->firstColumn;
    z.PF()->colBar[0] = 77;  // a marker the rebuild would clear
    z.rec.contentWidth = 1400;
    PFPreset(&z.rec);
    EXPECT_LT(z.PF()->firstColumn, before);
    EXPECT_EQ(z.PF()->colBar[0], 77) << "the columns stood";
}

TEST_F(ChartsViews, DegenerateSeriesEndAndStayInBounds) {
    // Flat, all zero, one wild bar, no bars at all: each ends, and the fitted scale has height.
    for (int kase = 0; kase < 4; ++kase) {
        View v(kase == 3 ? 0 : 50);
        for (int i = 1; i <= 50; ++i) v.Bar(i, kase == 1 ? 0 : 12, kase == 1 ? 0 : 12);
        if (kase == 2) v.Bar(25, 1e30f, 12);
        v.rec.pfReversal = 3;
        PFPreset(&v.rec);
        Port port(600, 400);
        DrawPF(&v.rec);
        if (kase == 3) {
            EXPECT_EQ(v.PF()->columnCount, 0);
            continue;
        }
        EXPECT_GE(v.PF()->columnCount, 1) << kase;
        EXPECT_GT(v.rec.scaleTop, v.rec.scaleBottom) << kase;
        int16_t col = PFColumnAt(&v.rec, 30000);
        EXPECT_GE(col, 1);
        EXPECT_LE(col, v.PF()->columnCount) << "never past the last column";
    }
}

TEST_F(ChartsViews, ScaleFitKeepsWholeBoxesAndTheDirectionRuleToggles) {
    View v(200);
    for (int i = 1; i <= 200; ++i) {
        float m = 60 + 15 * float((i / 20) % 2 ? 20 - i % 20 : i % 20) / 20;
        v.Bar(i, m + 0.6f, m - 0.6f);
    }
    v.rec.pfReversal = 3;
    v.rec.plotTop = 40;
    GetPTDH(&v.rec);
    PFColumnBlock* p = v.PF();
    ASSERT_GT(p->columnCount, 2);
    float box = p->boxSize;
    int16_t h = int16_t(v.rec.paneTop[0] - v.rec.plotTop);
    // Cut to the boxes that fit at 11 pixels, then widened by a box each way to fill the plot.
    float boxes = (v.rec.scaleTop - v.rec.scaleBottom) / box;
    EXPECT_NEAR(boxes, std::round(boxes), 1e-3);
    EXPECT_GE(boxes * 11, float(h));
    EXPECT_LT(boxes * 11, float(h) + 33);
    int px = int(v.rec.pixelsPerUnit * box + 0.001f);
    EXPECT_EQ(px % 2, 0);
    EXPECT_GE(px, 8);
    EXPECT_FLOAT_EQ(v.rec.scaleStep, 3 * box);
    float rule = p->colEnd[0];
    TogglePFDirectionRule(&v.rec);
    EXPECT_EQ(p->colEnd[0], 1 - rule);
    TogglePFDirectionRule(&v.rec);
    EXPECT_EQ(p->colEnd[0], rule);

    Str255 text;
    PFLegendText(&v.rec, p->columnCount, text);
    Str255 date;
    ReDate(p->colDate[p->columnCount], date);
    EXPECT_EQ(Text(text).rfind(Text(date) + " P=", 0), 0u) << Text(text);
}

// Weekly and monthly columns can span many times the boxes a plot holds: the oldest give way
// so that every column shown stands inside the scale, the newest with it, the rule either way.
TEST_F(ChartsViews, EveryShownColumnStandsInsideTheScale) {
    for (int16_t period : {periodWeekly, periodMonthly})
        for (float rule : {0.0f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << "periodicity " << period << ", rule " << rule);
            View v(600, kKindStock, period);
            for (int i = 1; i <= 600; ++i) {  // up from 40 to 150 by zigzags, then down to about 73
                float trend = i <= 300 ? 40 + 110 * float(i) / 300 : 150 - 77 * float(i - 300) / 300;
                float m = trend + 4 * float((i / 6) % 2 ? 6 - i % 6 : i % 6) / 6;
                v.Bar(i, m + 0.8f, m - 0.8f);
            }
            v.rec.pfReversal = 3;
            v.rec.plotTop = 40;
            PFBlockOf(&v.rec)->colEnd[0] = rule;
            GetPTDH(&v.rec);
            const PFColumnBlock* p = v.PF();
            ASSERT_GT(p->columnCount, 20);
            ASSERT_EQ(p->boxSize, 1.0f);
            EXPECT_GT(p->firstColumn, 1) << "the oldest columns gave way";
            for (int k = p->firstColumn; k <= p->columnCount; ++k) {
                EXPECT_GE(std::min(p->colStart[k], p->colEnd[k]), v.rec.scaleBottom) << "column " << k;
                EXPECT_LE(std::max(p->colStart[k], p->colEnd[k]), v.rec.scaleTop) << "column " << k;
            }
            EXPECT_GE(int(v.rec.pixelsPerUnit * p->boxSize + 0.001f), 10) << "a box stays 11 pixels or so";
        }
}

// Monthly swings of 50 boxes at the automatic box of 1 leave no column that fits 11 pixels a
// box in a 343-pixel plot: the box grows by the automatic steps until columns fit, each shown
// column inside the scale. A box the user set stays, and a chart whose columns fit keeps its box.
TEST_F(ChartsViews, AnAutomaticBoxGrowsUntilTwoColumnsFit) {
    struct Row {
        float userBox, swingLow;
        float box;
        bool grown;
    } rows[] = {{0, 60, 2, true}, {1, 60, 1, false}, {0, 85, 1, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "box set " << r.userBox << ", lows at " << r.swingLow);
        View v(60, kKindStock, periodMonthly);
        for (int i = 1; i <= 60; ++i) i % 2 ? v.Bar(i, 110, 100) : v.Bar(i, r.swingLow + 10, r.swingLow);
        v.rec.pfReversal = 3;
        v.rec.pfBoxSize = r.userBox;
        GetPTDH(&v.rec);
        const PFColumnBlock* p = v.PF();
        ASSERT_EQ(v.rec.paneTop[0] - v.rec.plotTop, 343);
        EXPECT_EQ(p->boxSize, r.box);
        EXPECT_EQ(v.rec.pfBoxSize, r.box) << "the box the scale was fitted with";
        if (!r.grown && r.userBox > 0) continue;  // a set box is the user's, columns or not
        EXPECT_GE(p->columnCount - p->firstColumn + 1, 2) << "more than one column in view";
        for (int k = p->firstColumn; k <= p->columnCount; ++k) {
            EXPECT_GE(std::min(p->colStart[k], p->colEnd[k]), v.rec.scaleBottom) << "column " << k;
            EXPECT_LE(std::max(p->colStart[k], p->colEnd[k]), v.rec.scaleTop) << "column " << k;
        }
        EXPECT_GE(int(v.rec.pixelsPerUnit * p->boxSize + 0.001f), 10) << "a box stays 11 pixels or so";
        GetPTDH(&v.rec);  // the next layout reuses the grown box and its columns
        EXPECT_EQ(v.PF()->boxSize, r.box);
    }
}

TEST_F(ChartsViews, ComparePerCentFromTheFirstVisibleBar) {
    View v(10);
    v.rec.chartStyle = styleCompare;
    v.rec.firstBar = 1;
    v.rec.paneTop[0] = 300;
    v.rec.plotTop = 40;
    CompareList list{};
    list.count = 2;
    for (int s = 0; s < 2; ++s) {
        list.series[s] = std::make_unique<CompareSeries>();
        list.barCount[s] = 10;
    }
    for (int i = 1; i <= 10; ++i) {
        list.series[0]->closes[i] = 50 + 5 * float(i - 1) / 9;
        list.series[1]->closes[i] = 20 - 2 * float(i - 1) / 9;
    }
    v.rec.compareList = &list;
    MVPreset(&v.rec);
    EXPECT_NEAR(v.bars->close[10], 10, 1e-4);
    EXPECT_NEAR(v.bars->high[10], -10, 1e-4);
    EXPECT_FLOAT_EQ(v.bars->close[1], 0);
    EXPECT_NEAR(v.rec.scaleTop, 10, 1e-4);
    EXPECT_NEAR(v.rec.scaleBottom, -10, 1e-4);
    EXPECT_EQ(v.rec.priceFormat, 2);
    EXPECT_NEAR(v.rec.pixelsPerUnit, 260.0f / 20, 1e-3);

    // Scrolled back three bars: every source moves by the same three.
    v.rec.lastBar = 7;
    MVPreset(&v.rec);
    EXPECT_NEAR(v.bars->close[7], (list.series[0]->closes[7] - 50) / 50 * 100, 1e-4);

    // A series longer than the block stores nothing outside it.
    float src[kBarBlockEntries] = {};
    for (int i = 1; i <= 2000; ++i) src[i] = 10 + float(i % 5);
    float dest[kBarBlockEntries] = {};
    v.rec.lastBar = 10;
    CalcMVPct(&v.rec, src, dest, 2000, 5000);
    EXPECT_FLOAT_EQ(dest[0], 0);
    v.rec.compareList = nullptr;
}

TEST_F(ChartsViews, RegressionFiguresAndLegendLines) {
    View v(10);
    v.rec.chartStyle = styleRegression;
    v.rec.plotLeft = 0, v.rec.plotRight = 500, v.rec.plotTop = 40, v.rec.paneTop[0] = 300;
    v.rec.barSpacing = 2;
    v.rec.scaleTop = 30, v.rec.scaleBottom = 10;
    v.rec.pixelsPerUnit = 13;
    for (int i = 1; i <= 10; ++i) v.Bar(i, 12 + float(i), 10 + float(i));
    Port port(600, 400);
    v.rec.studyParams[3] = 77, v.rec.studyParams[4] = 88;
    for (auto [first, last, x0] : {std::tuple{5, 5, 0}, std::tuple{1, 10, 500}}) {
        DoChiSquare(&v.rec, int16_t(x0), int16_t(first), int16_t(last));
        EXPECT_EQ(v.rec.studyParams[3], 77) << "one point, or x0 at the plot's right: nothing";
        EXPECT_EQ(v.rec.studyParams[4], 88);
    }
    DoChiSquare(&v.rec, 0, 1, 10);
    EXPECT_GT(v.rec.studyParams[3], 0) << "a rising line has a positive slope figure";
    EXPECT_GT(v.rec.studyParams[4], 0);

    v.rec.studyParams[4] = 125, v.rec.studyParams[3] = -250;
    Str255 text;
    EViewLegend(&v.rec, text, CivilToDay(1986, 1, 2), CivilToDay(1987, 1, 5));
    EXPECT_EQ(Text(text), "1/2/86 to 1/5/87 Std Deviation 1.25 Slope -2.50");
}

TEST_F(ChartsViews, RegressionViewShortensThePreviousYear) {
    // 300 weekdays: about fourteen months, so the year before is short.
    View v(300);
    v.rec.chartStyle = styleRegression;
    int16_t day = CivilToDay(2020, 1, 6);
    for (int i = 1; i <= 300; ++i) {
        v.bars->date[i] = day;
        day = int16_t(day + (WeekdayIndex(day) == 4 ? 3 : 1));
        v.Bar(i, 40 + float(i % 30) / 3, 38 + float(i % 30) / 3);
    }
    GetPTDH(&v.rec);
    Port port(600, 400);
    DrawRegression(&v.rec);
    int16_t k = int16_t(v.rec.firstBar - 1);
    EXPECT_LE(v.bars->date[k], v.bars->date[300] - 365);
    EXPECT_GT(v.bars->date[k + 1], v.bars->date[300] - 365);
    EXPECT_LT(k, 300 - v.rec.firstBar) << "shorter than the last year";
}

TEST_F(ChartsViews, LiveVolumeBar) {
    StudyRec s{};
    s.studyTop = 200, s.studyBottom = 300, s.scaleMax = 1000, s.scaleMin = 0, s.studySpacing = 4;
    s.studyRect = Rect{200, 0, 300, 600};
    s.computedFrom = 5;
    s.lineOn[0] = s.lineOn[1] = 1;
    Port port(600, 400);
    AddToVolume(&s, 0, 100, 500, 10);
    EXPECT_EQ(s.computedFrom, 5);
    ASSERT_TRUE(s.series[0] && s.series[1]);
    EXPECT_EQ(s.series[0][10], 500);
    EXPECT_TRUE(GetPixel(99, 280)) << "the column is drawn";
    AddToVolume(&s, 1, 100, 700, 10);  // the bar turned down
    EXPECT_EQ(s.series[0][10], 0);
    EXPECT_EQ(s.series[1][10], 700);
    AddToVolume(&s, 1, 200, 2000000000, 11);  // far above the maximum: clipped, recomputed next time
    EXPECT_EQ(s.computedFrom, 0);
    EXPECT_TRUE(GetPixel(199, 201));
    EXPECT_FALSE(GetPixel(199, 199)) << "nothing above the pane";
    s.lineOn[0] = 0;
    AddToVolume(&s, 0, 300, 400, 12);
    EXPECT_EQ(s.series[0][12], 400);
    EXPECT_FALSE(GetPixel(299, 290)) << "a line switched off draws nothing";
    AddToVolume(&s, 0, 300, 400, 2001);  // outside the series: nothing stored
    for (float*& p : s.series) delete[] p, p = nullptr;
    DisposeRgn(g.savedClipRgn);
    g.savedClipRgn = nullptr;
}

TEST_F(ChartsViews, QuoteBoxLinesByKindAndCutAtTheLowerPanes) {
    int16_t lines[12];
    EXPECT_EQ(QuoteLinesOf(kKindIndex, lines), 6);
    EXPECT_EQ(lines[5], 7);
    EXPECT_EQ(QuoteLinesOf(kKindFuture, lines), 8);
    EXPECT_EQ(lines[6], 10);
    EXPECT_EQ(lines[7], 11);
    EXPECT_EQ(QuoteLinesOf(kKindStock, lines), 12);
    EXPECT_EQ(kQLable[3], 0xB1);

    auto entry = std::make_unique<SecurityRec>();
    entry->kind = kKindStock;
    for (int i = 0; i <= 13; ++i) {
        std::string t = i == 4 ? "123456789" : "12.5";
        entry->cells[i][0] = uint8_t(t.size());
        std::copy(t.begin(), t.end(), entry->cells[i] + 1);
    }
    View v(10);
    v.rec.plotTop = 20;
    v.rec.paneTop[0] = 100;  // room for the heading and five lines of 12
    g.listMetrics[3] = 12;
    Port port(300, 200);
    UpdateQuoteLine(entry.get(), &v.rec, nullptr);
    int16_t width = v.rec.quoteLineWidth;
    EXPECT_EQ(width, (9 + 2) * 6 + 2);
    int lowest = 0;
    for (int16_t y = 0; y < 200; ++y)
        if (GetPixel(int16_t(width + 2), y)) lowest = y;
    EXPECT_EQ(lowest, 20 + 6 * 12 + 2) << "the frame and its shadow close under the last line that fits";
    EXPECT_LT(lowest, v.rec.paneTop[0]);
}
}  // namespace
