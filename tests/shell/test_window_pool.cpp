// Window records and the pool: placement from saved frames, the save prompt on close, what
// a close stores and frees, the pool's limit, and leaks over many opens and closes.
#include "tests/shell/test_window_fixture.h"

#include "foundation/fileutil.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/qdport.h"
#include "platform/windowwidget.h"
#include "ui/dialogwindows.h"

namespace {
Rect SavedFrame(const FSSpec& spec) {
    Rect r{0, 0, 0, 0};
    KWReadSavedFrame(&spec, 129, &r);
    return r;
}
}  // namespace

TEST_F(WindowTest, SavedFrameUnder40PixelsOpensCentredAtTheDefaultSize) {
    Rect shortFrame{100, 100, 139, 500};
    WindowRef w = OpenChart(DataFile("Short", &shortFrame), "Short",
                            false);  // the frame as placed, before the window system frames it
    ASSERT_NE(w, nullptr);
    Rect f = Frame(w);
    EXPECT_EQ(f.right - f.left, 619);
    EXPECT_EQ(f.bottom - f.top, 408);
    EXPECT_EQ(f.left, (1024 - 619) / 2);
    EXPECT_EQ(f.top, (768 - 408) / 2 + 22);

    Rect good{100, 0, 400, 500};
    WindowRef v = OpenChart(DataFile("Good", &good), "Good", false);
    Rect g2 = Frame(v);
    EXPECT_EQ(g2.left, 5) << "a saved left of 0 is moved 5 in";
    EXPECT_EQ(g2.top, 100);
    EXPECT_EQ(g2.right, 500);
    EXPECT_EQ(g2.bottom, 400);
}

// A window made centred at once is the window made at the default size and then centred:
// frame, content, a white page to be drawn whole, title and Windows menu item.
TEST_F(WindowTest, AWindowMadeCentredIsTheOneMadeAndThenCentred) {
    for (Rect size : {Rect{0, 0, 300, 500}, Rect{0, 0, 425, 760}, Rect{0, 0, 120, 200}}) {
        SCOPED_TRACE(size.right);
        auto* longWay = new KWWindowRec{};
        auto* atOnce = new KWWindowRec{};
        longWay->windowKind = atOnce->windowKind = kindText;
        std::memcpy(longWay->title,
                    "\x04"
                    "Long",
                    5);
        std::memcpy(atOnce->title,
                    "\x04"
                    "Once",
                    5);
        WindowRef a = CreateWindow(longWay);
        ASSERT_NE(a, nullptr);
        CenterOnMain(a, size);
        WindowRef b = CreateCenteredWindow(atOnce, size);
        ASSERT_NE(b, nullptr);
        opened.push_back(a);
        opened.push_back(b);
        for (WindowRegionCode region : {kWindowStructureRgn, kWindowContentRgn}) {
            Rect ra, rb;
            GetWindowBounds(a, region, &ra);
            GetWindowBounds(b, region, &rb);
            EXPECT_TRUE(EqualRect(&ra, &rb))
                << region << ": " << rb.top << ", " << rb.left << ", " << rb.bottom << ", " << rb.right;
        }
        Rect frame = Frame(b), centred = CenteredOnMain(size);
        EXPECT_TRUE(EqualRect(&frame, &centred));
        KWPortFlush(GetWindowPort(a));
        KWPortFlush(GetWindowPort(b));
        EXPECT_EQ(GetWindowPort(a)->image, GetWindowPort(b)->image);
        EXPECT_EQ(a->updateRgn, b->updateRgn);
        Rect port;
        GetPortBounds(GetWindowPort(b), &port);
        EXPECT_TRUE(EqualRect(&atOnce->bounds, &port));
        EXPECT_EQ(atOnce->contentHeight, port.bottom - 20);
        EXPECT_EQ(atOnce->contentWidth, port.right - 20);
        Str255 title;
        GetWTitle(b, title);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(title + 1), title[0]), "Once");
        EXPECT_GT(GetMenuItemForWindow(b), 0);
        EXPECT_EQ(GetMenuItemForWindow(b), GetMenuItemForWindow(a) + 1);
        for (WindowRef w : {a, b}) {
            GetKWWindowPtr(w)->modified = 0;
            CloseAnyWindow(w);
        }
        opened.clear();
    }
}

TEST_F(WindowTest, CancelledPromptKeepsTheChartInFrontYetItsFrameIsWritten) {
    FSSpec file = DataFile("Cancel");
    WindowRef w = OpenChart(file);
    KWWindowRec* rec = GetKWWindowPtr(w);
    rec->modified = 1;
    answer = 3;
    CloseAnyWindow(w);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(FrontWindow(), w);
    EXPECT_EQ(GetKWWindowPtr(w), rec);
    EXPECT_EQ(rec->windowKind, kindChart);
    EXPECT_EQ(g.windowPoolTop, -1);
    Rect saved = SavedFrame(file), frame = Frame(w);
    EXPECT_TRUE(EqualRect(&saved, &frame));

    answer = 2;  // discard: closed, pooled, record reset
    CloseAnyWindow(w);
    EXPECT_EQ(prompts, 2);
    EXPECT_EQ(g.windowPoolTop, 0);
    EXPECT_EQ(g.windowPool[0], w);
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_EQ(rec->windowKind, kindNoWindow);
    EXPECT_EQ(g.firstWindow, nullptr);
}

TEST_F(WindowTest, NoSavePromptClosesWithoutAsking) {
    WindowRef w = OpenChart(DataFile("Weekly"));
    GetKWWindowPtr(w)->modified = 1;
    GetKWWindowPtr(w)->noSavePrompt = 1;
    CloseAnyWindow(w);
    EXPECT_EQ(prompts, 0);
    EXPECT_EQ(g.windowPoolTop, 0);
}

TEST_F(WindowTest, HundredClosesFillThePoolAndTheNextWindowIsDisposed) {
    FSSpec file = DataFile("Many");
    std::vector<WindowRef> windows;
    for (int i = 0; i < 101; ++i) {
        KWWindowRec* rec = ChartRecord(file);
        WindowRef w = CreateWindow(rec);  // fresh windows, none taken from the pool
        ASSERT_NE(w, nullptr);
        windows.push_back(w);
    }
    for (int i = 0; i < 100; ++i) CloseAnyWindow(windows[size_t(i)]);
    EXPECT_EQ(g.windowPoolTop, 99);
    EXPECT_EQ(g.windowPool[99], windows[99]);
    CloseAnyWindow(windows[100]);
    EXPECT_EQ(g.windowPoolTop, 99);
    EXPECT_EQ(GetWRefCon(windows[100]), nullptr) << "the 101st window is gone, not hidden for ever";
}

// A long task's progress window is its task's to close: a close command on it (Ctrl+W, Close
// All) leaves it, so it never lies in the pool when the task disposes of it.
TEST_F(WindowTest, AProgressWindowIsLeftToItsTask) {
    WindowRef progress = CreateProgressWindow(0);
    ASSERT_NE(progress, nullptr);
    CloseWindowCommand(progress);
    CloseAllWindows(false);
    EXPECT_EQ(g.windowPoolTop, -1);
    EXPECT_NE(GetWRefCon(progress), nullptr) << "still shown for its task";
    CloseProgressWindow(progress);
    WindowRef chart = OpenChart(DataFile("Weekly"));
    EXPECT_NE(GetKWWindowPtr(chart), nullptr) << "the next chart has a live window of its own";
    CloseAnyWindow(chart);
}

TEST_F(WindowTest, APooledTextWindowComesBackAsAChart) {
    auto* text = new KWWindowRec{};
    text->windowKind = kindText;
    text->signature = kProgramSignature;
    text->textEdit = nullptr;
    WindowRef w = CreateWindow(text);
    CloseAnyWindow(w);
    ASSERT_EQ(g.windowPoolTop, 0);
    WindowRef chart = OpenChart(DataFile("Reuse"), "Reused");
    EXPECT_EQ(chart, w);
    EXPECT_EQ(g.windowPoolTop, -1);
    KWWindowRec* rec = GetKWWindowPtr(chart);
    EXPECT_EQ(rec->windowKind, kindChart);
    EXPECT_NE(rec->bars, nullptr);
    Str255 title;
    GetWTitle(chart, title);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(title + 1), title[0]), "Reused");
}

// A chart without a saved frame opens at the default size whatever window the pool hands it:
// one a report of another size left, and the same window again and again.
TEST_F(WindowTest, APooledWindowOpensAChartAtTheDefaultSize) {
    const Rect fresh = Frame(OpenChart(DataFile("First"), "First", false));
    EXPECT_EQ(fresh.right - fresh.left, 619);
    EXPECT_EQ(fresh.bottom - fresh.top, 408);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto* report = new KWWindowRec{};
        report->windowKind = kindText;
        report->signature = kProgramSignature;
        WindowRef r = CreateCenteredWindow(report, Rect{0, 0, 520, 700});
        ASSERT_NE(r, nullptr);
        CloseAnyWindow(r);
        WindowRef w = OpenChart(DataFile("Next" + std::to_string(i)), "Next", false);
        ASSERT_EQ(w, r) << "the report's window comes back";
        const Rect f = Frame(w);
        EXPECT_EQ(f.right - f.left, fresh.right - fresh.left);
        EXPECT_EQ(f.bottom - f.top, fresh.bottom - fresh.top);
        KWWindowRec* rec = GetKWWindowPtr(w);
        rec->hasFile = 0;  // no frame kept for the next round
        CloseAnyWindow(w);
        WindowRef again = OpenChart(DataFile("Again" + std::to_string(i)), "Again", false);
        const Rect a = Frame(again);
        EXPECT_EQ(a.bottom - a.top, fresh.bottom - fresh.top) << "the same window once more";
        GetKWWindowPtr(again)->hasFile = 0;
        CloseAnyWindow(again);
    }
}

TEST_F(WindowTest, ClosingFreesTheRecordsBlocksAndControls) {
    WindowRef w = OpenChart(DataFile("Blocks"));
    KWWindowRec* rec = GetKWWindowPtr(w);
    rec->bars = new BarBlock{};
    rec->pfBlock = new uint8_t[64];
    rec->scaleTable = new uint8_t[342];
    rec->charsText = NewHandleClear(100);
    GraphControls(w, rec);
    int controls = KWControlCount();
    EXPECT_GE(controls, 3);
    CloseAnyWindow(w);
    EXPECT_EQ(KWControlCount(), 0);
    EXPECT_EQ(rec->bars, nullptr);
    EXPECT_EQ(rec->pfBlock, nullptr);
    EXPECT_EQ(rec->charsText, nullptr);
}

TEST_F(WindowTest, AnotherCreatorsWindowLeavesTheChainAndIsFreed) {
    auto* rec = new KWWindowRec{};
    rec->windowKind = kindReportViewer;
    rec->signature = FOUR_CC("ttxt");
    rec->charsText = NewHandleClear(10);
    WindowRef w = CreateWindow(rec);
    ShowWindow(w);
    ASSERT_EQ(g.firstWindow, w);
    CloseAnyWindow(w);
    EXPECT_EQ(g.firstWindow, nullptr);
    EXPECT_EQ(g.windowPoolTop, -1);
    EXPECT_EQ(GetWRefCon(w), nullptr);
}

TEST_F(WindowTest, WindowClassTests) {
    EXPECT_FALSE(IsAppWindow(nullptr));
    EXPECT_FALSE(IsDialogWindow(nullptr));
    EXPECT_FALSE(IsDAWindow(nullptr));
    EXPECT_EQ(KWGetWindowType(), 0);
    WindowRef w = OpenChart(DataFile("Kinds"));
    EXPECT_TRUE(IsAppWindow(w));
    EXPECT_FALSE(IsDialogWindow(w));
    EXPECT_EQ(KWGetWindowType(), kindChart);
    SetWindowKind(w, 2);
    EXPECT_TRUE(IsAppWindow(w));
    EXPECT_TRUE(IsDialogWindow(w));
    SetWindowKind(w, -5);
    EXPECT_FALSE(IsAppWindow(w));
    EXPECT_TRUE(IsDAWindow(w));
    EXPECT_EQ(KWGetWindowType(), 0) << "another program's window in front";
    SetWindowKind(w, 8);
}

TEST_F(WindowTest, NonWindowDataCarriesTheFileAndCurrentName) {
    FSSpec spec = DataFile("Split");
    std::memcpy(g.curName, "\x05Split", 6);
    KWWindowRec* rec = NonWindowData(spec);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->windowKind, kindNoWindow);
    EXPECT_EQ(rec->settingsType, FOUR_CC("dprf"));
    EXPECT_EQ(rec->dataRefNum, spec.vRefNum);
    EXPECT_EQ(std::memcmp(rec->fileName, "\x05Split", 6), 0);
    delete rec;
}

TEST_F(WindowTest, OpeningAndClosing300WindowsOfEveryKindLeavesNothing) {
    FSSpec file = DataFile("Cycle");
    const int16_t kinds[] = {kindChart, kindText, kindChartDataList, kindStatistics, kindReportViewer};
    for (int i = 0; i < 300; ++i) {
        int16_t kind = kinds[i % 5];
        WindowRef w;
        if (kind == kindChart) {
            w = OpenChart(file);
        } else {
            auto* rec = new KWWindowRec{};
            rec->windowKind = kind;
            rec->signature = kProgramSignature;
            w = CreateWindow(rec);
            ShowWindow(w);
        }
        ASSERT_NE(w, nullptr);
        KWWindowRec* rec = GetKWWindowPtr(w);
        rec->bars = rec->bars ? rec->bars : new BarBlock{};
        rec->charsText = NewHandleClear(32);
        rec->compareList = nullptr;
        rec->optionBlock = new uint8_t[16];
        if (kind == kindChart || kind == kindChartDataList) GraphControls(w, rec);
        else MakeScrollBar(w, 1);
        RefreshWindow(w);
        CloseAnyWindow(w);
    }
    EXPECT_EQ(KWControlCount(), 0);
    auto* tickerRec = SetTickerWindow();
    ASSERT_NE(tickerRec, nullptr);
    const WindowRef quoteWindow = g.quoteBugDialog;
    ASSERT_TRUE(KWIsDialog(quoteWindow));
    CloseTickerTape();
    EXPECT_EQ(g.tickerWindow, nullptr);
    // A dialog record left behind would make the next window given its address a dialog.
    EXPECT_FALSE(KWIsDialog(quoteWindow)) << "the quote window's dialog went with it";
}

// A window taken from the pool still holds its last drawing: it comes back as a clean page,
// wholly invalid, so nothing of the last chart lingers where the new one draws nothing.
TEST_F(WindowTest, APooledWindowComesBackCleanAndWhollyInvalid) {
    WindowRef w = OpenChart(DataFile("First"), "First");
    ASSERT_NE(w, nullptr);
    SetPortWindowPort(w);
    Rect port;
    GetPortBounds(GetWindowPort(w), &port);
    PaintRect(&port);
    GetKWWindowPtr(w)->noSavePrompt = 1;
    CloseAnyWindow(w);
    ASSERT_EQ(g.windowPoolTop, 0);
    WindowRef again = OpenChart(DataFile("Second"), "Second");
    ASSERT_EQ(again, w);
    GetPortBounds(GetWindowPort(again), &port);
    for (Point p :
         {Point{int16_t(port.bottom - 2), int16_t(port.right / 2)}, Point{5, 5}, Point{int16_t(port.bottom / 2), 30}}) {
        RGBColor c;
        KWGetPixel(GetWindowPort(again), p.h, p.v, &c);
        EXPECT_EQ(c.red, 65535) << p.h << "," << p.v;
    }
    EventRecord e;
    bool update = false;
    while (WaitNextEvent(updateMask, &e, 0, nullptr)) {
        update |= WindowRef(e.message) == again;
        BeginUpdate(WindowRef(e.message));
        EndUpdate(WindowRef(e.message));
    }
    EXPECT_TRUE(update);
}

// The opener takes the record of the pooled window on top and fills it while the file opens;
// a window closed meanwhile goes on the pool above it. The record brings back its own window,
// the other stays pooled with its own record, and the Windows-menu chain holds each window
// once and ends (two windows on one record shared one pair of links: the chain went round).
TEST_F(WindowTest, APooledRecordBringsBackItsOwnWindowAndTheChainEnds) {
    auto chainLength = [] {
        int n = 0;
        for (WindowRef w = g.firstWindow; w && n <= 50; w = GetKWWindowPtr(w)->nextWindow) ++n;
        return n;
    };
    WindowRef a = OpenChart(DataFile("A"), "A");
    WindowRef b = OpenChart(DataFile("B"), "B");
    const int open = chainLength();
    CloseAnyWindow(a);
    KWWindowRec* rec = GetKWWindowPtr(g.windowPool[g.windowPoolTop]);
    ASSERT_EQ(rec, GetKWWindowPtr(a));
    CloseAnyWindow(b);  // while the file opens
    KWWindowRec* fresh = ChartRecord(DataFile("C"), "C");
    *rec = *fresh;
    delete fresh;
    WindowRef c = GetWindex(rec);
    EXPECT_EQ(c, a);
    ASSERT_EQ(g.windowPoolTop, 0);
    EXPECT_EQ(g.windowPool[0], b);
    EXPECT_NE(GetKWWindowPtr(b), rec);
    WindowRef d = OpenChart(DataFile("D"), "D");  // the other pooled window, on its own record
    EXPECT_EQ(d, b);
    EXPECT_NE(GetKWWindowPtr(c), GetKWWindowPtr(d));
    EXPECT_EQ(chainLength(), open);
    // Listed again (a window shown anew), a member only moves to the end.
    AddWindowToMenu(d);
    AddWindowToMenu(c);
    EXPECT_EQ(chainLength(), open);
    EXPECT_EQ(g.lastWindow, c);
}

// A new record put into the front chart window: the window, its place in the chain and its
// Windows-menu item stay, the record takes the port's size and the title; without a chart in
// front nothing is taken.
TEST_F(WindowTest, ARecordPutIntoTheFrontChartTakesItsWindow) {
    FSSpec file = DataFile("Front");
    KWWindowRec* spare = ChartRecord(file, "Spare");
    EXPECT_EQ(UseFrontWindow(spare), nullptr);  // no window at all
    delete spare;
    WindowRef back = OpenChart(file, "Back");
    WindowRef front = OpenChart(file, "Old");
    ASSERT_EQ(FrontWindow(), front);
    KWWindowRec* backRec = GetKWWindowPtr(back);
    KWWindowRec* rec = ChartRecord(file, "New");
    rec->modified = 1;
    EXPECT_EQ(UseFrontWindow(rec), front);
    EXPECT_EQ(GetKWWindowPtr(front), rec);
    EXPECT_EQ(GetKWWindowPtr(back), backRec);
    Rect port;
    GetPortBounds(GetWindowPort(front), &port);
    EXPECT_EQ(rec->bounds.bottom - rec->bounds.top, port.bottom - port.top);
    EXPECT_EQ(rec->contentHeight, port.bottom - port.top - 15);
    EXPECT_EQ(rec->contentWidth, port.right - port.left - 15);
    EXPECT_EQ(rec->modified, 0);
    Str255 title;
    GetWTitle(front, title);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(title + 1), title[0]), "New");
    std::vector<std::string> items;
    for (int16_t i = 1; i <= CountMenuItems(g.menuWindows); ++i) {
        GetMenuItemText(g.menuWindows, i, title);
        items.emplace_back(reinterpret_cast<char*>(title + 1), title[0]);
    }
    EXPECT_EQ(std::count(items.begin(), items.end(), "New"), 1);
    EXPECT_EQ(std::count(items.begin(), items.end(), "Old"), 0);
    EXPECT_EQ(std::count(items.begin(), items.end(), "Back"), 1);
}
