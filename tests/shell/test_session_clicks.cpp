// The whole program on a copy of the demo list, clicked as a user clicks: double clicks on
// main-list rows with every combination of modifier keys, sent to the window as the window
// system sends them and handled by the main loop; and the start-up message answered with
// the space bar, whose release never reaches a window of the program.
#include <gtest/gtest.h>

// The program's records before Qt's headers, whose macros clash with their field names.
#include "records/resourceids.h"
#include "records/studyrec.h"
#include "studies/studyprocs.h"
#include "ui/windowprocs.h"
#include "platform/ticks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "charts/opener.h"
#include "database/listwindow.h"
#include "platform/appevents.h"
#include "platform/events.h"
#include "platform/quickdraw.h"
#include "platform/windows.h"
#include "platform/windowwidget.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "shell/mainlist/mainlist.h"
#include "shell/start/clicks.h"
#include "shell/start/mainloop.h"
#include "shell/start/startup.h"
#include "ui/windows.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/qt_app.h"
#include "tests/support/dialog_steps.h"

namespace {
std::string Text(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// What the main list handed the chart opener, and what the opener left in front.
struct Opened {
    int16_t mode = -1;  // the modifier mode the opener was called in
    std::string file;   // the security it was asked for
    OSErr status = -1;
    int16_t frontKind = 0;
    std::string frontFile;
};

struct SessionClicks : ShellFixture {
    std::vector<Opened> opened;
    void SetUp() override {
        ShellFixture::SetUp();
        UseBuiltProgramFolder();
        // The real opener, watched: each chart it opens is noted and closed again, so that the
        // main list stays in front for the next click.
        KWSetChartOpener([this](FSSpec spec, int16_t code, int16_t item, WindowRef window) {
            Opened o;
            o.mode = g.modifierMode;
            o.file = Text(spec.name);
            o.status = HandleChartsMenu(spec, code, item, window);
            WindowRef front = FrontWindow();
            if (KWWindowRec* r = front ? GetKWWindowPtr(front) : nullptr) {
                o.frontKind = r->windowKind;
                o.frontFile = Text(r->fileSpec.name);
                if (front != g.mainWindow) CloseAnyWindow(front);
            }
            opened.push_back(o);
            return o.status;
        });
    }
    void TearDown() override {
        KWSetFirstIdleHook(nullptr);
        KWSetChartOpener(nullptr);
        if (g.mouseRegion) DisposeRgn(g.mouseRegion);  // the cursor's region of the loop
        g.mouseRegion = nullptr;
        ShellFixture::TearDown();
    }
    // Runs the program: `atIdle` at the first idle turn, then the quit event behind whatever
    // it queued.
    int Run(bool answerStartup, std::function<void()> atIdle) {
        KWLaunchOptions options;
        options.answerStartup = answerStartup;
        KWSetFirstIdleHook([atIdle] {
            atIdle();
            KWPostAppleEvent(AppleEvent{kCoreEventClass, kAEQuitApplication, {}, false});
        });
        return KWRunSession(appFolder + "/Orravel.rsrc", options);
    }
    // A press and release on row `row` of the main list, in the window's own coordinates.
    static void ClickRow(int row, Qt::KeyboardModifiers mods) {
        ListBlock* list = MainListBlock();
        const int pitch = std::max<int>(g.listMetrics[3], 1);
        const int v = 16 + (row - list->topRow) * pitch + pitch / 2 + 1;
        KWTestClick(g.mainWindow->widget->content, QPoint(60, v), mods);
    }
    static std::string RowFile(int row) { return Text(MainListBlock()->entries[row].dataFile.name); }
};

// Every modifier combination a double click can carry, with the mode it stands for.
struct Combination {
    Qt::KeyboardModifiers mods;
    int16_t mode;
};
std::vector<Combination> AllCombinations() {
    std::vector<Combination> v;
    for (int bits = 0; bits < 16; ++bits) {
        Qt::KeyboardModifiers m;
        if (bits & 1) m |= Qt::ShiftModifier;
        if (bits & 2) m |= Qt::AltModifier;      // Option
        if (bits & 4) m |= Qt::MetaModifier;     // Control
        if (bits & 8) m |= Qt::ControlModifier;  // Command
        const int sum = (bits & 1 ? 1 : 0) + (bits & 2 ? 4 : 0) + (bits & 4 ? 8 : 0);
        const bool counted = !(bits & 8) && sum != 13;
        v.push_back({m, int16_t(counted ? sum : 0)});
    }
    // Option alone last: the keys held when the queue is worked through are its keys.
    std::swap(v[2], v.back());
    return v;
}

// The dark pixels of column h of a window from row top to row bottom, as a string of 0 and 1.
std::string Column(WindowRef w, int16_t h, int16_t top, int16_t bottom) {
    std::string out;
    for (int16_t v = top; v < bottom; ++v) {
        RGBColor c;
        KWGetPixel(GetWindowPort(w), h, v, &c);
        out += int(c.red) + c.green + c.blue < 3 * 32768 ? '1' : '0';
    }
    return out;
}
}  // namespace

// All the clicks are queued before the first is handled, as after a busy moment: each must
// act with the keys held when it was made, and each opens the chart of its row.
TEST_F(SessionClicks, EveryModifierCombinationOfADoubleClickOpensTheRowsChart) {
    const std::vector<Combination> table = AllCombinations();
    std::vector<std::string> files;
    int status = Run(true, [&] {
        ListBlock* list = MainListBlock();
        ASSERT_NE(list, nullptr);
        ASSERT_GE(list->entryCount, 8);
        for (size_t i = 0; i < table.size(); ++i) {
            const int row = 1 + int(i % 8);
            files.push_back(RowFile(row));
            ClickRow(row, table[i].mods);
            ClickRow(row, table[i].mods);
        }
    });
    EXPECT_EQ(status, 0);
    ASSERT_EQ(opened.size(), table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        const Opened& o = opened[i];
        SCOPED_TRACE(testing::Message() << "combination " << i << " mode " << table[i].mode);
        EXPECT_EQ(o.mode, table[i].mode);
        EXPECT_EQ(o.file, files[i]);
        EXPECT_EQ(o.status, noErr);
        EXPECT_EQ(o.frontKind, kindChart);
        EXPECT_EQ(o.frontFile, files[i]);
    }
    EXPECT_TRUE(alerts.empty()) << alerts.front();
}

// While the start-up message waits for a click or a key, the main list behind it shows its rows.
TEST_F(SessionClicks, TheMainListIsDrawnBehindTheStartUpMessage) {
    QTimer answer;
    answer.setInterval(20);
    int dark = 0;
    bool behind = false;
    const uint32_t deadline = TickCount() + 15 * 60;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (!g.infoTextWindow || !IsWindowVisible(g.infoTextWindow) || !g.mainWindow) return;
        behind = FrontWindow() == g.infoTextWindow && IsWindowVisible(g.mainWindow);
        dark = 0;
        for (int16_t h = 4; h < 300; h += 2) {
            const std::string column = Column(g.mainWindow, h, 20, 120);
            dark += int(std::count(column.begin(), column.end(), '1'));
        }
        // Waits for the rows while the message stands, up to the deadline; then answers it.
        if (dark <= 200 && TickCount() < deadline) return;
        answer.stop();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(g.infoTextWindow->widget->content, &press);
    });
    answer.start();
    int status = Run(false, [] {});
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(behind) << "the message in front of the shown list";
    EXPECT_GT(dark, 200) << "the rows' texts drawn behind the message, within 15 s";
}

// A double click on a row of the main list opens the row's chart whichever window is in front:
// the first click brings the list forward and counts as the first of the two.
TEST_F(SessionClicks, ADoubleClickOnARowBehindAChartOpensTheRowsChart) {
    std::string file;
    int16_t frontBefore = 0;
    int status = Run(true, [&] {
        ListBlock* list = MainListBlock();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(HandleChartsMenu(list->entries[1].dataFile, kChartsMenuID, 0, nullptr), noErr);
        WindowRef chart = FrontWindow();
        ASSERT_NE(chart, g.mainWindow);
        frontBefore = GetKWWindowPtr(chart)->windowKind;
        SendBehind(chart, nullptr);  // the list shows beside it, to be clicked
        SelectWindow(chart);
        file = RowFile(3);
        ClickRow(3, Qt::NoModifier);
        ClickRow(3, Qt::NoModifier);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(frontBefore, kindChart);
    ASSERT_EQ(opened.size(), 1u) << "the first double click opened the chart";
    EXPECT_EQ(opened[0].file, file);
    EXPECT_EQ(opened[0].frontKind, kindChart);
    EXPECT_TRUE(alerts.empty()) << alerts.front();
}

// The window system counts two presses as a double click when the second comes within its
// double-click time of the first; the release between them comes earlier still. Each gap from
// the release to the second press is queued with its own time stamp, as a busy moment queues
// them: within the double-click time the row's chart opens, past it nothing does.
TEST_F(SessionClicks, ADoubleClickAtTheSystemsSpeedAlwaysOpensTheChart) {
    struct Gap {
        uint32_t ticks;
        bool opens;
    };
    std::vector<Gap> gaps;
    std::string file;
    int status = Run(true, [&] {
        const uint32_t dbl = GetDblTime();
        ASSERT_GE(dbl, 4u);
        gaps = {{1, true}, {dbl / 2, true}, {dbl * 3 / 4, true}, {dbl - 1, true}, {dbl + 2, false}};
        ListBlock* list = MainListBlock();
        const int pitch = std::max<int>(g.listMetrics[3], 1);
        Point where{int16_t(16 + (4 - list->topRow) * pitch + pitch / 2 + 1), 60};
        SetPortWindowPort(g.mainWindow);
        LocalToGlobal(&where);
        file = RowFile(4);
        uint32_t t = TickCount();
        for (const Gap& gap : gaps) {
            EventRecord press{mouseDown, 0, t, where, 0}, release{mouseUp, 0, t + 2, where, 0};
            EventRecord again{mouseDown, 0, t + 2 + gap.ticks, where, 0}, last{mouseUp, 0, t + 4 + gap.ticks, where, 0};
            for (const EventRecord& e : {press, release, again, last}) KWPostEvent(e);
            t += 4 + gap.ticks + 10 * dbl;  // the next pair stands well apart from this one
        }
    });
    EXPECT_EQ(status, 0);
    size_t opens = 0;
    for (const Gap& gap : gaps) opens += gap.opens ? 1 : 0;
    EXPECT_EQ(opened.size(), opens) << "every double click within the double-click time opened its chart";
    for (const Opened& o : opened) EXPECT_EQ(o.file, file);
    EXPECT_TRUE(alerts.empty()) << alerts.front();
}

// The space bar's press closes the start-up message; its release goes to no window of the
// program. An Option double click afterwards is still an Option double click.
TEST_F(SessionClicks, AKeyLetGoAfterTheMessageClosedIsNotHeldForTheRestOfTheRun) {
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&answer] {
        if (!g.infoTextWindow || !IsWindowVisible(g.infoTextWindow)) return;
        answer.stop();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(g.infoTextWindow->widget->content, &press);
    });
    answer.start();
    std::string file;
    int status = Run(false, [&] {
        file = RowFile(2);
        ClickRow(2, Qt::AltModifier);
        ClickRow(2, Qt::AltModifier);
    });
    EXPECT_EQ(status, 0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].mode, 4);
    EXPECT_EQ(opened[0].file, file);
    EXPECT_EQ(opened[0].frontKind, kindChart);
    KeyMap keys{};
    GetKeys(keys);
    EXPECT_FALSE(KWKeyIsDown(keys, kVKSpace));
}

// A double click in a lower pane of an open chart, sent as the window system sends it, opens
// that pane's settings dialog (answered with Cancel) and leaves nothing drawn on the chart.
TEST_F(SessionClicks, ADoubleClickInALowerPaneOpensThePanesSettings) {
    KWSetChartOpener(nullptr);
    KWSetModalIdleLimit(600);  // a dialog left open ends the run rather than hanging it
    const uint32_t started = TickCount();
    std::string period, shown;
    WindowRef chart = nullptr;
    int16_t h = 0, plotTop = 0, plotBottom = 0;
    std::string before, during;
    std::function<void(DialogRef)> cancel;  // Cancel, once the settings dialog is in front
    int status = Run(true, [&] {
        gWindowProcs.dialogIdle = dialogsteps::RunStep;  // the start-up installs its own
        ListBlock* list = MainListBlock();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(HandleChartsMenu(list->entries[1].dataFile, kChartsMenuID, 0, nullptr), noErr);
        chart = FrontWindow();
        KWWindowRec* c = GetKWWindowPtr(chart);
        ASSERT_TRUE(c && c->windowKind == kindChart);
        ASSERT_EQ(HandleAnalysisOsc(underRSI, chart), noErr);
        RefreshWindow(chart);
        ASSERT_GT(c->paneBottom[underRSI] - c->paneTop[underRSI], 20);
        h = int16_t((c->plotLeft + c->plotRight) / 2);
        plotTop = int16_t(c->plotTop + 20), plotBottom = c->paneTop[0];
        before = Column(chart, h, plotTop, plotBottom);
        period = std::to_string(c->studyParams[2]);
        cancel = [&](DialogRef d) {
            if (d == chart) {
                dialogsteps::gSteps.push_back(cancel);
                return;
            }
            shown = dialogsteps::FieldText(d, 6);
            during = Column(chart, h, plotTop, plotBottom);
            EventRecord escape{keyDown, uintptr_t(0x1B) | (uintptr_t(0x35) << 8), TickCount(), Point{0, 0}, 0};
            KWPostEvent(escape);  // Cancel
            // The quit queued behind the clicks reached the dialog, which has no use for it.
            KWPostAppleEvent(AppleEvent{kCoreEventClass, kAEQuitApplication, {}, false});
        };
        dialogsteps::gSteps.push_back(cancel);
        const QPoint at(h, (c->paneTop[underRSI] + c->paneBottom[underRSI]) / 2);
        QWidget* content = chart->widget->content;
        // The Control key went down over the chart and came up where no window of the program
        // saw it: the clicks after it carry no modifier and must not drop a line.
        QKeyEvent control(QEvent::KeyPress, Qt::Key_Meta, Qt::MetaModifier);
        QApplication::sendEvent(content, &control);
        KWTestClick(content, at);
        QMouseEvent second(QEvent::MouseButtonPress, QPointF(at), content->mapToGlobal(QPointF(at)), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(content, &second);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), content->mapToGlobal(QPointF(at)), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(content, &dbl);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), content->mapToGlobal(QPointF(at)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(content, &release);
    });
    gWindowProcs.dialogIdle = nullptr;
    KWSetModalIdleLimit(0);
    EXPECT_EQ(status, 0);
    EXPECT_LT(TickCount() - started, 20u * 60) << "the dialog closed by Cancel, not by its time-out";
    EXPECT_EQ(shown, period) << "the RSI pane's settings dialog, showing its period";
    EXPECT_TRUE(dialogsteps::gSteps.empty());
    dialogsteps::gSteps.clear();
    EXPECT_EQ(during, before) << "no line across the price plot";
    EXPECT_TRUE(alerts.empty()) << alerts.front();
}
