// Every item of the menu bar chosen once with the main list in front and once with a chart in
// front, on the demo list: each ends in its work, a window, a dialog or an alert in words, the
// program keeps running, and none answers that the command is not available.
#include "tests/shell/session_fixture.h"

#include <QAction>
#include <chrono>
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
std::string Title(WindowRef w) { return SessionRun::WindowTitle(w); }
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
    // The walk's chart, checked before each use: a closed window's address may come back as
    // another window's, a dialog's among them.
    WindowRef chart = nullptr;
    auto chartAlive = [&] {
        for (WindowRef w = g.firstWindow; w && GetKWWindowPtr(w); w = GetKWWindowPtr(w)->nextWindow)
            if (w == chart) return IsWindowVisible(w) && !KWIsDialog(w) && GetKWWindowPtr(w)->windowKind == kindChart;
        return false;
    };
    // Each step waits for the program to be at rest (or for the dialog an item brought up): a
    // command that runs the event loop itself (a dialog, a progress window, a button's flash)
    // would otherwise take the next steps inside it.
    // Whatever an item left in front that is not the main list or the chart goes: a modal
    // dialog is cancelled, any other window closed with File > Close, one at a time, each once
    // it has come to the front. A modeless dialog that stays (Find, the calculator) is left
    // behind the next item's window, as the walk always left it.
    WindowRef lastTidied = nullptr;
    auto lastTidy = std::chrono::steady_clock::time_point{};
    auto tidied = [&] {
        WindowRef f = FrontWindow();
        const bool modal = KWModalRunDialog() != nullptr;
        const auto now = std::chrono::steady_clock::now();
        const bool tried = f == lastTidied && now - lastTidy > std::chrono::seconds(1);
        if (!f || f == g.mainWindow || (f == chart && chartAlive()) || (tried && !modal && KWIsDialog(f))) {
            if (AtRest()) return true;
            WaitFor("the program to come to rest in front of " + Describe(f));
            return false;
        }
        WaitFor("the item's " + Describe(f) + " to go");
        if (f == lastTidied && !tried) return false;  // still going
        lastTidied = f;
        lastTidy = now;
        if (modal) SessionRun::Key(Qt::Key_Escape);
        else HandleMenuChoice((int32_t(kFileMenuID) << 16) | 5);  // File > Close
        return false;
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
    for (int n = 0; n < 200; ++n) {
        auto skip = [&, n] { return n >= int(items.size()) || Skipped(items[n]); };
        steps.push_back([&, n] {  // the window the item is chosen in, in front at rest; the item
            if (n >= int(items.size())) return EndScript();
            if (Skipped(items[n])) return;
            if (!AtRest()) return WaitFor("the program to come to rest before " + items[n].item);
            if (withChart && !chartAlive()) {
                if (FrontKind() == kindChart) {
                    chart = FrontWindow();
                } else {
                    WaitFor("the chart of Acme Industries to open");
                    chart = nullptr;
                    ASSERT_EQ(Documents(kAEOpenDocuments, {Demo("Acme Industries")}), noErr);
                    return;
                }
            }
            WindowRef want = withChart ? chart : g.mainWindow;
            if (FrontWindow() != want) {
                WaitFor("the " + std::string(withChart ? "chart" : "main list") + " in front");
                ShowWindow(want);
                SelectWindow(want);
                return;
            }
            alerts.clear();
            const Item& it = items[n];
            bool chosen = SessionRun::Choose(it.menu.c_str(), it.item.c_str());
            seen.assign(1, chosen ? "" : "(disabled)");
        });
        steps.push_back([&, n, skip] {  // what the item brought up, once it has
            if (skip()) return;
            if (!KWModalRunDialog() && !AtRest())
                return WaitFor(items[n].menu + " > " + items[n].item + " to be taken");
            seen.push_back(KindName(FrontWindow()) + " \"" + Title(FrontWindow()) + "\"");
        });
        steps.push_back([&, n, skip] {
            if (skip() || !tidied()) return;
            std::string a;
            for (auto& t : alerts)
                a += (a.empty() ? "" : " / ") + MacRomanToUtf8(reinterpret_cast<const uint8_t*>(t.data()), t.size());
            rows.push_back("| " + std::string(withChart ? "chart" : "list") + " | " + items[n].menu + " > " +
                           items[n].item + " | " + seen[0] + " " + (seen.size() > 1 ? seen[1] : "") + " | " + a + " |");
            EXPECT_EQ(a.find(std::string(reinterpret_cast<char*>(unavailableText + 1), unavailableText[0])),
                      std::string::npos)
                << items[n].menu << " > " << items[n].item;
        });
    }
    int status = Script(steps, 40);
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
// chart of a security without stored minutes then says so, not that an update runs. The
// start asks first whether to update intraday and end of day when the day's collection time
// is over: the clock is set to a weekday before and after it.
struct FailedLiveStart : SessionRun, ::testing::WithParamInterface<const char*> {
    void TearDown() override {
        ::unsetenv("ORRAVEL_CLOCK");
        SessionRun::TearDown();
    }
};

TEST_P(FailedLiveStart, LeavesNoUpdateRunning) {
    DropListStore();  // no session has stored minutes: no security has a slot
    ::setenv("ORRAVEL_CLOCK", GetParam(), 1);
    const bool afterCollection = std::string(GetParam()) > "2026-12-21 16:15";
    Str255 noSlot, noMinutes, running, noAccount;
    bool storeMade = false;
    std::vector<std::string> atStart;
    int status = Script({
                            [&] {
                                // The words come from the program's resources.
                                ErrorAlertText(errNoIntradaySlot, noSlot);
                                ErrorAlertText(errNoMinutesYet, noMinutes);
                                ErrorAlertText(errUpdateRunning, running);
                                ErrorAlertText(errNoAccount, noAccount);
                                EXPECT_TRUE(Choose("Live", "Start Live Quotes"));
                            },
                            Until([] { return AtRest(); }, "the live start to end"),
                            [&] {
                                atStart = alerts;
                                alerts.clear();
                                storeMade = std::filesystem::exists(Demo("Intraday1"));
                                SelectWindow(g.mainWindow);
                                MainListBlock()->currentRow = 1;
                                EXPECT_TRUE(Choose("Charts", "One-Minute Chart"));
                            },
                            Until([] { return AtRest(); }, "the one-minute chart's answer"),
                        },
                        100);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(atStart.size(), afterCollection ? 2u : 1u);
    if (afterCollection) EXPECT_NE(atStart[0].find("AND end of day?"), std::string::npos) << atStart[0];
    EXPECT_EQ(atStart.back(), std::string(reinterpret_cast<char*>(noAccount + 1), noAccount[0]));
    ASSERT_EQ(alerts.size(), 1u);
    // A start that made the list's store gave the security a slot, which holds no minute yet.
    const uint8_t* said = storeMade ? noMinutes : noSlot;
    EXPECT_EQ(alerts[0], std::string(reinterpret_cast<const char*>(said + 1), said[0]));
    EXPECT_NE(alerts[0], std::string(reinterpret_cast<char*>(running + 1), running[0]));
}

INSTANTIATE_TEST_SUITE_P(Clock, FailedLiveStart, ::testing::Values("2026-12-21 10:30", "2026-12-21 17:00"),
                         [](const auto& info) { return std::string(info.index == 0 ? "InTheSession" : "AfterIt"); });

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
