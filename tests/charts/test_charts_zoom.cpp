// Marquee zoom and derived charts: the marquee as first drawn, its drags and limits, clicks
// and keys that end it, the derived window's range, spacing, marks, title and blocks, and
// closing both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "charts/charttools.h"
#include "charts/drawnlines.h"
#include "charts/geometry.h"
#include "charts/marquee.h"
#include "database/dataload.h"
#include "foundation/resfile.h"
#include "platform/resources.h"
#include "records/studyrec.h"
#include "shell/chartpanes/chartclicks.h"
#include "studies/studyprocs.h"
#include "tests/charts/interact_fixture.h"

namespace {
struct ChartZoom : InteractTest {
    FSSpec spec{};
    WindowRef w = nullptr;
    KWWindowRec* c = nullptr;
    void OpenDaily() {
        spec = BarFile("Zoom", 400);
        w = Open(spec);
        ASSERT_NE(w, nullptr);
        c = GetKWWindowPtr(w);
        SetPortWindowPort(w);
        FlushEvents(everyEvent, 0);  // the opening's activation would end a marquee at once
    }
    int16_t Index(int16_t x) const {
        return PointToIndex(x, c->plotLeft, c->barSpacing, int16_t(std::abs(c->firstBar)));
    }
    static std::string Title(WindowRef win) {
        Str255 t;
        GetWTitle(win, t);
        return Text(t);
    }
    int16_t StoredLines() {
        int16_t ref = KWOpenResFile(spec);
        EXPECT_NE(ref, kNoResFile);
        UseResFile(ref);
        int16_t n = Count1Resources(ManualLineType(periodDaily));
        CloseResFile(ref);
        return n;
    }
    static void PostAt(uint16_t what, Point global, uint32_t when) {
        EventRecord e{what, 0, when, global, uint16_t(what == mouseDown ? 0 : btnState)};
        KWPostEvent(e);
    }
};

TEST_F(ChartZoom, ReturnAtOnceOpensTheBarsUnderTheFirstMarquee) {
    OpenDaily();
    const MarqueeRects r = MarqueeStart(c);
    EXPECT_EQ(r.marquee.left, 26);
    EXPECT_EQ(r.marquee.right, c->plotRight - 25);
    const int first = std::max<int>(Index(r.marquee.left) + 1, std::abs(c->firstBar));
    const int last = std::min<int>(Index(r.marquee.right) - 1, c->lastBar);
    const std::string title = Title(w);
    PressReturn();
    KWAnts(w);
    Grab(w, "chart_marquee.png");
    WindowRef z = FrontWindow();
    ASSERT_NE(z, w);
    KWWindowRec* d = GetKWWindowPtr(z);
    EXPECT_LE(-d->firstBar, first) << "every bar under the marquee is shown";
    EXPECT_EQ(d->lastBar, last);
    EXPECT_EQ(d->contentHeight, 0);
    EXPECT_EQ(Title(z), title + "\xC6");
    EXPECT_EQ(Title(w), title) << "the source keeps its title";
    // A second zoom gives a second window, again with one mark after the source's title.
    FlushEvents(everyEvent, 0);
    PressReturn();
    KWAnts(w);
    WindowRef z2 = FrontWindow();
    ASSERT_NE(z2, z);
    EXPECT_EQ(Title(z2), title + "\xC6");
    RefreshWindow(z);
    Grab(z, "chart_derived.png");
    EXPECT_GT(GetKWWindowPtr(z)->barSpacing, 0);
    EXPECT_NE(GetKWWindowPtr(z)->zoomControl, nullptr) << "its controls come with its first refresh";
}

TEST_F(ChartZoom, AClickOutsideThePlotEndsItAndIsHandedOn) {
    OpenDaily();
    Point strip{int16_t(c->paneTop[0] + 3), 100};
    LocalToGlobal(&strip);
    PostAt(mouseDown, strip, TickCount());
    const int16_t windows = g.windowPoolTop;
    KWAnts(w);
    EXPECT_EQ(FrontWindow(), w);
    EXPECT_EQ(g.windowPoolTop, windows);
    EventRecord e;
    ASSERT_TRUE(EventAvail(mDownMask, &e)) << "left for the main event handler";
    EXPECT_EQ(e.where.h, strip.h);
    FlushEvents(everyEvent, 0);
    // A key other than Return ends it the same way.
    EventRecord key{keyDown, uintptr_t('x') | (uintptr_t(7) << 8), TickCount(), Point{0, 0}, btnState};
    KWPostEvent(key);
    KWAnts(w);
    EXPECT_EQ(FrontWindow(), w);
    EXPECT_TRUE(EventAvail(keyDownMask, &e));
    FlushEvents(everyEvent, 0);
}

TEST_F(ChartZoom, DragsStopAtThePlotsEdgesAndKeepTheirOrder) {
    OpenDaily();
    struct Case {
        int16_t mode;
        int16_t to;
        int16_t left, right;
    };
    MarqueeRects start = MarqueeStart(c);
    const int16_t width = int16_t(start.marquee.right - start.marquee.left);
    const Case cases[] = {
        {2, -2000, 1, int16_t(1 + width)},                                        // whole, far left
        {2, 2000, int16_t(c->plotRight - 1 - width), int16_t(c->plotRight - 1)},  // whole, far right
        {0, 2000, int16_t(start.marquee.right - 1), start.marquee.right},         // left edge past the right
        {1, -2000, start.marquee.left, int16_t(start.marquee.left + 1)},          // right edge past the left
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << k.mode << " to " << k.to);
        MarqueeRects r = MarqueeStart(c);
        r.leftZone = r.marquee;
        const Point click{int16_t(c->plotTop + 30), int16_t((r.marquee.left + r.marquee.right) / 2)};
        const Point to{click.v, int16_t(click.h + k.to)};
        Script({{click, true}, {to, true}, {to, false}});
        ActiveAnts(&r, c, click, k.mode);
        EXPECT_EQ(r.marquee.left, k.left);
        EXPECT_EQ(r.marquee.right, k.right);
        EXPECT_EQ(r.leftZone.right, k.left + 5);
        EXPECT_EQ(r.rightZone.left, k.right - 5);
    }
    // First above last opens nothing.
    EXPECT_EQ(CreateAChartFromAnother(w, c, 200, 200 + c->barSpacing), nullptr);
}

TEST_F(ChartZoom, TheCopySharesNoBlockAndStoresNoLines) {
    OpenDaily();
    InstallStudyProcs();
    ASSERT_EQ(MakeOverStudy(c, 1), noErr);
    if (!c->overStudies[1]->series[0]) c->overStudies[1]->series[0] = new float[kSeriesEntries]();
    AppendManualLine(c, ManualLine{c->bars->date[c->lastBar - 30], 10, 55.0f, 60.0f, 0, 0});
    int16_t ref = KWOpenResFile(spec);
    StoreManualLines(c, ref);
    CloseResFile(ref);
    ASSERT_EQ(StoredLines(), 1);
    c->scaleTable = new uint8_t[sizeof(ScaleSegmentTable)]();

    // The rubber band from right to left opens the same bars as from left to right.
    SetPortWindowPort(w);
    const int16_t x1 = ChartBarX(c, int16_t(c->lastBar - 60)), x2 = ChartBarX(c, int16_t(c->lastBar - 10));
    const Point a{int16_t(c->plotTop + 20), x2}, b{int16_t(c->paneTop[0] - 20), x1};
    Script({{a, true}, {b, true}, {b, false}});
    c->modified = 1;
    g.modifierMode = 5;
    ChartContentClick(w, c, a);
    g.modifierMode = 0;
    WindowRef z = FrontWindow();
    ASSERT_NE(z, w);
    KWWindowRec* d = GetKWWindowPtr(z);
    EXPECT_LE(-d->firstBar, c->lastBar - 59);
    EXPECT_EQ(d->lastBar, c->lastBar - 11);
    EXPECT_EQ(d->derivedChart, 1);
    EXPECT_EQ(d->modified, 0) << "the source's changes stay the source's to save";
    c->modified = 0;
    EXPECT_NE(d->bars, c->bars);
    EXPECT_EQ(d->bars->close[5], c->bars->close[5]);
    ASSERT_NE(d->overStudies[1], nullptr);
    EXPECT_NE(d->overStudies[1], c->overStudies[1]);
    EXPECT_EQ(d->overStudies[1]->series[0], nullptr);
    EXPECT_EQ(d->overStudies[1]->computedFrom, 0);
    EXPECT_NE(d->scaleTable, nullptr);
    EXPECT_NE(d->scaleTable, c->scaleTable);
    ASSERT_NE(d->manualLines, nullptr) << "the line over the zoomed bars comes along";
    EXPECT_NE(d->manualLines, c->manualLines);
    EXPECT_EQ(d->picture, nullptr);
    EXPECT_EQ(d->offscreen, nullptr);
    EXPECT_EQ(d->projection, nullptr);

    // The copy's lines, carried and its own, are never written; closing both in either order
    // frees each once.
    AppendManualLine(d, ManualLine{d->bars->date[d->lastBar - 3], 2, 55.0f, 56.0f, 0, 0});
    AppendManualLine(d, ManualLine{d->bars->date[d->lastBar - 5], 2, 55.0f, 56.0f, 0, 0});
    RefreshWindow(z);
    CloseAnyWindow(z);
    EXPECT_EQ(StoredLines(), 1);
    WindowRef z2 = CreateAChartFromAnother(w, c, x1, x2);
    ASSERT_NE(z2, nullptr);
    CloseAnyWindow(w);
    EXPECT_EQ(StoredLines(), 1);
    RefreshWindow(z2);
    CloseAnyWindow(z2);
    EXPECT_EQ(StoredLines(), 1);
}
// The derived chart spreads its bars over the plot, filled up to the margin as any chart is, and
// takes the marks drawn over them: a line that crosses the range from either side or lies
// inside it, drawn either way, and a drop line on one of its bars; marks well outside stay the
// source's.
TEST_F(ChartZoom, TheDerivedChartFillsItsPlotAndTakesTheMarksOverItsBars) {
    OpenDaily();
    const int first = c->lastBar - 60, last = c->lastBar - 21;  // 40 bars
    const DayNumber* date = c->bars->date;
    struct Mark {
        const char* what;
        int start, length;
        bool carried;
    };
    const Mark lines[] = {
        {"inside", first + 5, 10, true},
        {"inside, drawn leftward", last - 2, -12, true},
        {"from the left across the first bar", first - 20, 25, true},
        {"from inside past the last bar", last - 3, 15, true},
        {"over the whole range", first - 5, 50, true},
        {"wholly left", first - 30, 20, false},
        {"wholly right", last + 3, 10, false},
        {"starting right, drawn leftward into it", last + 4, -10, false},  // its bar is not in the copy
    };
    for (const Mark& m : lines)
        AppendManualLine(c, ManualLine{int16_t(date[m.start]), int16_t(m.length), 55.0f, 57.0f, 0, 0});
    const Mark drops[] = {{"on the first bar", first, 0, true},
                          {"on the last bar", last, 0, true},
                          {"well before it", first - 8, 0, false},
                          {"after it", last + 2, 0, false}};
    for (const Mark& m : drops) {
        const struct DropLine d { int16_t(date[m.start]), 56.0f, 0 };  // the tool of that name hides the record's
        AppendDropLine(c, d);
    }
    RefreshWindow(w);
    const int16_t spacing = c->barSpacing;
    WindowRef z = CreateAChartFromAnother(w, c, int16_t(ChartBarX(c, int16_t(first - 1)) + 1),
                                          int16_t(ChartBarX(c, int16_t(last + 1)) + 1));
    ASSERT_NE(z, nullptr);
    KWWindowRec* d = GetKWWindowPtr(z);
    ASSERT_EQ(d->lastBar, last);
    RefreshWindow(z);
    Grab(z, "chart_derived_filled.png");
    EXPECT_GT(d->barSpacing, spacing);
    const int m = ChartRightMargin(d);
    // Right of the newest bar lies the margin a chart of all its bars has there; the room whole
    // pixels leave goes to the few bars before the range, which the copy holds.
    const int right = d->plotRight - ChartBarX(d, d->lastBar);
    EXPECT_GE(right, (m - 1) * d->barSpacing) << "spacing " << d->barSpacing;
    EXPECT_LT(right, m * d->barSpacing) << "spacing " << d->barSpacing;
    EXPECT_LE(d->firstBar, first);
    EXPECT_GE(d->firstBar, first - (last - first + m) / d->barSpacing - 1) << "no more than the spare room holds";

    std::vector<int16_t> carried;
    for (const ManualLineNode* n = d->manualLines; n; n = n->next) carried.push_back(GetManualLine(n).startDate);
    for (const Mark& k : lines) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(std::count(carried.begin(), carried.end(), int16_t(date[k.start])), k.carried ? 1 : 0);
    }
    std::vector<int16_t> dropped;
    for (const DropLineNode* n = d->dropLines; n; n = n->next) dropped.push_back(GetDropLine(n).date);
    for (const Mark& k : drops) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(std::count(dropped.begin(), dropped.end(), int16_t(date[k.start])), k.carried ? 1 : 0);
    }
    int16_t x1, y1, x2, y2;
    ASSERT_TRUE(PlaceManualLine(d, GetManualLine(d->manualLines), &x1, &y1, &x2, &y2));
    EXPECT_EQ(x1, ChartBarX(d, int16_t(first + 5))) << "placed on the derived chart's own spacing";
    EXPECT_EQ(x2, x1 + 10 * d->barSpacing);
    int source = 0;
    for (const ManualLineNode* n = c->manualLines; n; n = n->next) ++source;
    EXPECT_EQ(source, int(std::size(lines))) << "the source keeps all of its lines";
    CloseAnyWindow(z);
}
}  // namespace
