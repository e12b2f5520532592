// A user's session on the demo list: menu commands and keys with the main list and with a
// chart in front, the Windows menu, the placement of new windows and the dialogs' keys.
#include "tests/shell/session_fixture.h"

#include <cctype>
#include <map>
#include <string>

#include "database/listwindow.h"
#include "foundation/resfile.h"
#include "platform/files.h"
#include "records/periodicity.h"
#include "records/securityrec.h"
#include "platform/messagebox.h"
#include "platform/navservices.h"
#include "platform/resources.h"
#include "ui/errors.h"
#include "ui/windows.h"
#include "platform/textedit.h"
#include "tests/support/dialog_steps.h"
#include "records/menuitems.h"

namespace {
std::string Title(WindowRef w) {
    Str255 t;
    GetWTitle(w, t);
    return std::string(reinterpret_cast<char*>(t + 1), t[0]);
}
// Clicks the dialog's Cancel button, wherever it stands.
void ClickCancel(DialogRef d) {
    for (int16_t i = 1; i <= CountDITL(d); ++i) {
        DialogItemType type = 0;
        GetDialogItem(d, i, &type, nullptr, nullptr);
        if ((type & 0x7F) == kButtonDialogItem && dialogsteps::FieldText(d, i) == "Cancel") {
            dialogsteps::ClickItem(d, i);
            return;
        }
    }
}

// Whether the chart has been hung on its list entry, the opener's last step.
bool Opened(WindowRef chart) {
    ListBlock* b = MainListBlock();
    for (int16_t r = 1; b && r <= b->entryCount; ++r)
        for (ChartWindowNode* n = b->entries[r].chartWindowChain; n; n = n->next)
            if (n->window == chart) return true;
    return false;
}
}  // namespace

// Ctrl+W on the main list alone keeps it (nothing else would be on the screen); with a chart
// open it hides the list, which comes back with Ctrl+L and with Windows > Main List, whatever
// window is in front.
TEST_F(SessionRun, ClosedMainListComesBack) {
    struct Seen {
        bool kept = false, hidden = false, byKey = false, byMenu = false, chartFront = false;
    } s;
    int status = Script({
        [&] { Key(Qt::Key_W, Qt::ControlModifier); },  // alone: nothing would be left to show it again
        [&] {
            s.kept = IsWindowVisible(g.mainWindow);
            ASSERT_EQ(Documents(kAEOpenDocuments, {Demo("Acme Industries")}), noErr);
        },
        [&] { KWSelectWindow(g.mainWindow); },
        [&] { Key(Qt::Key_W, Qt::ControlModifier); },
        [&] { s.hidden = !IsWindowVisible(g.mainWindow); },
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
    EXPECT_TRUE(s.kept);
    EXPECT_TRUE(s.hidden);
    EXPECT_TRUE(s.chartFront);
    EXPECT_TRUE(s.byKey);
    EXPECT_TRUE(s.byMenu);
}

// The main list hidden while a chart stays comes back when that chart, the last window on the
// screen, is closed: without it no menu bar and no key would reach the program.
TEST_F(SessionRun, ClosingTheLastWindowShowsTheHiddenMainList) {
    bool hidden = false, back = false, front = false;
    int status = Script({
        [&] { ASSERT_EQ(Documents(kAEOpenDocuments, {Demo("Acme Industries")}), noErr); },
        [&] { KWSelectWindow(g.mainWindow); },
        [&] { Key(Qt::Key_W, Qt::ControlModifier); },
        [&] {
            hidden = !IsWindowVisible(g.mainWindow);
            ASSERT_EQ(FrontKind(), kindChart);
            Key(Qt::Key_W, Qt::ControlModifier);
        },
        Until(AtRest, "the close handled"),
        [&] {
            back = IsWindowVisible(g.mainWindow);
            front = FrontWindow() == g.mainWindow;
        },
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(back);
    EXPECT_TRUE(front);
}

// Two charts opened from the main list: the Windows menu lists the main list and both charts
// by their titles, the front one too, and Tile, Stack and Save Layout are enabled from the
// first turn with a chart in front on, never disabled in between.
TEST_F(SessionRun, WindowsMenuListsEveryWindowAndStaysEnabled) {
    std::vector<std::string> titles, items;
    int disabledTurns = 0, turns = 0;
    auto sample = [&] {
        if (FrontKind() != kindChart || !Opened(FrontWindow())) return;  // not while the chart is still opening
        ++turns;
        for (int16_t item : {1, 2, 3}) disabledTurns += !IsMenuItemEnabled(g.menuWindows, item);
    };
    // Each key waits for what the one before it did: a key taken drops any typed after it that
    // is still waiting, as on a busy machine a chart's open can take many turns.
    int phase = 0, afterListing = 0;
    bool tiled = false;
    std::vector<std::function<void()>> steps = {[&] { OpenRowChart(1); }};
    for (int n = 0; n < 250; ++n)
        steps.push_back([&] {
            switch (phase) {
                case 0:  // the first chart open in front: back to the list, one row down
                    if (FrontKind() != kindChart || !Opened(FrontWindow())) return;
                    SelectWindow(g.mainWindow);
                    Key(Qt::Key_Down);
                    ++phase;
                    return;
                case 1:  // the second row taken: its chart
                    if (FrontWindow() != g.mainWindow || MainListBlock()->currentRow != 2) return;
                    Key(Qt::Key_Return);
                    ++phase;
                    return;
                case 2:
                    sample();  // counts only the turns with the second chart open in front
                    if (turns < 5) return;
                    for (WindowRef w = g.firstWindow; w; w = GetKWWindowPtr(w)->nextWindow) titles.push_back(Title(w));
                    for (int16_t i = g.windowsMenuFixedItems; i < CountMenuItems(g.menuWindows); ++i) {
                        Str255 t;
                        GetMenuItemText(g.menuWindows, i, t);
                        items.push_back(std::string(reinterpret_cast<char*>(t + 1), t[0]));
                    }
                    // The window system may report the chart's activation before the main list's
                    // deactivation; the menus still follow the chart in front.
                    for (auto [w, flag] : {std::pair<WindowRef, int>{FrontWindow(), activeFlag},
                                           std::pair<WindowRef, int>{g.mainWindow, 0}}) {
                        EventRecord e{};
                        e.what = activateEvt;
                        e.message = reinterpret_cast<uintptr_t>(w);
                        e.modifiers = uint16_t(flag);
                        KWPostEvent(e);
                    }
                    ++phase;
                    return;
                case 3:
                    sample();
                    if (++afterListing < 2) return;  // a turn with the activations taken
                    EXPECT_TRUE(Choose("Windows", "Tile"));
                    tiled = true;
                    ++phase;
                    return;
                default: return EndScript();
            }
        });
    int status = Script(steps, 40);
    EXPECT_TRUE(tiled);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(items, titles);
    EXPECT_NE(titles[2].find("Bars Daily"), std::string::npos) << titles[2];
    EXPECT_GE(turns, 3);  // turns while the chart was still opening are not counted
    EXPECT_EQ(disabledTurns, 0);
}

// Charts > Breadth Chart draws the advance-decline line of a general-market entry, and says
// in words why it will not for a stock; Special > Market Summary writes the complete report
// of the list and shows it. Neither answers "not available".
TEST_F(SessionRun, BreadthChartAndMarketSummaryDoTheirWork) {
    auto row = [](const char* symbol) {
        ListBlock* b = MainListBlock();
        for (int16_t r = 1; r <= b->entryCount; ++r)
            if (std::string(reinterpret_cast<char*>(b->entries[r].symbol + 1), b->entries[r].symbol[0]) == symbol)
                return r;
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
            MainListBlock()->currentRow = row("NADV");  // NYSE Breadth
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
    for (const std::string& a : alerts)
        EXPECT_NE(a, std::string(reinterpret_cast<char*>(unavailable + 1), unavailable[0]));
}

// Escape is Cancel in every dialog that has a Cancel button, wherever that button stands.
TEST_F(SessionRun, EscapeCancelsTheDialogs) {
    struct Case {
        const char* menu;
        const char* item;
        bool opened = false, closed = false;
        std::string title;
    };
    std::vector<Case> cases = {{"Edit", "Study Parameters…", false, false, {}},
                               {"Edit", "Chart Display…", false, false, {}},
                               {"List", "Delete Latest Records…", false, false, {}},
                               {"List", "Delete Option Series…", false, false, {}}};
    std::vector<std::function<void()>> steps;
    for (Case& c : cases) {
        steps.push_back([&c] {
            MainListBlock()->currentRow = 1;
            SelectWindow(g.mainWindow);
        });
        steps.push_back([&c] { EXPECT_TRUE(Choose(c.menu, c.item)) << c.item; });
        steps.push_back([&c] {
            c.opened = FrontWindow() && KWIsDialog(FrontWindow());
            if (c.opened) c.title = Title(FrontWindow());
            Key(Qt::Key_Escape);
        });
        steps.push_back([&c] {
            c.closed = !FrontWindow() || !KWIsDialog(FrontWindow());
            if (!c.closed) ClickCancel(FrontWindow());  // leave the dialog for the next case
        });
    }
    EXPECT_EQ(Script(steps, 250), 0);
    for (const Case& c : cases) {
        EXPECT_TRUE(c.opened) << c.item;
        EXPECT_TRUE(c.closed) << c.item << " (" << c.title << ")";
    }
}

// One key, one command: no two items of the menu bar share a Ctrl key, and Ctrl+A selects
// all of a dialog's field. Home and End move the caret in the program's own fields.
TEST_F(SessionRun, KeysOfTheMenusAndFields) {
    std::map<int16_t, std::string> owner;
    std::vector<std::string> clashes;
    std::string field, afterHome, afterEnd;
    int status = Script({
        [&] {
            ForEachMenuKey([&](int16_t id, int16_t, char key, const std::string& text) {
                std::string name = std::to_string(id) + " " + text;
                if (owner.count(key)) clashes.push_back(std::string(1, key) + ": " + owner[key] + " / " + name);
                owner[key] = name;
            });
            EXPECT_TRUE(Choose("List", "Delete Latest Records…"));
        },
        Until([] { return KWModalRunDialog() && KWModalRunDialog() == FrontWindow(); },
              "the Delete Latest Records dialog"),
        [&] {
            dialogsteps::PutField(FrontWindow(), 4, "12");
            SelectDialogItemText(FrontWindow(), 4, 1, 1);
            Key(Qt::Key_Home);
        },
        KeyTaken(),
        [&] { Key(Qt::Key_3, Qt::NoModifier, "3"); },
        KeyTaken(),
        [&] {
            afterHome = dialogsteps::FieldText(FrontWindow(), 4);
            Key(Qt::Key_End);
        },
        KeyTaken(),
        [&] { Key(Qt::Key_4, Qt::NoModifier, "4"); },
        KeyTaken(),
        [&] {
            afterEnd = dialogsteps::FieldText(FrontWindow(), 4);
            Key(Qt::Key_A, Qt::ControlModifier);
        },
        KeyTaken(),
        [&] { Key(Qt::Key_7, Qt::NoModifier, "7"); },
        KeyTaken(),
        [&] {
            field = dialogsteps::FieldText(FrontWindow(), 4);
            Key(Qt::Key_Escape);
        },
        Until([] { return AtRest(); }, "the dialog to close on Escape"),
        [&] { EXPECT_FALSE(FrontWindow() && KWIsDialog(FrontWindow())); },
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(clashes.empty()) << ::testing::PrintToString(clashes);
    EXPECT_EQ(owner['A'], "130 Select All");
    EXPECT_EQ(afterHome, "312");
    EXPECT_EQ(afterEnd, "3124");
    EXPECT_EQ(field, "7");
}

// Every new window stands clear of the windows shown before it (its corner off theirs by more
// than half a title bar): charts of three securities, another periodicity of the front one, a
// zoom of that chart, and a chart whose file kept a frame that another window now covers
// (closed over the main list, opened again).
TEST_F(SessionRun, NewWindowsStandClearOfTheOnesBefore) {
    struct Shown {
        std::string what;
        Rect frame;
        std::vector<Rect> before;  // the frames of the windows shown when it came up
    };
    std::vector<Shown> opened;
    auto frameOf = [](WindowRef w) {
        Rect r;
        GetWindowStructureRect(&r, w, false);
        return r;
    };
    auto others = [&](WindowRef self) {
        std::vector<Rect> v;
        for (WindowRef w = KWFirstWindow(); w; w = KWNextWindowAny(w))
            if (w != self && IsWindowVisible(w) && IsAppWindow(w)) v.push_back(frameOf(w));
        return v;
    };
    auto take = [&](const std::string& what) {
        opened.push_back({what, frameOf(FrontWindow()), others(FrontWindow())});
    };
    auto chartUp = [](const char* title) {
        return [title] { return AtRest() && FrontKind() == kindChart && Title(FrontWindow()).rfind(title, 0) == 0; };
    };
    // The charts open at the default place, as the demo data is written: a frame a run of the
    // program in the build's folder left in a file (a chart closed there keeps its frame) would
    // open that chart where it was, and the order below would test that run, not the placing.
    for (const char* name : {"Acme Industries", "Borealis Energy", "Cobalt Systems"}) {
        FSSpec spec;
        ASSERT_EQ(KWFSSpecFromPath(Demo(name), &spec), noErr);
        const int16_t ref = KWOpenResFile(spec);
        ASSERT_NE(ref, kNoResFile) << name;
        for (int16_t period : {periodDaily, periodWeekly})
            if (Handle h = Get1Resource(kWindType, int16_t(kWindBase + period))) RemoveResource(h);
        UpdateResFile(ref);
        CloseResFile(ref);
    }
    WindowRef acme = nullptr;
    int status = Script({
        [&] { ASSERT_EQ(Documents(kAEOpenDocuments, {Demo("Acme Industries")}), noErr); },
        Until(chartUp("Acme Industries"), "the chart of Acme Industries"),
        [&] {
            take("Acme Industries");
            acme = FrontWindow();
            ASSERT_EQ(Documents(kAEOpenDocuments, {Demo("Borealis Energy")}), noErr);
        },
        Until(chartUp("Borealis Energy"), "the chart of Borealis Energy"),
        [&] {
            take("Borealis Energy");
            ASSERT_EQ(Documents(kAEOpenDocuments, {Demo("Cobalt Systems")}), noErr);
        },
        Until(chartUp("Cobalt Systems"), "the chart of Cobalt Systems"),
        [&] {
            take("Cobalt Systems");
            HandleMenuChoice((int32_t(kBarsMenuID) << 16) | kChartWeeklyItem);  // Charts > Bars > Weekly
        },
        Until([] { return AtRest() && FrontKind() == kindChart && Front()->periodicity == 2; }, "the weekly chart"),
        [&] {
            take("Cobalt Systems weekly");
            // The zoom control's marquee, as first drawn, confirmed with Return.
            Rect port;
            GetPortBounds(GetWindowPort(FrontWindow()), &port);
            KWTestClick(FrontWindow()->widget->content, QPoint(36, port.bottom - 8));
        },
        Until([] { return !AtRest() && !KWEventsQueued(mDownMask | mUpMask); }, "the zoom's marquee"),
        [&] { Key(Qt::Key_Return); },
        Until([] { return AtRest() && FrontKind() == kindChart && Title(FrontWindow()).back() == '\xC6'; },
              "the zoomed chart"),
        [&] {
            take("the zoom of the weekly chart");
            // Acme's chart moved over the main list and closed: its file keeps that frame.
            SelectWindow(acme);
            Rect over = frameOf(g.mainWindow);
            (void)SetWindowBounds(acme, kWindowStructureRgn, &over);
        },
        Until([&] { return AtRest() && FrontWindow() == acme; }, "Acme's chart in front"),
        [&] { EXPECT_TRUE(Choose("File", "Close")); },
        Until([&] { return AtRest() && FrontWindow() != acme; }, "Acme's chart to close"),
        [&] { ASSERT_EQ(Documents(kAEOpenDocuments, {Demo("Acme Industries")}), noErr); },
        Until(chartUp("Acme Industries"), "the chart of Acme Industries again"),
        [&] { take("Acme Industries again"); },
    });
    EXPECT_EQ(status, 0);
    ASSERT_EQ(opened.size(), 6u);
    for (const Shown& s : opened)
        for (const Rect& b : s.before)
            EXPECT_FALSE(std::abs(s.frame.top - b.top) <= 10 && std::abs(s.frame.left - b.left) <= 10)
                << s.what << " at " << s.frame.top << ", " << s.frame.left << " over a window at " << b.top << ", "
                << b.left;
    for (size_t i = 1; i < 4; ++i) {  // each further chart of the first four lower and to the right
        EXPECT_GT(opened[i].frame.top, opened[i - 1].frame.top) << opened[i].what;
        EXPECT_GT(opened[i].frame.left, opened[i - 1].frame.left) << opened[i].what;
    }
}

// With the main list and one chart open and the chart in front, Tile, Stack and Save Layout
// are offered, also once the live session's ticker stands beside them: the ticker's side window
// going behind the chart leaves the chart's menus, whichever activation the window system
// reports first.
TEST_F(SessionRun, TileStackAndSaveLayoutAreOfferedWithAChartInFront) {
    std::vector<std::string> greyed;
    auto check = [&](const std::string& when) {
        for (int16_t item : {kWindowsTileItem, kWindowsStackItem, kWindowsSaveLayoutItem})
            if (!IsMenuItemEnabled(g.menuWindows, item)) greyed.push_back(when + ": item " + std::to_string(item));
    };
    WindowRef chart = nullptr, ticker = nullptr;
    auto post = [](WindowRef w, bool active) {
        EventRecord e{};
        e.what = activateEvt;
        e.message = reinterpret_cast<uintptr_t>(w);
        e.modifiers = uint16_t(active ? activeFlag : 0);
        KWPostEvent(e);
    };
    int status = Script({
        [&] { ASSERT_EQ(Documents(kAEOpenDocuments, {Demo("Acme Industries")}), noErr); },
        Until([] { return AtRest() && FrontKind() == kindChart; }, "the chart of Acme Industries"),
        [&] {
            chart = FrontWindow();
            check("the chart opened");
            // What a live start does once logged on: the ticker tape and its side window, shown
            // behind the window the user works in.
            ticker = SetTickerWindow();
            ASSERT_NE(ticker, nullptr);
        },
        Until([&] { return AtRest() && FrontWindow() == chart; }, "the chart kept in front of the ticker"),
        [&] {
            check("the ticker shown behind the chart");
            SelectWindow(ticker);  // the user clicks the ticker
        },
        Until([] { return AtRest() && FrontKind() == kindTicker; }, "the ticker in front"),
        [&] {
            SelectWindow(chart);  // back to the chart, the window system reporting its activation first
            FlushEvents(activMask, 0);
            post(chart, true);
            post(ticker, false);
        },
        Until([&] { return AtRest() && FrontWindow() == chart; }, "the chart in front again"),
        [&] {
            check("the chart in front beside the ticker");
            EXPECT_TRUE(Choose("File", "Quit"));  // which takes the ticker down too
        },
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(greyed.empty()) << ::testing::PrintToString(greyed);
}

// Lists made with Save As and New List join File > Recent Lists and become the next start
// list; a New List given up in its dialog leaves neither a file nor a start list behind.
TEST_F(SessionRun, RecentListsFollowSaveAsAndNewList) {
    auto recentItems = [] {
        std::vector<std::string> v;
        for (int16_t i = 1; i + 2 <= CountMenuItems(g.menuRecentLists); ++i) {
            Str255 t;
            GetMenuItemText(g.menuRecentLists, i, t);
            v.push_back(std::string(reinterpret_cast<char*>(t + 1), t[0]));
        }
        return v;
    };
    auto lastList = [] {
        Handle h = Get1Resource(kAlisType, kPrefsLastListAlias);  // the current file is the preferences file
        int16_t id = 0;
        ResType type = 0;
        Str255 name{};
        if (h) GetResInfo(h, &id, &type, name);
        return std::string(reinterpret_cast<char*>(name + 1), name[0]);
    };
    std::string answer;
    KWSetNavHook([&](const KWNavRequest&, std::string* path) {
        *path = answer;
        return !answer.empty();
    });
    std::vector<std::string> afterSaveAs, afterNew, afterCancel;
    std::string startAfterNew, startAfterCancel;
    bool cancelledFileLeft = true;
    int status = Script({
                            [&] {
                                answer = home.Path("Saved List");
                                EXPECT_TRUE(Choose("File", "Save As…"));
                            },
                            [&] {
                                afterSaveAs = recentItems();
                                answer = home.Path("Fresh List");
                                EXPECT_TRUE(Choose("File", "New List…"));
                            },
                            [&] {
                                ASSERT_TRUE(FrontWindow() && KWIsDialog(FrontWindow()));  // its Edit List dialog
                                dialogsteps::ClickItem(FrontWindow(), 1);                 // OK
                            },
                            [&] {
                                afterNew = recentItems();
                                UseResFile(g.prefsResFile);
                                startAfterNew = lastList();
                                answer = home.Path("Given Up");
                                EXPECT_TRUE(Choose("File", "New List…"));
                            },
                            [&] {
                                ASSERT_TRUE(FrontWindow() && KWIsDialog(FrontWindow()));
                                Key(Qt::Key_Escape);
                            },
                            [&] {
                                afterCancel = recentItems();
                                UseResFile(g.prefsResFile);
                                startAfterCancel = lastList();
                                cancelledFileLeft = std::filesystem::exists(home.Path("Given Up"));
                            },
                        },
                        250);
    KWSetNavHook(nullptr);
    EXPECT_EQ(status, 0);
    ASSERT_FALSE(afterSaveAs.empty());
    EXPECT_EQ(afterSaveAs[0], "Saved List");
    ASSERT_FALSE(afterNew.empty());
    EXPECT_EQ(afterNew[0], "Fresh List");
    EXPECT_NE(std::find(afterNew.begin(), afterNew.end(), "Saved List"), afterNew.end());
    EXPECT_EQ(startAfterNew, "Fresh List");
    EXPECT_EQ(afterCancel, afterNew);
    EXPECT_EQ(startAfterCancel, "Fresh List");
    EXPECT_FALSE(cancelledFileLeft);
}

// Info > Keyboard Shortcuts lists every Ctrl key of the menus; Getting Started names Ctrl, not
// Command, and tells where the legend and the alert levels open; Help, with no help program
// installed, says so and asks for none.
TEST_F(SessionRun, InfoTextsAndHelp) {
    auto text = [] {
        KWWindowRec* r = Front();
        return r && r->textEdit ? std::string(r->textEdit->text.begin(), r->textEdit->text.end()) : std::string();
    };
    std::string shortcuts, started, shortcutsTitle;
    std::vector<std::string> missing, helpAlerts;
    int status = Script({
        [&] { EXPECT_TRUE(Choose("Info", "Keyboard Shortcuts")); },
        [&] {
            shortcutsTitle = Title(FrontWindow());
            shortcuts = text();
            for (int id : {int(kFileMenuID), int(kEditMenuID), int(kChartsMenuID), int(kAnalysisMenuID),
                           int(kWindowsMenuID), int(kListMenuID), int(kSpecialMenuID), int(kStyleMenuID)}) {
                MenuRef m = GetMenuHandle(MenuID(id));
                for (int16_t i = 1; m && i <= CountMenuItems(m); ++i) {
                    int16_t cmd = 0;
                    GetItemCmd(m, i, &cmd);
                    if (cmd <= 0x20 || cmd == kMenuHierarchicalCmd || (cmd >= '0' && cmd <= '9')) continue;
                    Str255 t;
                    GetMenuItemText(m, i, t);
                    std::string item(reinterpret_cast<char*>(t + 1), t[0]);
                    if (!item.empty() && uint8_t(item.back()) == 0xC9) item.pop_back();  // the ellipsis
                    std::string line = std::string("Ctrl+") + char(cmd) + "  " + item;
                    if (shortcuts.find(line) == std::string::npos) missing.push_back(line);
                }
            }
            Grab(FrontWindow(), "keyboard_shortcuts.png");
            Key(Qt::Key_W, Qt::ControlModifier);
        },
        [&] { EXPECT_TRUE(Choose("Info", "Getting Started")); },
        [&] {
            started = text();
            Key(Qt::Key_W, Qt::ControlModifier);
        },
        [&] {
            alerts.clear();
            EXPECT_TRUE(Choose("Help", "Orravel Help"));
        },
        [&] { helpAlerts = alerts; },
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(shortcutsTitle, "Keyboard Shortcuts");
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
    for (const char* key : {"Left, Right", "Escape  Cancel", "Home, End"})
        EXPECT_NE(shortcuts.find(key), std::string::npos) << key;
    EXPECT_EQ(started.find("Command"), std::string::npos);
    EXPECT_NE(started.find("Ctrl+G"), std::string::npos);
    EXPECT_NE(started.find("alert levels"), std::string::npos);
    EXPECT_NE(started.find("pattern"), std::string::npos);
    ASSERT_EQ(helpAlerts.size(), 1u);
    EXPECT_NE(helpAlerts[0].find("No help program is installed"), std::string::npos) << helpAlerts[0];
}

// Windows of the dialog and information kinds carry no menu bar of their own; the program's
// document windows do.
TEST_F(SessionRun, DialogAndInformationWindowsShowNoMenuBar) {
    std::vector<std::pair<std::string, bool>> bars;  // window title, has a menu bar
    auto note = [&] { bars.push_back({Title(FrontWindow()), FrontWindow()->widget->menuBar != nullptr}); };
    int status = Script({
        [&] {
            note();  // the main list
            EXPECT_TRUE(Choose("Info", "Getting Started"));
        },
        [&] {
            note();
            Key(Qt::Key_W, Qt::ControlModifier);
        },
        [&] {
            MainListBlock()->currentRow = 1;
            EXPECT_TRUE(Choose("List", "Edit Data…"));
        },
        [&] {
            note();
            ASSERT_EQ(Documents(kAEOpenDocuments, {Demo("Acme Industries")}), noErr);
        },
        [&] {
            note();                               // the chart
            Key(Qt::Key_K, Qt::ControlModifier);  // Calculator
        },
        [&] {
            note();
            Key(Qt::Key_W, Qt::ControlModifier);
        },
    });
    EXPECT_EQ(status, 0);
    ASSERT_EQ(bars.size(), 5u);
    EXPECT_TRUE(bars[0].second) << bars[0].first;
    EXPECT_FALSE(bars[1].second) << bars[1].first;
    EXPECT_FALSE(bars[2].second) << bars[2].first;
    EXPECT_TRUE(bars[3].second) << bars[3].first;
    EXPECT_FALSE(bars[4].second) << bars[4].first;
}
