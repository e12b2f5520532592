// Content clicks: the double-click distance, a click below the last row, and a double click
// on a row that opens the row's security as a chart.
#include "tests/shell/mainlist_fixture.h"

#include "platform/ticks.h"

namespace {
// Makes a mouse-down at a point in the main window's own coordinates. LocalToGlobal converts
// through the current port, so the port must be set first, and the main window must already exist.
EventRecord Click(Point local) {
    EventRecord e{};
    e.what = mouseDown;
    e.when = TickCount();
    SetPortWindowPort(g.mainWindow);
    LocalToGlobal(&local);
    e.where = local;
    return e;
}
}  // namespace

TEST(DoubleClick, TwoPixelsAwayCountsThreeDoNot) {
    KWTestApp();
    struct Case {
        int dh, dv;
        bool dbl;
    } cases[] = {{0, 0, true}, {2, 0, true}, {0, -2, true}, {3, 0, false}, {2, 3, false}};
    for (const Case& c : cases) {
        g.lastMouseUpTicks = TickCount();
        g.lastClickPoint = Point{100, 100};
        EXPECT_EQ(bool(KWIsDoubleClick(TickCount(), Point{int16_t(100 + c.dv), int16_t(100 + c.dh)})), c.dbl)
            << c.dh << "," << c.dv;
    }
    // 10 * 60 is 600 ticks, about ten seconds; the point is unchanged, so only the elapsed time
    // can reject the click.
    g.lastMouseUpTicks = TickCount() - 10 * 60;
    g.lastClickPoint = Point{100, 100};
    EXPECT_FALSE(KWIsDoubleClick(TickCount(), Point{100, 100})) << "too late";
}

TEST_F(MainListTest, AClickBelowTheLastRowSelectsNothing) {
    ASSERT_EQ(InitMainWindow(), noErr);
    FillEntries(3);
    LayOutColumns();
    RefreshWindow(g.mainWindow);
    // Row 2 is chosen beforehand so that a click which changed or cleared the selection would
    // show.
    Main()->listBlock->currentRow = 2;
    int opened = 0;
    KWSetChartOpener([&](FSSpec, int16_t, int16_t, WindowRef) {
        ++opened;
        return OSErr(noErr);
    });
    // An old mouse-up time makes the next click a single one, whatever happened before.
    g.lastMouseUpTicks = TickCount() - 600;
    EventRecord e = Click(Point{100, 40});  // row (100 - 16) / 12 + 1 = 8 of 3
    EXPECT_EQ(ContentClick(g.mainWindow, &e), noErr);
    EXPECT_EQ(Main()->listBlock->currentRow, 2);
    // A fresh mouse-up time turns the same click into a double one; the test sets only the time
    // and leaves the last point to the first click.
    g.lastMouseUpTicks = TickCount();
    e = Click(Point{100, 40});
    EXPECT_EQ(ContentClick(g.mainWindow, &e), noErr);
    EXPECT_EQ(opened, 0) << "a double click below the rows opens nothing";
}

TEST_F(MainListTest, DoubleClickOnARowOpensThatRowsChart) {
    ASSERT_EQ(InitMainWindow(), noErr);
    FillEntries(5);
    LayOutColumns();
    // Entries count from 1, and each gets its own file name, so the name handed to the opener
    // tells which row was opened.
    for (int i = 1; i <= 5; ++i)
        KWFSSpecFromPath(home.Path("S" + std::to_string(i)), &Main()->listBlock->entries[i].dataFile);
    RefreshWindow(g.mainWindow);
    SelectWindow(g.mainWindow);
    std::string file;
    int16_t menu = 0;
    KWSetChartOpener([&](FSSpec spec, int16_t m, int16_t, WindowRef) {
        file = listtest::Text(spec.name);
        menu = m;
        return OSErr(errNoIntradaySlot);
    });
    // The tracker answers at once, so a press on a row does not wait for real mouse movement.
    KWSetDragTracker([](const KWDragRequest&, Point* r) {
        *r = Point{0, 0};
        return Boolean(false);
    });
    g.lastMouseUpTicks = TickCount() - 600;
    EventRecord e = Click(Point{53, 40});  // (53 - 16) / 12 + 1 = row 4
    EXPECT_EQ(ContentClick(g.mainWindow, &e), noErr);
    EXPECT_EQ(Main()->listBlock->currentRow, 4);
    // The first click only selects: 37 / 12 is 3 in whole numbers, plus 1 gives row 4, and the
    // opener has not run yet.
    EXPECT_TRUE(file.empty());
    g.lastMouseUpTicks = TickCount();
    e = Click(Point{53, 40});
    // These two values put an update in progress, so the opener's errNoIntradaySlot comes back
    // from ContentClick as errUpdateRunning.
    g.updateIndex = 0;
    g.quoteSlotCount = 3;
    EXPECT_EQ(ContentClick(g.mainWindow, &e), errUpdateRunning) << "a refused chart during an update";
    EXPECT_EQ(file, "S4");
    EXPECT_EQ(menu, 131);
}

TEST_F(MainListTest, AHeaderClickWithoutAListFileDoesNothing) {
    ASSERT_EQ(InitMainWindow(), noErr);
    FillEntries(3);
    LayOutColumns();
    RefreshWindow(g.mainWindow);
    Main()->listBlock->currentRow = 2;
    g.lastMouseUpTicks = TickCount() - 600;
    // A vertical position of 5 lies above 16, where the rows begin, so this click lands on the
    // column labels.
    EventRecord e = Click(Point{5, 40});
    EXPECT_EQ(ContentClick(g.mainWindow, &e), noErr);
    EXPECT_EQ(Main()->listBlock->currentRow, 2);
    Main()->hasFile = 1;
    // The time is set back again because the previous click was at the same point and the two
    // could otherwise count as a double click.
    g.lastMouseUpTicks = TickCount() - 600;
    e = Click(Point{5, 40});
    EXPECT_EQ(ContentClick(g.mainWindow, &e), noErr);
    EXPECT_EQ(Main()->listBlock->currentRow, 0) << "a label click clears the current row";
}
