// Every item of the menu bar chosen once with the main list in front and once with a chart in
// front, on the demo list: each ends in its work, a window, a dialog or an alert in words, the
// program keeps running, and none answers that the command is not available.
#include "tests/shell/session_fixture.h"

#include <QAction>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/macroman.h"
#include "platform/navservices.h"
#include "platform/print.h"
#include "platform/dialogs.h"
#include "records/windowrec.h"
#include "database/listwindow.h"
#include "records/securityrec.h"
#include "ui/errors.h"
#include "tests/support/dialog_steps.h"

namespace {
std::string Title(WindowRef w) {
    if (!w) return "";
    Str255 t;
    GetWTitle(w, t);
    return MacRomanToUtf8(t + 1, t[0]);
}
std::string KindName(WindowRef w) {
    if (!w) return "none";
    if (KWIsDialog(w)) return "dialog";
    if (!GetKWWindowPtr(w)) return "window";
    switch (GetKWWindowPtr(w)->windowKind) {
        case kindChart: return "chart";
        case kindText: return "text";
        case kindMainList: return "main list";
        case kindChartDataList: return "data list";
        case kindListView: return "list view";
        case kindStatistics: return "statistics";
        case kindReportViewer: return "report viewer";
        case kindProgress: return "progress";
        case kindModeless: return "modeless dialog";
        case kindTicker: return "ticker";
        default: return "window " + std::to_string(GetKWWindowPtr(w)->windowKind);
    }
}
struct Item {
    std::string menu, item;
};
// Items of the bar that end the run or would change the list for the items after them.
bool Skipped(const Item& i) { return i.item == "Quit" || i.item == "Quit Orravel"; }
}  // namespace

struct MenuWalk : SessionRun {
    void Walk(bool withChart);
};

void MenuWalk::Walk(bool withChart) {
    KWSetNavHook([](const KWNavRequest&, std::string*) { return false; });
    KWSetPrintHooks([](KWPageFormat*) { return false; }, [](KWPrintSettings*, std::string*) { return false; });
    std::vector<Item> items;
    std::vector<std::string> rows;
    Str255 unavailableText;
    std::vector<std::function<void()>> steps;
    WindowRef chart = nullptr;
    auto bringFront = [&](bool withChart) {
        if (withChart) {
            bool alive = false;
            for (WindowRef w = g.firstWindow; w && GetKWWindowPtr(w); w = GetKWWindowPtr(w)->nextWindow)
                if (w == chart && IsWindowVisible(w)) alive = true;
            if (!alive) {
                ASSERT_EQ(Documents(kAEOpenDocuments, {Demo("Acme Industries")}), noErr);
                chart = FrontWindow();
            } else {
                SelectWindow(chart);
            }
        } else {
            ShowWindow(g.mainWindow);
            SelectWindow(g.mainWindow);
        }
    };
    // Whatever the item left in front that is not the main list or the chart goes: a dialog is
    // cancelled, any other window closed.
    auto tidy = [&] {
        for (int round = 0; round < 3; ++round) {
            WindowRef f = FrontWindow();
            if (!f || f == g.mainWindow || f == chart) return;
            if (KWIsDialog(f)) {
                SessionRun::Key(Qt::Key_Escape);
                return;
            }
            HandleMenuChoice((int32_t(kFileMenuID) << 16) | 5);  // File > Close
        }
    };
    steps.push_back([&] {
        ErrorAlertText(errNotAvailable, unavailableText);
        WindowRef w = g.mainWindow;
        for (QAction* title : w->widget->menuBar->actions()) {
            QMenu* m = title->menu();
            if (!m) continue;
            emit m->aboutToShow();
            for (QAction* a : m->actions())
                if (!a->isSeparator() && !a->menu())
                    items.push_back(
                        {title->text().toStdString(), a->text().section(QLatin1Char('\t'), 0, 0).toStdString()});
        }
    });
    std::vector<std::string> seen;
    const int mode = withChart ? 1 : 0;
    {
        for (int n = 0; n < 200; ++n) {
            steps.push_back([&, mode, n] {
                if (n >= int(items.size())) return EndScript();
                if (Skipped(items[n])) return;
                bringFront(mode == 1);
                alerts.clear();
            });
            steps.push_back([&, mode, n] {
                if (n >= int(items.size()) || Skipped(items[n])) return;
                const Item& it = items[n];
                bool chosen = SessionRun::Choose(it.menu.c_str(), it.item.c_str());
                seen.assign(1, chosen ? "" : "(disabled)");
            });
            steps.push_back([&, mode, n] {
                if (n >= int(items.size()) || Skipped(items[n])) return;
                WindowRef f = FrontWindow();
                seen.push_back(KindName(f) + " \"" + Title(f) + "\"");
                tidy();
            });
            steps.push_back([&, mode, n] {
                if (n >= int(items.size()) || Skipped(items[n])) return;
                tidy();
                std::string a;
                for (auto& t : alerts)
                    a +=
                        (a.empty() ? "" : " / ") + MacRomanToUtf8(reinterpret_cast<const uint8_t*>(t.data()), t.size());
                rows.push_back("| " + std::string(mode ? "chart" : "list") + " | " + items[n].menu + " > " +
                               items[n].item + " | " + seen[0] + " " + (seen.size() > 1 ? seen[1] : "") + " | " + a +
                               " |");
                EXPECT_EQ(a.find(std::string(reinterpret_cast<char*>(unavailableText + 1), unavailableText[0])),
                          std::string::npos)
                    << items[n].menu << " > " << items[n].item;
            });
        }
    }
    int status = Script(steps, 60);
    KWSetPrintHooks(nullptr, nullptr);
    KWSetNavHook(nullptr);
    EXPECT_EQ(status, 0);
    // The table of what each item did, for a reader of the build's results.
    const std::string table = BuildDir() + (withChart ? "/menu_walk_chart.md" : "/menu_walk_list.md");
    if (FILE* out = std::fopen(table.c_str(), "w")) {
        for (auto& r : rows) std::fprintf(out, "%s\n", r.c_str());
        std::fclose(out);
    }
    EXPECT_GT(rows.size(), 100u);
}

TEST_F(MenuWalk, EveryMenuItemWithTheMainListInFront) { Walk(false); }
TEST_F(MenuWalk, EveryMenuItemWithAChartInFront) { Walk(true); }

// A live start that goes no further (no account set) leaves no update pending: the one-minute
// chart of a security without an intraday slot then says that, not that an update runs.
TEST_F(SessionRun, AFailedLiveStartLeavesNoUpdateRunning) {
    DropListStore();  // no session has stored minutes: no security has a slot
    // A weekday's session hours: after them the start would first ask about the end-of-day update.
    setenv("ORRAVEL_CLOCK", "2026-12-21 10:30", 1);
    Str255 noSlot, running;
    std::vector<std::string> seen;
    int phase = 0;
    std::vector<std::function<void()>> steps = {[&] {
        ErrorAlertText(errNoIntradaySlot, noSlot);  // the words come from the program's resources
        ErrorAlertText(errUpdateRunning, running);
        EXPECT_TRUE(Choose("Live", "Start Live Quotes"));
    }};
    for (int i = 0; i < 60; ++i)  // each step waits for the alert before it
        steps.push_back([&] {
            if (alerts.empty()) return;
            if (phase++ == 1) return EndScript();
            seen = alerts;
            alerts.clear();
            SelectWindow(g.mainWindow);
            MainListBlock()->currentRow = 1;
            EXPECT_TRUE(Choose("Charts", "One-Minute Chart"));
        });
    int status = Script(steps, 100);
    unsetenv("ORRAVEL_CLOCK");
    EXPECT_EQ(status, 0);
    ASSERT_EQ(seen.size(), 1u);  // the account is missing
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], std::string(reinterpret_cast<char*>(noSlot + 1), noSlot[0]));
    EXPECT_NE(alerts[0], std::string(reinterpret_cast<char*>(running + 1), running[0]));
}

// News for Security on a stock that has no intraday slot (none has one before the live quotes
// first start) says so, in place of telling that the command is not available.
TEST_F(SessionRun, NewsForAStockWithoutASlotSaysItHasNone) {
    DropListStore();
    Str255 noSlot;
    std::vector<std::function<void()>> steps = {
        [&] {
            ErrorAlertText(errNoIntradaySlot, noSlot);
            SelectWindow(g.mainWindow);
            ListBlock* block = MainListBlock();
            block->currentRow = 1;  // Acme Industries, a stock
            ASSERT_EQ(block->entries[1].kind, kKindStock);
            ASSERT_EQ(block->entries[1].slot, 0);
            EXPECT_TRUE(Choose("Live", "News for Security…"));
        },
        [&] { EndScript(); },
    };
    EXPECT_EQ(Script(steps, 100), 0);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], std::string(reinterpret_cast<char*>(noSlot + 1), noSlot[0]));
}
