// The whole program on a copy of the demo list, clicked as a user clicks: double clicks on
// main-list rows with every combination of modifier keys, sent to the window as the window
// system sends them and handled by the main loop; and the start-up message answered with
// the space bar, whose release never reaches a window of the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "charts/opener.h"
#include "database/listwindow.h"
#include "platform/appevents.h"
#include "platform/quickdraw.h"
#include "platform/windows.h"
#include "platform/windowwidget.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "shell/mainlist.h"
#include "shell/mainloop.h"
#include "shell/startup.h"
#include "ui/windows.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/qt_app.h"

namespace {
std::string Text(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// What the main list handed the chart opener, and what the opener left in front.
struct Opened {
    int16_t mode = -1;     // the modifier mode the opener was called in
    std::string file;      // the security it was asked for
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
