// Menus: 'MENU' and 'MBAR' bytes built here in their classic layout, the item calls, Command
// keys, and a click on a menu item in a window's menu bar arriving as the menu choice.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QWidgetAction>
#include <QMenu>
#include <QMenuBar>
#include <string>
#include <vector>

#include "platform/menus.h"
#include "platform/toolboxres.h"
#include "platform/windowwidget.h"
#include "platform/windows.h"
#include "tests/support/qt_app.h"

namespace {
// One item as MenuBytes writes it. The text is raw bytes, and zero means no key, mark or style.
// When key is kMenuHierarchicalCmd, mark holds the submenu's menu ID instead, so that ID must fit
// in one byte: Period uses 200.
struct ItemSpec {
    std::string text;
    uint8_t key, mark, style;
};

// Appends v as two bytes, high byte first, which is the order the resources use: 131 becomes 00
// 83. Bits above the low 16 are dropped.
void Put16(std::vector<uint8_t>& d, int v) {
    d.push_back(uint8_t(uint16_t(v) >> 8));
    d.push_back(uint8_t(v));
}
// Appends a Pascal string: a length byte, then the characters. The length has only one byte, so s
// must not exceed 255 characters.
void PutP(std::vector<uint8_t>& d, const std::string& s) {
    d.push_back(uint8_t(s.size()));
    d.insert(d.end(), s.begin(), s.end());
}

// Builds a 'MENU' resource: seven words (14 bytes), the title, the items, then a zero where the
// next item's length would be, which ends the list. In enable, bit 0 stands for the whole menu and
// bit n for item n, so clearing 1 << 3 disables the third item.
std::vector<uint8_t> MenuBytes(int id, const std::string& title, const std::vector<ItemSpec>& items, uint32_t enable) {
    std::vector<uint8_t> d;
    Put16(d, id);
    Put16(d, 0);
    Put16(d, 0);
    Put16(d, 0);
    Put16(d, 0);
    // The 32 enable bits go out as two words, high half first, since Put16 keeps only 16 bits.
    Put16(d, int(enable >> 16));
    Put16(d, int(enable & 0xFFFF));
    PutP(d, title);
    for (const ItemSpec& it : items) {
        PutP(d, it.text);
        // The icon byte comes between the text and the key; no item here has an icon.
        d.push_back(0);
        d.push_back(it.key);
        d.push_back(it.mark);
        d.push_back(it.style);
    }
    d.push_back(0);
    return d;
}

// Gives each test a fresh menu bar with File and Charts, the Period submenu, and a shown window
// carrying that bar. Tests change the records and the bar freely, because SetUp registers and
// decodes the resources anew.
struct MenuFixture : ::testing::Test {
    WindowRef w = nullptr;
    void SetUp() override {
        KWTestApp();
        // File (128): New ⌘N, Open… ⌘O, -, Quit ⌘Q; Charts (131): Daily ⌘D, Period ▸ 200 (disabled: item 3)
        auto file =
            MenuBytes(128, "File", {{"New", 'N', 0, 0}, {"Open\xC9", 'O', 0, 0}, {"-", 0, 0, 0}, {"Quit", 'Q', 0, 0}},
                      0xFFFFFFFF);
        auto charts = MenuBytes(131, "Charts",
                                {{"Daily", 'D', 0, 0}, {"Period", kMenuHierarchicalCmd, 200, 0}, {"Tick", 'T', 0, 0}},
                                0xFFFFFFFF & ~(1u << 3));
        auto period = MenuBytes(200, "Period", {{"5 min", 0, 0, 0}, {"15 min", 0, 0, 0}}, 0xFFFFFFFF);
        std::vector<uint8_t> bar;
        // An 'MBAR' is a count followed by that many menu IDs. Period is left out, as it has no
        // title on the bar.
        Put16(bar, 2);
        Put16(bar, 128);
        Put16(bar, 131);
        KWRegisterToolboxResource(FOUR_CC("MENU"), 128, file.data(), file.size());
        KWRegisterToolboxResource(FOUR_CC("MENU"), 131, charts.data(), charts.size());
        KWRegisterToolboxResource(FOUR_CC("MENU"), 200, period.data(), period.size());
        KWRegisterToolboxResource(FOUR_CC("MBAR"), 128, bar.data(), bar.size());
        Handle list = GetNewMBar(128);
        ASSERT_NE(list, nullptr);
        SetMenuBar(list);
        DisposeMenuBar(list);
        // hierMenu puts Period among the menus that can be found by ID without giving it a title,
        // so the bar still shows two.
        InsertMenu(GetMenu(200), hierMenu);
        // Rect runs top, left, bottom, right: this window is 300 wide and 200 high.
        Rect b{100, 100, 300, 400};
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &b, &w), noErr);
        ShowWindow(w);
    }
    void TearDown() override {
        DisposeWindow(w);
        for (MenuID id : {128, 131, 200}) {
            // The handle is fetched before DeleteMenu, which takes the menu out of the list
            // GetMenuHandle searches; DisposeMenu then frees the record.
            MenuRef m = GetMenuHandle(id);
            DeleteMenu(id);
            DisposeMenu(m);
        }
        KWForgetToolboxResources();
        EventRecord e;
        // Empties the queue so that no event reaches the next test. Update events need BeginUpdate
        // and EndUpdate, since an update is reported again until its region has been cleared, and
        // the loop would not end.
        while (WaitNextEvent(everyEvent, &e, 0, nullptr))
            if (e.what == updateEvt) {
                BeginUpdate(WindowRef(e.message));
                EndUpdate(WindowRef(e.message));
            }
    }
    // The index is the title's place on the bar, from 0, not a menu ID. The menu is looked up at
    // each call, so the result follows a bar that has been made again.
    QMenu* BarMenu(int index) { return w->widget->menuBar->actions().at(index)->menu(); }
};

TEST_F(MenuFixture, DecodedFromTheResources) {
    MenuRef file = GetMenuHandle(128);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(CountMenuItems(file), 4);
    Str255 t;
    GetMenuItemText(file, 2, t);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(t + 1), t[0]), "Open\xC9");
    int16_t cmd = 0;
    GetItemCmd(file, 4, &cmd);
    EXPECT_EQ(cmd, 'Q');
    // File's enable flags are all set, so it is the "-" text that makes this item disabled.
    EXPECT_FALSE(IsMenuItemEnabled(file, 3));  // the separator
    MenuRef charts = GetMenuHandle(131);
    EXPECT_FALSE(IsMenuItemEnabled(charts, 3));
    MenuID sub = 0;
    ASSERT_EQ(GetMenuItemHierarchicalID(charts, 2, &sub), noErr);
    EXPECT_EQ(sub, 200);
    EXPECT_EQ(w->widget->menuBar->actions().size(), 2);
}

TEST_F(MenuFixture, DamagedMenuBytesAreRefused) {
    auto good = MenuBytes(5, "X", {{"A", 0, 0, 0}}, 0xFFFFFFFF);
    // The full menu is 23 bytes: 14 of header, 2 of title, 6 of item and the end mark. Lengths 0
    // to 22 must all be refused, even 22, where only the end mark is lacking.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        MenuRef m = KWDecodeMenu(good.data(), cut);
        EXPECT_EQ(m, nullptr) << "cut at " << cut;
        DisposeMenu(m);
    }
    MenuRef m = KWDecodeMenu(good.data(), good.size());
    ASSERT_NE(m, nullptr);
    DisposeMenu(m);
    std::vector<int16_t> ids;
    // The count says three menus but only one ID follows: 4 bytes where 8 are needed.
    const uint8_t shortBar[] = {0, 3, 0, 128};
    EXPECT_FALSE(KWDecodeMenuBar(shortBar, sizeof shortBar, &ids));
}

TEST_F(MenuFixture, MenuKeyFindsEnabledItemsOnly) {
    // A choice is the menu ID in the high word and the item number, from 1, in the low word.
    // Letter case does not matter: 'q' finds the item whose key is 'Q'.
    EXPECT_EQ(MenuKey('q'), (128 << 16) | 4);
    EXPECT_EQ(MenuKey('D'), (131 << 16) | 1);
    EXPECT_EQ(MenuKey('t'), 0);  // Tick is disabled
    DisableMenuItem(GetMenuHandle(128), 0);
    EXPECT_EQ(MenuKey('q'), 0);  // the whole menu is disabled
    EnableMenuItem(GetMenuHandle(128), 0);
    EXPECT_EQ(MenuKey('z'), 0);
}

TEST_F(MenuFixture, ItemCallsChangeTheRecords) {
    MenuRef file = GetMenuHandle(128);
    // The length byte is a literal of its own because a hex escape takes in every hex digit after
    // it: "\x05Close" would read the C as part of the number.
    const uint8_t text[] =
        "\x05"
        "Close";
    // Goes in after item 2, giving New, Open, Close, -, Quit.
    InsertMenuItem(file, text, 2);
    EXPECT_EQ(CountMenuItems(file), 5);
    // One string can add several items: ";" parts them, "/S" sets the Command key and "("
    // disables. This adds Save as item 6 and a disabled Zap as item 7.
    const uint8_t more[] =
        "\x0b"
        "Save/S;(Zap";
    AppendMenu(file, more);
    EXPECT_EQ(CountMenuItems(file), 7);
    int16_t cmd = 0;
    GetItemCmd(file, 6, &cmd);
    EXPECT_EQ(cmd, 'S');
    EXPECT_FALSE(IsMenuItemEnabled(file, 7));
    CheckMenuItem(file, 1, true);
    int16_t mark = 0;
    GetItemMark(file, 1, &mark);
    EXPECT_EQ(mark, checkMark);
    const uint8_t renamed[] =
        "\x03"
        "Old";
    SetMenuItemText(file, 1, renamed);
    Str255 t;
    GetMenuItemText(file, 1, t);
    EXPECT_EQ(t[0], 3);
    // Removes Close, leaving Old, Open, -, Quit, Save, Zap. Zap is now item 6, which is action 5
    // in the Qt menu.
    DeleteMenuItem(file, 3);
    EXPECT_EQ(CountMenuItems(file), 6);
    // The window's menu shows the records as they are when it opens.
    QMenu* qm = BarMenu(0);
    emit qm->aboutToShow();
    ASSERT_EQ(qm->actions().size(), 6);
    EXPECT_TRUE(qm->actions().at(0)->isChecked());
    EXPECT_EQ(qm->actions().at(0)->text().section(QChar(0x09), 0, 0), "Old");  // the key is shown after a tab
    EXPECT_FALSE(qm->actions().at(5)->isEnabled());
}

// The program redraws the bar on every activation and opens menus many times in a session: the
// widgets under a window's bar stay as many as its menus, and a title follows its record.
TEST_F(MenuFixture, RedrawsAndOpeningsKeepTheWidgetCountFlat) {
    QMenuBar* bar = w->widget->menuBar;
    auto count = [&] {
        // Widgets given to deleteLater stay children of the bar until this event is handled, so
        // without it the count would include menus already on their way out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return bar->findChildren<QMenu*>().size();
    };
    QMenu* charts = BarMenu(1);
    emit charts->aboutToShow();
    const qsizetype made = count();  // File, Charts and its Period submenu
    EXPECT_EQ(made, 3);
    for (int i = 0; i < 20; ++i) {
        DrawMenuBar();
        emit BarMenu(1)->aboutToShow();
    }
    EXPECT_EQ(count(), made);
    EXPECT_EQ(BarMenu(1), charts);  // the same menus, not new ones
    DisableMenuItem(GetMenuHandle(131), 0);
    DrawMenuBar();
    EXPECT_FALSE(bar->actions().at(1)->isEnabled());
    MenuRef extra = NewMenu(140, reinterpret_cast<const uint8_t*>("\x04"
                                                                  "Help"));
    // Before ID 0 means after the last title.
    InsertMenu(extra, 0);
    DrawMenuBar();
    ASSERT_EQ(bar->actions().size(), 3);
    EXPECT_EQ(bar->actions().at(2)->text(), "Help");
    DeleteMenu(140);
    DisposeMenu(extra);
    DrawMenuBar();
    EXPECT_EQ(bar->actions().size(), 2);
    // An upper bound: fewer widgets are fine, but more would mean that menus outlived their
    // records.
    EXPECT_LE(count(), made);
}

// Menus added to the bar come in at their places; the titles already there keep their menus.
// A bar whose menus went or changed order is made again, in the records' order.
TEST_F(MenuFixture, AddedMenusComeInBesideTheTitlesThere) {
    QMenuBar* bar = w->widget->menuBar;
    QMenu* file = BarMenu(0);
    QMenu* charts = BarMenu(1);
    MenuRef help = NewMenu(140, reinterpret_cast<const uint8_t*>("\x04"
                                                                 "Help"));
    AppendMenu(help, reinterpret_cast<const uint8_t*>("\x05"
                                                      "About"));
    MenuRef edit = NewMenu(129, reinterpret_cast<const uint8_t*>("\x04"
                                                                 "Edit"));
    AppendMenu(edit, reinterpret_cast<const uint8_t*>("\x09"
                                                      "Undo;Copy"));
    InsertMenu(help, 0);
    InsertMenu(edit, 131);  // before Charts
    DrawMenuBar();
    auto titles = [&] {
        std::vector<std::string> t;
        for (QAction* a : bar->actions()) t.push_back(a->text().toStdString());
        return t;
    };
    EXPECT_EQ(titles(), (std::vector<std::string>{"File", "Edit", "Charts", "Help"}));
    EXPECT_EQ(BarMenu(0), file);
    EXPECT_EQ(BarMenu(2), charts);
    emit BarMenu(1)->aboutToShow();
    ASSERT_EQ(BarMenu(1)->actions().size(), 2);
    EXPECT_EQ(BarMenu(1)->actions().at(1)->text(), "Copy");
    DisableMenuItem(edit, 0);
    DrawMenuBar();
    EXPECT_FALSE(bar->actions().at(1)->isEnabled());
    EXPECT_TRUE(bar->actions().at(2)->isEnabled());
    // The record is kept by hand because DeleteMenu only takes it off the bar; the same record
    // goes back in below.
    MenuRef chartsRecord = GetMenuHandle(131);
    DeleteMenu(131);  // Charts goes: the rest stay in their order
    DrawMenuBar();
    EXPECT_EQ(titles(), (std::vector<std::string>{"File", "Edit", "Help"}));
    InsertMenu(chartsRecord, 140);  // back, before Help
    DrawMenuBar();
    EXPECT_EQ(titles(), (std::vector<std::string>{"File", "Edit", "Charts", "Help"}));
    for (MenuID id : {129, 140}) {
        MenuRef m = GetMenuHandle(id);
        DeleteMenu(id);
        DisposeMenu(m);
    }
    DrawMenuBar();
    EXPECT_EQ(titles(), (std::vector<std::string>{"File", "Charts"}));
}

TEST_F(MenuFixture, ClickOnAnItemArrivesAsTheMenuChoice) {
    QMenuBar* bar = w->widget->menuBar;
    QAction* fileTitle = bar->actions().at(0);
    KWTestClick(bar, bar->actionGeometry(fileTitle).center());  // opens the menu
    QMenu* qm = fileTitle->menu();
    KWTestWait(50);
    ASSERT_TRUE(qm->isVisible());
    // Actions count from 0 and items from 1, so action 3 is item 4, Quit.
    QAction* quit = qm->actions().at(3);
    KWTestClick(qm, qm->actionGeometry(quit).center());
    EventRecord e;
    ASSERT_TRUE(WaitNextEvent(mDownMask, &e, 10, nullptr));
    WindowRef hit = nullptr;
    ASSERT_EQ(FindWindow(e.where, &hit), inMenuBar);
    EXPECT_EQ(hit, w);
    EXPECT_EQ(MenuSelect(e.where), (128 << 16) | 4);
    EXPECT_EQ(MenuSelect(e.where), 0);  // taken once
}

TEST_F(MenuFixture, SubmenuItemsReportTheSubmenu) {
    QMenu* charts = BarMenu(1);
    // Menus are filled as they open, so Charts must be opened before its Period action is looked
    // up, and Period before its items.
    emit charts->aboutToShow();
    QMenu* period = charts->actions().at(1)->menu();
    ASSERT_NE(period, nullptr);
    emit period->aboutToShow();
    period->actions().at(1)->trigger();
    EventRecord e;
    ASSERT_TRUE(WaitNextEvent(mDownMask, &e, 0, nullptr));
    // The high word names the submenu, 200, and not Charts, which it hangs from.
    EXPECT_EQ(MenuSelect(e.where), (200 << 16) | 2);
}

// Paints the item's cell in a red that grows with its number: item 3 gets 0x9000. Numbers above 5
// would overflow the 16-bit component.
void DrawSwatch(MenuRef, int16_t item, const Rect* r, Boolean) {
    RGBColor c{uint16_t(item * 0x3000), 0, 0};
    RGBForeColor(&c);
    PaintRect(r);
}

TEST_F(MenuFixture, PopUpOfDrawnItemsReturnsTheClickedItem) {
    MenuRef colours = NewMenu(300, reinterpret_cast<const uint8_t*>("\x07"
                                                                    "Colours"));
    AppendMenu(colours, reinterpret_cast<const uint8_t*>("\x05"
                                                         "a;b;c"));
    KWSetMenuDrawProc(colours, DrawSwatch, 40, 12);
    int32_t result = -1;
    // PopUpMenuSelect does not return until the menu closes, so the click is set up beforehand and
    // runs from a timer while the menu is open.
    QTimer::singleShot(50, [&] {
        for (QWidget* tl : QApplication::topLevelWidgets()) {
            auto* m = qobject_cast<QMenu*>(tl);
            if (!m || !m->isVisible()) continue;
            QWidget* item = qobject_cast<QWidgetAction*>(m->actions().at(2))->defaultWidget();
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->sizeHint(), QSize(40, 12));
            KWTestClick(item, QPoint(5, 5));
        }
    });
    result = PopUpMenuSelect(colours, 200, 200, 1);
    EXPECT_EQ(result, (300 << 16) | 3);
    DisposeMenu(colours);
}
// A defined menu: 40 x 30 at the asked place; the item is the mouse's row of 10 pixels.
std::vector<int16_t> gMessages;
// Logs each message, then answers it. For kMenuPopUpMsg the point arrives with the top in h and
// the left in v, so a pop-up at top 200, left 100 gets rows 200 to 230 and columns 100 to 140. A
// hit at v 215 is (215 - 200) / 10 + 1 = row 2; outside the rectangle it is 0.
void RowsProc(int16_t message, MenuRef menu, Rect* r, Point hit, int16_t* item) {
    gMessages.push_back(message);
    if (message == kMenuSizeMsg) SetMenuWidth(menu, 40), SetMenuHeight(menu, 30);
    if (message == kMenuPopUpMsg) *r = Rect{hit.h, hit.v, int16_t(hit.h + 30), int16_t(hit.v + 40)};
    if (message == kMenuDrawMsg) PaintRect(r);
    if (message == kMenuFindItemMsg) *item = PtInRect(hit, r) ? int16_t((hit.v - r->top) / 10 + 1) : 0;
}

TEST_F(MenuFixture, DefinedMenuIsSizedPlacedDrawnAndTrackedAlongThePath) {
    MenuRef m = NewMenu(310, reinterpret_cast<const uint8_t*>("\0"));
    KWSetMenuDefProc(m, RowsProc);
    const Point path[] = {{205, 110}, {215, 110}, {225, 110}};  // rows 1, 2, 3 of the menu at (200, 100)
    KWSetPopUpMousePath(path, 3);
    // The log is a global, so it is emptied to hold this call's messages alone.
    gMessages.clear();
    EXPECT_EQ(PopUpMenuSelect(m, 200, 100, 1), (310 << 16) | 3);
    // Size, place and draw come once each, in that order, then one find for each of the three
    // points. The last point decides the choice.
    EXPECT_EQ(gMessages, (std::vector<int16_t>{kMenuSizeMsg, kMenuPopUpMsg, kMenuDrawMsg, kMenuFindItemMsg,
                                               kMenuFindItemMsg, kMenuFindItemMsg}));
    const Point away[] = {{215, 110}, {300, 300}};  // let go outside: nothing chosen
    KWSetPopUpMousePath(away, 2);
    EXPECT_EQ(PopUpMenuSelect(m, 200, 100, 1), 0);
    KWSetPopUpMousePath(nullptr, 0);
    DisposeMenu(m);
}
}  // namespace
