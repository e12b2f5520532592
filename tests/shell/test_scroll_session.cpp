// The whole program on a copy of the demo list, its scroll boxes dragged as a hand drags them:
// the main list's and a text window's; a chart's data list grown and shrunk with its window;
// and the main list after List > Delete Option Series, painted as a fresh redraw paints it.
#include "database/datacreate.h"
#include "database/listedit.h"
#include "database/series.h"

#include <memory>

#include "platform/controls.h"
#include "platform/events.h"
#include "platform/lists.h"
#include "platform/pstring.h"
#include "platform/quickdraw.h"
#include "platform/textedit.h"
#include "ui/windows.h"
#include "tests/shell/session_fixture.h"
#include "tests/support/dialog_steps.h"

namespace {
// A press on the thumb of a vertical bar of window w, dragged `by` pixels down and let go:
// the press reaches the window as the window system sends it, the drag is the mouse script
// the tracking follows.
void DragThumb(WindowRef w, ControlRef bar, int16_t by) {
    Rect b;
    GetControlBounds(bar, &b);
    const int16_t h = int16_t((b.left + b.right) / 2);
    Point press{0, h};
    for (int16_t v = b.top; v < b.bottom && press.v == 0; ++v)
        if (TestControl(bar, Point{v, h}) == kControlIndicatorPart) press.v = int16_t(v + 2);
    ASSERT_NE(press.v, 0) << "no thumb on the bar";
    const Point half{int16_t(press.v + by / 2), h}, end{int16_t(press.v + by), h};
    const KWMouseSample script[] = {{press, true}, {half, true}, {end, true}, {end, false}};
    KWSetMouseScript(script, 4);
    KWTestClick(w->widget->content, QPoint(h, press.v));
}

}  // namespace

// A main list too short for its rows scrolls to where its box is dragged; the Keyboard
// Shortcuts window's text follows its box so that the line of the bar's value is at the top.
TEST_F(SessionRun, DraggedScrollBoxesScrollTheMainListAndAText) {
    int16_t topRow = 0, listValue = -1, textValue = -1;
    int32_t topOffset = -1, lineStart = -2;
    int status = Script({
        [&] {
            SizeWindow(g.mainWindow, 600, 130, true);
            ForceRedraw(g.mainWindow);
        },
        Until(Settled, "the short main list drawn"),
        [&] { DragThumb(g.mainWindow, GetKWWindowPtr(g.mainWindow)->vScroll, 60); },
        Until(Settled, "the drag handled"),
        [&] {
            KWSetMouseScript(nullptr, 0);
            topRow = MainListBlock()->topRow;
            listValue = GetControlValue(GetKWWindowPtr(g.mainWindow)->vScroll);
            EXPECT_TRUE(Choose("Info", "Keyboard Shortcuts"));
        },
        Until([] { return SessionRun::Settled() && FrontKind() == kindText; }, "the Keyboard Shortcuts window"),
        [&] { DragThumb(FrontWindow(), Front()->vScroll, 80); },
        Until(Settled, "the drag handled"),
        [&] {
            KWSetMouseScript(nullptr, 0);
            TEHandle te = Front()->textEdit;
            textValue = GetControlValue(Front()->vScroll);
            TECalText(te);
            topOffset = TEGetOffset(Point{int16_t(te->viewRect.top + 2), te->viewRect.left}, te);
            if (textValue >= 0 && textValue < te->nLines) lineStart = te->lineStarts[size_t(textValue)];
        },
    });
    EXPECT_EQ(status, 0);
    EXPECT_GT(listValue, 3) << "the main list's box was dragged 60 px down";
    EXPECT_EQ(topRow, listValue) << "the first row shown is the bar's value";
    EXPECT_GT(textValue, 5) << "the text's box was dragged 80 px down";
    EXPECT_EQ(topOffset, lineStart) << "line " << textValue << " at the top of the view";
}

// The main list's scroll bar and a text window's show their arrows at both ends, as a list's
// own bar does (the trade list's): each arrow box holds the dark pixels of its arrow.
TEST_F(SessionRun, TheScrollBarsOfTheMainListAndOfATextShowTheirArrows) {
    // The dark pixels inside the arrow boxes at the two ends of a vertical bar, inset by 3.
    auto arrows = [](WindowRef w, ControlRef bar) {
        Rect b;
        GetControlBounds(bar, &b);
        std::vector<int> dark;
        for (int16_t top : {b.top, int16_t(b.bottom - 16)}) {
            int n = 0;
            for (uint32_t p : SessionRun::PortPixels(
                     w, Rect{int16_t(top + 3), int16_t(b.left + 3), int16_t(top + 13), int16_t(b.right - 3)}))
                n += ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 0x80 ? 1 : 0;
            dark.push_back(n);
        }
        return dark;
    };
    std::vector<int> list, text;
    int status = Script({
        [&] {
            SizeWindow(g.mainWindow, 600, 130, true);
            ForceRedraw(g.mainWindow);
        },
        Until(Settled, "the short main list drawn"),
        [&] {
            list = arrows(g.mainWindow, GetKWWindowPtr(g.mainWindow)->vScroll);
            EXPECT_TRUE(Choose("Info", "Keyboard Shortcuts"));
        },
        Until([] { return SessionRun::Settled() && FrontKind() == kindText; }, "the Keyboard Shortcuts window"),
        [&] { text = arrows(FrontWindow(), Front()->vScroll); },
    });
    EXPECT_EQ(status, 0);
    ASSERT_EQ(list.size(), 2u);
    ASSERT_EQ(text.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_GE(list[size_t(i)], 6) << (i ? "down" : "up") << " arrow of the main list";
        EXPECT_GE(text[size_t(i)], 6) << (i ? "down" : "up") << " arrow of the text window";
    }
}

// Eight options added to the list, the last of them current, then removed with List > Delete
// Option Series: the main list on the screen is what a fresh redraw of it paints, without the
// removed rows and with the highlight on the row that is current now.
TEST_F(SessionRun, DeletedOptionSeriesLeaveTheMainListAsARedrawPaintsIt) {
    int16_t before = 0, after = 0, current = 0;
    std::vector<uint32_t> shown, redrawn;
    Rect port{};
    using dialogsteps::ClickItem;
    int status = Script({
        [&] {
            SizeWindow(g.mainWindow, 640, 560, true);
            KWWindowRec* main = GetKWWindowPtr(g.mainWindow);
            before = MainListBlock()->entryCount;
            Str255 base;
            SetPString(base, "ACM");
            for (int16_t strike = 0; strike < 4; ++strike)
                for (char side : {'A', 'M'}) {
                    auto rec = std::make_unique<SecurityRec>();
                    MakeOptions(rec.get(), base, side, 0, strike);
                    ASSERT_EQ(CreateOrModifyDataFile(main, rec.get(), true), noErr);
                    AddToList(rec->dataFile, g.mainWindow);
                }
            ASSERT_EQ(MainListBlock()->entryCount, before + 8);
            ASSERT_EQ(MainListBlock()->currentRow, before + 8) << "the last one added is current";
            ForceRedraw(g.mainWindow);
        },
        Until(Settled, "the longer list drawn"),
        [&] { EXPECT_TRUE(Choose("List", "Delete Option Series…")); },
        Until([] { return KWModalRunDialog() != nullptr; }, "the option series dialog"),
        [&] {
            DialogRef d = KWModalRunDialog();
            dialogsteps::PutField(d, 4, "ACM");
            for (int16_t item : {5, 6, 7, 19, 20, 21, 22}) ClickItem(d, item);  // calls, puts, January, 4 strikes
        },
        [&] { ClickItem(KWModalRunDialog(), 1); },  // OK; the fixture answers the file question: keep them
        Until([] { return SessionRun::Settled() && !KWModalRunDialog(); }, "the rows removed and the list drawn"),
        [&] {
            after = MainListBlock()->entryCount;
            current = MainListBlock()->currentRow;
            GetPortBounds(GetWindowPort(g.mainWindow), &port);
            shown = SessionRun::PortPixels(g.mainWindow, port);
            GetKWWindowPtr(g.mainWindow)->contentHeight = 0;
            ForceRedraw(g.mainWindow);
        },
        Until(Settled, "the list redrawn"),
        [&] {
            redrawn = SessionRun::PortPixels(g.mainWindow, port);
            Grab(g.mainWindow, "deleted-options-main-list.png");
        },
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(after, before) << "the eight options left the list";
    EXPECT_EQ(current, before) << "the row above the removed ones is current";
    ASSERT_EQ(shown.size(), redrawn.size());
    size_t differ = 0;
    for (size_t i = 0; i < shown.size(); ++i) differ += shown[i] != redrawn[i];
    EXPECT_EQ(differ, 0u) << "pixels of the main list that a redraw changes";
}

namespace {
// The window's content resized to w x h as the window system resizes it.
void ResizeContent(WindowRef win, int w, int h) {
    KWWindowWidget* frame = win->widget;
    frame->resize(frame->width() + w - frame->content->width(), frame->height() + h - frame->content->height());
}
struct Layout {
    Rect port, view, folder, zoom;
};
bool Overlap(const Rect& a, const Rect& b) {
    Rect s;
    return SectRect(&a, &b, &s);
}
}  // namespace

// A chart's data list follows its window, grown and shrunk: the list with its scroll bars (16
// px right of and below its view) fills the window above the zoom strip and folder button,
// never past the window's edge nor under those buttons.
TEST_F(SessionRun, ADataListFollowsItsWindowsSize) {
    std::vector<Layout> seen;
    WindowRef chart = nullptr;
    auto note = [&] {
        KWWindowRec* rec = GetKWWindowPtr(chart);
        Layout l{};
        GetPortBounds(GetWindowPort(chart), &l.port);
        GetListViewBounds(rec->listHandle, &l.view);
        GetControlBounds(rec->folderControl, &l.folder);
        GetControlBounds(rec->zoomControl, &l.zoom);
        seen.push_back(l);
    };
    auto listShown = [&] { return SessionRun::Settled() && GetKWWindowPtr(chart)->windowKind == kindChartDataList; };
    int status = Script({
        [&] { OpenRowChart(1); },
        Until([] { return SessionRun::Settled() && FrontKind() == kindChart; }, "the chart"),
        [&] {
            chart = FrontWindow();
            Rect port;
            GetPortBounds(GetWindowPort(chart), &port);
            KWTestClick(chart->widget->content, QPoint(55, port.bottom - 8));  // the strip's list button
        },
        Until(listShown, "the data list"),
        note,
        [&] { ResizeContent(chart, 900, 600); },
        Until([&] { return listShown() && GetKWWindowPtr(chart)->contentWidth == 880; }, "the list at 900 x 600"),
        note,
        [&] { ResizeContent(chart, 500, 350); },
        Until([&] { return listShown() && GetKWWindowPtr(chart)->contentWidth == 480; }, "the list at 500 x 350"),
        note,
        [&] { Grab(chart, "data-list-500x350.png"); },
    });
    EXPECT_EQ(status, 0);
    ASSERT_EQ(seen.size(), 3u);
    for (const Layout& l : seen) {
        const std::string size = std::to_string(l.port.right) + " x " + std::to_string(l.port.bottom);
        const Rect bars{int16_t(l.view.top - 1), int16_t(l.view.left - 1), int16_t(l.view.bottom + 16),
                        int16_t(l.view.right + 16)};
        EXPECT_LE(bars.right, l.port.right) << size << ": the vertical bar within the window";
        EXPECT_LE(bars.bottom, l.port.bottom) << size << ": the horizontal bar within the window";
        EXPECT_GE(bars.right, l.port.right - 20) << size << ": the list as wide as the window";
        EXPECT_GE(bars.bottom, l.port.bottom - 40) << size << ": the list as tall as the window";
        EXPECT_FALSE(Overlap(bars, l.folder)) << size << ": the folder button clear of the list";
        EXPECT_FALSE(Overlap(bars, l.zoom)) << size << ": the zoom strip clear of the list";
    }
}
