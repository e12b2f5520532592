// The securities drawer of a chart on the demo list, used through the event queue: the folder
// control opens it, a row re-points the chart, and Escape or a click elsewhere closes it.
#include "tests/shell/session_fixture.h"

#include <string>

#include "database/listwindow.h"
#include "platform/controls.h"
#include "platform/lists.h"
#include "records/securityrec.h"
#include "shell/mainlist/mainlist.h"

namespace {
std::string Text(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// A click at the middle of the chart's folder control, as the window system sends it.
void ClickFolder(WindowRef chart) {
    Rect r;
    GetControlBounds(GetKWWindowPtr(chart)->folderControl, &r);
    KWTestClick(chart->widget->content, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
}

// A click on row `row` (0-based) of the drawer's list.
void ClickDrawerRow(KWWindowRec* rec, int row) {
    Rect view, visible;
    GetListViewBounds(rec->listHandle, &view);
    GetListVisibleCells(rec->listHandle, &visible);
    const int pitch = (view.bottom - view.top) / std::max(visible.bottom - visible.top, 1);
    KWTestClick(rec->drawerWindow->widget->content,
                QPoint(view.left + 20, view.top + (row - visible.top) * pitch + pitch / 2));
}

bool DrawerShown(WindowRef chart) {
    KWWindowRec* rec = GetKWWindowPtr(chart);
    return rec && rec->drawerWindow && IsWindowVisible(rec->drawerWindow);
}
}  // namespace

// A click on the drawer's scroll bar chooses nothing; a row chosen in the drawer shows that
// security in the same chart window and closes the drawer; opened again, the drawer goes on Escape, on a click in the chart and on a click in
// another window, and the folder control closes what it opened.
TEST_F(SessionRun, DrawerChoiceRepointsTheChartAndTheDrawerCloses) {
    WindowRef chart = nullptr;
    std::string first, wanted, shown;
    bool openedByFolder = false, frontStayed = false, keptByScrollBar = false, closedByChoice = false;
    struct Closer {
        const char* name;
        std::function<void()> act;
        bool opened = false, closed = false;
    };
    std::vector<Closer> closers = {
        {"Escape", [] { Key(Qt::Key_Escape); }},
        {"click in the chart", [&] { KWTestClick(chart->widget->content, QPoint(200, 120)); }},
        {"click in the main list", [] { KWTestClick(g.mainWindow->widget->content, QPoint(60, 200)); }},
        {"the folder control again", [&] { ClickFolder(chart); }},
    };
    std::vector<std::function<void()>> steps = {
        [&] { OpenRowChart(1); },
        [&] {
            ASSERT_EQ(FrontKind(), kindChart);
            chart = FrontWindow();
            first = Text(GetKWWindowPtr(chart)->fileSpec.name);
            ClickFolder(chart);
        },
        [&] {
            openedByFolder = DrawerShown(chart);
            frontStayed = FrontWindow() == chart;
            ASSERT_TRUE(openedByFolder);
            KWWindowRec* rec = GetKWWindowPtr(chart);
            Rect view;
            GetListViewBounds(rec->listHandle, &view);
            KWTestClick(rec->drawerWindow->widget->content, QPoint(view.right + 8, view.top + 40));  // the scroll bar
        },
        [&] {
            keptByScrollBar = DrawerShown(chart) && Text(GetKWWindowPtr(chart)->fileSpec.name) == first;
            wanted = Text(MainListBlock()->entries[3].dataFile.name);
            ClickDrawerRow(GetKWWindowPtr(chart), 2);
        },
        [&] {
            shown = Text(GetKWWindowPtr(chart)->fileSpec.name);
            closedByChoice = !DrawerShown(chart);
        },
    };
    for (Closer& c : closers) {
        steps.push_back([&] {
            SelectWindow(chart);
            ClickFolder(chart);
        });
        steps.push_back([&] {
            c.opened = DrawerShown(chart);
            c.act();
        });
        steps.push_back([&] { c.closed = !DrawerShown(chart); });
    }
    EXPECT_EQ(Script(steps, 200), 0);
    EXPECT_TRUE(openedByFolder);
    EXPECT_TRUE(frontStayed);
    EXPECT_TRUE(keptByScrollBar);
    EXPECT_EQ(shown, wanted);
    EXPECT_TRUE(closedByChoice);
    for (const Closer& c : closers) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.opened);
        EXPECT_TRUE(c.closed);
    }
}
