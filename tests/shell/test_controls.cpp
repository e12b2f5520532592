// The chart controls: zoom strip parts by x, zoom in and out, the style pop-up, and the
// scroll ranges of main list and viewer.
#include "tests/shell/test_window_fixture.h"

#include "shell/wcontrol.h"
#include "shell/windowstubs.h"

namespace {
int gBeeps = 0;
void CountBeep(int16_t) { ++gBeeps; }
}  // namespace

TEST_F(WindowTest, ZoomStripPartsByX) {
    WindowRef w = OpenChart(DataFile("Zoom"));
    KWWindowRec* rec = GetKWWindowPtr(w);
    GraphControls(w, rec);
    KWControlHandle z = rec->zoomControl;
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->bounds.left, 1);
    struct Row { int from, to, part; };
    const Row rows[] = {{1, 12, 20}, {13, 13, 0}, {14, 25, 21}, {26, 26, 0}, {27, 46, 129},
                        {47, 47, 0}, {48, 62, 22}, {63, 63, 0}, {64, 82, 23}};
    int16_t v = int16_t(z->bounds.top + 5);
    for (const Row& r : rows)
        for (int x = r.from; x <= r.to; ++x) EXPECT_EQ(Test_Control(z, Point{v, int16_t(x)}), r.part) << "x " << x;
    z->hilite = 255;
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
    Point local{int16_t(rec->zoomControl->bounds.top + 5), 20};  // part 21
    LocalToGlobal(&local);
    EventRecord click{mouseDown, 0, 0, local, 0};
    rec->barSpacing = 5;
    rec->firstBar = 10;
    rec->lastBar = 15;  // six bars shown
    EXPECT_TRUE(HandleControls(w, &click));
    EXPECT_EQ(gBeeps, 1);
    EXPECT_EQ(rec->barSpacing, 5);
    rec->lastBar = 16;  // seven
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
    rec->scaleTable = new uint8_t[342]();
    rec->scaleTop = 50;
    rec->userTop = 80;
    KWSetControlTrackHook([](KWControlHandle, int16_t) { return int16_t(4); });  // item 4: style 3
    SetPortWindowPort(w);
    Point local{int16_t(rec->hScroll->bounds.top + 4), int16_t(rec->hScroll->bounds.left + 4)};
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
    EXPECT_EQ(viewer->vScroll->maximum, 0);
    ViewerLineCount(viewer) = 100;
    AdjustScrollBar(w, viewer->vScroll);
    EXPECT_EQ(viewer->vScroll->maximum, 80);
    Rect port;
    GetPortBounds(GetWindowPort(w), &port);
    EXPECT_EQ(viewer->vScroll->bounds.left, port.right - 15);
    EXPECT_EQ(viewer->vScroll->bounds.bottom - viewer->vScroll->bounds.top, port.bottom - 13);

    ViewerLineCount(viewer) = 3;  // the thumb of a short file keeps line 1
    KWSetControlTrackHook([](KWControlHandle, int16_t) { return int16_t(5); });
    ShowWindow(w);
    SetPortWindowPort(w);
    viewer->vScroll->maximum = 10;
    Point thumb{int16_t(viewer->vScroll->bounds.top + 20), int16_t(viewer->vScroll->bounds.left + 5)};
    viewer->vScroll->value = 0;
    ASSERT_EQ(KWFindControl(thumb, w, nullptr), kControlIndicatorPart);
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
    EXPECT_EQ(MakeScrollBar(w, 1), 1008);
    EXPECT_EQ(text->vScroll, nullptr);
}
