// Synthesised Qt key and mouse input must come out of WaitNextEvent as the classic records:
// kinds, key messages, key codes, modifier bits and global mouse positions.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "platform/events.h"
#include "platform/windowwidget.h"
#include "platform/windows.h"
#include "tests/support/qt_app.h"

namespace {
// Opens a real window, sends Qt input to its content widget and reads the result back through
// WaitNextEvent. The queue outlives a single test, so the fixture drains it after showing the
// window and again after disposing of it. Key translation is driven from a table, one test per
// row. The remaining tests cover the key map, mouse coordinates, event masks, and how long the
// wait sleeps and what ends it.
struct EventFixture : ::testing::Test {
    WindowRef w = nullptr;
    void SetUp() override {
        // The Qt application has to exist before any widget is made.
        KWTestApp();
        // The order is top, left, bottom, right, so the window is 340 wide and 200 high.
        Rect b{100, 60, 300, 400};
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &b, &w), noErr);
        ShowWindow(w);
        // Takes away the events that showing the window raised, which would otherwise mix with the
        // test's own.
        Drain();
    }
    void TearDown() override {
        DisposeWindow(w);
        Drain();
    }
    static void Drain() {
        EventRecord e;
        while (WaitNextEvent(everyEvent, &e, 0, nullptr))
            if (e.what == updateEvt) {
                // An update event comes back until its region is cleared, which this pair does;
                // without it the loop would not end.
                BeginUpdate(WindowRef(e.message));
                EndUpdate(WindowRef(e.message));
            }
    }
    QWidget* Content() { return w->widget->content; }
    // The first event of the mask, waiting a little for Qt to deliver it.
    bool Next(uint16_t mask, EventRecord* e) { return WaitNextEvent(mask, e, 10, nullptr); }
};

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    // The text Qt would attach to the key. For Command-Q it is the control character 0x11 while
    // the record must carry the letter q, so it cannot simply be copied across.
    const char* text;
    // The low byte is the character and the next one the key code: 0x020C71 holds key 0x0C and
    // character 0x71, the letter q.
    uint32_t message;
    uint16_t modBits;
};

// Return and the keypad's Enter carry the same text but must differ in both key code and
// character, 0x240D against 0x4C03.
const KeyCase kKeys[] = {
    {"ctrl_q_is_command_q", Qt::Key_Q, Qt::ControlModifier, "\x11", 0x020C71, cmdKey},
    {"plain_a", Qt::Key_A, Qt::NoModifier, "a", 0x020061, 0},
    {"shift_a", Qt::Key_A, Qt::ShiftModifier, "A", 0x020041, shiftKey},
    {"command_shift_g", Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier, "\x07", 0x020547, cmdKey | shiftKey},
    {"command_period", Qt::Key_Period, Qt::ControlModifier, "", 0x022F2E, cmdKey},
    {"option_f_is_florin", Qt::Key_F, Qt::AltModifier, "f", 0x0203C4, optionKey},
    {"option_slash_is_divide", Qt::Key_Slash, Qt::AltModifier, "/", 0x022CD6, optionKey},
    {"command_option_t", Qt::Key_T, Qt::ControlModifier | Qt::AltModifier, "", 0x0211A0, cmdKey | optionKey},
    {"meta_is_control", Qt::Key_B, Qt::MetaModifier, "b", 0x020B62, controlKey},
    {"f1", Qt::Key_F1, Qt::NoModifier, "", 0x27A10, 0},
    {"f2", Qt::Key_F2, Qt::NoModifier, "", 0x27810, 0},
    {"f3", Qt::Key_F3, Qt::NoModifier, "", 0x26310, 0},
    {"f4", Qt::Key_F4, Qt::NoModifier, "", 0x27610, 0},
    {"f8", Qt::Key_F8, Qt::NoModifier, "", 0x26410, 0},
    {"f9", Qt::Key_F9, Qt::NoModifier, "", 0x26510, 0},
    {"f12", Qt::Key_F12, Qt::NoModifier, "", 0x26F10, 0},
    {"return", Qt::Key_Return, Qt::NoModifier, "\r", 0x02240D, 0},
    {"enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", 0x024C03, 0},
    {"tab", Qt::Key_Tab, Qt::NoModifier, "\t", 0x023009, 0},
    {"escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", 0x02351B, 0},
    {"backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", 0x023308, 0},
    {"down_arrow", Qt::Key_Down, Qt::NoModifier, "", 0x027D1F, 0},
    {"up_arrow", Qt::Key_Up, Qt::NoModifier, "", 0x027E1E, 0},
    {"left_arrow", Qt::Key_Left, Qt::NoModifier, "", 0x027B1C, 0},
    {"home", Qt::Key_Home, Qt::NoModifier, "", 0x027301, 0},
    {"page_down", Qt::Key_PageDown, Qt::NoModifier, "", 0x02790C, 0},
    {"digit_5", Qt::Key_5, Qt::NoModifier, "5", 0x021735, 0},
};

// GoogleTest finds this by its name and uses it to print a failing row; otherwise it would dump
// the raw bytes of the struct.
void PrintTo(const KeyCase& k, std::ostream* os) { *os << k.name; }

class KeyMessages : public EventFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyMessages, ArriveAsClassicKeyDowns) {
    const KeyCase& k = GetParam();
    QKeyEvent press(QEvent::KeyPress, k.key, k.mods, QString::fromLatin1(k.text));
    // sendEvent calls the widget directly and returns once the key is handled, so the press may
    // live on the stack.
    QCoreApplication::sendEvent(Content(), &press);
    EventRecord e;
    ASSERT_TRUE(Next(keyDownMask, &e));
    EXPECT_EQ(e.what, keyDown);
    EXPECT_EQ(e.message, k.message) << std::hex << e.message;
    // The mask drops the other modifier bits, such as the button state checked next.
    EXPECT_EQ(e.modifiers & (cmdKey | shiftKey | optionKey | controlKey), k.modBits);
    EXPECT_TRUE(e.modifiers & btnState);  // the button is up
}

// The row's name becomes part of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Keys, KeyMessages, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventFixture, ClickedCommandQGivesCommandBitAndLetter) {
    KWTestKey(Content(), Qt::Key_Q, Qt::ControlModifier, "\x11");
    EventRecord e;
    ASSERT_TRUE(Next(keyDownMask, &e));
    EXPECT_EQ(e.message & charCodeMask, uint32_t('q'));
    EXPECT_TRUE(e.modifiers & cmdKey);
    // The helper sends the release as well as the press, and both must arrive, in that order.
    ASSERT_TRUE(Next(keyUpMask, &e));
    EXPECT_EQ(e.what, keyUp);
}

TEST_F(EventFixture, AutoRepeatIsAutoKeyAndKeyMapFollowsKeys) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier, QString(), false);
    QCoreApplication::sendEvent(Content(), &press);
    KeyMap keys;
    // The key map follows the key as soon as Qt delivers it, before any event has been taken from
    // the queue.
    GetKeys(keys);
    EXPECT_TRUE(KWKeyIsDown(keys, kVKF1));
    // The last argument marks the press as an auto-repeat, which is what separates autoKey from a
    // second keyDown.
    QKeyEvent again(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(Content(), &again);
    EventRecord e;
    ASSERT_TRUE(Next(keyDownMask, &e));
    ASSERT_TRUE(Next(autoKeyMask, &e));
    EXPECT_EQ(e.what, autoKey);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier, QString(), false);
    QCoreApplication::sendEvent(Content(), &release);
    GetKeys(keys);
    EXPECT_FALSE(KWKeyIsDown(keys, kVKF1));
}

TEST_F(EventFixture, MouseClickArrivesInGlobalCoordinates) {
    KWTestClick(Content(), QPoint(5, 7), Qt::ShiftModifier);
    EventRecord e;
    ASSERT_TRUE(Next(mDownMask, &e));
    QPoint g = Content()->mapToGlobal(QPoint(5, 7));
    EXPECT_EQ(e.where.h, g.x());
    EXPECT_EQ(e.where.v, g.y());
    EXPECT_TRUE(e.modifiers & shiftKey);
    EXPECT_FALSE(e.modifiers & btnState);  // down
    WindowRef hit = nullptr;
    EXPECT_EQ(FindWindow(e.where, &hit), inContent);
    EXPECT_EQ(hit, w);
    // GlobalToLocal converts for the current port, so the window's port must be set first.
    SetPortWindowPort(w);
    Point local = e.where;
    GlobalToLocal(&local);
    EXPECT_EQ(local.h, 5);
    EXPECT_EQ(local.v, 7);
    ASSERT_TRUE(Next(mUpMask, &e));
    EXPECT_EQ(e.what, mouseUp);
}

TEST_F(EventFixture, MaskFiltersAndFlushEventsRemoves) {
    KWTestKey(Content(), Qt::Key_X, Qt::NoModifier, "x");
    EventRecord e;
    // 362: mouse-down, key-down, auto-key, update and activate; the key-up stays queued.
    ASSERT_TRUE(Next(362, &e));
    EXPECT_EQ(e.what, keyDown);
    // The mask leaves out key-up, so nothing matches although the release is still queued.
    EXPECT_FALSE(WaitNextEvent(362, &e, 0, nullptr));
    // EventAvail looks without removing, so the event is still there for FlushEvents to take.
    EXPECT_TRUE(EventAvail(keyUpMask, &e));
    FlushEvents(keyUpMask, 0);
    EXPECT_FALSE(EventAvail(keyUpMask, &e));
}

TEST_F(EventFixture, NothingPendingGivesNullEventAfterTheSleep) {
    auto start = std::chrono::steady_clock::now();
    EventRecord e;
    // 12 ticks at 60 a second. The lower limit allows for tick rounding, the upper one for a busy
    // machine.
    EXPECT_FALSE(WaitNextEvent(everyEvent, &e, 12, nullptr));  // 200 ms
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(e.what, nullEvent);
    EXPECT_GE(ms, 180.0);
    EXPECT_LT(ms, 600.0);
}

TEST_F(EventFixture, MouseOutsideTheRegionIsAMouseMovedEvent) {
    KWTestMouseMove(Content(), QPoint(50, 50));
    RgnHandle rgn = NewRgn();
    SetRectRgn(rgn, 0, 0, 10, 10);  // far from the mouse
    EventRecord e;
    ASSERT_TRUE(WaitNextEvent(everyEvent, &e, 0, rgn));
    EXPECT_EQ(e.what, osEvt);
    // The top byte of the message says which kind of osEvt this is.
    EXPECT_EQ(e.message >> 24, uint32_t(mouseMovedMessage));
    QPoint g = Content()->mapToGlobal(QPoint(50, 50));
    // Now a box reaching 5 points each way around the mouse, in global coordinates. The mouse is
    // inside it, so no event is due.
    SetRectRgn(rgn, int16_t(g.x() - 5), int16_t(g.y() - 5), int16_t(g.x() + 5), int16_t(g.y() + 5));
    EXPECT_FALSE(WaitNextEvent(everyEvent, &e, 0, rgn));
    DisposeRgn(rgn);
}

// Ticks that come while the loop is busy between two looks at the queue (written here by a
// timer the loop itself runs, as a window's sending or a key's handling would be) end the
// next sleep at once: the loop that waits as the main loop does never sleeps on with data
// waiting, and still sleeps when none is.
TEST_F(EventFixture, DataOnTheWatchedDescriptorEndsTheWaitWithinAFrame) {
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    int fds[2];
    // The loop watches the first end, and the timer writes to the second.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    KWWakeOnReadable(fds[0]);
    std::vector<Clock::time_point> sent;
    QTimer feed;  // paced well inside the loop's sleep of 10 ticks (166 ms)
    QObject::connect(&feed, &QTimer::timeout, [&] {
        const char tick = 1;
        // Only a byte that was really written gets a time, so the list matches the data sent.
        if (write(fds[1], &tick, 1) == 1) sent.push_back(Clock::now());
    });
    feed.start(90);
    std::vector<double> late;
    int waits = 0;
    const auto until = Clock::now() + std::chrono::milliseconds(1200);
    while (Clock::now() < until) {
        EventRecord e;
        (void)WaitNextEvent(everyEvent, &e, 10, nullptr);
        ++waits;
        const auto now = Clock::now();
        char buf[64];
        // Everything must be read without blocking: bytes left behind would keep the descriptor
        // readable and end the following sleeps at once.
        while (recv(fds[0], buf, sizeof buf, MSG_DONTWAIT) > 0) {}
        while (late.size() < sent.size()) late.push_back(ms(now - sent[late.size()]));
    }
    feed.stop();
    // The watch is lifted before the descriptors are closed, so the loop never watches a closed
    // one.
    KWWakeOnReadable(-1);
    close(fds[0]);
    close(fds[1]);
    // A tick each 90 ms over 1200 ms gives about 13, so 8 leaves slack. Having some also keeps the
    // search for the largest delay off an empty list.
    ASSERT_GE(late.size(), 8u) << "the paced ticks were not sent";
    const size_t worst = size_t(std::max_element(late.begin(), late.end()) - late.begin());
    // If the data did not end the sleep, a tick could wait for what is left of the 166 ms.
    EXPECT_LT(late[worst], 40.0) << "tick " << worst << " of " << late.size() << " waited for the sleep's end (ms)";
    // 13 ticks allow 36 waits; a loop that did not sleep would go far past that.
    EXPECT_LE(waits, int(late.size()) * 2 + 10) << "the loop spun instead of sleeping";
}

TEST(Ticks, SixtyPerSecond) {
    uint32_t a = TickCount();
    KWTestWait(250);
    // 250 ms is 15 ticks. One less is accepted because the count may start partway through a tick,
    // and the unsigned difference holds even if the counter wraps.
    uint32_t d = TickCount() - a;
    EXPECT_GE(d, 14u);
    EXPECT_LE(d, 30u);
}
}  // namespace
