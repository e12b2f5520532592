// A user's session on the demo list: menu commands and keys with the main list and with a
// chart in front, the Windows menu, the placement of new windows and the dialogs' keys.
#include "tests/shell/session_fixture.h"

#include <string>

#include "database/listwindow.h"
#include "records/securityrec.h"
#include "platform/messagebox.h"
#include "ui/errors.h"

namespace {
std::string Title(WindowRef w) {
    Str255 t;
    GetWTitle(w, t);
    return std::string(reinterpret_cast<char*>(t + 1), t[0]);
}
}  // namespace

// The main list closed with Ctrl+W comes back with Ctrl+L and with Windows > Main List,
// whatever window is in front.
TEST_F(SessionRun, ClosedMainListComesBack) {
    struct Seen { bool hidden = false, byKey = false, byMenu = false, chartFront = false; } s;
    int status = Script({
        [&] { Key(Qt::Key_W, Qt::ControlModifier); },
        [&] {
            s.hidden = !IsWindowVisible(g.mainWindow);
            ASSERT_EQ(Documents(kAEOpenDocuments, {Demo("Acme Industries")}), noErr);
        },
        [&] {
            s.chartFront = FrontKind() == kindChart;
            Key(Qt::Key_L, Qt::ControlModifier);
        },
        [&] {
            s.byKey = IsWindowVisible(g.mainWindow) && FrontWindow() == g.mainWindow;
            Key(Qt::Key_W, Qt::ControlModifier);  // the chart stays, now in front
        },
        [&] { EXPECT_TRUE(Choose("Windows", "Main List")); },
        [&] { s.byMenu = IsWindowVisible(g.mainWindow) && FrontWindow() == g.mainWindow; },
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(s.hidden);
    EXPECT_TRUE(s.chartFront);
    EXPECT_TRUE(s.byKey);
    EXPECT_TRUE(s.byMenu);
}

// Two charts opened from the main list: the Windows menu lists the main list and both charts
// by their titles, the front one too, and Tile, Stack and Save Layout are enabled from the
// first turn with a chart in front on, never disabled in between.
TEST_F(SessionRun, WindowsMenuListsEveryWindowAndStaysEnabled) {
    std::vector<std::string> titles, items;
    int disabledTurns = 0, turns = 0;
    auto sample = [&] {
        if (FrontKind() != kindChart) return;
        ++turns;
        for (int16_t item : {1, 2, 3}) disabledTurns += !IsMenuItemEnabled(g.menuWindows, item);
    };
    int status = Script({
        [&] {
            MainListBlock()->currentRow = 1;
            Key(Qt::Key_Return);
        },
        [&] {
            ASSERT_EQ(FrontKind(), kindChart);
            SelectWindow(g.mainWindow);
            Key(Qt::Key_Down);
        },
        [&] { Key(Qt::Key_Return); },
        sample, sample, sample, sample, sample,
        [&] {
            for (WindowRef w = g.firstWindow; w; w = GetKWWindowPtr(w)->nextWindow) titles.push_back(Title(w));
            for (int16_t i = g.windowsMenuFixedItems; i < CountMenuItems(g.menuWindows); ++i) {
                Str255 t;
                GetMenuItemText(g.menuWindows, i, t);
                items.push_back(std::string(reinterpret_cast<char*>(t + 1), t[0]));
            }
            // The window system may report the chart's activation before the main list's
            // deactivation; the menus still follow the chart in front.
            for (auto [w, flag] : {std::pair<WindowRef, int>{FrontWindow(), activeFlag}, std::pair<WindowRef, int>{g.mainWindow, 0}}) {
                EventRecord e{};
                e.what = activateEvt;
                e.message = reinterpret_cast<uintptr_t>(w);
                e.modifiers = uint16_t(flag);
                KWPostEvent(e);
            }
        },
        sample,
        [&] { EXPECT_TRUE(Choose("Windows", "Tile")); },
    }, 40);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(items, titles);
    EXPECT_NE(titles[2].find("Bars Daily"), std::string::npos) << titles[2];
    EXPECT_EQ(turns, 6);
    EXPECT_EQ(disabledTurns, 0);
}

// Charts > Breadth Chart draws the advance-decline line of a general-market entry, and says
// in words why it will not for a stock; Special > Market Summary writes the complete report
// of the list and shows it. Neither answers "not available".
TEST_F(SessionRun, BreadthChartAndMarketSummaryDoTheirWork) {
    auto row = [](const char* symbol) {
        ListBlock* b = MainListBlock();
        for (int16_t r = 1; r <= b->entryCount; ++r)
            if (std::string(reinterpret_cast<char*>(b->entries[r].symbol + 1), b->entries[r].symbol[0]) == symbol) return r;
        return int16_t(0);
    };
    Str255 needs, unavailable;
    std::vector<std::string> refused;
    int breadthStyle = -1, reportKind = -1;
    std::vector<std::function<void()>> steps = {
        [&] {
            ErrorAlertText(errNeedsGeneralMarket, needs);
            ErrorAlertText(errNotAvailable, unavailable);
            MainListBlock()->currentRow = row("ACME");
            EXPECT_TRUE(Choose("Charts", "Breadth Chart"));
        },
        [&] {
            refused = alerts;
            alerts.clear();
            MainListBlock()->currentRow = row("ADV");
            ASSERT_GT(MainListBlock()->currentRow, 0);
            EXPECT_TRUE(Choose("Charts", "Breadth Chart"));
        },
        [&] {
            if (FrontKind() == kindChart) breadthStyle = Front()->chartStyle;
            Grab(FrontWindow(), "breadth_chart.png");
            SelectWindow(g.mainWindow);
        },
        [&] { EXPECT_TRUE(Choose("Special", "Market Summary")); },
    };
    for (int i = 0; i < 40; ++i)  // the report runs over the whole list under its progress window
        steps.push_back([&] {
            reportKind = FrontKind();
            if (reportKind == kindReportViewer) EndScript();
        });
    int status = Script(steps, 200);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0], std::string(reinterpret_cast<char*>(needs + 1), needs[0]));
    EXPECT_EQ(breadthStyle, 10);
    EXPECT_EQ(reportKind, kindReportViewer);
    for (const std::string& a : alerts) EXPECT_NE(a, std::string(reinterpret_cast<char*>(unavailable + 1), unavailable[0]));
}
