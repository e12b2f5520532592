// The modifier mode of key maps, the progress poll's cancel keys, and the study codes and
// menu routes of every menu item of the program's bar; the progress window kept from a close.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/events.h"
#include "platform/menus.h"
#include "records/globals.h"
#include "shell/menus/handlers.h"
#include "shell/start/mainloop.h"
#include "shell/menus/menubar.h"
#include "platform/windows.h"
#include "ui/dialogwindows.h"
#include "ui/windows.h"
#include "tests/support/qt_app.h"
#include "platform/windowwidget.h"

namespace {
void Down(KeyMap k, int code) { k[code >> 3] |= uint8_t(1 << (code & 7)); }
}  // namespace

TEST(ModifierMode, TableOfKeyCombinations) {
    struct Row {
        std::initializer_list<int> keys;
        int16_t mode;
    } rows[] = {
        {{}, 0},
        {{kVKShift}, 1},
        {{kVKShift, kVKCapsLock}, 1},
        {{kVKOption}, 4},
        {{kVKOption, kVKShift}, 5},
        {{kVKControl}, 8},
        {{kVKControl, kVKShift}, 9},
        {{kVKControl, kVKOption}, 12},
        {{kVKCommand, kVKShift}, 0},
        {{kVKControl, kVKOption, kVKShift}, 0},
        {{kVKShift, kVKTab}, 0},
    };
    for (const Row& r : rows) {
        KeyMap k{};
        for (int c : r.keys) Down(k, c);
        EXPECT_EQ(ModifierModeFromKeys(k), r.mode);
    }
}

TEST(ProgressPoll, CommandPeriodStopsAndLeavesNoKeyQueued) {
    g = GlobalRec{};
    g.cancelKey = 27;
    g.commandCancelKey = '.';
    FlushEvents(everyEvent, 0);
    EventRecord key{};
    key.what = keyDown;
    key.message = '.' | (0x2F << 8) | (kKeyboardAddress << 16);
    key.modifiers = cmdKey;
    KWPostEvent(key);
    KWPostEvent(key);
    EXPECT_EQ(ProgressEvent(56, nullptr), 1024);
    EventRecord left{};
    EXPECT_FALSE(EventAvail(keyDownMask | autoKeyMask, &left));
    key.modifiers = 0;
    KWPostEvent(key);
    EXPECT_EQ(ProgressEvent(56, nullptr), 0);  // a plain '.' is dropped
    EXPECT_FALSE(EventAvail(keyDownMask, &left));
    // Escape stops too, held down (auto-key) or not, and takes the keys typed behind it.
    EventRecord esc = key;
    esc.what = autoKey;
    esc.message = 27 | (0x35 << 8) | (kKeyboardAddress << 16);
    KWPostEvent(esc);
    KWPostEvent(key);
    EXPECT_EQ(ProgressEvent(56, nullptr), 1024);
    EXPECT_FALSE(EventAvail(keyDownMask | autoKeyMask, &left));
}

TEST(MenuChoice, AnalysisItemsGiveTheirStudyCodes) {
    struct Row {
        int16_t item, code;
    } rows[] = {{1, 1},   {9, 9},   {10, 16}, {11, 17}, {12, 18}, {13, 21},
                {14, 19}, {15, 15}, {16, 16}, {17, 25}, {31, 39}};
    for (const Row& r : rows) EXPECT_EQ(AnalysisStudyCode(r.item), r.code) << r.item;
    for (const Row& r : {Row{1, 1}, Row{4, 4}, Row{5, 13}, Row{11, 19}}) EXPECT_EQ(ChartsMenuCode(r.item), r.code);
}

TEST(MenuChoice, UnknownMenuIdsAreNotAvailable) {
    g = GlobalRec{};
    for (int16_t id : {int16_t(1), int16_t(114), int16_t(127), int16_t(999), int16_t(-5)})
        EXPECT_EQ(KWMenuChoice((int32_t(id) << 16) | 1), 1027) << id;
    EXPECT_EQ(KWMenuChoice(0), 0);
}

// A long task's progress window has no close box: the window system's request to close it
// (the close button of its frame) is no click in a close box, and the task keeps its window.
TEST(ProgressPoll, TheWindowSystemClosingTheProgressWindowLeavesItToTheTask) {
    KWTestApp();
    g = GlobalRec{};
    InitWindowPool();
    WindowRef w = CreateProgressWindow(1002);
    ASSERT_NE(w, nullptr);
    ShowWindow(w);
    const int16_t poolTop = g.windowPoolTop;
    w->widget->close();
    for (int turn = 0; turn < 20; ++turn) ProgressEvent(everyEvent, w);  // one event a turn
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(g.windowPoolTop, poolTop);
    ASSERT_NE(GetKWWindowPtr(w), nullptr);
    EXPECT_EQ(GetKWWindowPtr(w)->windowKind, kindProgress);
    CloseProgressWindow(w);
    DisposeWindowPool();
}
