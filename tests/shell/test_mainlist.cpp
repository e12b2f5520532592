// The main list window: first start, saved bounds, drawing rows and bold marks, paging,
// keeping the current row in view, dragging a row, the column border zone.
#include "tests/shell/mainlist_fixture.h"

#include "platform/resources.h"
#include "shell/settings/stored.h"
#include "platform/controls.h"
#include "platform/windowwidget.h"
#include "shell/start/mainloop.h"
#include "shell/menus/handlers.h"
#include "database/listwindow.h"
#include "ui/windowprocs.h"

#include <filesystem>

#include "tests/shell/shellfixture.h"

#include <QApplication>
#include <QTimer>
#include <QWheelEvent>

// Drives the main list window through its real entry points and checks the outcome in three
// places: the fields of the window record and its list block, the pixels in the window's port, and
// the events left in the queue. Window tests start with InitMainWindow, because Main() and
// g.mainWindow are used straight after it; entries are then filled and columns laid out before
// anything is drawn or dragged. Drawing and text measuring go to the current port, so
// SetPortWindowPort comes before them. Tests of clamping and column borders work on plain
// rectangles with no window open. Mouse drags are replaced by a tracker callback that supplies the
// release point.
TEST_F(MainListTest, FirstStartOpensTheDefaultWindowWithFourteenWidthsOfEight) {
    ASSERT_EQ(InitMainWindow(), noErr);
    KWWindowRec* m = Main();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->windowKind, kindMainList);
    EXPECT_EQ(m->signature, kProgramSignature);
    EXPECT_EQ(m->periodicity, 16);
    Rect b;
    GetWindowBounds(g.mainWindow, kWindowContentRgn, &b);
    EXPECT_EQ(b.left, 10);
    EXPECT_EQ(b.top, 47);
    EXPECT_EQ(b.right - b.left, 760);
    EXPECT_EQ(b.bottom - b.top, 425);
    // Both content measures are 20 less than the window's content region: 425 - 20 = 405 and 760 -
    // 20 = 740.
    EXPECT_EQ(m->contentHeight, 405);
    EXPECT_EQ(m->contentWidth, 740);
    for (int i = 1; i <= 14; ++i) EXPECT_EQ(m->listBlock->columnWidths[i], 8) << i;
    EXPECT_EQ(m->listBlock->entryCount, 0);
    // Rows count from 1, so an empty list still has top row 1, while current row 0 means that no
    // row is current.
    EXPECT_EQ(m->listBlock->topRow, 1);
    EXPECT_EQ(m->listBlock->currentRow, 0);
    EXPECT_NE(m->vScroll, nullptr);
    EXPECT_NE(m->hScroll, nullptr);
    EventRecord e;
    EXPECT_FALSE(EventAvail(keyDownMask, &e)) << "the key that ended the splash is consumed";
}

// The splash stands centred on the main screen at its picture's size, with the picture and
// the version drawn, whatever size it was first asked for.
TEST_F(MainListTest, SplashStandsCentredAtItsPicturesSizeWithThePictureDrawn) {
    FlushEvents(everyEvent, 0);  // no key: the splash stays up for the event-loop turn
    PicHandle pict = GetPicture(kSplashPictID);
    ASSERT_NE(pict, nullptr);
    Rect picture;
    // The bounds are copied out before KillPicture, since the handle can't be used after it.
    QDGetPictureBounds(pict, &picture);
    KillPicture(pict);
    const int width = picture.right - picture.left, height = picture.bottom - picture.top;
    Rect content{}, outer{};
    QImage shown;
    bool seen = false;
    // A zero timer fires on the next turn of the event loop, which comes while SplashTheScreen is
    // still running. That is the one moment the splash can be looked at, so bounds and pixels are
    // taken here and compared after the call returns. If the timer never fires or finds no window,
    // seen stays false and the test stops at the ASSERT.
    QTimer::singleShot(0, [&] {
        WindowRef w = FrontWindow();
        if (!w) return;
        seen = true;
        GetWindowBounds(w, kWindowContentRgn, &content);
        GetWindowBounds(w, kWindowStructureRgn, &outer);
        // Pending drawing is flushed into the port's image before it is copied; the copy is deep,
        // so it outlives the window.
        KWPortFlush(GetWindowPort(w));
        shown = GetWindowPort(w)->image.copy();
    });
    SplashTheScreen(1);
    ASSERT_TRUE(seen);
    EXPECT_EQ(FrontWindow(), nullptr) << "the splash is gone";
    Rect screen;
    GetMainScreenRect(&screen);
    // The full menu bar height is added after centring. For a screen 768 high, a picture 300 high
    // and a bar of 22, the top is 234 + 22 = 256.
    const int left = (screen.right - width) / 2, top = (screen.bottom - height) / 2 + GetMBarHeight();
    EXPECT_EQ(outer.top, top);
    EXPECT_EQ(outer.left, left);
    EXPECT_EQ(outer.bottom, top + height);
    EXPECT_EQ(outer.right, left + width);
    EXPECT_TRUE(EqualRect(&content, &outer)) << "a plain window has no frame";
    ASSERT_EQ(shown.size(), QSize(width, height));
    // Drawn over: the picture's backdrop leaves no pixel of the page it was made on.
    int white = 0;
    // Each comparison adds 0 or 1, so white ends as the number of pure white pixels.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) white += shown.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_LT(white, width * height / 2);
}

TEST_F(MainListTest, StoredWidthsAndBoundsAreRead) {
    uint8_t widths[40] = {};
    // Twenty 16-bit widths fill the 40 bytes, slot i at byte 2 * i. The values are i + 3, so slot
    // 0 must read back as 3 and slot 19 as 22, which would expose a shift by one slot.
    for (int i = 0; i < 20; ++i) StoreI16(widths, 2 * i, int16_t(i + 3));
    ASSERT_EQ(SaveArray(g.prefsResFile, FOUR_CC("GNRL"), 2023, widths, 40), noErr);
    uint8_t bounds[8];
    // The order is top, left, bottom, right, the same as the fields of a Rect.
    const int16_t v[4] = {100, 50, 400, 650};
    for (int i = 0; i < 4; ++i) StoreI16(bounds, 2 * i, v[i]);
    ASSERT_EQ(SaveArray(g.prefsResFile, FOUR_CC("wind"), 128, bounds, 8), noErr);
    ASSERT_EQ(InitMainWindow(), noErr);
    EXPECT_EQ(Main()->listBlock->columnWidths[0], 3);
    EXPECT_EQ(Main()->listBlock->columnWidths[19], 22);
    // The stored rectangle is the outer frame: the content lies inside it.
    Rect b, content;
    GetWindowBounds(g.mainWindow, kWindowStructureRgn, &b);
    EXPECT_EQ(b.top, 100);
    EXPECT_EQ(b.left, 50);
    EXPECT_EQ(b.bottom, 400);
    EXPECT_EQ(b.right, 650);
    GetWindowBounds(g.mainWindow, kWindowContentRgn, &content);
    Rect inside;
    // The intersection with the frame equals the content rectangle exactly when no part of the
    // content sticks out of the frame.
    SectRect(&content, &b, &inside);
    EXPECT_TRUE(EqualRect(&inside, &content));
}

// Each launch reads 'wind' 128, shows the window there and stores its outer frame again on
// closing: launch after launch the stored frame must stay where it was.
TEST_F(MainListTest, TheStoredFrameStaysPutLaunchAfterLaunch) {
    auto stored = [&] {
        uint8_t bytes[8] = {};
        EXPECT_EQ(LoadArray(g.prefsResFile, FOUR_CC("wind"), 8, 128, bytes), noErr);
        return Rect{StoredI16(bytes, 0), StoredI16(bytes, 2), StoredI16(bytes, 4), StoredI16(bytes, 6)};
    };
    // One whole run of the window. The key is posted before InitMainWindow because the splash is
    // shown inside that call; without a key it would stay up for its full time.
    auto launchAndQuit = [&] {
        EventRecord key{};
        key.what = keyDown;
        KWPostEvent(key);  // ends the splash at once
        EXPECT_EQ(InitMainWindow(), noErr);
        CloseAnyWindow(g.mainWindow);
        DisposeMain();
    };
    const struct {
        const char* name;
        bool saved;
        Rect frame;
    } starts[] = {
        {"first start", false, {}},
        {"saved frame", true, {100, 50, 400, 650}},
        {"saved at the screen's top left", true, {22, 5, 300, 400}},
    };
    for (const auto& start : starts) {
        SCOPED_TRACE(start.name);
        // The previous case leaves its frame in the resource file, so it is removed first;
        // otherwise "first start" would not be one for a file that already holds a frame.
        RemoveAResource(g.prefsResFile, FOUR_CC("wind"), 128);
        if (start.saved) {
            uint8_t bytes[8];
            const int16_t v[4] = {start.frame.top, start.frame.left, start.frame.bottom, start.frame.right};
            for (int i = 0; i < 4; ++i) StoreI16(bytes, 2 * i, v[i]);
            ASSERT_EQ(SaveArray(g.prefsResFile, FOUR_CC("wind"), 128, bytes, 8), noErr);
        }
        launchAndQuit();
        // A saved frame must come back unchanged after the first launch. For the first start there
        // is no expected value, and whatever was stored becomes the reference.
        const Rect first = stored();
        if (start.saved) EXPECT_TRUE(EqualRect(&first, &start.frame));
        // Launches 2 to 5 are compared with the first stored frame, not with the one before, so a
        // drift that adds up over several launches is measured in full.
        for (int launch = 2; launch <= 5; ++launch) {
            launchAndQuit();
            const Rect again = stored();
            EXPECT_TRUE(EqualRect(&again, &first))
                << "launch " << launch << ": " << again.top << ", " << again.left << ", " << again.bottom << ", "
                << again.right << " after " << first.top << ", " << first.left << ", " << first.bottom << ", "
                << first.right;
        }
    }
}

TEST(MainBounds, ClampedSideBySideOrDefaultWhenWhollyOffScreen) {
    // Top, left, bottom, right: the usable area starts 22 pixels down and is 1024 wide. A window
    // partly outside is cropped, not moved: in the third case the left edge stays at 900 and the
    // width shrinks from 200 to 124. With no overlap at all, as with top 800 against bottom 768,
    // the default rectangle is returned.
    const Rect screen{22, 0, 768, 1024};
    struct Case {
        Rect saved, expected;
    } cases[] = {
        {{100, 50, 400, 650}, {100, 50, 400, 650}},    // inside: unchanged
        {{-50, -40, 900, 1200}, {22, 0, 768, 1024}},   // beyond every side
        {{10, 900, 300, 1100}, {22, 900, 300, 1024}},  // top and right cut
        {{800, 100, 1000, 500}, kMainDefaultRect},     // wholly below
        {{100, -900, 400, -100}, kMainDefaultRect},    // wholly left
    };
    for (const Case& c : cases) {
        Rect r = KWClampMainBounds(c.saved, screen);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.bottom, c.expected.bottom);
        EXPECT_EQ(r.right, c.expected.right);
    }
}

TEST_F(MainListTest, ThirtyTwoRowsOfFortyAreDrawnAlternatingAndNoMore) {
    ASSERT_EQ(InitMainWindow(), noErr);
    FillEntries(40);
    LayOutColumns();
    SetPortWindowPort(g.mainWindow);
    Rect port;
    GetPortBounds(GetWindowPort(g.mainWindow), &port);
    EraseRect(&port);  // white: colour entry 0 is white, rows use 70 and 71
    RewriteMain(Main(), g.mainWindow);
    const RGBColor odd = colours[70], even = colours[71];
    for (int row = 1; row <= 32; ++row) {
        // The row's baseline: row 1 is at 29, row 2 at 41, row 32 at 401. Sampling 9 pixels above
        // it and 2 in from the column's left edge hits the row's background.
        int16_t y = int16_t(29 + 12 * (row - 1));
        EXPECT_TRUE(Same(Pixel(int16_t(Main()->columnRects[2].left + 2), int16_t(y - 9)), row % 2 ? odd : even)) << row;
    }
    // This is y 404, still inside the content height of 405, so the pixel belongs to the window
    // and keeps the erased white when row 33 is left out.
    RGBColor below = Pixel(int16_t(Main()->columnRects[2].left + 2), int16_t(29 + 12 * 32 - 9));
    EXPECT_FALSE(Same(below, odd)) << "row 33 (y 413) is not drawn";
    EXPECT_FALSE(Same(below, even));
}

TEST_F(MainListTest, LastEqualToHighAndLowDrawsBothBold) {
    ASSERT_EQ(InitMainWindow(), noErr);
    LayOutColumns();
    SetPortWindowPort(g.mainWindow);
    // Refills the single row with the given last price against a high and low of 10, redraws it,
    // and counts the ink of one cell in row 1's band. The high and low text is the same whether
    // last is 12 or 10, so any extra ink comes from the bold face alone.
    auto inkOf = [&](float last, int column) {
        FillEntries(1, last, 10, 10);
        RewriteMain(Main(), g.mainWindow);
        const Rect& c = Main()->columnRects[column];
        return Ink(Rect{18, c.left, 29, int16_t(c.right + 1)}, colours[70]);
    };
    // The plain counts are taken with last 12, which equals neither high nor low; the bold ones
    // below use 10, which equals both.
    int plainHigh = inkOf(12, 5), plainLow = inkOf(12, 6), plainOpen = inkOf(12, 7);
    int boldHigh = inkOf(10, 5), boldLow = inkOf(10, 6);
    EXPECT_GT(boldHigh, plainHigh);
    EXPECT_GT(boldLow, plainLow);
    EXPECT_EQ(inkOf(10, 7), plainOpen) << "open is 0, not the last: stays plain";
}

TEST_F(MainListTest, MarkerNeverOverTheLabelBand) {
    ASSERT_EQ(InitMainWindow(), noErr);
    FillEntries(40);
    LayOutColumns();
    SetPortWindowPort(g.mainWindow);
    Rect port;
    GetPortBounds(GetWindowPort(g.mainWindow), &port);
    // Row 3 counted from top row 10 lies seven rows, or 84 pixels, above the first visible row.
    Main()->listBlock->topRow = 10;
    Main()->listBlock->lastQuotedRow = 3;  // scrolled out above
    ForeColor(blackColor);
    EraseRect(&port);
    RewriteMain(Main(), g.mainWindow);
    // The strip checked is the left end of the label band, 17 pixels high and 12 wide, measured
    // against the background colour it was erased to.
    EXPECT_EQ(Ink(Rect{0, 1, 17, 13}, colours[0]), 0);
}

TEST_F(MainListTest, AutoAdjustKeepsTheCurrentRowInView) {
    ASSERT_EQ(InitMainWindow(), noErr);
    FillEntries(40);
    Main()->contentHeight = 136;  // (136 - 16) / 12 = 10 rows
    ListBlock* b = Main()->listBlock;
    // With 10 rows showing, current row 15 needs top 15 - 10 + 1 = 6, and a current row above the
    // view becomes the top row itself. Current 0 is raised to 1, and 99 is lowered to the last
    // entry, 40. The top row can't pass 40 - 10 + 1 = 31, so top 35 is pulled back although row 38
    // was already in view.
    struct Case {
        int top, current, expectTop, expectCurrent;
    } cases[] = {
        {1, 15, 6, 15}, {8, 3, 3, 3}, {1, 0, 1, 1}, {1, 99, 31, 40}, {35, 38, 31, 38},
    };
    for (const Case& c : cases) {
        b->topRow = int16_t(c.top);
        b->currentRow = int16_t(c.current);
        AutoAdjustMainScroll(Main());
        EXPECT_EQ(b->topRow, c.expectTop) << c.top << "/" << c.current;
        EXPECT_EQ(b->currentRow, c.expectCurrent);
    }
    FillEntries(0);
    b->currentRow = 5;
    AutoAdjustMainScroll(Main());
    EXPECT_EQ(b->currentRow, 0) << "an empty list has no current row";
    EXPECT_EQ(b->topRow, 1);
}

TEST_F(MainListTest, PageDownStopsAtTheMaximum) {
    ASSERT_EQ(InitMainWindow(), noErr);
    FillEntries(40);
    // The bar is sized once the 40 entries are in place, as its maximum is what the paging below
    // is held against.
    SizeScrollBars(g.mainWindow, Main());
    ControlHandle bar = Main()->vScroll;
    Rect body;
    int16_t page = KWMainRowsPerPage(g.mainWindow, &body);
    ASSERT_GT(page, 0);
    MyMainScrollAction(bar, kControlPageDownPart);
    // A page may be longer than the rows left to scroll; the first step then lands on the maximum
    // instead of 1 + page.
    EXPECT_EQ(Main()->listBlock->topRow, std::min<int>(1 + page, GetControlMaximum(bar)));
    for (int i = 0; i < 5; ++i) MyMainScrollAction(bar, kControlPageDownPart);
    EXPECT_EQ(GetControlValue(bar), GetControlMaximum(bar));
    EXPECT_LE(Main()->listBlock->topRow, 40);
    // The top row is remembered at the maximum so that the arrow step can be compared with it.
    int16_t top = Main()->listBlock->topRow;
    MyMainScrollAction(bar, kControlDownButtonPart);
    EXPECT_EQ(Main()->listBlock->topRow, top) << "down arrow at the maximum moves nothing";
}

TEST_F(MainListTest, TheWheelWorksTheScrollBarThreeRowsANotchAndAPageWithShift) {
    ASSERT_EQ(InitMainWindow(), noErr);
    // Eighty rows leave room below the furthest top row reached here, 7 + page, so the maximum
    // doesn't cut a step short.
    FillEntries(80);
    SizeScrollBars(g.mainWindow, Main());
    Rect body;
    const int16_t page = KWMainRowsPerPage(g.mainWindow, &body);
    ASSERT_GT(page, 0);
    QWidget* content = g.mainWindow->widget->content;
    // Sends one Qt wheel event to the content widget, then hands the resulting wheel events to
    // HandleEvent as the main loop would. The zero wait makes WaitNextEvent return at once when
    // the queue is empty, which ends the loop. An angle of 120 is one notch, negative towards the
    // user.
    auto turn = [&](int angle, Qt::KeyboardModifiers mods) {
        const QPointF at(40, 60);
        QWheelEvent wheel(at, content->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, mods,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(content, &wheel);
        EventRecord ev{};
        while (WaitNextEvent(kKWWheelMask, &ev, 0, nullptr)) HandleEvent(&ev);
    };
    ListBlock* b = Main()->listBlock;
    turn(-120, Qt::NoModifier);
    EXPECT_EQ(b->topRow, 4) << "one notch towards the user: three rows down";
    turn(-60, Qt::NoModifier);
    EXPECT_EQ(b->topRow, 4) << "half a notch waits for the other half";
    turn(-60, Qt::NoModifier);
    EXPECT_EQ(b->topRow, 7);
    turn(-120, Qt::ShiftModifier);
    EXPECT_EQ(b->topRow, 7 + page) << "Shift: a page";
    // Two notches away from the user go back 2 * 3 = 6 rows, from 7 + page to 1 + page.
    turn(240, Qt::NoModifier);
    EXPECT_EQ(b->topRow, 1 + page);
    EXPECT_EQ(GetControlValue(Main()->vScroll), b->topRow);
}

TEST_F(MainListTest, DraggingEntryTwoToFiveShiftsTheOthersUp) {
    ASSERT_EQ(InitMainWindow(), noErr);
    FillEntries(8);
    LayOutColumns();
    RefreshWindow(g.mainWindow);
    ListBlock* b = Main()->listBlock;
    // Row 2 is both the current row and the one under the click at v 40, as its baseline is 29 +
    // 12 = 41.
    b->currentRow = 2;
    // The tracker stands in for the mouse: it sets the release point and returns true for a drag
    // that took place.
    KWSetDragTracker([](const KWDragRequest& r, Point* release) {
        EXPECT_EQ(r.axis, 2);
        *release = Point{62, r.click.h};  // 1 + (62 - 12) / 12 = row 5
        return Boolean(true);
    });
    MyDragMain(Main(), Point{40, 30});
    // S2 leaves slot 2, S3 to S5 each move up one, and S2 lands in slot 5; S6 shows that rows past
    // the drop keep their place. Entries are read from index 1, because entry 0 holds the column
    // labels. The current row follows the dragged entry and the list is marked modified.
    const char* expected[] = {"S1", "S3", "S4", "S5", "S2", "S6"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(listtest::Text(b->entries[i + 1].name), expected[i]) << i;
    EXPECT_EQ(b->currentRow, 5);
    EXPECT_EQ(Main()->modified, 1);
}

TEST_F(MainListTest, ADragReleasedOnTheLabelsChangesNothing) {
    ASSERT_EQ(InitMainWindow(), noErr);
    FillEntries(5);
    LayOutColumns();
    RefreshWindow(g.mainWindow);
    Main()->listBlock->currentRow = 2;
    // The tracker reports a completed drag, so it is the release point at v 10, above the first
    // row, that makes the move void. The modified flag must stay clear as well.
    KWSetDragTracker([](const KWDragRequest&, Point* release) {
        *release = Point{10, 40};
        return Boolean(true);
    });
    MyDragMain(Main(), Point{40, 30});
    EXPECT_EQ(listtest::Text(Main()->listBlock->entries[2].name), "S2");
    EXPECT_EQ(Main()->modified, 0);
}

TEST_F(MainListTest, ColumnBorderIsTheThreePixelsAtTheRightEdge) {
    // No window is opened here, so the column count is set by hand.
    g.listColumnCount = 13;
    Rect rects[kRecordRects] = {};
    rects[1] = Rect{1, 16, 16, 100};
    rects[2] = Rect{1, 100, 16, 160};
    // Points are given as v, h, and the result is the column number, or 0 for no border. Column 1
    // ends at 100, so its zone starts at 100 - 3 = 97 and 96 is already outside it.
    EXPECT_EQ(PointInMRects(Point{5, 98}, rects), 1);
    EXPECT_EQ(PointInMRects(Point{5, 97}, rects), 1);
    EXPECT_EQ(PointInMRects(Point{5, 96}, rects), 0);
    EXPECT_EQ(PointInMRects(Point{5, 158}, rects), 2);
    EXPECT_EQ(PointInMRects(Point{30, 98}, rects), 0) << "below the labels";
}

TEST_F(MainListTest, ResizingAColumnMovesTheColumnsRightOfIt) {
    g.listColumnCount = 13;
    Rect rects[kRecordRects] = {};
    // Thirteen adjoining columns of 50 pixels: column 1 runs from 16 to 66, column 2 from 66 to
    // 116, and column 13 ends at 666.
    for (int k = 1; k <= 13; ++k) rects[k] = Rect{1, int16_t(16 + 50 * (k - 1)), 16, int16_t(16 + 50 * k)};
    KWSetDragTracker([](const KWDragRequest&, Point* release) {
        *release = Point{5, 130};
        return Boolean(true);
    });
    // Releasing at h 130 widens column 2 by 130 - 116 = 14. The columns to its right move by the
    // same 14 and keep their widths, so the last one ends at 680, while column 1 is untouched.
    EXPECT_TRUE(ActiveLables(rects, 2));
    EXPECT_EQ(rects[2].right, 130);
    EXPECT_EQ(rects[3].left, 130);
    EXPECT_EQ(rects[13].right, 16 + 650 + 14);
    EXPECT_EQ(rects[1].right, 66);
    KWSetDragTracker([](const KWDragRequest&, Point* release) {
        *release = Point{5, 130};
        return Boolean(false);
    });
    EXPECT_FALSE(ActiveLables(rects, 2)) << "unchanged width";
}

namespace {
int gListDraws = 0;
// Takes the place of the drawing routine in gWindowProcs; it counts the call and passes it on, so
// the pixels are still drawn and can be compared.
void CountedRewriteMain(KWWindowRec* main, WindowRef w) {
    ++gListDraws;
    RewriteMain(main, w);
}
// The update events waiting for the main window, handled as the loop would; how many came.
int HandleMainUpdates() {
    int n = 0;
    EventRecord e;
    // The event is only peeked at first, so an update for another window stays in the queue and
    // ends the loop. The limit of 10 keeps a handler that invalidates the window every time from
    // looping for ever.
    while (EventAvail(updateMask, &e) && WindowRef(e.message) == g.mainWindow && n < 10) {
        GetNextEvent(updateMask, &e);
        HandleUpdate(&e);
        ++n;
    }
    return n;
}
}  // namespace

// Opening a list draws it once, whole; no update is left to draw it again, and one would draw
// just the same pixels. The font menu's redraw leaves none either, while a redraw at a new size
// inside an update of part of the window leaves the whole window to an update of its own.
TEST_F(MainListTest, AListOpensDrawnOnceAndLeavesNoUpdateBehind) {
    // The hooks replaced below are global. A destructor puts them back even when an ASSERT leaves
    // the test early, so later tests don't run with the counting routine.
    struct Restore {
        ~Restore() {
            gWindowProcs.rewriteMain = RewriteMain;
            ResetListServices();
        }
    } restore;
    gListServices.refreshWindow = RefreshWindow;
    gListServices.forceRedraw = ForceRedraw;
    gListServices.applyListSizeAndFont = KWApplyListSizeAndFont;
    gListServices.textWidth = [](const uint8_t* text, int16_t first, int16_t count) {
        return TextWidth(text, first, count);
    };
    gWindowProcs.rewriteMain = CountedRewriteMain;
    std::vector<uint8_t> list = listtest::ListHeader(12);
    for (int i = 1; i <= 12; ++i) {
        const std::string name = "SEC" + std::to_string(i);
        listtest::MakeDataFile(home, name, 6 + i % 4, 1, "S" + std::to_string(i));
        listtest::AddListRecord(list, name);
    }
    FSSpec listSpec = listtest::WriteListFile(home, "Twelve", list);
    ASSERT_EQ(InitMainWindow(), noErr);
    KWApplyListSizeAndFont(g.mainWindow);
    HandleMainUpdates();  // the empty window's first update
    // Cleared after the empty window's update, so the count covers only what OpenList draws.
    gListDraws = 0;
    ASSERT_EQ(OpenList(listSpec, g.mainWindow), noErr);
    ASSERT_EQ(Main()->listBlock->entryCount, 12);
    EXPECT_EQ(gListDraws, 1) << "drawn as it opened";
    EXPECT_EQ(HandleMainUpdates(), 0) << "and not again by an update";
    // A deep copy kept as the reference; the three later comparisons are exact, pixel for pixel.
    const QImage opened = g.mainWindow->port.image.copy();
    Rect port;
    GetPortBounds(GetWindowPort(g.mainWindow), &port);
    // Invalidating the whole port forces one update, whose result must match the direct drawing.
    InvalWindowRect(g.mainWindow, &port);
    EXPECT_EQ(HandleMainUpdates(), 1);
    EXPECT_TRUE(g.mainWindow->port.image == opened) << "an update draws what the opening drew";

    ForceRedraw(g.mainWindow);  // as a font or size chosen from the menu redraws it
    EXPECT_EQ(HandleMainUpdates(), 0);
    EXPECT_TRUE(g.mainWindow->port.image == opened);

    // Only a 40 by 40 corner is invalid, so the first update can't repaint everything. Setting
    // contentWidth to 0 makes the recorded size differ from the real one; that update then leaves
    // the whole window invalid, and a second one completes it. The window's real size never
    // changes, so the final image must equal the opened one.
    const Rect corner{0, 0, 40, 40};
    InvalWindowRect(g.mainWindow, &corner);
    Main()->contentWidth = 0;  // the update finds the window at a new size
    gListDraws = 0;
    EXPECT_EQ(HandleMainUpdates(), 2) << "the whole window is drawn by an update of its own";
    EXPECT_EQ(gListDraws, 2);
    EXPECT_TRUE(g.mainWindow->port.image == opened);
}

// The demo list as it opens: every label and every cell, in the face it is drawn in, fits its
// column with a digit's room beside it, so names show whole, neighbouring figures never touch
// and each label reads in full; the row stripes run on through the rank column.
TEST_F(MainListTest, EveryTextOfTheDemoListShowsWholeInItsColumn) {
    ASSERT_EQ(InitMainWindow(), noErr);
    ReadableColours();
    OpenDemoList();
    KWWindowRec* m = Main();
    ListBlock* b = m->listBlock;
    ASSERT_GT(b->entryCount, 10);
    SetPortWindowPort(g.mainWindow);
    // Measured after the port is set, because TextWidth uses the font of the current port.
    const int16_t digit = TextWidth("0", 0, 1);
    // The strings carry their length in byte 0 and their text from byte 1. The face is set back to
    // normal so that one measurement doesn't affect the next.
    auto width = [](const uint8_t* s, int16_t face) {
        TextFace(face);
        int16_t w = TextWidth(s + 1, 0, s[0]);
        TextFace(normal);
        return w;
    };
    const Rect* r = m->columnRects;
    std::vector<std::string> labels;
    for (int k = 1; k <= 13; ++k) {
        const uint8_t* label = b->entries[0].cells[k];
        labels.push_back(listtest::Text(label));
        // Labels 2 .. 11 stand 3 pixels in from the right edge, the name's 12 in from the left.
        const int inset = k == 12 ? 12 : (k >= 2 && k <= 11 ? 3 : 0);
        EXPECT_LE(width(label, normal) + inset + digit, r[k].right - r[k].left) << "label " << labels.back();
        for (int i = 1; i <= b->entryCount; ++i) {
            // Labels and cells are indexed differently: column k has its label in cells[k] of
            // entry 0, but its row text in cells[k - 1].
            const uint8_t* cell = b->entries[i].cells[k - 1];
            // Columns 5 to 7 are measured in bold for every row, even where a row shows them
            // plain.
            const int16_t face = k >= 5 && k <= 7 ? bold : normal;
            EXPECT_LE(width(cell, face) + digit, r[k].right - r[k].left + 1)
                << "row " << i << " column " << k << " \"" << listtest::Text(cell) << "\"";
        }
    }
    // Sorting brings equal labels next to each other, which adjacent_find needs to detect a
    // duplicate.
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(std::adjacent_find(labels.begin(), labels.end()), labels.end()) << "no two columns share a label";
    // The window must be widened and redrawn before pixels are read, as the rank column may lie
    // beyond the default width.
    SizeWindow(g.mainWindow, int16_t(r[13].right + 40), 425, true);  // room for every column
    RefreshWindow(g.mainWindow);
    RGBColor even;
    GetEntryColor(g.palette, g.listColors[1], &even);
    const int16_t y = int16_t(29 + 12 * (2 - 1) - 5);  // inside row 2
    EXPECT_TRUE(Same(Pixel(int16_t(r[13].left + 2), y), even)) << "the stripe reaches into the rank column";
    EXPECT_TRUE(Same(Pixel(r[13].right, y), even)) << "and to its right edge";
    std::filesystem::create_directories(BuildDir() + "/grabs");
    EXPECT_TRUE(KWGrabWindowToPNG(g.mainWindow, (BuildDir() + "/grabs/mainlist_demo_fit.png").c_str()));
}

// The line writer: each line goes one line below the pen, and a line that would fall below the
// area scrolls the area up by a line and is written at the pen instead.
TEST_F(MainListTest, StreamedLinesGoBelowThePenAndScrollTheAreaAtItsFoot) {
    WindowRef w = OpenChart(DataFile("Lines"));
    SetPortWindowPort(w);
    const Rect area{0, 0, 60, 200};
    EraseRect(&area);
    ForeColor(blackColor);
    RGBColor paper;
    // The paper colour is read from the area's bottom right corner just after erasing, before any
    // text is written.
    KWGetPixel(GetWindowPort(w), 199, 59, &paper);
    // Tells whether any pixel differs from the paper in the rows from top up to, but not
    // including, bottom, over the area's full width of 200.
    auto inked = [w, paper](int16_t top, int16_t bottom) {
        for (int16_t v = top; v < bottom; ++v)
            for (int16_t h = 0; h < 200; ++h) {
                RGBColor c;
                KWGetPixel(GetWindowPort(w), h, v, &c);
                if (c.red != paper.red || c.green != paper.green || c.blue != paper.blue) return true;
            }
        return false;
    };
    // The pen starts at 10 and a line is 12 pixels, so the text is written at 22 and its ink is
    // looked for in rows 11 to 22. The leading \x05 is the length byte.
    MoveTo(1, 10);
    StreamingOut(w, area, reinterpret_cast<const uint8_t*>("\x05Hello"));
    EXPECT_FALSE(inked(0, 10));
    EXPECT_TRUE(inked(11, 23));
    EXPECT_FALSE(inked(24, 60));
    Point pen;
    GetPen(&pen);
    EXPECT_EQ(pen.v, 22);
    // From 55 the next line would stand at 67, below the area's foot at 60. The area therefore
    // scrolls up by 12, taking the first line's baseline from 22 to 10, and the new text is
    // written at 55.
    MoveTo(1, 55);
    StreamingOut(w, area, reinterpret_cast<const uint8_t*>("\x05World"));
    EXPECT_TRUE(inked(0, 11));  // the first line, a line higher
    EXPECT_FALSE(inked(12, 42));
    EXPECT_TRUE(inked(43, 56));
    EXPECT_FALSE(inked(57, 60));
}
