// Windows: order and activation events, part codes, update events and the update clip, close,
// grow and zoom requests arriving as mouse-downs, and bounds that survive a round trip.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <chrono>
#include <functional>
#include <vector>

#include "platform/carbonevents.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/events.h"
#include "platform/windowwidget.h"
#include "platform/qdport.h"
#include "platform/quickdraw.h"
#include "platform/windows.h"
#include "tests/support/qt_app.h"

namespace {
std::vector<EventRecord> DrainAll(uint16_t mask = everyEvent) {
    std::vector<EventRecord> got;
    EventRecord e;
    while (WaitNextEvent(mask, &e, 0, nullptr)) {
        got.push_back(e);
        if (e.what == updateEvt) {
            BeginUpdate(WindowRef(e.message));
            EndUpdate(WindowRef(e.message));
        }
    }
    return got;
}

struct TwoWindows : ::testing::Test {
    WindowRef a = nullptr, b = nullptr;
    void SetUp() override {
        KWTestApp();
        Rect ra{80, 40, 280, 340}, rb{120, 400, 320, 700};
        const uint8_t ta[] =
            "\x01"
            "A";
        a = NewCWindow(nullptr, &ra, ta, true, 0, nullptr, true, reinterpret_cast<SRefCon>(0x1234));
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &rb, &b), noErr);
        ShowWindow(b);
        DrainAll();
    }
    void TearDown() override {
        DisposeWindow(a);
        DisposeWindow(b);
        DrainAll();
    }
};

TEST_F(TwoWindows, RecordFieldsAndOrder) {
    EXPECT_EQ(GetWRefCon(a), reinterpret_cast<SRefCon>(0x1234));
    SetWindowKind(a, 1);
    EXPECT_EQ(GetWindowKind(a), 1);
    Str255 t;
    GetWTitle(a, t);
    EXPECT_EQ(t[0], 1);
    EXPECT_EQ(t[1], 'A');
    EXPECT_EQ(FrontWindow(), b);
    EXPECT_EQ(GetNextWindow(b), a);
    HideWindow(b);
    EXPECT_EQ(FrontWindow(), a);
    EXPECT_FALSE(IsWindowVisible(b));
    ShowWindow(b);
}

TEST_F(TwoWindows, SelectWindowDeactivatesThenActivates) {
    SelectWindow(a);
    std::vector<EventRecord> got = DrainAll(activMask);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, uintptr_t(b));
    EXPECT_FALSE(got[0].modifiers & activeFlag);
    EXPECT_EQ(got[1].message, uintptr_t(a));
    EXPECT_TRUE(got[1].modifiers & activeFlag);
    EXPECT_EQ(FrontWindow(), a);
    SelectWindow(a);  // already in front: nothing
    EXPECT_TRUE(DrainAll(activMask).empty());
}

TEST_F(TwoWindows, InvalidatedAreaIsAnUpdateWithThatClip) {
    Rect r{10, 10, 20, 30};
    InvalWindowRect(a, &r);
    EventRecord e;
    ASSERT_TRUE(WaitNextEvent(updateMask, &e, 0, nullptr));
    EXPECT_EQ(e.what, updateEvt);
    EXPECT_EQ(e.message, uintptr_t(a));
    BeginUpdate(a);
    RgnHandle vis = NewRgn();
    GetPortVisibleRegion(GetWindowPort(a), vis);
    Rect vb;
    GetRegionBounds(vis, &vb);
    EXPECT_TRUE(EqualRect(&vb, &r));
    SetPortWindowPort(a);
    Rect all{0, 0, 200, 300};
    PaintRect(&all);  // only the update area may change
    RGBColor c;
    KWGetPixel(GetWindowPort(a), 15, 15, &c);
    EXPECT_EQ(c.red, 0);
    KWGetPixel(GetWindowPort(a), 50, 50, &c);
    EXPECT_EQ(c.red, 0xFFFF);
    EndUpdate(a);
    EXPECT_FALSE(WaitNextEvent(updateMask, &e, 0, nullptr));
    Rect r2{0, 0, 5, 5};
    InvalWindowRect(a, &r2);
    ValidWindowRect(a, &r2);
    EXPECT_FALSE(WaitNextEvent(updateMask, &e, 0, nullptr));
    DisposeRgn(vis);
}

TEST_F(TwoWindows, CloseRequestIsAClickInTheCloseBoxAndNothingCloses) {
    a->widget->close();
    EventRecord e;
    ASSERT_TRUE(WaitNextEvent(mDownMask, &e, 0, nullptr));
    WindowRef hit = nullptr;
    EXPECT_EQ(FindWindow(e.where, &hit), inGoAway);
    EXPECT_EQ(hit, a);
    EXPECT_TRUE(TrackGoAway(a, e.where));
    EXPECT_TRUE(IsWindowVisible(a));
    EXPECT_TRUE(a->widget->isVisible());
}

TEST_F(TwoWindows, UserResizeReachesTheGrowPathWithTheMinimum) {
    a->widget->resize(50, 40);  // as the window system would, below the 80 x 80 minimum
    EventRecord e;
    ASSERT_TRUE(WaitNextEvent(mDownMask, &e, 0, nullptr));
    WindowRef hit = nullptr;
    ASSERT_EQ(FindWindow(e.where, &hit), inGrow);
    Rect limits{kMinWindowSide, kMinWindowSide, 2000, 2000};
    int32_t size = GrowWindow(hit, e.where, &limits);
    ASSERT_NE(size, 0);
    EXPECT_EQ(size & 0xFFFF, kMinWindowSide);
    EXPECT_EQ(size >> 16, kMinWindowSide);
    SizeWindow(hit, int16_t(size & 0xFFFF), int16_t(size >> 16), true);
    Rect pr;
    GetPortBounds(GetWindowPort(a), &pr);
    EXPECT_EQ(pr.right, kMinWindowSide);
    EXPECT_EQ(pr.bottom, kMinWindowSide);
}

TEST_F(TwoWindows, BoundsRoundTripWithoutDrift) {
    Rect content;
    GetWindowBounds(a, kWindowContentRgn, &content);
    EXPECT_EQ(content.left, 40);
    EXPECT_EQ(content.top, 80);
    EXPECT_EQ(content.right, 340);
    EXPECT_EQ(content.bottom, 280);
    Rect outer;
    GetWindowBounds(a, kWindowStructureRgn, &outer);
    EXPECT_LT(outer.top, content.top);  // the window's own menu bar lies outside the content
    for (int i = 0; i < 3; ++i) {
        Rect again;
        SetWindowBounds(a, kWindowStructureRgn, &outer);
        GetWindowBounds(a, kWindowStructureRgn, &again);
        EXPECT_TRUE(EqualRect(&again, &outer));
    }
    Rect moved = outer;
    OffsetRect(&moved, 30, 20);
    SetWindowBounds(a, kWindowStructureRgn, &moved);
    Rect got;
    GetWindowBounds(a, kWindowStructureRgn, &got);
    EXPECT_TRUE(EqualRect(&got, &moved));
}

// An outer frame given to a window not yet shown is the frame it shows with: the margins the
// window system draws around the content are taken off before the show, not added after it.
TEST(HiddenWindowFrame, ShowsWithTheFrameItWasGiven) {
    KWTestApp();
    const struct {
        const char* name;
        WindowClass cls;
    } kinds[] = {
        {"document, with its menu bar", kDocumentWindowClass},
        {"floating", kFloatingWindowClass},
        {"plain, without a frame", kPlainWindowClass},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const Rect created{60, 30, 260, 330}, frame{100, 50, 400, 650};
        Rect outer = frame;
        for (int run = 1; run <= 3; ++run) {  // the frame shown in one run is the next one's given frame
            WindowRef w = nullptr;
            ASSERT_EQ(CreateNewWindow(kind.cls, kWindowNoAttributes, &created, &w), noErr);
            ASSERT_EQ(SetWindowBounds(w, kWindowStructureRgn, &outer), noErr);
            Rect hidden, content, shownContent, shown;
            GetWindowBounds(w, kWindowStructureRgn, &hidden);
            GetWindowBounds(w, kWindowContentRgn, &content);
            EXPECT_TRUE(EqualRect(&hidden, &outer)) << "run " << run;
            ShowWindow(w);
            DrainAll();
            GetWindowBounds(w, kWindowContentRgn, &shownContent);
            GetWindowBounds(w, kWindowStructureRgn, &shown);
            EXPECT_TRUE(EqualRect(&shownContent, &content)) << "run " << run << ": the show leaves the content as set";
            EXPECT_TRUE(EqualRect(&shown, &frame)) << "run " << run << ": " << shown.top << ", " << shown.left << ", "
                                                   << shown.bottom << ", " << shown.right;
            outer = shown;
            DisposeWindow(w);
            DrainAll();
        }
    }
}

// A window made at an outer frame is the window made elsewhere and then set to that frame:
// the same frame and content, hidden and shown, the same white page, drawn whole at its update.
TEST(WindowInFrame, IsTheWindowMadeAndThenSetToTheFrame) {
    KWTestApp();
    const struct {
        const char* name;
        WindowClass cls;
        Rect frame;
    } cases[] = {
        {"document, with its menu bar", kDocumentWindowClass, {100, 50, 400, 650}},
        {"document at the default main window's size", kDocumentWindowClass, {47, 10, 472, 770}},
        {"floating", kFloatingWindowClass, {60, 30, 260, 330}},
        {"plain, without a frame", kPlainWindowClass, {100, 50, 400, 650}},
    };
    auto bounds = [](WindowRef w) {
        Rect outer, content;
        GetWindowBounds(w, kWindowStructureRgn, &outer);
        GetWindowBounds(w, kWindowContentRgn, &content);
        return std::vector<int16_t>{outer.top,   outer.left,   outer.bottom,   outer.right,
                                    content.top, content.left, content.bottom, content.right};
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect created{60, 30, 260, 330};
        WindowRef set = nullptr, made = nullptr;
        ASSERT_EQ(CreateNewWindow(c.cls, kWindowNoAttributes, &created, &set), noErr);
        ASSERT_EQ(SetWindowBounds(set, kWindowStructureRgn, &c.frame), noErr);
        ASSERT_EQ(KWCreateWindowInFrame(c.cls, kWindowNoAttributes, &c.frame, &made), noErr);
        EXPECT_EQ(bounds(made), bounds(set));
        Rect frame;
        GetWindowBounds(made, kWindowStructureRgn, &frame);
        EXPECT_TRUE(EqualRect(&frame, &c.frame));
        EXPECT_EQ(GetWindowPort(made)->image, GetWindowPort(set)->image);
        EXPECT_EQ(made->updateRgn, set->updateRgn);
        ShowWindow(set);
        ShowWindow(made);
        DrainAll();
        EXPECT_EQ(bounds(made), bounds(set)) << "shown";
        DisposeWindow(set);
        DisposeWindow(made);
        DrainAll();
    }
    const Rect tooSmall{100, 50, 101, 650};  // no room for the content below the menu bar
    WindowRef none = nullptr;
    EXPECT_EQ(KWCreateWindowInFrame(kDocumentWindowClass, kWindowNoAttributes, &tooSmall, &none), paramErr);
    EXPECT_EQ(none, nullptr);
}

TEST_F(TwoWindows, ZoomOutFillsTheUsableScreenAndZoomInRestores) {
    Rect before, usable, after;
    GetWindowBounds(a, kWindowContentRgn, &before);
    ASSERT_EQ(GetAvailableWindowPositioningBounds(GetMainDevice(), &usable), noErr);
    ZoomWindow(a, inZoomOut, true);
    GetWindowBounds(a, kWindowStructureRgn, &after);
    EXPECT_EQ(after.left, usable.left);
    EXPECT_EQ(after.right, usable.right);
    ZoomWindow(a, inZoomIn, true);
    GetWindowBounds(a, kWindowContentRgn, &after);
    EXPECT_TRUE(EqualRect(&after, &before));
}

// A drawer hangs on its parent's left, or on its right where the left has no room on the
// screen; it is never the front window, so its clicks and keys go to the parent's handlers.
TEST_F(TwoWindows, DrawerSitsBesideItsParent) {
    struct Row {
        int16_t parentLeft;
        bool onRight;
    };
    for (Row row : {Row{300, false}, Row{40, true}}) {
        SCOPED_TRACE(row.parentLeft);
        MoveWindow(a, row.parentLeft, 80, false);
        SelectWindow(a);
        WindowRef d = nullptr;
        Rect db{47, 5, 455, 140};
        ASSERT_EQ(CreateNewWindow(kDrawerWindowClass, kWindowCompositingAttribute, &db, &d), noErr);
        ASSERT_EQ(SetDrawerParent(d, a), noErr);
        ASSERT_EQ(OpenDrawer(d, kWindowEdgeLeft, false), noErr);
        Rect dOuter, aOuter;
        GetWindowBounds(d, kWindowStructureRgn, &dOuter);
        GetWindowBounds(a, kWindowStructureRgn, &aOuter);
        if (row.onRight) EXPECT_EQ(dOuter.left, aOuter.right);
        else EXPECT_EQ(dOuter.right, aOuter.left);
        EXPECT_EQ(dOuter.right - dOuter.left, 135);
        EXPECT_TRUE(IsWindowVisible(d));
        EXPECT_EQ(FrontWindow(), a);
        CloseDrawer(d, false);
        EXPECT_FALSE(IsWindowVisible(d));
        DisposeWindow(d);
    }
}
}  // namespace

namespace {
int gDraws = 0, gCloses = 0;
OSStatus MainWindowHandler(EventHandlerCallRef, EventRef event, void* userData) {
    if (GetEventClass(event) != kEventClassWindow) return eventNotHandledErr;
    if (GetEventKind(event) == kEventWindowDrawContent) {
        ++gDraws;
        SetPortWindowPort(static_cast<WindowRef>(userData));
        Rect r{0, 0, 10, 10};
        PaintRect(&r);
        return noErr;
    }
    if (GetEventKind(event) == kEventWindowClose) {
        ++gCloses;
        return noErr;
    }
    return eventNotHandledErr;
}

TEST_F(TwoWindows, HandlerDrawsAndClosesInPlaceOfEvents) {
    const EventTypeSpec types[] = {{kEventClassWindow, kEventWindowDrawContent},
                                   {kEventClassWindow, kEventWindowClose}};
    EventHandlerRef ref = nullptr;
    ASSERT_EQ(InstallWindowEventHandler(a, MainWindowHandler, 2, types, a, &ref), noErr);
    gDraws = gCloses = 0;
    Rect r{0, 0, 50, 50};
    InvalWindowRect(a, &r);
    EventRecord e;
    EXPECT_FALSE(WaitNextEvent(updateMask, &e, 0, nullptr));  // drawn by the handler, no update event
    EXPECT_EQ(gDraws, 1);
    RGBColor c;
    KWGetPixel(GetWindowPort(a), 5, 5, &c);
    EXPECT_EQ(c.red, 0);
    a->widget->close();
    EXPECT_EQ(gCloses, 1);
    EXPECT_FALSE(WaitNextEvent(mDownMask, &e, 0, nullptr));  // no close-box click as well
    EXPECT_TRUE(IsWindowVisible(a));
    EXPECT_EQ(RemoveEventHandler(ref), noErr);
    a->widget->close();
    EXPECT_TRUE(WaitNextEvent(mDownMask, &e, 0, nullptr));
}
// The port keeper puts the caller's port back at the end of its scope, or once at Restore:
// code after Restore runs with the caller's port, and what it makes current then stays.
TEST_F(TwoWindows, PortKeeperRestoresAtTheEndOrOnceEarly) {
    GrafPtr pa = GetWindowPort(a), pb = GetWindowPort(b);
    SetPort(pa);
    {
        KWPortKeeper keep(b);
        EXPECT_EQ(KWCurrentPort(), pb);
    }
    EXPECT_EQ(KWCurrentPort(), pa);
    {
        KWPortKeeper keep(GrafPtr(nullptr));  // no port: the current one stays current
        EXPECT_EQ(KWCurrentPort(), pa);
        SetPort(pb);
    }
    EXPECT_EQ(KWCurrentPort(), pa);
    {
        KWPortKeeper keep(pb);
        keep.Restore();
        EXPECT_EQ(KWCurrentPort(), pa);
        SetPort(pb);
        keep.Restore();
        EXPECT_EQ(KWCurrentPort(), pb);
    }
    EXPECT_EQ(KWCurrentPort(), pb);
    SetPort(nullptr);
}

// A window resized by the program is repainted whole from a clean page: nothing the old size
// showed is left where the new drawing does not reach.
TEST_F(TwoWindows, ResizedWindowStartsFromACleanPage) {
    struct Case {
        int16_t width, height;
    };
    const Case cases[] = {{250, 150}, {300, 200}, {400, 260}};  // smaller, the same size, larger
    for (const Case& k : cases) {
        SCOPED_TRACE(k.width);
        SizeWindow(a, 300, 200, false);
        SetPortWindowPort(a);
        Rect all{0, 0, 200, 300};
        PaintRect(&all);  // black with the default pen
        SizeWindow(a, k.width, k.height, true);
        Rect port;
        GetPortBounds(GetWindowPort(a), &port);
        EXPECT_EQ(port.right, k.width);
        EXPECT_EQ(port.bottom, k.height);
        KWPortFlush(GetWindowPort(a));  // anything still gathered lands first
        const QImage& image = GetWindowPort(a)->image;
        ASSERT_EQ(image.size(), QSize(k.width, k.height));
        int dark = 0;
        for (int y = 0; y < k.height; ++y)
            for (int x = 0; x < k.width; ++x) dark += image.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_EQ(dark, 0);
        std::vector<EventRecord> got = DrainAll(updateMask);
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(WindowRef(got[0].message), a);
    }
}

}  // namespace

// What a window shows on the screen is what its port holds once a pass of the event loop has
// gone by: small drawings far apart (fills, text, an icon, lines, a scroll), each sent to the
// screen as the part it drew. The screen is read from the window system's copy.
TEST(WindowOnScreen, ShowsWhatItsPortHoldsAfterEachDrawing) {
    KWTestApp();
    const Rect bounds{80, 40, 380, 540};
    WindowRef w = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &bounds, &w), noErr);
    ShowWindow(w);
    SetPortWindowPort(w);
    Handle icon = NewHandle(128);
    for (int i = 0; i < 128; ++i) icon->data[size_t(i)] = uint8_t(0x5A ^ i);
    auto shown = [&] {
        QWidget* content = w->widget->content;
        const QPoint at = content->mapTo(w->widget, QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(w->widget->winId(), at.x(), at.y(), content->width(), content->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    auto same = [&] {
        // The screen catches up within a pass or two; a busy machine gets two seconds.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        QImage screen;
        do {
            KWPumpEvents(0);
            screen = shown();
            if (screen == GetWindowPort(w)->image) return true;
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    };
    ASSERT_TRUE(same()) << "the window shown whole";
    const struct {
        const char* name;
        std::function<void()> draw;
    } steps[] = {
        {"a small fill",
         [] {
             Rect r{10, 10, 14, 30};
             PaintRect(&r);
         }},
        {"a fill far from it",
         [] {
             Rect r{250, 400, 260, 490};
             RGBColor c{0xFFFF, 0, 0};
             RGBForeColor(&c);
             PaintRect(&r);
         }},
        {"text under a cell's clip",
         [] {
             Rect cell{100, 200, 112, 260};
             ClipRect(&cell);
             MoveTo(202, 110);
             DrawString(
                 reinterpret_cast<const uint8_t*>("\x05"
                                                  "12.50"));
             Rect all{-32000, -32000, 32000, 32000};
             ClipRect(&all);
         }},
        {"an icon",
         [&] {
             Rect r{150, 20, 162, 32};
             PlotIcon(&r, icon);
         }},
        {"lines",
         [] {
             MoveTo(300, 30);
             LineTo(480, 60);
             MoveTo(5, 280);
             LineTo(5, 200);
         }},
        {"a scroll of a strip",
         [] {
             Rect r{200, 100, 212, 460};
             ScrollRect(&r, -7, 0, nullptr);
         }},
        {"an erase",
         [] {
             Rect r{0, 0, 300, 500};
             EraseRect(&r);
         }},
    };
    for (const auto& step : steps) {
        step.draw();
        EXPECT_TRUE(same()) << "after " << step.name;
    }
    // A window shown again (a pooled chart's window) sends its first drawing at once, however
    // soon after its last one: its first paint waits for no frame.
    Rect r{20, 20, 40, 60};
    PaintRect(&r);
    KWFlushWindows();
    HideWindow(w);
    ShowWindow(w);
    SetPortWindowPort(w);
    PaintRect(&r);
    KWFlushWindows();
    EXPECT_FALSE(GetWindowPort(w)->dirty) << "the drawing of a window just shown waits for a frame";
    EXPECT_TRUE(same()) << "after the window was shown again";
    // Shown, then drawn again at once (the main list shown empty, then its rows): that second
    // drawing goes at once too. A third within the frame waits for the frame, then goes.
    HideWindow(w);
    ShowWindow(w);
    SetPortWindowPort(w);
    const auto start = std::chrono::steady_clock::now();
    PaintRect(&r);
    KWFlushWindows();
    EXPECT_FALSE(GetWindowPort(w)->dirty) << "the first drawing after the window was shown waits";
    Rect more{60, 20, 80, 60};
    PaintRect(&more);
    KWFlushWindows();
    EXPECT_FALSE(GetWindowPort(w)->dirty) << "the second drawing in a row waits for a frame";
    Rect third{100, 20, 120, 60};
    PaintRect(&third);
    KWFlushWindows();
    // (A machine that stalled the test for a frame lets it go: nothing to tell then.)
    if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(16))
        EXPECT_TRUE(GetWindowPort(w)->dirty) << "a third drawing within the frame went at once";
    EXPECT_TRUE(same()) << "after the third drawing's frame";
    DisposeHandle(icon);
    DisposeWindow(w);
}

// A window's controls and a dialog's items are kept by the window's address: a dialog closed
// as a window is (its controls killed, the window disposed) left its items behind, and the
// next window the allocator gave that address was taken for that dialog, its items' controls
// long freed (a crash drawing a progress window after the portfolio manager had closed).
TEST(DisposedWindow, TakesItsControlsAndItsDialogItemsWithIt) {
    KWTestApp();
    const int before = KWControlCount();
    // One button, "OK".
    const uint8_t ditl[] = {0, 0, 0, 0, 0, 0, 0, 10, 0, 10, 0, 30, 0, 80, 4, 2, 'O', 'K'};
    const uint8_t title[] = "\x01X";
    Rect r{60, 60, 160, 260};
    DialogRef d = KWNewDialogFromItems(&r, movableDBoxProc, title, false, ditl, sizeof ditl);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(KWIsDialog(d));
    EXPECT_EQ(KWControlCount(), before + 1);
    DisposeWindow(d);
    EXPECT_FALSE(KWIsDialog(d)) << "the dialog's items outlived its window";
    EXPECT_EQ(KWControlCount(), before);

    WindowRef w = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &r, &w), noErr);
    Rect box{10, 10, 30, 80};
    ASSERT_NE(NewControl(w, &box, title, true, 0, 0, 1, pushButProc, 0), nullptr);
    DisposeWindow(w);
    EXPECT_EQ(KWControlCount(), before) << "a window's control outlived it";
}
