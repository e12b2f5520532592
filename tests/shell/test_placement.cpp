// Placement on the screens: Tile and Stack on a 1024 x 768 screen, saved frames clamped onto
// the screen that holds them, and a frame from a screen that has gone.
#include "tests/shell/test_window_fixture.h"

TEST_F(WindowTest, TwelveChartsTileThreeByFour) {
    FSSpec file = DataFile("Tile");
    std::vector<WindowRef> charts;
    for (int i = 0; i < 12; ++i) charts.push_back(OpenChart(file));
    DoTileWindows();
    for (int k = 0; k < 12; ++k) {
        Rect f = Frame(charts[size_t(k)]);
        SCOPED_TRACE(k);
        EXPECT_EQ(f.right - f.left, 341);
        EXPECT_EQ(f.bottom - f.top, 186);
        EXPECT_EQ(f.left, (k % 3) * 341);
        EXPECT_EQ(f.top, 22 + (k / 3) * 186);
    }
}

TEST_F(WindowTest, TheNinthStackedWindowStartsAgainAtTheTop) {
    FSSpec file = DataFile("Stack");
    std::vector<WindowRef> charts;
    for (int i = 0; i < 9; ++i) charts.push_back(OpenChart(file));
    DoStackWindows();
    Rect first = Frame(charts[0]), ninth = Frame(charts[8]), second = Frame(charts[1]);
    EXPECT_EQ(first.left, 0);
    EXPECT_EQ(second.left, 8);
    EXPECT_EQ(second.top, first.top + 20);
    EXPECT_EQ(ninth.left, 64);
    EXPECT_EQ(ninth.top, first.top);
    EXPECT_EQ(ninth.right - ninth.left, first.right - first.left - 70);
}

TEST_F(WindowTest, SavedFramesAreClampedOntoTheirOwnScreen) {
    Rect screens[2] = {{0, 0, 768, 1024}, {0, 1024, 600, 1824}};
    KWSetTestScreens(screens, 2);
    Rect onSecond{-10, 1030, 700, 1500};
    WindowRef w = OpenChart(DataFile("Second", &onSecond), "Second", false);
    Rect f = Frame(w);
    EXPECT_EQ(f.left, 1030);
    EXPECT_EQ(f.top, 0) << "no menu bar on the second screen";
    EXPECT_EQ(f.bottom, 600);

    KWSetTestScreens(screens, 1);  // the second screen is gone
    Rect gone{100, 1100, 500, 1600};
    WindowRef v = OpenChart(DataFile("Gone", &gone), "Gone", false);
    Rect h = Frame(v);
    EXPECT_EQ(h.left, 5);
    EXPECT_EQ(h.top, 22);
    EXPECT_EQ(h.right - h.left, 500);
    EXPECT_EQ(GetWindowDevice(v), GetMainDevice());

    Rect high{0, 50, 300, 450};  // above the menu bar: cut there, shorter
    WindowRef u = OpenChart(DataFile("High", &high), "High", false);
    Rect k = Frame(u);
    EXPECT_EQ(k.top, 22);
    EXPECT_EQ(k.bottom, 300);
}

namespace {
// Two screens side by side, and a chart saved on each at these frames.
std::pair<WindowRef, WindowRef> ChartsOnTwoScreens(WindowTest& t, const Rect& left, const Rect& right) {
    Rect screens[2] = {{0, 0, 768, 1024}, {0, 1024, 768, 2048}};
    KWSetTestScreens(screens, 2);
    return {t.OpenChart(t.DataFile("L", &left)), t.OpenChart(t.DataFile("R", &right))};
}
}  // namespace

TEST_F(WindowTest, ChartsOnTwoScreensTileEachFromItsOrigin) {
    auto [a, b] = ChartsOnTwoScreens(*this, Rect{100, 100, 400, 500}, Rect{100, 1200, 400, 1600});
    DoTileWindows();
    Rect fa = Frame(a), fb = Frame(b);
    EXPECT_EQ(fa.left, 0);
    EXPECT_EQ(fa.right - fa.left, 512);
    EXPECT_EQ(fb.left, 1024);
    EXPECT_EQ(fb.top, 0);
    EXPECT_EQ(fb.bottom - fb.top, 768);
}

// A window's content corner in global coordinates, as the window's own port maps its origin,
// with the caller's port kept; and the screen a window lies on, the main screen without colour.
TEST_F(WindowTest, AWindowsGlobalCornerAndTheScreenItLiesOn) {
    auto [a, b] = ChartsOnTwoScreens(*this, Rect{100, 100, 400, 500}, Rect{120, 1200, 400, 1600});
    for (WindowRef w : {a, b}) {
        SetPortWindowPort(w);
        Point want{0, 0};
        LocalToGlobal(&want);
        SetPortWindowPort(w == a ? b : a);
        Point got{-1, -1};
        EXPECT_EQ(GetGlobalTopLeft(&got, w), &got);
        EXPECT_EQ(got.v, want.v);
        EXPECT_EQ(got.h, want.h);
        GrafPtr port = nullptr;
        GetPort(&port);
        EXPECT_EQ(port, GetWindowPort(w == a ? b : a));
    }
    Point corner;
    GetGlobalTopLeft(&corner, b);
    EXPECT_GE(corner.h, 1024);
    Rect r;
    EXPECT_EQ(GetWindowDeviceRect(&r, b), &r);
    EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}), (std::vector<int>{0, 1024, 768, 2048}));
    GetWindowDeviceRect(&r, a);
    EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}), (std::vector<int>{0, 0, 768, 1024}));
    g.hasColorQD = 0;
    GetWindowDeviceRect(&r, b);
    EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}), (std::vector<int>{0, 0, 768, 1024}));
}
