// A scripted session on a demo list of 40 securities: page down, drag a row, widen a column,
// double-click a row, save, quit and start again; the order and the columns are kept.
// The main window is grabbed before and after (build/test/grabs/).
#include "tests/shell/mainlist_fixture.h"

#include <filesystem>

#include "platform/ticks.h"
#include "database/listrows.h"
#include "shell/menus/filecommands.h"
#include "tests/shell/shellfixture.h"
#include "platform/controls.h"

namespace {
// Entries are counted from 1 but the vector from 0, so row n comes back at index n - 1: order[4]
// below is row 5.
std::vector<std::string> Names() {
    std::vector<std::string> v;
    ListBlock* b = GetKWWindowPtr(g.mainWindow)->listBlock;
    for (int i = 1; i <= b->entryCount; ++i) v.push_back(listtest::Text(b->entries[i].name));
    return v;
}
// The port is set first because LocalToGlobal converts from the current port's coordinates. A
// double-click is faked through the time of the last mouse-up: now for a double, 600 ticks (ten
// seconds) ago for a single click.
EventRecord ClickAt(Point local, bool dbl) {
    SetPortWindowPort(g.mainWindow);
    LocalToGlobal(&local);
    g.lastMouseUpTicks = dbl ? TickCount() : TickCount() - 600;
    EventRecord e{};
    e.what = mouseDown;
    e.when = TickCount();
    e.where = local;
    return e;
}
}  // namespace

TEST_F(MainListTest, ScriptedSessionKeepsOrderAndColumnsAcrossARestart) {
    const std::string folder = home.Path("Demo");
    std::filesystem::create_directories(folder);
    std::vector<uint8_t> list = listtest::ListHeader(40);
    for (int i = 1; i <= 40; ++i) {
        std::string name = "DEMO" + std::to_string(i);
        listtest::MakeDataFile(home, name, 8 + i % 5, 1, "D" + std::to_string(i));
        // The data file and its "._" companion must move together, or the file in the folder would
        // lose the metadata kept beside it.
        std::filesystem::rename(home.Path(name), folder + "/" + name);
        std::filesystem::rename(home.Path("._" + name), folder + "/._" + name);
        listtest::AddListRecord(list, name);
    }
    WriteBytes(folder + "/Demo List", list);
    std::vector<uint8_t> finfo(32, 0);
    // Entry 9 of an AppleDouble file is the Finder info, whose first eight bytes are the file
    // type, KSW3, and the creator, KSWV.
    std::memcpy(finfo.data(), "KSW3KSWV", 8);
    WriteBytes(folder + "/._Demo List", BuildAppleDouble({{9, finfo}}));
    FSSpec listSpec{};
    KWFSSpecFromPath(folder + "/Demo List", &listSpec);

    ReadableColours();
    auto start = [&] {
        EventRecord key{};
        key.what = keyDown;
        KWPostEvent(key);
        ASSERT_EQ(InitMainWindow(), noErr);
        ASSERT_EQ(OpenList(listSpec, g.mainWindow), noErr);
        // The defaults are laid only when column 1 is empty. Laying them on every start would
        // overwrite restored columns and spoil the comparison after the restart.
        if (EmptyRect(&Main()->columnRects[1])) ResetMainDefaultRects(Main());
        SelectWindow(g.mainWindow);
        ForceRedraw(g.mainWindow);
    };
    start();
    ASSERT_EQ(Main()->listBlock->entryCount, 40);
    std::filesystem::create_directories(BuildDir() + "/grabs");
    EXPECT_TRUE(KWGrabWindowToPNG(g.mainWindow, (BuildDir() + "/grabs/mainlist_before.png").c_str()));

    // Page down, then back to the top for the drag.
    MyMainScrollAction(Main()->vScroll, kControlPageDownPart);
    EXPECT_GT(Main()->listBlock->topRow, 1);
    MyMainScrollAction(Main()->vScroll, kControlPageUpPart);
    EXPECT_EQ(Main()->listBlock->topRow, 1);
    RefreshWindow(g.mainWindow);

    // Drag entry 2 to row 5.
    Point row2{int16_t(16 + 12 + 4), 60};
    bool moves = true;  // the mouse moves during the press, or stays on the click point
    // A row drag (axis 2) is released at height 62, and the other drag 30 pixels to the right of
    // its click. The lambda holds moves by reference, so clearing it later turns the same tracker
    // into a plain click.
    KWSetDragTracker([&](const KWDragRequest& r, Point* release) {
        *release = r.axis == 2 ? Point{62, r.click.h} : Point{5, int16_t(r.click.h + 30)};
        if (!moves) *release = r.click;
        return Boolean(moves);
    });
    EventRecord e = ClickAt(row2, false);
    EXPECT_EQ(ContentClick(g.mainWindow, &e), noErr);
    std::vector<std::string> order = Names();
    EXPECT_EQ(order[4], "DEMO2");
    EXPECT_EQ(Main()->modified, 1);

    // Widen column 2 by 30 pixels at its right border.
    Rect c2 = Main()->columnRects[2];
    e = ClickAt(Point{5, int16_t(c2.right - 1)}, false);
    EXPECT_EQ(ContentClick(g.mainWindow, &e), noErr);
    EXPECT_EQ(Main()->columnRects[2].right, c2.right + 30);
    Rect columns[kRecordRects];
    // Copied by value, because the window record that holds the rectangles is deleted before the
    // restart.
    std::copy(Main()->columnRects, Main()->columnRects + kRecordRects, columns);

    // Double-click row 3: the chart service gets row 3's file.
    std::string charted;
    // The stub notes the file name and fails on purpose. Its errNotAvailable coming back from
    // ContentClick shows that the double-click reached the opener.
    KWSetChartOpener([&](FSSpec f, int16_t, int16_t, WindowRef) {
        charted = listtest::Text(f.name);
        return OSErr(errNotAvailable);
    });
    moves = false;
    Point row3{int16_t(16 + 24 + 4), 60};
    e = ClickAt(row3, false);
    ContentClick(g.mainWindow, &e);
    e = ClickAt(row3, true);
    EXPECT_EQ(ContentClick(g.mainWindow, &e), errNotAvailable);
    EXPECT_EQ(charted, order[2]);
    EXPECT_TRUE(KWGrabWindowToPNG(g.mainWindow, (BuildDir() + "/grabs/mainlist_after.png").c_str()));

    // Save, quit, start again.
    EXPECT_EQ(SaveListData(g.mainWindow), noErr);
    Main()->modified = 0;
    HandleFileMenu(kFileQuitItem);
    EXPECT_TRUE(g.quitRequested);
    // The record is fetched while g.mainWindow still stands, and the list block goes before the
    // record through which it is reached.
    KWWindowRec* old = Main();
    RemoveWindowFromMenu(g.mainWindow);
    KillControls(g.mainWindow);
    DisposeWindow(g.mainWindow);
    DisposeListBlock(old->listBlock);
    delete old;
    g.mainWindow = nullptr;
    g.quitRequested = 0;
    start();
    EXPECT_EQ(Names(), order);
    // Both edges are compared, so a column that kept its width but moved would fail too.
    for (int k = 1; k <= 13; ++k) {
        EXPECT_EQ(Main()->columnRects[k].left, columns[k].left) << k;
        EXPECT_EQ(Main()->columnRects[k].right, columns[k].right) << k;
    }
}
