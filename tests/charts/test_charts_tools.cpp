// The chart's mouse tools driven by scripted mouse samples: drawn lines and drop lines, their
// removal, the data tip past the newest bar, the margin toggles and an overlay's anchors.
#include <gtest/gtest.h>

#include <cstdlib>

#include "charts/axes.h"
#include "charts/charttools.h"
#include "charts/drawnlines.h"
#include "charts/geometry.h"
#include "charts/graph.h"
#include "database/dataload.h"
#include "foundation/dates.h"
#include "foundation/prices.h"
#include "records/studyrec.h"
#include "platform/menus.h"
#include "shell/chartpanes/chartclicks.h"
#include "tests/charts/interact_fixture.h"

// Qt last: its keywords would clash with the program's field names.
#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {
struct ChartTools : InteractTest {
    WindowRef w = nullptr;
    KWWindowRec* c = nullptr;
    void OpenDaily(int bars = 300) {
        w = Open(BarFile("Tools", bars));
        ASSERT_NE(w, nullptr);
        c = GetKWWindowPtr(w);
        SetPortWindowPort(w);
        ASSERT_GT(c->barSpacing, 0);
    }
    void Drop(int16_t date, float price) {
        struct DropLine d {
            date, price, 0
        };
        AppendDropLine(c, d);
    }
    int16_t X(int bar) const { return ChartBarX(c, int16_t(bar)); }
    int16_t Mid() const { return int16_t((c->plotTop + c->paneTop[0]) / 2); }
    int Lines() const {
        int n = 0;
        for (auto* p = c->manualLines; p; p = p->next) ++n;
        return n;
    }
    int Drops() const {
        int n = 0;
        for (auto* p = c->dropLines; p; p = p->next) ++n;
        return n;
    }
    // A click at p with the given modifiers, released where the script ends.
    void Click(int16_t mode, Point p, std::vector<KWMouseSample> samples) {
        Script(std::move(samples));
        g.modifierMode = mode;
        ChartContentClick(w, c, p);
        g.modifierMode = 0;
        KWSetMouseScript(nullptr, 0);
    }
};

TEST_F(ChartTools, ShiftDragsRecordLinesOnlyWhenTheyMoveAcross) {
    OpenDaily();
    const Point start{Mid(), X(c->lastBar - 20)};
    Click(1, start, {{start, true}});
    EXPECT_EQ(Lines(), 0) << "a click without moving";
    Click(
        1, start,
        {{start, true}, {Point{int16_t(start.v + 40), start.h}, true}, {Point{int16_t(start.v + 40), start.h}, false}});
    EXPECT_EQ(Lines(), 0) << "a vertical drag";
    const Point end{int16_t(start.v - 30), int16_t(start.h - 10 * c->barSpacing)};
    Click(1, start, {{start, true}, {end, true}, {end, false}});
    ASSERT_EQ(Lines(), 1);
    ManualLine l = GetManualLine(c->manualLines);
    EXPECT_EQ(l.lengthBars, -10);
    EXPECT_EQ(l.startDate, c->bars->date[c->lastBar - 20]);
    EXPECT_EQ(l.startOffset, 0);
    EXPECT_NEAR(l.startPrice, ChartYPrice(c, start.v), 1e-4);
    EXPECT_NEAR(l.endPrice, ChartYPrice(c, end.v), 1e-4);
    ASSERT_NE(c->projection, nullptr);
    const ProjectionRec* pr = ProjectionOf(c);
    EXPECT_EQ(pr->upperSet + pr->lowerSet, 1);
    // A start right of the newest bar anchors to it, with the distance as its offset.
    const Point past{Mid(), int16_t(X(c->lastBar) + 2 * c->barSpacing)};
    Click(1, past, {{past, true}, {Point{past.v, int16_t(past.h + 20)}, false}});
    ASSERT_EQ(Lines(), 2);
    ManualLine p = GetManualLine(c->manualLines->next);
    EXPECT_EQ(p.startDate, c->bars->date[c->lastBar]);
    EXPECT_EQ(p.startOffset, -200);
}

TEST_F(ChartTools, ControlClicksDropLinesOnTheBarUnderTheCrosshair) {
    OpenDaily();
    const Point in{Mid(), X(c->lastBar - 5)};
    const Point out{int16_t(c->plotTop - 3), in.h};
    Click(8, in, {{in, true}, {out, true}, {out, false}});
    EXPECT_EQ(Drops(), 0) << "released outside the plot";
    Click(8, in, {{in, true}, {in, false}});
    ASSERT_EQ(Drops(), 1);
    EXPECT_EQ(GetDropLine(c->dropLines).date, c->bars->date[c->lastBar - 5]);
    EXPECT_NEAR(GetDropLine(c->dropLines).price, ChartYPrice(c, in.v), 1e-4);
    const Point right{Mid(), int16_t((X(c->lastBar) + c->plotRight) / 2)};
    ASSERT_GT(right.h, X(c->lastBar));
    const int32_t renders = KWGraphRenderCount();
    Click(8, right, {{right, true}, {right, false}});
    ASSERT_EQ(Drops(), 2);
    EXPECT_EQ(GetDropLine(c->dropLines->next).date, c->bars->date[c->lastBar]) << "the newest bar";
    EXPECT_GT(KWGraphRenderCount(), renders) << "a second drop line asks for a new rendering";

    // On a tick chart the date field is the tick's rank within its minute.
    ForceRedraw(w);
    c->periodicity = periodTick;
    for (int i = 1; i <= c->loadedBars; ++i) c->bars->openInterest[i] = 600 + (i + 1) / 4;  // four ticks a minute
    const int third = (c->lastBar - 9) / 4 * 4 + 1;  // the third of its minute's four ticks
    ASSERT_EQ(c->bars->openInterest[third - 2], c->bars->openInterest[third]);
    ASSERT_NE(c->bars->openInterest[third - 3], c->bars->openInterest[third]);
    DisposeDrawnLines(c);
    const Point tick{Mid(), X(third)};
    for (int k = 0; k < 2; ++k) Click(8, tick, {{tick, true}, {tick, false}});
    ASSERT_EQ(Drops(), 2);
    EXPECT_EQ(GetDropLine(c->dropLines).date, 3);
    EXPECT_EQ(GetDropLine(c->dropLines->next).date, 3);
}

TEST_F(ChartTools, RemovalPicksByDirectionAndByDistance) {
    OpenDaily();
    Click(9, Point{Mid(), X(100)}, {});
    EXPECT_EQ(Lines(), 0) << "nothing to remove";
    const int16_t d0 = c->bars->date[c->lastBar - 40];
    const float top = ChartYPrice(c, int16_t(c->plotTop + 20)), low = ChartYPrice(c, int16_t(c->paneTop[0] - 20));
    AppendManualLine(c, ManualLine{d0, 20, low, top, 0, 0});  // rising
    AppendManualLine(c, ManualLine{d0, 20, top, low, 0, 0});  // falling
    AppendManualLine(c, ManualLine{d0, 0, low, top, 0, 0});   // no length: vertical
    int16_t x1, y1, x2, y2;
    ASSERT_TRUE(PlaceManualLine(c, GetManualLine(c->manualLines->next), &x1, &y1, &x2, &y2));
    // A click along the falling line's direction from its start removes that one.
    Click(9, Point{int16_t(y1 + (y2 - y1) / 4), int16_t(x1 + (x2 - x1) / 4)}, {});
    ASSERT_EQ(Lines(), 2);
    EXPECT_GT(GetManualLine(c->manualLines).endPrice, GetManualLine(c->manualLines).startPrice);
    // A click on the vertical through the starts picks the line without length.
    Click(9, Point{Mid(), x1}, {});
    ASSERT_EQ(Lines(), 1);
    EXPECT_EQ(GetManualLine(c->manualLines).lengthBars, 20);

    // Drop lines: the nearest in x goes; of two at the same x the one nearer in y.
    const int16_t far = c->bars->date[c->lastBar - 30], near = c->bars->date[c->lastBar - 10];
    Drop(far, top);
    Drop(near, top);
    Drop(near, low);
    Click(12, Point{int16_t(ChartPriceY(c, low) - 2), int16_t(X(c->lastBar - 10) + 1)}, {});
    ASSERT_EQ(Drops(), 2);
    EXPECT_EQ(GetDropLine(c->dropLines->next).date, near);
    EXPECT_EQ(GetDropLine(c->dropLines->next).price, top);
    Click(12, Point{Mid(), X(c->lastBar - 31)}, {});
    ASSERT_EQ(Drops(), 1);
    EXPECT_EQ(GetDropLine(c->dropLines).date, near);
}

TEST_F(ChartTools, TheTipSkipsWeekendsAndWrapsSessions) {
    OpenDaily();
    // Walk the last bar onto a Friday.
    while (((c->bars->date[c->lastBar] % 7) + 7) % 7 != 4) --c->lastBar;
    const int16_t friday = c->bars->date[c->lastBar];
    Str255 tip, want, price;
    FloatToString(51.25f, c->priceFormat, price);
    TipText(c, int16_t(c->lastBar + 1), 51.25f, tip);
    ReDate(DayNumber(friday + 3), want);
    EXPECT_EQ(Text(tip), Text(want) + " " + Text(price));
    TipText(c, int16_t(c->lastBar + 2), 51.25f, tip);
    ReDate(DayNumber(friday + 4), want);
    EXPECT_EQ(Text(tip), Text(want) + " " + Text(price));
    // Five-minute bars: 15:55 then 16:00, then the next weekday's start.
    c->periodicity = period5Min;
    c->minutesPerBar = 5;
    c->bars->openInterest[c->lastBar] = 955;
    Str255 time;
    TipText(c, int16_t(c->lastBar + 1), 51.25f, tip);
    ChartTimeText(960, time);
    ReDate(friday, want);
    EXPECT_EQ(Text(tip), Text(want) + " " + Text(time) + " " + Text(price));
    TipText(c, int16_t(c->lastBar + 2), 51.25f, tip);
    ChartTimeText(570, time);
    ReDate(DayNumber(friday + 3), want);
    EXPECT_EQ(Text(tip), Text(want) + " " + Text(time) + " " + Text(price));
    // Left of the loaded bars the tip reads bar 1 rather than outside the block.
    TipText(c, -5, 51.25f, tip);
    ReDate(c->bars->date[1], want);
    EXPECT_EQ(Text(tip).substr(0, want[0]), Text(want));
}

TEST_F(ChartTools, MarginTogglesAndOverlayAnchors) {
    OpenDaily();
    const Point margin{Mid(), int16_t(c->plotRight + 5)};
    Click(1, margin, {});
    EXPECT_EQ(c->pivotMode, 1);
    Click(1, margin, {});
    EXPECT_EQ(c->pivotMode, 0);
    Click(4, margin, {});
    EXPECT_EQ(c->pivotMode, 0) << "no alert levels";
    // Control right of the plot gives a daily chart a log scale, and takes it away again.
    Click(8, margin, {});
    EXPECT_NE(c->scaleTable, nullptr);
    Click(8, margin, {});
    EXPECT_EQ(c->scaleTable, nullptr);

    // An overlay waiting for anchors takes a click left of the first bar at the first bar.
    ASSERT_EQ(MakeOverStudy(c, 3), noErr);
    g.selectedOverlay = 3;
    Click(0, Point{Mid(), int16_t(c->plotLeft - 1)}, {});
    const int first = std::abs(int(c->firstBar));
    EXPECT_EQ(c->overStudies[3]->variant, first);
    EXPECT_EQ(c->overStudies[3]->levels[0], c->bars->high[first]);
    Click(0, Point{Mid(), X(c->lastBar - 3)}, {});
    EXPECT_EQ(c->overStudies[3]->maType, c->lastBar - 3);
    EXPECT_EQ(g.selectedOverlay, 0);
}

TEST_F(ChartTools, GrabLinesBandAndTip) {
    OpenDaily();
    const int16_t d0 = c->bars->date[c->lastBar - 60];
    AppendManualLine(c, ManualLine{d0, 50, ChartYPrice(c, int16_t(c->paneTop[0] - 30)),
                                   ChartYPrice(c, int16_t(c->plotTop + 30)), 0, 0});
    Drop(c->bars->date[c->lastBar - 25], ChartYPrice(c, Mid()));
    c->contentHeight = 0;
    ForceRedraw(w);
    Grab(w, "chart_tools_lines.png");
    SetPortWindowPort(w);
    const Point a{int16_t(c->plotTop + 40), X(c->lastBar - 50)}, b{int16_t(c->paneTop[0] - 40), X(c->lastBar - 10)};
    Script({{a, true}, {b, true}, {b, false}});
    EXPECT_EQ(mouseDraw(a, 0).h, b.h);
    const Point beyond{b.v, int16_t(X(c->lastBar) + 2 * c->barSpacing)};
    Script({{b, true}, {beyond, true}, {beyond, false}});
    MouseTrack(c);
    Grab(w, "chart_tools_band_tip.png");
}
TEST_F(ChartTools, APlotClickShowsTheLegendAndThePatternName) {
    w = Open(BarFile("Patterns", 300), 1);
    ASSERT_NE(w, nullptr);
    c = GetKWWindowPtr(w);
    FlushEvents(everyEvent, 0);
    ASSERT_EQ(MakeOverStudy(c, overCandlePatterns), noErr);
    StudyRec* p = c->overStudies[overCandlePatterns];
    if (!p->series[0]) p->series[0] = new float[kSeriesEntries]();
    const int bar = c->lastBar - 4;
    p->series[0][bar] = 22.0f;  // shown by menu 221
    int popUps = 0;
    bool present = false;
    // Whatever pops up is closed at the next turn of the event loop, as a user would.
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* up = QApplication::activePopupWidget()) {
            present = GetMenuHandle(221) != nullptr;
            ++popUps;
            up->close();
        }
    });
    closer.start();
    Click(0, Point{Mid(), X(bar)}, {});
    EXPECT_EQ(popUps, 1);
    EXPECT_TRUE(present);
    EXPECT_EQ(GetMenuHandle(221), nullptr) << "removed again";
    // A bar without a pattern pops nothing up.
    Click(0, Point{Mid(), X(bar - 1)}, {});
    KWTestWait(60);
    closer.stop();
    EXPECT_EQ(popUps, 1);
}
TEST_F(ChartTools, ResetToolsOnlyForTheChangedSettingsBlock) {
    OpenDaily();
    ASSERT_EQ(MakeOverStudy(c, 1), noErr);
    g.dialogChanged = int16_t(kStudyParamBase + 100 * c->chartStyle + c->periodicity + 1);
    ResetChartTools(w);
    EXPECT_NE(c->overStudies[1], nullptr) << "another block changed";
    g.dialogChanged = int16_t(kStudyParamBase + 100 * c->chartStyle + c->periodicity);
    const int32_t renders = KWGraphRenderCount();
    ResetChartTools(w);
    EXPECT_EQ(c->overStudies[1], nullptr);
    EXPECT_GT(KWGraphRenderCount(), renders);
}
}  // namespace
