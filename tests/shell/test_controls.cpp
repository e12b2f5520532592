// The chart controls: zoom strip parts by x, zoom in and out, the style pop-up, and the
// scroll ranges of main list and viewer.
#include "charts/graph.h"  // before Qt, whose keywords clash with record field names
#include "tests/shell/test_window_fixture.h"

#include "platform/controls.h"
#include "analysis/calculator.h"
#include "analysis/statistics.h"
#include "charts/datalist.h"
#include "charts/marquee.h"
#include "charts/quoteline.h"
#include "records/windowrec.h"
#include "shell/chartpanes/drawer.h"
#include "shell/mainlist/mainlist.h"
#include "shell/menus/menubar.h"
#include "ui/save.h"
#include "ui/textwindows.h"
#include "ui/windows.h"

namespace {
// CountBeep is handed over as a plain function and can carry no state of its own, so the count
// lives at file scope. It outlasts a test, so a test that reads it sets it to zero first.
int gBeeps = 0;
void CountBeep(int16_t) { ++gBeeps; }
}  // namespace

TEST_F(WindowTest, ZoomStripPartsByX) {
    WindowRef w = OpenChart(DataFile("Zoom"));
    KWWindowRec* rec = GetKWWindowPtr(w);
    GraphControls(w, rec);
    ControlHandle z = rec->zoomControl;
    ASSERT_NE(z, nullptr);
    Rect zb;
    GetControlBounds(z, &zb);
    EXPECT_EQ(zb.left, 1);
    struct Row {
        int from, to, part;
    };
    // Both ends of each range count. The rows cover x 1 to 82 without a hole, and the single
    // pixels 13, 26, 47 and 63 between the parts must answer 0.
    const Row rows[] = {{1, 12, 20}, {13, 13, 0},  {14, 25, 21}, {26, 26, 0}, {27, 46, 129},
                        {47, 47, 0}, {48, 62, 22}, {63, 63, 0},  {64, 82, 23}};
    int16_t v = int16_t(zb.top + 5);
    for (const Row& r : rows)
        for (int x = r.from; x <= r.to; ++x) EXPECT_EQ(Test_Control(z, Point{v, int16_t(x)}), r.part) << "x " << x;
    // x 20 answered part 21 in the loop above, so the 0 below can come only from the inactive
    // state.
    HiliteControl(z, kControlInactivePart);
    EXPECT_EQ(Test_Control(z, Point{v, 20}), 0) << "inactive";
}

TEST_F(WindowTest, ZoomInBeepsAtSixBarsAndWidensAtSeven) {
    gBeeps = 0;
    KWSetControlBeep(CountBeep);
    WindowRef w = OpenChart(DataFile("Bars"));
    KWWindowRec* rec = GetKWWindowPtr(w);
    RefreshWindow(w);  // renders and builds the controls
    ASSERT_NE(rec->zoomControl, nullptr);
    SetPortWindowPort(w);
    Rect zb;
    GetControlBounds(rec->zoomControl, &zb);
    Point local{int16_t(zb.top + 5), 20};  // part 21
    // An event carries its point in global coordinates, and the conversion uses the current port,
    // so the window's port has to be set first.
    LocalToGlobal(&local);
    EventRecord click{mouseDown, 0, 0, local, 0};
    // Both ends are shown bars: 10 to 15 makes 15 - 10 + 1 = 6, where the click must beep and
    // leave the spacing at 5. With lastBar 16 there are seven, and the spacing goes to 6 without a
    // second beep.
    rec->barSpacing = 5;
    rec->firstBar = 10;
    rec->lastBar = 15;  // six bars shown
    EXPECT_TRUE(HandleControls(w, &click));
    EXPECT_EQ(gBeeps, 1);
    EXPECT_EQ(rec->barSpacing, 5);
    rec->lastBar = 16;  // seven
    // Taken after the refused click, so that the difference counts the renders of the second click
    // alone.
    int32_t renders = KWGraphRenderCount();
    EXPECT_TRUE(HandleControls(w, &click));
    EXPECT_EQ(gBeeps, 1);
    EXPECT_EQ(rec->barSpacing, 6);
    EXPECT_GE(rec->firstBar, 1) << "laid out again from the newest bars";
    EXPECT_EQ(KWGraphRenderCount(), renders + 1) << "the chart is drawn again";
    KWSetControlBeep(nullptr);
}

TEST_F(WindowTest, StylePopUpToPointAndFigureDropsTheLogScale) {
    WindowRef w = OpenChart(DataFile("Style"));
    KWWindowRec* rec = GetKWWindowPtr(w);
    RefreshWindow(w);
    ASSERT_NE(rec->hScroll, nullptr);
    // The test keeps no pointer of its own to the table, so from here only the record can release
    // it. The two scale values below start away from zero so that the zeros expected at the end
    // prove a reset.
    rec->scaleTable = new uint8_t[342]();
    rec->scaleTop = 50;
    rec->userTop = 80;
    // The hook answers in place of mouse tracking, which would wait for a real button. Only EXPECT
    // checks stand before it is cleared: a failed ASSERT would return early and leave it set for
    // later tests.
    KWSetControlTrackHook([](ControlRef, ControlPartCode) { return int16_t(4); });  // item 4: style 3
    SetPortWindowPort(w);
    Rect pb;
    GetControlBounds(rec->hScroll, &pb);
    Point local{int16_t(pb.top + 4), int16_t(pb.left + 4)};
    LocalToGlobal(&local);
    EventRecord click{mouseDown, 0, 0, local, 0};
    EXPECT_TRUE(HandleControls(w, &click));
    KWSetControlTrackHook(nullptr);
    EXPECT_EQ(rec->chartStyle, 3);
    EXPECT_EQ(rec->scaleTable, nullptr);
    EXPECT_EQ(rec->scaleTop, 0);
    EXPECT_EQ(rec->userTop, 0);
}

TEST_F(WindowTest, ScrollRangesNeverGoNegative) {
    auto* viewer = new KWWindowRec{};
    viewer->windowKind = kindReportViewer;
    viewer->signature = kProgramSignature;
    WindowRef w = CreateWindow(viewer);
    ASSERT_EQ(MakeScrollBar(w, 1), noErr);
    ViewerLineCount(viewer) = 3;
    ViewerLinesShown(viewer) = 20;  // a file shorter than the window
    ViewerFirstLine(viewer) = 1;
    AdjustScrollBar(w, viewer->vScroll);
    // 3 - 20 + 1 would give -16; the maximum stops at 1 instead.
    EXPECT_EQ(GetControlMaximum(viewer->vScroll), 1);  // the value is the first line shown
    ViewerLineCount(viewer) = 100;
    AdjustScrollBar(w, viewer->vScroll);
    EXPECT_EQ(GetControlMaximum(viewer->vScroll), 81);  // lines 81 to 100: the last page
    Rect port, bar;
    GetPortBounds(GetWindowPort(w), &port);
    GetControlBounds(viewer->vScroll, &bar);
    EXPECT_EQ(bar.left, port.right - 15);
    EXPECT_EQ(bar.bottom - bar.top, port.bottom - 13);

    ViewerLineCount(viewer) = 3;  // the thumb of a short file keeps line 1
    KWSetControlTrackHook([](ControlRef, ControlPartCode) { return int16_t(5); });
    ShowWindow(w);
    SetPortWindowPort(w);
    // The range is set by hand, since AdjustScrollBar would leave three lines no room to scroll.
    // The value 0 lies one below the first line, and the hook does not change it, so the click
    // must not carry it into ViewerFirstLine.
    SetControlMaximum(viewer->vScroll, 10);
    Point thumb{int16_t(bar.top + 20), int16_t(bar.left + 5)};
    SetControlValue(viewer->vScroll, 0);
    // FindControl takes a point local to the window, so this check has to come before the
    // conversion to global.
    ASSERT_EQ(FindControl(thumb, w, nullptr), kControlIndicatorPart);
    LocalToGlobal(&thumb);
    EventRecord click{mouseDown, 0, 0, thumb, 0};
    EXPECT_TRUE(HandleControls(w, &click));
    KWSetControlTrackHook(nullptr);
    EXPECT_EQ(ViewerFirstLine(viewer), 1);
}

TEST_F(WindowTest, MissingControlResourceAnswers1008) {
    CloseResFile(g.appResFile);
    g.appResFile = -1;
    auto* text = new KWWindowRec{};
    text->windowKind = kindText;
    text->signature = kProgramSignature;
    WindowRef w = CreateWindow(text);
    // The failure must come back as a status, with vScroll still null rather than pointing at a
    // half-made control.
    EXPECT_EQ(MakeScrollBar(w, 1), 1008);
    EXPECT_EQ(text->vScroll, nullptr);
}
