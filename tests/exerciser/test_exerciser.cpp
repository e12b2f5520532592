// A careless user: the whole program run in a child process on a scratch copy of the demo
// folder, driven by seeded random input through the window system's events (menus, clicks with
// any modifiers on every window part, drags, keys, the wheel, closes, dialogs typed into and
// answered any way), documents opened, and live sessions against the simulator (its own
// process) started and stopped, now and then several times in quick succession or right before
// a quit. The server's host, the account and its password are typed into Live > Server Name,
// Server Settings and the password prompt as a user types them, sometimes wrongly, so the
// logon's refusals are met; every second session runs on a weekday clock within the market's
// hours (ORRAVEL_CLOCK, the simulator given the same), so it stores live minutes, some of them
// on a clock run fast across the close, midnight or several days; every third of those goes
// live first and is killed (SIGKILL) at a random moment of its live session, and the next
// session on its folder goes live first. Besides, the seed (SessionPlan) gives a session a
// simulator that fails or is ended and started again, a quit signal or SIGKILL at any moment
// or while a command writes (a session on the folder follows), or a folder that starts damaged,
// read-only or on a full disk. A crash, a sanitizer report, a main loop that does not turn for
// 2 s, an exit other than a quit, a redial storm, a damaged document or a read-only folder the
// user is not told of, a change to the demo folder the copy came from, daily bars out of order
// or twice, a trading day met live with no minute of it stored, or an intraday store left with a
// slot out of time order or a minute twice, or (after a kill) without a minute the killed
// session stored, fails the run with its seed, its plan and the last of its event log.
//
// Without settings it runs the two fixed seeds CI runs, 10 s each. ORRAVEL_EXERCISE_SECONDS is a
// longer run, cut into sessions of ORRAVEL_EXERCISE_SESSION seconds (15), seeded from
// ORRAVEL_EXERCISE_SEED (1) up. One session again:
// ORRAVEL_EXERCISE_SEED=N ORRAVEL_EXERCISE_SECONDS=15 scripts/exercise.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "feed/idstore.h"
#include "feed/session.h"
#include "feed/transport.h"
#include "feed/wire.h"
#include "foundation/resfile.h"
#include "platform/appevents.h"
#include "platform/controls.h"
#include "platform/credentials.h"
#include "platform/dialogs.h"
#include "platform/events.h"
#include "platform/appledouble.h"
#include "platform/bigendian.h"
#include "platform/navservices.h"
#include "platform/print.h"
#include "platform/tcp.h"
#include "platform/timezone.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "shell/menus/livecommands.h"
#include "shell/menus/menubar.h"
#include "shell/start/mainloop.h"
#include "shell/settings/prefs.h"
#include "shell/start/startup.h"
#include "tests/feed/feed_fixture.h"
#include "tests/shell/simulator_account.h"
#include "tests/support/clock_text.h"
#include "tests/support/child_test.h"
#include "tests/support/intraday_reading.h"
#include "tests/support/qt_app.h"
#include "tests/support/update_done.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include "platform/windowwidget.h"

// The sanitizers' stack printer, present only in a sanitizer build.
extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
using simaccount::kAccount;  // the simulator's account and password, as the README's steps
using simaccount::kPassword;
constexpr int kHangMs = 2000;
constexpr size_t kStormDials = 2;  // redials within a second beyond which the program storms the server

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}
std::string EnvText(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}
std::string BinaryDir() {
    const char* bin = std::getenv("ORRAVEL_BINARY_DIR");
    return bin ? bin : ".";
}

// ---- the child: one session of the program under the random user ----

struct Session {
    std::mt19937 rng;
    std::string root, app, demo;
    std::FILE* log = nullptr;
    long events = 0;
    Clock::time_point start = Clock::now(), deadline;
    bool quitting = false;
    std::atomic<long long> beat{0};  // ms since start at the loop's last turn
    std::atomic<bool> watching{false};
    pthread_t mainThread{};
    std::deque<std::function<void()>> pending;  // the rest of a drag, one step a turn
    std::deque<std::function<void()>> typing;   // what is being typed into `typingInto`
    DialogRef typingInto = nullptr;
    DialogRef lastDialog = nullptr;      // the dialog last seen in front
    std::vector<std::string> documents;  // files of the demo copy
    int saves = 0;
    bool liveFirst = false;  // the session after a killed one: it goes live before anything else
    bool wasLive = false;    // the session has been live
    int liveStep = 0;        // of the Live menu's items going live first
    // The session after a killed one: once live, the user waits for the start's update to end,
    // and the store as it then stands is kept for the parent (the start is what is judged: the
    // user may go live with another list afterwards, which lays the store out for that one).
    bool checkStart = false;
    bool startChecked = false;
    Clock::time_point waitFrom{};
    // A session that goes live first against a simulator that fails may never be live: it types
    // the set-up right only until then.
    Clock::time_point sureUntil = Clock::time_point::max();
    // A signal the session sends itself while a command that writes is under way (a list's save,
    // an Edit Data, an import, a split), as a logout or a Control-C would come then; sent once.
    int signal = 0;
    bool signalSent = false;
    // A damaged document opened first: the user is told in words, or its window comes up.
    std::string openFirst;
    bool openedFirst = false, toldFirst = false;
    Clock::time_point openedAt{};
    // When the program last looked up the server's name by itself (no start of the user's just
    // before), the last second's; and when the user last did what may start a dial.
    std::deque<long long> dials;
    long long lastStartMs = -100000;
    bool stormTold = false;
    // The stretches of the session's clock (Eastern wall seconds) it was live without a break,
    // and the store it was live on: a clock run fast across trading days must find each day's
    // minutes stored under that day.
    std::vector<std::pair<int64_t, int64_t>> liveSpans;
    int64_t liveSince = -1, lastWall = 0;
    std::string liveStore;
    bool leaveLive = false;  // a user who lets the quotes run on over days: no stop chosen
    // Typing the live set-up right, every time: while a session that goes live first is not yet.
    bool Sure() const { return liveFirst && !wasLive && Clock::now() < sureUntil; }

    long long Ms() const { return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(); }
    int Pick(int n) { return n <= 1 ? 0 : int(rng() % uint32_t(n)); }
    bool Chance(int percent) { return Pick(100) < percent; }
    void Log(const std::string& what) {
        ++events;
        // What may start a dial: a start chosen, the server's settings or a password given, a
        // command key.
        for (const char* starts : {"Start", "Password", "Server", "cmd+"})
            if (what.find(starts) != std::string::npos) lastStartMs = Ms();
        if (log) {
            std::fprintf(log, "#%ld %lldms %s\n", events, Ms(), what.c_str());
            std::fflush(log);
        }
    }
    // What the program showed, in the log between the user's events.
    void Saw(const std::string& what) {
        if (log) {
            std::fprintf(log, "   %lldms %s\n", Ms(), what.c_str());
            std::fflush(log);
        }
    }
    // What the user found wrong: the parent fails the session with it.
    void Fault(const std::string& what) { Saw(std::string(kFaultMark) + what); }
    static constexpr const char* kFaultMark = "FAULT: ";
};
Session* gS = nullptr;

void OnStackSignal(int) {
    if (__sanitizer_print_stack_trace) __sanitizer_print_stack_trace();
    _exit(86);
}

// Ends the session when the loop has not turned for kHangMs: the log says so and the main
// thread's stack goes to standard error.
void Watchdog() {
    while (gS->watching) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        long long stalled = gS->Ms() - gS->beat;
        if (gS->watching && stalled > kHangMs) {
            if (gS->log) {
                std::fprintf(gS->log, "HANG: the main loop did not turn for %lld ms\n", stalled);
                std::fflush(gS->log);
            }
            std::fprintf(stderr, "HANG: the main loop did not turn for %lld ms; its stack:\n", stalled);
            pthread_kill(gS->mainThread, SIGUSR2);
            std::this_thread::sleep_for(std::chrono::seconds(5));
            _exit(87);
        }
    }
}

std::string RandomText(Session& s) {
    static const char* const kWords[] = {"",         "0",       "-1",    "99999999", "1.5",  "3/8",
                                         "12/31/99", "2/30/26", "09:30", "25:99",    "ABC",  "Acme Industries",
                                         "%",        "\\",      "..",    "a/b",      "    ", "1e40"};
    if (s.Chance(50)) return kWords[s.Pick(int(std::size(kWords)))];
    std::string t;
    int n = s.Pick(s.Chance(10) ? 300 : 12);
    for (int i = 0; i < n; ++i) t.push_back(char(s.Chance(10) ? 0x80 + s.Pick(128) : 32 + s.Pick(95)));
    return t;
}

Qt::KeyboardModifiers RandomModifiers(Session& s) {
    Qt::KeyboardModifiers m = Qt::NoModifier;
    if (s.Chance(25)) m |= Qt::ControlModifier;  // Command
    if (s.Chance(15)) m |= Qt::AltModifier;      // Option
    if (s.Chance(10)) m |= Qt::MetaModifier;     // Control
    if (s.Chance(20)) m |= Qt::ShiftModifier;
    return m;
}
std::string ModText(Qt::KeyboardModifiers m) {
    std::string t;
    if (m & Qt::ControlModifier) t += "cmd+";
    if (m & Qt::AltModifier) t += "opt+";
    if (m & Qt::MetaModifier) t += "ctl+";
    if (m & Qt::ShiftModifier) t += "shift+";
    return t;
}

std::vector<WindowRef> VisibleWindows() {
    std::vector<WindowRef> v;
    for (WindowRef w = KWFirstWindow(); w; w = KWNextWindowAny(w))
        if (IsWindowVisible(w) && w->widget && w->widget->content) v.push_back(w);
    return v;
}
std::string Title(WindowRef w) { return w ? "'" + w->title + "'" : "none"; }

QPoint RandomPoint(Session& s, QWidget* w) {
    return QPoint(s.Pick(std::max(1, w->width())), s.Pick(std::max(1, w->height())));
}

void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

// The modifier keys let go, as a keyboard reports it: the window system's events carry the
// modifiers held, and the program reads the last ones it saw. The key goes to the front
// window, as the keyboard's do: one behind a modal dialog would not be given it.
void Release(QWidget* w, Qt::KeyboardModifiers mods) {
    if (mods == Qt::NoModifier) return;
    if (WindowRef front = FrontWindow(); front && front->widget && front->widget->content) w = front->widget->content;
    if (QWidget* popup = QApplication::activePopupWidget()) w = popup;
    if (!w) return;
    for (auto [mod, key] : {std::pair{Qt::ControlModifier, Qt::Key_Control},
                            {Qt::AltModifier, Qt::Key_Alt},
                            {Qt::MetaModifier, Qt::Key_Meta},
                            {Qt::ShiftModifier, Qt::Key_Shift}})
        if (mods & mod) {
            QKeyEvent e(QEvent::KeyRelease, key, Qt::NoModifier);
            QApplication::sendEvent(w, &e);
        }
    // The next move of the mouse carries no modifier either, whichever widget took the keys.
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}
void ReleaseLater(Session& s, QWidget* w, Qt::KeyboardModifiers mods) {
    QPointer<QWidget> target(w);
    s.pending.push_back([target, mods] { Release(target, mods); });
}

void Click(Session& s) {
    auto ws = VisibleWindows();
    if (ws.empty()) return;
    WindowRef w = ws[size_t(s.Pick(int(ws.size())))];
    QWidget* c = w->widget->content;
    QPoint at = RandomPoint(s, c);
    Qt::KeyboardModifiers mods = RandomModifiers(s);
    bool dbl = s.Chance(20);
    s.Log("click " + ModText(mods) + (dbl ? "double " : "") + Title(w) + " at " + std::to_string(at.x()) + "," +
          std::to_string(at.y()));
    Mouse(c, QEvent::MouseButtonPress, at, Qt::LeftButton, mods);
    Mouse(c, QEvent::MouseButtonRelease, at, Qt::NoButton, mods);
    if (dbl) {
        Mouse(c, QEvent::MouseButtonDblClick, at, Qt::LeftButton, mods);
        Mouse(c, QEvent::MouseButtonRelease, at, Qt::NoButton, mods);
    }
    ReleaseLater(s, c, mods);
}

// A press, moves over some turns, a release: the program's tracking loops see the button held.
void Drag(Session& s) {
    auto ws = VisibleWindows();
    if (ws.empty()) return;
    WindowRef w = ws[size_t(s.Pick(int(ws.size())))];
    QWidget* c = w->widget->content;
    QPoint from = RandomPoint(s, c), to = RandomPoint(s, c);
    Qt::KeyboardModifiers mods = RandomModifiers(s);
    s.Log("drag " + ModText(mods) + Title(w) + " from " + std::to_string(from.x()) + "," + std::to_string(from.y()) +
          " to " + std::to_string(to.x()) + "," + std::to_string(to.y()));
    QPointer<QWidget> target(c);
    Mouse(c, QEvent::MouseButtonPress, from, Qt::LeftButton, mods);
    const int steps = 1 + s.Pick(6);
    for (int i = 1; i <= steps; ++i) {
        QPoint at = from + (to - from) * i / steps;
        s.pending.push_back([target, at, mods] {
            if (target) Mouse(target, QEvent::MouseMove, at, Qt::LeftButton, mods);
        });
    }
    s.pending.push_back([target, to, mods] {
        if (target) Mouse(target, QEvent::MouseButtonRelease, to, Qt::NoButton, mods);
    });
    ReleaseLater(s, c, mods);
}

// The window's frame parts, as the window system reports them.
void Part(Session& s) {
    auto ws = VisibleWindows();
    if (ws.empty()) return;
    WindowRef w = ws[size_t(s.Pick(int(ws.size())))];
    // Only the parts the window has: a close box, a grow box, a zoom box and a collapse box
    // come with their attributes; every window can be dragged and has its menu bar.
    std::vector<int16_t> parts{inDrag, inMenuBar, inProxyIcon};
    if (w->attrs & kWindowCloseBoxAttribute) parts.push_back(inGoAway);
    if (w->attrs & kWindowResizableAttribute) parts.push_back(inGrow);
    if (w->attrs & kWindowFullZoomAttribute) parts.insert(parts.end(), {inZoomIn, inZoomOut});
    if (w->attrs & kWindowCollapseBoxAttribute) parts.push_back(inCollapseBox);
    int16_t part = parts[size_t(s.Pick(int(parts.size())))];
    QRect f = w->widget->frameGeometry();
    Point where{int16_t(f.top() + s.Pick(20)), int16_t(f.left() + s.Pick(std::max(1, f.width())))};
    s.Log("part " + std::to_string(part) + " of " + Title(w));
    KWPostPartHit(w, part, where);
}

void Key(Session& s) {
    WindowRef w = FrontWindow();
    if (!w || !w->widget || !w->widget->content) return;
    static const Qt::Key kKeys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Tab,      Qt::Key_Backspace,
                                    Qt::Key_Delete, Qt::Key_Left,  Qt::Key_Right,  Qt::Key_Up,       Qt::Key_Down,
                                    Qt::Key_Home,   Qt::Key_End,   Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_F1,
                                    Qt::Key_F5,     Qt::Key_F12,   Qt::Key_Help,   Qt::Key_Space};
    Qt::KeyboardModifiers mods = RandomModifiers(s);
    if (s.Chance(55)) {
        char ch = s.Chance(30) ? char('0' + s.Pick(10)) : char('a' + s.Pick(26));
        if (s.Chance(15)) ch = ".,/-+=;'[]`"[s.Pick(11)];
        Qt::Key key = ch >= 'a' && ch <= 'z'   ? Qt::Key(Qt::Key_A + (ch - 'a'))
                      : ch >= '0' && ch <= '9' ? Qt::Key(Qt::Key_0 + (ch - '0'))
                                               : Qt::Key(ch);
        QString text = (mods & (Qt::ControlModifier | Qt::MetaModifier)) ? QString() : QString(QChar(ch));
        if (mods & Qt::ShiftModifier) text = text.toUpper();
        s.Log("key " + ModText(mods) + ch + " in " + Title(w));
        KWTestKey(w->widget->content, key, mods, text);
        ReleaseLater(s, w->widget->content, mods);
    } else {
        Qt::Key key = kKeys[s.Pick(int(std::size(kKeys)))];
        QString text = key == Qt::Key_Return || key == Qt::Key_Enter ? QString("\r")
                       : key == Qt::Key_Tab                          ? QString("\t")
                       : key == Qt::Key_Space                        ? QString(" ")
                                                                     : QString();
        s.Log("key " + ModText(mods) + "0x" + QString::number(key, 16).toStdString() + " in " + Title(w));
        KWTestKey(w->widget->content, key, mods, text);
        ReleaseLater(s, w->widget->content, mods);
    }
}

void Wheel(Session& s) {
    auto ws = VisibleWindows();
    if (ws.empty()) return;
    WindowRef w = ws[size_t(s.Pick(int(ws.size())))];
    QWidget* c = w->widget->content;
    QPoint at = RandomPoint(s, c);
    int notches = (s.Pick(7) - 3) * 120;
    s.Log("wheel " + std::to_string(notches / 120) + " over " + Title(w));
    const Qt::KeyboardModifiers mods = RandomModifiers(s);
    QWheelEvent e(QPointF(at), c->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, notches), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(c, &e);
    ReleaseLater(s, c, mods);
}

void Close(Session& s) {
    auto ws = VisibleWindows();
    if (ws.empty()) return;
    WindowRef w = ws[size_t(s.Pick(int(ws.size())))];
    s.Log("close " + Title(w));
    w->widget->close();
}

// The enabled items of a menu (its submenus opened as a user opens them), Quit left out until
// the session's end.
void Items(QMenu* m, std::vector<QAction*>* out, int depth) {
    emit m->aboutToShow();
    for (QAction* a : m->actions()) {
        if (a->isSeparator() || !a->isEnabled()) continue;
        if (a->menu()) {
            if (depth < 3) Items(a->menu(), out, depth + 1);
        } else if (!a->text().startsWith("Quit")) {
            out->push_back(a);
        }
    }
}
QAction* FindItem(WindowRef w, const QString& menu, const QString& item) {
    if (!w || !w->widget->menuBar) return nullptr;
    for (QAction* top : w->widget->menuBar->actions()) {
        if (!top->menu() || top->text().remove('&') != menu) continue;
        emit top->menu()->aboutToShow();
        for (QAction* a : top->menu()->actions())
            if (a->text().startsWith(item)) return a;
    }
    return nullptr;
}
WindowRef MenuWindow() {
    WindowRef w = FrontWindow();
    if (w && w->widget && w->widget->menuBar) return w;
    return g.mainWindow && g.mainWindow->widget && g.mainWindow->widget->menuBar ? g.mainWindow : nullptr;
}

// The commands that write files while the user waits: a signal is sent while one is under way.
bool Busy(const QString& menu, const QString& item) {
    static const std::pair<const char*, const char*> kBusy[] = {
        {"File", "Save"}, {"File", "Import"}, {"List", "Edit Data"}, {"List", "Add/Edit Data"}, {"Special", "Split"}};
    for (const auto& [m, i] : kBusy)
        if (menu == m && item.startsWith(i)) return true;
    return false;
}
// The session's signal sent from another thread within 200 ms, while the command just chosen
// runs on the main thread.
void SignalSoon(Session& s, const std::string& during) {
    if (s.signal == 0 || s.signalSent) return;
    s.signalSent = true;
    const int sig = s.signal, ms = s.Pick(200);
    s.Log("signal " + std::to_string(sig) + " in " + std::to_string(ms) + " ms, during " + during);
    std::thread([sig, ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        ::kill(::getpid(), sig);
    }).detach();
}
// One of the commands that write, chosen on purpose, the signal sent while it runs.
void BusyCommand(Session& s) {
    static const std::pair<const char*, const char*> kItems[] = {
        {"File", "Save"}, {"File", "Save As"}, {"File", "Import"}, {"List", "Edit Data"}, {"Special", "Split"}};
    const auto& [menu, item] = kItems[s.Pick(int(std::size(kItems)))];
    QAction* a = FindItem(MenuWindow(), menu, item);
    if (!a || !a->isEnabled()) return;
    const std::string what = std::string(menu) + " > " + a->text().section('\t', 0, 0).toStdString();
    SignalSoon(s, what);
    s.Log("menu " + what);
    a->trigger();
}

void Menu(Session& s) {
    WindowRef w = MenuWindow();
    if (!w) return;
    std::vector<QMenu*> menus;
    for (QAction* top : w->widget->menuBar->actions())
        if (top->menu() && top->isEnabled()) menus.push_back(top->menu());
    if (menus.empty()) return;
    QMenu* m = menus[size_t(s.Pick(int(menus.size())))];
    std::vector<QAction*> items;
    Items(m, &items, 0);
    if (items.empty()) return;
    QAction* a = items[size_t(s.Pick(int(items.size())))];
    if (s.leaveLive && a->text().startsWith("Stop")) return;
    // Now and then with a modifier key held, as for a menu's alternate items.
    const Qt::KeyboardModifiers mods = s.Chance(5) ? RandomModifiers(s) : Qt::NoModifier;
    s.Log("menu " + ModText(mods) + m->title().remove('&').toStdString() + " > " +
          a->text().section('\t', 0, 0).toStdString() + " in " + Title(w));
    QWidget* c = w->widget->content;
    if (Busy(m->title().remove('&'), a->text()))
        SignalSoon(s, m->title().remove('&').toStdString() + " > " + a->text().section('\t', 0, 0).toStdString());
    if (mods != Qt::NoModifier) {
        QKeyEvent held(QEvent::KeyPress, Qt::Key_unknown, mods);
        QApplication::sendEvent(c, &held);
    }
    a->trigger();
    ReleaseLater(s, c, mods);
}

// Live > Start or Stop, as chosen now; nothing while a dialog waits for an answer.
void StartOrStop(Session& s, const char* item) {
    WindowRef front = FrontWindow();
    if (front && GetDialogFromWindow(front)) return;
    QAction* a = FindItem(MenuWindow(), "Live", item);
    if (!a || !a->isEnabled()) return;
    s.Log(std::string("menu Live > ") + a->text().section('\t', 0, 0).toStdString());
    a->trigger();
}
// Starts and stops of live quotes in quick succession, a few turns apart, as an impatient user
// changes their mind.
void StartsAndStops(Session& s) {
    const int n = 2 + s.Pick(5);
    s.Log("starts and stops live quotes " + std::to_string(n) + " times in quick succession");
    for (int i = 0; i < n; ++i) {
        const char* item = i % 2 == 0 ? "Start" : "Stop";
        s.pending.push_back([&s, item] { StartOrStop(s, item); });
        for (int wait = s.Pick(6); wait > 0; --wait) s.pending.push_back([] {});
    }
}

// The Live menu as a user goes through it: the server's name and settings, a start or a stop.
void Live(Session& s) {
    if (s.leaveLive && g.feedConnected) return;
    if (s.Chance(15) && !s.leaveLive) return StartsAndStops(s);
    WindowRef w = MenuWindow();
    const int r = s.Pick(100);
    const bool start = !g.feedConnected || s.Chance(20);
    const char* item = r < 20 ? "Server Name" : r < 40 ? "Server Settings" : start ? "Start" : "Stop";
    QAction* a = FindItem(w, "Live", item);
    if (!a || !a->isEnabled()) return;
    s.Log(std::string("menu Live > ") + a->text().section('\t', 0, 0).toStdString());
    a->trigger();
}

// A document of the demo copy, opened as the desktop opens it.
void OpenDocument(Session& s) {
    if (s.documents.empty()) return;
    std::vector<std::string> paths{s.documents[size_t(s.Pick(int(s.documents.size())))]};
    if (s.Chance(20)) paths.push_back(s.documents[size_t(s.Pick(int(s.documents.size())))]);
    KeyMap keys;
    GetKeys(keys);
    s.Log("open " + paths[0] + (paths.size() > 1 ? " and " + paths[1] : "") + " (modifier mode " +
          std::to_string(ModifierModeFromKeys(keys)) + ")");
    KWPostAppleEvent(AppleEvent{kCoreEventClass, s.Chance(10) ? kAEPrintDocuments : kAEOpenDocuments, paths, false});
}

// The front dialog's edit fields filled, or one of its items clicked.
void Dialog(Session& s, DialogRef d) {
    const int n = CountDITL(d);
    if (n <= 0) return;
    const int16_t item = int16_t(1 + s.Pick(n));
    DialogItemType type = 0;
    Rect box{};
    GetDialogItem(d, item, &type, nullptr, &box);
    if ((type & 0x7F) == kEditTextDialogItem && s.Chance(60)) {
        std::string t = RandomText(s);
        Str255 p;
        p[0] = uint8_t(std::min<size_t>(t.size(), 255));
        std::memcpy(p + 1, t.data(), p[0]);
        s.Log("dialog " + Title(d) + " item " + std::to_string(item) + " := " + std::to_string(p[0]) + " chars");
        SetDialogItemText(d, item, p);
        return;
    }
    QPoint at((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    Qt::KeyboardModifiers mods = s.Chance(80) ? Qt::NoModifier : RandomModifiers(s);
    s.Log("dialog " + Title(d) + " click " + ModText(mods) + "item " + std::to_string(item));
    KWTestClick(d->widget->content, at, mods);
}

// Qt's own pop-ups (a pop-up menu the program runs): an item chosen or the menu closed.
bool Popup(Session& s) {
    QWidget* p = QApplication::activePopupWidget();
    if (!p) return false;
    auto* m = qobject_cast<QMenu*>(p);
    std::vector<QAction*> items;
    if (m)
        for (QAction* a : m->actions())
            if (!a->isSeparator() && a->isEnabled() && !a->menu()) items.push_back(a);
    if (!items.empty() && s.Chance(70)) {
        QAction* a = items[size_t(s.Pick(int(items.size())))];
        s.Log("pop-up item " + a->text().toStdString());
        a->trigger();
        m->close();
    } else {
        s.Log("pop-up closed");
        p->close();
    }
    return true;
}

// An alert's words, as the user reads them.
std::string AlertText(DialogRef d) {
    std::string text;
    for (int16_t item = 1; item <= CountDITL(d); ++item) {
        DialogItemType type = 0;
        Rect box{};
        GetDialogItem(d, item, &type, nullptr, &box);
        if ((type & 0x7F) != kStaticTextDialogItem) continue;
        Str255 raw, shown;
        GetDialogItemText(d, item, raw);
        KWExpandParamText(raw + 1, raw[0], shown);
        for (int i = 1; i <= shown[0]; ++i) text.push_back(shown[i] == '\r' ? ' ' : char(shown[i]));
        text.push_back(' ');
    }
    return text.substr(0, 200);
}

// ---- the live set-up typed as a user types it ----

// One character as the keyboard sends it: its key, Shift for a capital, its text.
void TypeChar(QWidget* w, char ch) {
    const char upper = char(std::toupper(static_cast<unsigned char>(ch)));
    const Qt::KeyboardModifiers mods =
        std::isupper(static_cast<unsigned char>(ch)) ? Qt::ShiftModifier : Qt::NoModifier;
    KWTestKey(w, Qt::Key(upper), mods, QString(QChar(ch)));
    Release(w, mods);
}

// Steps that type text into an item of the dialog: a click in it, Command-A to select what it
// holds, then one character a turn.
void PlanField(Session& s, DialogRef d, int16_t item, const std::string& text) {
    Rect box{};
    DialogItemType type = 0;
    GetDialogItem(d, item, &type, nullptr, &box);
    const QPoint at((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    s.typing.push_back([d, at] { KWTestClick(d->widget->content, at); });
    s.typing.push_back([d] {
        KWTestKey(d->widget->content, Qt::Key_A, Qt::ControlModifier, QString());
        Release(d->widget->content, Qt::ControlModifier);
    });
    for (char ch : text) s.typing.push_back([d, ch] { TypeChar(d->widget->content, ch); });
}
// The dialog answered: Return for its default button, or a click on the button.
void PlanAnswer(Session& s, DialogRef d, int16_t button) {
    s.typing.push_back([&s, d, button] {
        s.lastStartMs = s.Ms();  // an answer to the live set-up may start a dial
        if (button == 1 && s.Chance(60)) {
            KWTestKey(d->widget->content, Qt::Key_Return, Qt::NoModifier, QString("\r"));
            return;
        }
        Rect box{};
        DialogItemType type = 0;
        GetDialogItem(d, button, &type, nullptr, &box);
        KWTestClick(d->widget->content, QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
    });
    // The dialog's loop takes the answer at its next turn: the user waits to see it go (or an
    // alert come) before doing anything else to it.
    for (int i = 0; i < 10; ++i) s.typing.push_back([] {});
}

// Mostly what the README has a user type; now and then a slip. A password of 17 characters or
// more is one the logon cannot send: Server Settings may refuse it.
std::string HostTyped(Session& s) {
    static const char* const kRight[] = {"127.0.0.1", "localhost"};
    static const char* const kWrong[] = {
        "127.0.0.2", "quotes.example.invalid", "local host", "", "a-server-name-far-longer-than-31-characters",
        "127.0.0.1/"};
    return s.Sure() || s.Chance(75) ? kRight[s.Pick(2)] : kWrong[s.Pick(int(std::size(kWrong)))];
}
std::string AccountTyped(Session& s) {
    static const char* const kWrong[] = {"K99999", "k12345", "tester", "K1234", "", "K12345 "};
    return s.Sure() || s.Chance(75) ? kAccount : kWrong[s.Pick(int(std::size(kWrong)))];
}
std::string PasswordTyped(Session& s) {
    static const char* const kWrong[] = {"", "wrong-password", "tr4de-k12345", "a-password-of-twenty"};
    return s.Sure() || s.Chance(70) ? kPassword : kWrong[s.Pick(int(std::size(kWrong)))];
}

// The live set-up dialog in front, filled in as a user does: true when a plan was made.
bool LiveSetUp(Session& s, DialogRef d) {
    std::string what;
    if (d->title == "Data Server") {
        const std::string host = HostTyped(s);
        PlanField(s, d, 4, host);
        what = "host \"" + host + "\"";
    } else if (d->title == "Server Settings") {
        const std::string account = AccountTyped(s), password = PasswordTyped(s);
        PlanField(s, d, 4, account);
        PlanField(s, d, 5, password);
        what = "account \"" + account + "\", a password of " + std::to_string(password.size()) + " characters" +
               (password == kPassword ? " (the right one)" : "");
    } else if (d->title == "Password") {
        const std::string password = PasswordTyped(s);
        PlanField(s, d, 4, password);
        what = "a password of " + std::to_string(password.size()) + " characters" +
               (password == kPassword ? " (the right one)" : "");
    } else {
        return false;
    }
    const bool cancel = !s.Sure() && s.Chance(10);
    PlanAnswer(s, d, cancel ? 2 : 1);
    s.typingInto = d;
    s.Log("types into " + Title(d) + ": " + what + (cancel ? ", then cancels" : ", then OK"));
    return true;
}

// Going live first, as a user who starts again after a crash: the server's name, the account and
// the password typed right, Live > Start Live Quotes, every other question answered with its
// default button.
void GoLive(Session& s, DialogRef dialog) {
    if (dialog) {
        if (LiveSetUp(s, dialog)) return;
        PlanAnswer(s, dialog, 1);
        s.typingInto = dialog;
        s.Log("answers " + Title(dialog) + " with its default button");
        return;
    }
    static const char* const kSteps[] = {"Server Name", "Server Settings", "Start"};
    QAction* a = FindItem(MenuWindow(), "Live", kSteps[std::min(s.liveStep, 2)]);
    if (!a || !a->isEnabled()) return;
    ++s.liveStep;
    s.Log(std::string("menu Live > ") + a->text().section('\t', 0, 0).toStdString());
    a->trigger();
}

void Quit(Session& s) {
    QAction* a = FindItem(MenuWindow(), "File", "Quit");
    s.Log("menu File > Quit");
    if (a && a->isEnabled()) a->trigger();
    else HandleMenuChoice((int32_t(kFileMenuID) << 16) | kFileQuitItem);  // no menu bar to choose it from
}


// The start's update has ended and the program has taken it as done.
bool StartsUpdateReady() { return g.updateReady && StartsUpdateEnded(); }

// The start of the session after a kill: its set-up and its update of every slot. Questions
// that come up meanwhile are answered; the session's time begins again when it has ended.
void AwaitStartsUpdate(Session& s, DialogRef dialog) {
    if (s.waitFrom == Clock::time_point{}) s.waitFrom = Clock::now();
    if (dialog) return Dialog(s, dialog);
    const bool ended = !g.feedConnected || StartsUpdateReady();
    const bool late = Clock::now() - s.waitFrom > std::chrono::seconds(60);
    if (!ended && !late) return;
    std::string store;
    if (g.intradayFileSpec.name[0] != 0 && KWPathFromFSSpec(&g.intradayFileSpec, &store) == noErr) {
        struct stat st {};
        // Its data part's inode too: a later set-up (another list gone live) writes a new one.
        std::ofstream(s.root + "/started-store")
            << store << "\n"
            << (::stat(store.c_str(), &st) == 0 ? uint64_t(st.st_ino) : uint64_t(0)) << "\n";
        storereading::WriteMinutes(s.root + "/started-minutes", storereading::StoredMinutes(store));
    }
    s.Saw(late ? "the start's update did not end in 60 s" : "the start's update ended");
    s.startChecked = true;
    s.deadline += Clock::now() - s.waitFrom;
}

// The document damaged at the session's start opened before anything else, then watched until
// the user is told: an alert, or a window of it in front (a chart's title and a list's begin
// with the document's name). True while it takes the turn.
bool OpenDamaged(Session& s) {
    if (s.openFirst.empty() || s.toldFirst) return false;
    if (!s.openedFirst) {
        s.openedFirst = true;
        s.openedAt = Clock::now();
        s.Log("open " + s.openFirst + " (damaged before the session)");
        KWPostAppleEvent(AppleEvent{kCoreEventClass, kAEOpenDocuments, {s.openFirst}, false});
        return true;
    }
    WindowRef front = FrontWindow();
    DialogRef d = front ? GetDialogFromWindow(front) : nullptr;
    const std::string name = fs::path(s.openFirst).filename().string();
    if ((d && d->title.empty()) || (front && front->title.rfind(name, 0) == 0)) {
        s.toldFirst = true;
        s.Saw(d && d->title.empty() ? "told: " + AlertText(d) : "its window came up: " + Title(front));
    } else if (Clock::now() - s.openedAt > std::chrono::seconds(10)) {
        s.toldFirst = true;
        s.Fault("opening " + s.openFirst + ", damaged, showed neither an alert nor a window in 10 s");
    }
    return false;
}

void Turn(Session& s) {
    if (!s.pending.empty()) {
        auto step = std::move(s.pending.front());
        s.pending.pop_front();
        step();
        return;
    }
    if (OpenDamaged(s)) return;
    if (Popup(s)) return;
    WindowRef front = FrontWindow();
    DialogRef dialog = front ? GetDialogFromWindow(front) : nullptr;
    if (dialog && dialog != s.lastDialog && dialog->title.empty()) s.Saw("alert: " + AlertText(dialog));
    s.lastDialog = dialog;
    if (!s.typing.empty()) {
        // An alert or another window that came up meanwhile ends the typing: it is answered first.
        if (dialog && dialog == s.typingInto) {
            auto step = std::move(s.typing.front());
            s.typing.pop_front();
            step();
            return;
        }
        s.typing.clear();
    }
    // The wait for a start's update, once begun, has its own limit: the session's time does not
    // end it. A session that never goes live is ended by its time.
    const bool waiting = s.checkStart && !s.startChecked && s.waitFrom != Clock::time_point{};
    if (!s.quitting && Clock::now() >= s.deadline && !waiting) {
        s.quitting = true;
        s.Log("time is up");
        if (s.signal) {
            SignalSoon(s, "the session's end");
        } else if (s.Chance(30)) {
            // A start, then the quit right after it, while the start's set-up may still run.
            s.Log("starts live quotes and quits right after");
            s.pending.push_back([&s] { StartOrStop(s, "Start"); });
            for (int wait = s.Pick(15); wait > 0; --wait) s.pending.push_back([] {});
            s.pending.push_back([&s] { Quit(s); });
            return;
        }
    }
    if (s.quitting) {
        // A dialog is answered with its items or the keyboard: some take Return or Escape only.
        if (dialog && s.Chance(75)) Dialog(s, dialog);
        else if (dialog || s.Chance(30)) Key(s);
        else Quit(s);
        // A user who keeps answering the save questions the wrong way is let go in the end.
        if (Clock::now() > s.deadline + std::chrono::seconds(20) && !g.quitRequested) {
            s.Log("quit forced");
            g.quitRequested = true;
        }
        return;
    }
    if (s.Sure()) return GoLive(s, dialog);
    if (s.checkStart && !s.startChecked) return AwaitStartsUpdate(s, dialog);
    if (dialog && s.Chance(80) && LiveSetUp(s, dialog)) return;
    if (dialog && s.Chance(75)) {
        if (s.Chance(30)) Key(s);
        else Dialog(s, dialog);
        return;
    }
    if (s.signal && !s.signalSent && s.Chance(3)) return BusyCommand(s);
    const int r = s.Pick(100);
    if (r < 24) Menu(s);
    else if (r < 44) Click(s);
    else if (r < 52) Drag(s);
    else if (r < 68) Key(s);
    else if (r < 74) Wheel(s);
    else if (r < 80) Part(s);
    else if (r < 85) Close(s);
    else if (r < 92) OpenDocument(s);
    else Live(s);
}

// An Eastern wall-clock time as the log shows it.
std::string ClockText(int64_t wall) {
    const std::time_t t = std::time_t(wall);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min);
    return text;
}

// The session's clock now, live or not: a stretch of live time begins once a start's update of
// every slot has ended (the day may pass meanwhile on a fast clock), and ends where the link or
// the quotes stop.
void NoteLive(Session& s) {
    s.lastWall = KWEasternWallSeconds(KWUnixNow());
    const bool live = g.quoteMonitorOn && g.feedConnected;
    if (live && s.liveSince < 0 && StartsUpdateReady()) {
        s.liveSince = s.lastWall;
        if (g.intradayFileSpec.name[0] != 0) (void)KWPathFromFSSpec(&g.intradayFileSpec, &s.liveStore);
        s.Saw("live after the start's update, the clock at " + ClockText(s.lastWall));
    } else if (!live && s.liveSince >= 0) {
        s.liveSpans.push_back({s.liveSince, s.lastWall});
        s.liveSince = -1;
        s.Saw("no longer live, the clock at " + ClockText(s.lastWall));
    }
}

// Every trading day the session was live through for an hour of its market (9:45 to 15:45, the
// simulator trading every security from 9:30 to 16:00) holds minutes of that day in the store.
void CheckDaysStored(Session& s) {
    if (s.liveStore.empty()) return;
    std::set<int> days;
    for (const auto& [from, to] : s.liveSpans)
        for (int64_t midnight = from / 86400 * 86400; midnight < to; midnight += 86400) {
            const std::time_t noon = std::time_t(midnight + 12 * 3600);
            std::tm tm{};
            gmtime_r(&noon, &tm);
            const int64_t open = std::max(from, midnight + 9 * 3600 + 45 * 60);
            const int64_t close = std::min(to, midnight + 15 * 3600 + 45 * 60);
            DayNumber day = 0;
            if (tm.tm_wday >= 1 && tm.tm_wday <= 5 && close - open >= 3600 &&
                fdDateToDay(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, &day))
                days.insert(int(day));
        }
    if (days.empty()) return;
    std::set<int> stored;
    for (const auto& [slot, minutes] : storereading::StoredMinutes(s.liveStore))
        for (const storereading::Minute& m : minutes) stored.insert(m.first);
    for (int day : days)
        if (!stored.count(day))
            s.Fault("live through an hour and more of day " + std::to_string(day) +
                    "'s market, and no minute of that day is stored");
}

void InstallHooks(Session& s) {
    KWSetNavHook([&s](const KWNavRequest& request, std::string* path) {
        if (s.Chance(20)) {
            s.Log("file dialog cancelled");
            return false;
        }
        if (request.save) {
            *path = s.app + "/Saved " + std::to_string(++s.saves);
            if (s.Chance(20))
                *path = s.demo + "/" + (request.suggestedName.empty() ? "Untitled" : request.suggestedName);
        } else {
            std::vector<std::string> fit;
            for (const std::string& d : s.documents)
                if (KWNavTypeMatches(d, request.types)) fit.push_back(d);
            if (fit.empty()) return false;
            *path = fit[size_t(s.Pick(int(fit.size())))];
        }
        s.Log(std::string("file dialog ") + (request.save ? "saves " : "opens ") + *path);
        return true;
    });
    KWSetPrintHooks([&s](KWPageFormat*) { return s.Chance(70); },
                    [&s](KWPrintSettings*, std::string* pdf) {
                        if (s.Chance(30)) return false;
                        *pdf = s.root + "/print-" + std::to_string(s.events) + ".pdf";
                        s.Log("printed to " + *pdf);
                        return true;
                    });
    // A pop-up or a scroll bar's thumb set where the user let go of it: within its range.
    KWSetControlTrackHook([&s](ControlRef c, ControlPartCode) {
        int16_t lo = GetControlMinimum(c), hi = GetControlMaximum(c);
        int16_t v = hi > lo ? int16_t(lo + s.Pick(hi - lo + 1)) : lo;
        s.Log("control set to " + std::to_string(v));
        return v;
    });
}

void RunChild() {
    Session s;
    gS = &s;
    s.rng.seed(uint32_t(EnvInt("ORRAVEL_EXERCISE_SEED", 1)));
    s.root = EnvText("ORRAVEL_EXERCISE_ROOT");
    s.app = s.root + "/app";
    s.demo = s.app + "/Demo Data";
    s.log = std::fopen((s.root + "/events.log").c_str(), "w");
    s.liveFirst = EnvText("ORRAVEL_EXERCISE_LIVE_FIRST") == "1";
    s.checkStart = EnvText("ORRAVEL_EXERCISE_CHECK_START") == "1";
    s.signal = EnvInt("ORRAVEL_EXERCISE_SIGNAL", 0);
    s.openFirst = EnvText("ORRAVEL_EXERCISE_OPEN_FIRST");
    s.leaveLive = EnvText("ORRAVEL_EXERCISE_LEAVE_LIVE") == "1";
    // Going live first against a failing simulator: the set-up typed right for its first 8 s.
    const bool mayFail = EnvText("ORRAVEL_EXERCISE_LIVE_FIRST") == "2";
    s.liveFirst = s.liveFirst || mayFail;
    const auto length = std::chrono::seconds(EnvInt("ORRAVEL_EXERCISE_SESSION", 15));
    s.deadline = s.start + length;
    s.mainThread = pthread_self();
    for (const auto& e : fs::recursive_directory_iterator(s.demo))
        if (e.is_regular_file() && e.path().filename().string().rfind("._", 0) != 0) s.documents.push_back(e.path());
    std::sort(s.documents.begin(), s.documents.end());
    std::signal(SIGUSR2, OnStackSignal);

    // The offscreen platform says so each time a window is raised or lowered: thousands of lines.
    static QtMessageHandler qtDefault = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (!text.contains("This plugin does not support")) qtDefault(type, context, text);
    });
    KWTestApp();
    KWCredentialsUseMemory();
    SetApplicationFolder(s.app.c_str());
    // Names are looked up as the machine's own table has them, without asking the network: a
    // name it does not hold is not found.
    TCPSetResolver([](const char* host, uint32_t* out, int max) {
        // Every dial looks the name up. The program's own redials wait 2 s at least between
        // tries: more than a few within a second, none just after a start of the user's, is a
        // redial storm.
        if (gS && gS->Ms() - gS->lastStartMs > 500) {
            const long long now = gS->Ms();
            gS->Saw("the program dials the server by itself");
            gS->dials.push_back(now);
            while (!gS->dials.empty() && gS->dials.front() < now - 1000) gS->dials.pop_front();
            if (gS->dials.size() > kStormDials && !gS->stormTold) {
                gS->stormTold = true;
                gS->Fault("the program redialled the server " + std::to_string(gS->dials.size()) +
                          " times within a second, no start of the user's just before");
            }
        }
        in_addr a{};
        if (max < 1) return 0;
        if (std::strcmp(host, "localhost") == 0) a.s_addr = htonl(0x7F000001);
        else if (inet_pton(AF_INET, host, &a) != 1) return 0;
        out[0] = ntohl(a.s_addr);
        return 1;
    });
    InstallHooks(s);
    std::thread watchdog;
    QTimer driver, heart, early;
    // An alert the start-up raises before the first idle turn (a start list in a folder the user
    // may not change is opened read-only, and says so) waits for its answer as any other does.
    QObject::connect(&early, &QTimer::timeout, [&] {
        WindowRef front = FrontWindow();
        DialogRef dialog = front ? GetDialogFromWindow(front) : nullptr;
        if (!dialog || !dialog->title.empty()) return;
        if (dialog != s.lastDialog) s.Saw("alert: " + AlertText(dialog));
        s.lastDialog = dialog;
        Dialog(s, dialog);
    });
    early.start(50);
    KWSetFirstIdleHook([&] {
        early.stop();
        // The session's time runs from here: a start-up slowed by a loaded machine takes none of it.
        s.deadline = Clock::now() + length;
        if (mayFail) s.sureUntil = Clock::now() + std::chrono::seconds(8);
        s.Log("started");
        QObject::connect(&heart, &QTimer::timeout, [&] {
            s.beat = s.Ms();
            NoteLive(s);
            if (!s.wasLive && g.quoteMonitorOn && g.feedConnected) {
                // The parent may kill a live session at any moment from here on.
                s.wasLive = true;
                s.Saw("live");
                std::ofstream(s.root + "/live") << s.Ms() << "\n";
            }
        });
        heart.start(50);
        QObject::connect(&driver, &QTimer::timeout, [&] { Turn(s); });
        driver.start(10);
        s.beat = s.Ms();
        s.watching = true;
        watchdog = std::thread(Watchdog);
    });
    KWLaunchOptions options;
    options.answerStartup = true;
    const int status = KWRunSession(s.app + "/Orravel.rsrc", options);
    if (s.liveSince >= 0) s.liveSpans.push_back({s.liveSince, s.lastWall});
    CheckDaysStored(s);
    // The run is over: a quit signal sent for it that comes late has nothing left to end.
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) std::signal(sig, SIG_IGN);
    s.watching = false;
    if (watchdog.joinable()) watchdog.join();
    driver.stop();
    heart.stop();
    KWSetFirstIdleHook(nullptr);
    KWSetNavHook(nullptr);
    KWSetPrintHooks(nullptr, nullptr);
    KWSetControlTrackHook(nullptr);
    TCPSetResolver(nullptr);
    if (s.log) {
        std::fprintf(s.log, "END events=%ld status=%d\n", s.events, status);
        std::fclose(s.log);
    }
    gS = nullptr;
    EXPECT_EQ(status, 0);
}

// ---- the parent: sessions in children, their results judged ----

// Every file under the folders the copies come from, with its bytes: a change shows as a
// difference between two of these.
std::map<std::string, std::string> Snapshot(const std::vector<std::string>& roots) {
    std::map<std::string, std::string> out;
    for (const std::string& r : roots) {
        if (!fs::exists(r)) continue;
        auto add = [&](const fs::path& p) {
            std::ifstream in(p, std::ios::binary);
            std::ostringstream b;
            b << in.rdbuf();
            out[p.string()] = std::to_string(std::hash<std::string>{}(b.str())) + ":" + std::to_string(b.str().size());
        };
        if (fs::is_directory(r)) {
            for (const auto& e : fs::recursive_directory_iterator(r))
                if (e.is_regular_file()) add(e.path());
        } else {
            add(r);
        }
    }
    return out;
}

std::string Tail(const std::string& path, size_t lines) {
    std::ifstream in(path);
    std::deque<std::string> last;
    for (std::string l; std::getline(in, l);) {
        last.push_back(l);
        if (last.size() > lines) last.pop_front();
    }
    std::string out;
    for (const std::string& l : last) out += "  " + l + "\n";
    return out;
}

// The places each report in the output points at: for a runtime error its own file, for a
// memory error or a direct leak the first frame in the program's sources past the allocator,
// for a hang every frame of the main thread's stack (the loop it was caught in may call
// anywhere).
// A frame's source file relative to the source tree: the build names it "../../dir/file" where
// the compiler was given relative paths (ccache's base folder) and by its full path elsewhere.
// Empty for a frame outside the tree (the sanitizers', the libraries').
std::string TreePlace(const std::string& line) {
    static const std::string root = [] {
        const char* s = std::getenv("ORRAVEL_SOURCE_DIR");
        std::string r = s && *s ? fs::weakly_canonical(s).string() : std::string();
        return r.empty() || r.back() == '/' ? r : r + "/";
    }();
    size_t at = line.find(" ../../");
    if (at != std::string::npos) at += 7;
    else if (!root.empty() && (at = line.find(" " + root)) != std::string::npos) at += 1 + root.size();
    else return std::string();
    const size_t colon = line.find(':', at);
    std::string place = line.substr(at, colon == std::string::npos ? std::string::npos : colon - at);
    return place.rfind("../", 0) == 0 ? std::string() : place;
}

std::vector<std::vector<std::string>> ReportPlaces(const std::string& text) {
    std::vector<std::vector<std::string>> reports;
    std::istringstream in(text);
    bool open = false, hang = false;
    for (std::string line; std::getline(in, line);) {
        if (line.find(": runtime error:") != std::string::npos) {
            // "dir/file.cpp:line:col: runtime error: ...", the path as the compiler was given it.
            std::string place = TreePlace(" " + line);
            if (!place.empty()) {
                reports.push_back({place});
                open = false;
                continue;
            }
        }
        const bool hangStart = line.find("HANG:") != std::string::npos;
        if (line.find("Indirect leak of") != std::string::npos) {  // held by a direct leak: that one counts
            open = false;
            continue;
        }
        if (hangStart || line.find("ERROR: AddressSanitizer") != std::string::npos ||
            line.find("Direct leak of") != std::string::npos) {
            reports.emplace_back();
            open = true;
            hang = hangStart;
            continue;
        }
        if (!open || line.find("#") == std::string::npos) continue;
        const std::string place = TreePlace(line);
        // The sanitizer's and the allocator's own frames come first.
        if (place.empty() || place.rfind("platform/memory.cpp", 0) == 0 || place.rfind("tests/", 0) == 0) continue;
        reports.back().push_back(place);
        if (!hang) open = false;
    }
    return reports;
}
// Source files with faults found and reported but not mended yet (tests/exerciser/
// known_faults.txt, one a line): a session whose every report points into one of them is
// counted apart.
std::vector<std::string> KnownFaultFiles() {
    std::vector<std::string> files;
    std::ifstream in(std::string(std::getenv("ORRAVEL_SOURCE_DIR") ? std::getenv("ORRAVEL_SOURCE_DIR") : ".") +
                     "/tests/exerciser/known_faults.txt");
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') files.push_back(line.substr(0, line.find_first_of(" \t")));
    return files;
}

struct Result {
    bool ok = true;
    bool known = false;  // failed only in faults of the known list
    long events = 0;
    std::string why;
    bool weekday = false;              // on a weekday clock within the market's hours
    bool killed = false;               // killed while live, and followed by a session on its folder
    std::string plan;                  // what the session met besides its user, in words
    std::map<std::string, int> fired;  // the choices that came to pass, by name
};

// Every second session's clock: a weekday after the demo's last stored day (Friday 18 December
// 2026), between 9:35 and 15:35 Eastern; the others run on the machine's own clock.
std::string SessionClock(int seed) {
    if (seed % 2 == 0) return std::string();
    static const char* const kDays[] = {"2026-12-21", "2026-12-22", "2026-12-23",
                                        "2026-12-28", "2026-12-29", "2026-12-30"};
    const int minute = 9 * 60 + 35 + (seed * 53) % 361;
    char text[32];
    std::snprintf(text, sizeof text, "%s %02d:%02d", kDays[(seed / 2) % 6], minute / 60, minute % 60);
    return text;
}

Result Failed(Result r, const std::string& why) {
    r.ok = false;
    r.why = why;
    return r;
}

// What a session meets besides its user, chosen by the seed apart from the user's own choices.
struct Plan {
    std::string fault;            // the simulator's --fault, or none
    int simEndMs = -1;            // the simulator ended this long after the session went live (-1: never)
    int simSignal = SIGKILL;      // with this signal
    int simAwayMs = 0;            // and started again on its port this much later
    int signal = 0;               // a signal for the program, or none: after it a session on its folder
    int signalMs = -1;            // sent this long after the session's start; -1: while a command writes
    std::string clock;            // ORRAVEL_CLOCK for the session and the simulator, or the machine's
    std::string clockKind;        // what the clock crosses: "the close", "midnight", "days"
    std::string start;            // the folder at the start: "damaged", "read-only", "a full disk"
    std::string damaged, damage;  // the file damaged (in the app folder) and how
};

// The faults the built simulator takes (garble-after-logon only once it knows it).
const std::vector<std::string>& SimulatorFaults() {
    static const std::vector<std::string> faults = [] {
        std::vector<std::string> f = {"close-mid",   "bad-length", "odd-types",      "silent",
                                      "slow",        "no-echo",    "short-history",  "news-length",
                                      "short-pulse", "all-days",   "days-backwards", "late-logoff"};
        std::string help;
        if (std::FILE* p = ::popen(("'" + feedtest::SimulatorPath() + "' --help 2>&1").c_str(), "r")) {
            char buf[512];
            for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) help.append(buf, n);
            ::pclose(p);
        }
        if (help.find("garble-after-logon") != std::string::npos) f.push_back("garble-after-logon");
        return f;
    }();
    return faults;
}

std::string SessionClock(int seed);
Plan SessionPlan(int seed) {
    Plan p;
    std::mt19937 r(uint32_t(seed) * 2246822519u + 374761393u);
    auto pick = [&r](int n) { return int(r() % uint32_t(n)); };
    p.clock = SessionClock(seed);
    if (!p.clock.empty() && pick(100) < 40) {
        // A weekday clock that runs fast across the close (16:00) and the collection's end (16:15),
        // across midnight into the next weekday, or across several trading days.
        static const char* const kDays[] = {"2026-12-21", "2026-12-22", "2026-12-28", "2026-12-29"};
        const char* day = kDays[pick(4)];
        int minute = 0, rate = 1;
        switch (pick(3)) {
            case 0: minute = 15 * 60 + 50 + pick(9), rate = 60 + 30 * pick(4), p.clockKind = "the close"; break;
            case 1: minute = 23 * 60 + 52 + pick(7), rate = 40 + 20 * pick(4), p.clockKind = "midnight"; break;
            default: minute = 9 * 60 + 35 + pick(300), rate = 6000 + 2000 * pick(4), p.clockKind = "days"; break;
        }
        char text[48];
        std::snprintf(text, sizeof text, "%s %02d:%02d x%d", day, minute / 60, minute % 60, rate);
        p.clock = text;
    }
    const std::vector<std::string>& faults = SimulatorFaults();
    if (pick(100) < 30) {
        // The newest fault the simulator knows a quarter of the time, any other else.
        const bool garble = faults.back() == "garble-after-logon" && pick(4) == 0;
        p.fault = garble ? faults.back() : faults[size_t(pick(12))];
    }
    if (pick(100) < 20) {
        p.simEndMs = 300 + pick(8000);
        p.simSignal = pick(2) ? SIGKILL : SIGTERM;
        p.simAwayMs = pick(3000);
    }
    if (pick(100) < 25) {
        static const int kSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGKILL};
        p.signal = kSignals[pick(4)];
        p.signalMs = pick(2) ? pick(15000) : -1;
    }
    if (const int k = pick(100); k < 18) {
        static const char* const kDamaged[] = {"Intraday1", "Demo Data/A Tour List", "Demo Data/Acme Industries",
                                               "Demo Data/Cobalt Systems", "Demo Data/Dow Industrials"};
        static const char* const kDamages[] = {"cut to nothing", "cut in half", "overwritten with 64 random bytes",
                                               "given 100 bytes more"};
        p.start = k < 8 ? "damaged" : k < 13 ? "read-only" : "a full disk";
        if (k < 8) p.damaged = kDamaged[pick(5)], p.damage = kDamages[pick(4)];
    }
    return p;
}
std::string PlanText(const Plan& p) {
    std::string t;
    if (!p.clockKind.empty()) t += ", a clock across " + p.clockKind + " (" + p.clock + ")";
    if (!p.fault.empty()) t += ", the simulator's fault " + p.fault;
    if (p.simEndMs >= 0)
        t += ", the simulator ended (signal " + std::to_string(p.simSignal) + ") " + std::to_string(p.simEndMs) +
             " ms after the session went live and back " + std::to_string(p.simAwayMs) + " ms later";
    if (p.signal)
        t += ", signal " + std::to_string(p.signal) +
             (p.signalMs < 0 ? std::string(" while a command writes") : " at " + std::to_string(p.signalMs) + " ms");
    if (!p.start.empty()) t += ", the folder " + p.start + (p.damaged.empty() ? "" : ": " + p.damaged + " " + p.damage);
    return t.empty() ? t : t.substr(2);
}

// Each intraday store ("Intraday1") under folder, read whole by its layout, by its path; a
// store whose resource part does not read holds no slot.
std::map<std::string, storereading::SlotMinutes> Stores(const std::string& folder) {
    std::map<std::string, storereading::SlotMinutes> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; it != end && !ec; it.increment(ec))
        if (it->path().filename() == "Intraday1" && it->is_regular_file())
            out[it->path().string()] = storereading::StoredMinutes(it->path().string());
    return out;
}
// Empty when every intraday store under folder holds each slot's records in time order, each
// minute of a day once, and keeps every minute `before` (Stores) held; else what was found first.
std::string StoreFault(const std::string& folder, const std::map<std::string, storereading::SlotMinutes>& before = {}) {
    const auto now = Stores(folder);
    for (const auto& [path, held] : now) {
        AppleDouble ad;
        KWResFork fork;
        const ADEntry* part = ADReadSidecar(path, &ad) == noErr ? ADFind(ad, kADResourceFork) : nullptr;
        if (!part || KWParseResFork(part->bytes.data(), part->bytes.size(), &fork) != noErr)
            return path + ": its resource part does not read";
        const auto was = before.find(path);
        const std::vector<std::string> faults =
            storereading::StoreFaults(held, was == before.end() ? storereading::SlotMinutes{} : was->second);
        if (!faults.empty()) return "the intraday store " + path + ": " + faults.front();
    }
    for (const auto& [path, held] : before)
        if (!now.count(path)) return "the intraday store " + path + " is gone";
    return std::string();
}

// The store at path as it stood after the start's update (`started`), while its data part is
// still the one with inode; nothing once a set-up laid it out again (another list gone live).
std::map<std::string, storereading::SlotMinutes> WhileUnchanged(const std::string& path, uint64_t inode,
                                                                const storereading::SlotMinutes& started) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || uint64_t(st.st_ino) != inode) return {};
    return {{path, started}};
}

// Every third session on a weekday clock goes live first and is killed (SIGKILL) at a random
// moment of its live session, as a crash, a power cut or the out-of-memory killer ends one; the
// next session on its folder goes live first too, and its store must keep, in time order, every
// minute the killed one stored.
bool KilledSession(int seed) { return !SessionClock(seed).empty() && seed % 3 == 0; }

// The file damaged as the plan says, the same way for the same seed.
void Damage(const std::string& path, const std::string& how, int seed) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec) return;
    std::mt19937 r{uint32_t(seed)};
    if (how == "cut to nothing" || how == "cut in half") {
        fs::resize_file(path, how == "cut in half" ? size / 2 : 0, ec);
        return;
    }
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    const bool append = how == "given 100 bytes more";
    f.seekp(append ? std::streamoff(size) : std::streamoff(size > 64 ? r() % (size - 64) : 0));
    for (int i = 0; i < (append ? 100 : 64); ++i) f.put(char(r()));
}

// A folder mounted over itself read-only, or a small memory disk with little room left over
// its files: real refusals as a locked volume or a full disk gives them (tests run as root,
// who may write any file the permissions forbid). False when the machine does not allow it.
bool MountReadOnly(const std::string& dir) {
    if (::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    if (::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0) return true;
    ::umount2(dir.c_str(), MNT_DETACH);
    return false;
}
bool MountNearlyFull(const std::string& dir, uintmax_t bytes) {
    const std::string size = "size=" + std::to_string(bytes);
    return ::mount("orravel-exercise", dir.c_str(), "tmpfs", 0, size.c_str()) == 0;
}
// The room a file or a folder's files take on a memory disk, a page more for each.
uintmax_t FolderBytes(const std::string& path) {
    auto room = [](uintmax_t bytes) { return (bytes + 4095) / 4096 * 4096 + 4096; };
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) return room(fs::file_size(path, ec));
    uintmax_t n = 0;
    for (fs::recursive_directory_iterator it(path, ec), end; it != end && !ec; it.increment(ec))
        if (it->is_regular_file()) n += room(it->file_size());
    return n;
}

// Every data file under folder holds its daily bars in time order, each day once: what was found
// first, or nothing. A daily bar written twice, or the next day's bar under the day before,
// shows here.
std::string DailyFault(const std::string& folder) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; it != end && !ec; it.increment(ec)) {
        const std::string path = it->path().string();
        if (!it->is_regular_file() || it->path().filename().string().rfind("._", 0) == 0) continue;
        AppleDouble ad;
        const ADEntry* info = ADReadSidecar(path, &ad) == noErr ? ADFind(ad, kADFinderInfo) : nullptr;
        if (!info || info->bytes.size() < 4 || GetU32BE(info->bytes.data()) != kDataFileType) continue;
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int last = -1;
        for (size_t at = 26; at + 26 <= d.size(); at += 26) {
            const int day = GetU16BE(&d[at + 16]);
            if (day <= last)
                return path + ": bar " + std::to_string(at / 26) + " holds day " + std::to_string(day) +
                       (day == last ? " twice" : " after day " + std::to_string(last));
            last = day;
        }
    }
    return std::string();
}

// The choices of a session's log that fired, counted for the run's summary.
void CountFired(const std::string& log, std::map<std::string, int>* fired) {
    std::ifstream in(log);
    static const std::pair<const char*, const char*> kMarks[] = {
        {"starts and stops live quotes", "starts and stops in quick succession"},
        {"starts live quotes and quits right after", "a quit right after a start"},
        {" during File > Save", "a signal during a save"},
        {" during File > Import", "a signal during an import"},
        {" during List > Edit Data", "a signal during an Edit Data"},
        {" during List > Add/Edit Data", "a signal during an Edit Data"},
        {" during Special > Split", "a signal during a split"},
        {" during the session's end", "a signal at the session's end"},
        {"(damaged before the session)", "a damaged document opened first"},
        {"ms told: ", "told of a damaged document"},
        {"alert: ", "alerts"},
        {"ms live", "sessions live"}};
    std::set<std::string> once;
    for (std::string l; std::getline(in, l);)
        for (const auto& [mark, name] : kMarks)
            if (l.find(mark) != std::string::npos && (std::strcmp(mark, "ms live") != 0 || l.ends_with(mark)) &&
                (once.insert(name).second || std::strcmp(name, "alerts") == 0))
                ++(*fired)[name];
}

Result RunSession(int seed, int seconds) {
    Result r;
    const Plan plan = SessionPlan(seed);
    r.plan = PlanText(plan);
    // In memory where there is room: every safe rewrite flushes, and a disk other programs keep
    // busy would stall those flushes past the watchdog's limit whatever the program does.
    std::string tmpl =
        std::string(access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm" : "/tmp") + "/orravel-exercise-XXXXXX";
    if (!mkdtemp(tmpl.data())) return Failed(r, "no scratch folder");
    const std::string root = tmpl;
    for (const char* d : {"home", "config", "desktop", "runtime", "tmp", "app"}) fs::create_directories(root + "/" + d);
    fs::permissions(root + "/runtime", fs::perms::owner_all);
    // A full disk: the application's folder on a memory disk with a little room over its files.
    const std::string app = root + "/app";
    bool mounted = false;
    if (plan.start == "a full disk") {
        uintmax_t need = 0;
        for (const char* n : {"Orravel.rsrc", "._Orravel.rsrc", "Demo Data", "Intraday1", "._Intraday1"})
            need += FolderBytes(BinaryDir() + "/bin/" + n);
        mounted = MountNearlyFull(app, need + 64 * 1024);
        r.fired[mounted ? "a full disk" : "a full disk not made (no mount allowed)"]++;
    }
    for (const char* n : {"Orravel.rsrc", "._Orravel.rsrc", "Demo Data", "Intraday1", "._Intraday1"})
        if (fs::exists(BinaryDir() + "/bin/" + n))
            fs::copy(BinaryDir() + "/bin/" + n, app + "/" + n, fs::copy_options::recursive);
    if (!plan.damaged.empty()) {
        Damage(app + "/" + plan.damaged, plan.damage, seed);
        r.fired["a damaged file (" + plan.damage + ")"]++;
    }
    if (plan.start == "read-only") {
        mounted = MountReadOnly(app);
        r.fired[mounted ? "a read-only folder" : "a read-only folder not made (no mount allowed)"]++;
    }
    if (!plan.clockKind.empty()) r.fired["a fast clock across " + plan.clockKind]++;
    if (!plan.fault.empty()) r.fired["the simulator's fault " + plan.fault]++;
    if (plan.simEndMs >= 0) r.fired[std::string("the simulator ended by ") + strsignal(plan.simSignal) + " and back"]++;
    if (plan.signal) r.fired[std::string("the program sent ") + strsignal(plan.signal)]++;
    // The read-only mount goes after the first session; the memory disk, which holds the
    // folder, when the folder is no longer needed (a kept scratch keeps a copy of it).
    auto unmount = [&](bool keepCopy) {
        if (mounted && keepCopy && plan.start == "a full disk")
            fs::copy(app, root + "/app-on-the-full-disk", fs::copy_options::recursive);
        if (mounted) ::umount2(app.c_str(), MNT_DETACH);
        mounted = false;
    };

    // The simulator as the README starts it, for the account Server Settings takes, on the
    // session's clock; its port is the one the program dials. One ended during the session is
    // started again on the same port with the clock moved on.
    const std::string clock = plan.clock;
    const std::string passwordFile = root + "/feedsim-password";
    std::ofstream(passwordFile) << kPassword << "\n";
    std::vector<std::string> simArgs = {
        "--account", kAccount, "--password-file", passwordFile, "--seed", std::to_string(seed), "--tick-rate", "20"};
    if (!plan.fault.empty()) simArgs.insert(simArgs.end(), {"--fault", plan.fault});
    int64_t simStarted = 0;
    auto startSimulator = [&](std::vector<std::string> args) {
        const char* inherited = std::getenv("ORRAVEL_CLOCK");
        const std::string inheritedClock = inherited ? inherited : "";
        if (clock.empty()) unsetenv("ORRAVEL_CLOCK");
        else setenv("ORRAVEL_CLOCK", (simStarted ? clocktext::ClockNow(clock, simStarted) : clock).c_str(), 1);
        // The clock runs from the simulator's start, not from its first words: on a fast clock
        // a second of start-up would put it hours behind the program.
        const int64_t starting = clocktext::WallMs();
        auto sim = std::make_unique<feedtest::Simulator>(std::move(args));
        if (!simStarted) simStarted = starting;
        if (inherited) setenv("ORRAVEL_CLOCK", inheritedClock.c_str(), 1);
        else unsetenv("ORRAVEL_CLOCK");
        return sim;
    };
    std::unique_ptr<feedtest::Simulator> sim = startSimulator(simArgs);
    const uint16_t port = sim->port;

    // A session of the program in a child on the scratch folder, on the simulator's clock as it
    // runs on; its output goes to `out`. liveFirst: 1 goes live before anything else, 2 tries to
    // for a while (the simulator may fail it).
    auto spawn = [&](const std::string& out, int liveFirst, int length, bool checkStart, bool first) {
        std::vector<std::pair<std::string, std::string>> set = {
            {"HOME", root + "/home"},
            {"XDG_CONFIG_HOME", root + "/config"},
            {"XDG_DESKTOP_DIR", root + "/desktop"},
            {"XDG_RUNTIME_DIR", root + "/runtime"},
            {"TMPDIR", root + "/tmp"},
            {"ORRAVEL_EXERCISE_CHILD", "1"},
            {"ORRAVEL_EXERCISE_ROOT", root},
            {"ORRAVEL_EXERCISE_SEED", std::to_string(seed)},
            {"ORRAVEL_EXERCISE_SESSION", std::to_string(length)},
            {"ORRAVEL_EXERCISE_LIVE_FIRST", std::to_string(liveFirst)},
            {"ORRAVEL_EXERCISE_CHECK_START", checkStart ? "1" : "0"},
            {"ORRAVEL_FEED_PORT", std::to_string(port)}};
        if (!clock.empty()) set.push_back({"ORRAVEL_CLOCK", clocktext::ClockNow(clock, simStarted)});
        // Over several days the user lets the quotes run, so that each day's market is met live.
        if (first && plan.clockKind == "days") set.push_back({"ORRAVEL_EXERCISE_LEAVE_LIVE", "1"});
        if (first && plan.signal && plan.signalMs < 0)
            set.push_back({"ORRAVEL_EXERCISE_SIGNAL", std::to_string(plan.signal)});
        if (first && !plan.damaged.empty() && plan.damaged.rfind("Demo Data/", 0) == 0)
            set.push_back({"ORRAVEL_EXERCISE_OPEN_FIRST", app + "/" + plan.damaged});
        return childtest::Spawn(
            "RandomUser.DISABLED_OneSession",
            childtest::Environment(
                {"HOME=", "XDG_", "TMPDIR=", "ORRAVEL_EXERCISE", "ORRAVEL_CLOCK=", "ORRAVEL_FEED_PORT="}, set),
            out);
    };
    std::vector<std::vector<std::string>> childPlaces;  // where the faults the user found point
    auto fail = [&r](const std::string& why) {
        r.ok = false;
        r.why += (r.why.empty() ? "" : "; ") + why;
    };
    // Start-up, the session, the quit and the leak check at exit, under the sanitizers; a session
    // to be killed is killed `killAfter` once it is live. `meanwhile` runs at every look with the
    // time since the start. Whether it ended (or was killed), and whether it went live.
    auto await = [&](pid_t pid, const std::string& out, const char* which, int length,
                     std::chrono::milliseconds killAfter, const std::function<void(long long)>& meanwhile) {
        const auto began = Clock::now();
        const auto limit = began + std::chrono::seconds(length + 120);
        Clock::time_point live{};
        int status = 0;
        bool ended = false, killed = false;
        while (!ended) {
            const pid_t got = waitpid(pid, &status, WNOHANG);
            if (got == pid) {
                ended = true;
            } else if (Clock::now() > limit) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                fail(std::string(which) + " did not end");
                break;
            } else if (killAfter.count() >= 0 && live != Clock::time_point{} && Clock::now() - live >= killAfter) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ended = killed = true;
                r.killed = true;
            } else {
                if (killAfter.count() >= 0 && live == Clock::time_point{} && fs::exists(root + "/live"))
                    live = Clock::now();
                if (meanwhile)
                    meanwhile(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count());
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        std::ifstream childOut(out);
        const std::string text((std::istreambuf_iterator<char>(childOut)), std::istreambuf_iterator<char>());
        std::ifstream logIn(root + "/events.log");
        long events = 0;
        bool started = false;
        std::vector<std::string> faults;
        for (std::string l; std::getline(logIn, l);) {
            if (l.rfind("#", 0) == 0) events = std::atol(l.c_str() + 1);
            started = started || l.ends_with(" started");
            if (const size_t at = l.find(Session::kFaultMark); at != std::string::npos)
                faults.push_back(l.substr(at + std::strlen(Session::kFaultMark)));
        }
        // A quit signal ends the program as a quit does: only one that came before the program
        // was up (and SIGKILL, at any moment) ends it by the signal.
        const bool bySignal = WIFSIGNALED(status) && plan.signal && WTERMSIG(status) == plan.signal &&
                              (plan.signal == SIGKILL || !started);
        if (ended && !killed && !bySignal && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            fail(std::string(which) + (WIFSIGNALED(status) ? " killed by signal " + std::to_string(WTERMSIG(status))
                                                           : " exit status " + std::to_string(WEXITSTATUS(status))));
        for (const char* mark : {"AddressSanitizer", "LeakSanitizer", "runtime error:", "HANG:", "[  FAILED  ]"})
            if (text.find(mark) != std::string::npos) fail(std::string("the output holds \"") + mark + "\"");
        for (const std::string& f : faults) {
            fail(std::string(which) + ": " + f);
            // A redial storm has no stack: it points at the code that paces the redials.
            // A day's minutes missing point at the code that dates and writes the live minutes.
            if (f.find("redialled") != std::string::npos) childPlaces.push_back({"feed/session.cpp"});
            else if (f.find("no minute of that day") != std::string::npos) childPlaces.push_back({"feed/idstore.cpp"});
            else childPlaces.push_back({});
        }
        if (events == 0 && !bySignal) fail(std::string(which) + " sent no event");
        r.events += events;
        CountFired(root + "/events.log", &r.fired);
        return ended;
    };
    if (!clock.empty()) r.weekday = true;
    const std::string out = root + "/child.out";
    // One to be killed goes live first and runs long enough for a kill at any moment up to well
    // after its update; one that meets a failing simulator or a folder it cannot write tries to.
    const bool killing = KilledSession(seed);
    const bool tryLive = !plan.fault.empty() || plan.simEndMs >= 0 || plan.start == "read-only" ||
                         plan.clockKind == "days" || plan.start == "a full disk" || plan.damaged == "Intraday1";
    const int length = killing ? seconds + 30 : seconds;
    // A read-only folder refuses every start: a session to be killed there only tries.
    const pid_t pid = spawn(out,
                            killing && plan.start != "read-only" ? 1
                            : tryLive || killing                 ? 2
                                                                 : 0,
                            length, false, true);
    if (pid < 0) {
        unmount(false);
        return Failed(r, "could not start the session");
    }
    std::mt19937 moment(uint32_t(seed) * 2654435761u);
    const auto killAfter =
        killing ? std::chrono::milliseconds(moment() % uint32_t((seconds + 25) * 1000)) : std::chrono::milliseconds(-1);
    // The simulator ended and started again (timed from the moment the session went live, or
    // from 5 s into it when it is not live by then), and the signal sent, as the plan has them.
    bool simEnded = false, signalSent = false;
    Clock::time_point simBack{};
    long long liveAt = -1;
    auto meanwhile = [&](long long ms) {
        if (liveAt < 0 && fs::exists(root + "/live")) liveAt = ms;
        const long long simFrom = liveAt >= 0 ? liveAt : 5000;
        if (plan.simEndMs >= 0 && !simEnded && ms >= simFrom + plan.simEndMs) {
            simEnded = true;
            ::kill(sim->pid, plan.simSignal);
            int st = 0;
            ::waitpid(sim->pid, &st, 0);
            sim->pid = -1;
            simBack = Clock::now() + std::chrono::milliseconds(plan.simAwayMs);
        }
        if (simEnded && simBack != Clock::time_point{} && Clock::now() >= simBack) {
            simBack = {};
            std::vector<std::string> again = simArgs;
            again.insert(again.end(), {"--port", std::to_string(port)});
            sim = startSimulator(again);
            if (sim->port != port) fail("the simulator did not start again on its port");
        }
        if (plan.signal && plan.signalMs >= 0 && !signalSent && ms >= plan.signalMs) {
            signalSent = true;
            ::kill(pid, plan.signal);
        }
    };
    bool ended = await(pid, out, "the session", length, killAfter, meanwhile);
    if (simEnded && simBack != Clock::time_point{}) meanwhile(1LL << 40);  // back for the next session
    const bool wentLive = fs::exists(root + "/live");
    // A session in a folder it cannot write is told so, in words that name what stands in the
    // way, when it asks for what writes there: a live start (which lays out the store) is
    // answered by the alert the user sees next, before anything else is done (the quit's saves,
    // a list closed, would say it too).
    if (ended && mounted && plan.start == "read-only") {
        std::ifstream logIn(root + "/events.log");
        bool started = false, afterStart = false, told = false;
        for (std::string l; std::getline(logIn, l) && l.find("time is up") == std::string::npos;) {
            if (l.rfind("#", 0) == 0) {
                afterStart = l.find("Live > Start") != std::string::npos;
                started = started || afterStart;
            } else if (afterStart && l.find("alert: ") != std::string::npos) {
                for (const char* word : {"read-only", "locked", "permission", "could not be written"})
                    told = told || l.find(word) != std::string::npos;
            }
        }
        if (started && !told) fail("live quotes started in a read-only folder, and nothing said it was read-only");
    }
    if (plan.start == "read-only") unmount(false);
    std::string text, storeFault, lastOut = out;
    auto read = [](const std::string& file) {
        std::ifstream in(file);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    text = read(out);
    // A damaged store is judged once a start has laid it out again.
    const bool judgeStores = plan.damaged != "Intraday1" || wentLive;
    if (ended && (r.killed || plan.signal)) {
        // The store as the kill or the signal left it, then the next session on the folder: on a
        // weekday clock it goes live first, and the store after it still holds every minute the
        // ended one stored.
        const bool checkStart = r.killed || r.weekday;
        const auto before = judgeStores ? Stores(app) : std::map<std::string, storereading::SlotMinutes>{};
        // The folder as the kill left it, for a look when the next session is found at fault.
        fs::copy(app, root + "/killed-app", fs::copy_options::recursive);
        if (judgeStores && !(storeFault = StoreFault(app)).empty()) fail("after the end, " + storeFault);
        fs::rename(root + "/events.log", root + "/killed-events.log");
        fs::remove(root + "/live");
        const std::string nextOut = lastOut = root + "/next.out";
        // After a signal the next session is there for its start on the folder: half as long.
        const int nextLength = r.killed ? seconds : std::max(5, seconds / 2);
        const pid_t next = spawn(nextOut, checkStart ? 1 : 0, nextLength, checkStart, false);
        if (next < 0) {
            unmount(false);
            return Failed(r, "could not start the session after the end");
        }
        ended = await(next, nextOut, "the session after the end", nextLength + 60, std::chrono::milliseconds(-1), {});
        // A next session that never went live (the simulator failing it) is judged as any other.
        const bool nextLive = fs::exists(root + "/live");
        if (ended && storeFault.empty() && checkStart && nextLive) {
            // Judged as its start's update left the store: every minute the ended session stored
            // is still there. Later, until a set-up lays the store out again for another list,
            // every minute it then held stays.
            std::ifstream kept(root + "/started-store");
            std::string store;
            uint64_t inode = 0;
            std::getline(kept, store);
            kept >> inode;
            const auto was = before.find(store);
            const storereading::SlotMinutes started = storereading::ReadMinutes(root + "/started-minutes");
            const std::vector<std::string> faults =
                store.empty() ? std::vector<std::string>{"no store after its start's update"}
                              : storereading::StoreFaults(
                                    started, was == before.end() ? storereading::SlotMinutes{} : was->second);
            if (!faults.empty())
                fail("after the start after the end, the intraday store " + store + ": " +
                     (storeFault = faults.front()));
            else if (!(storeFault = StoreFault(app, WhileUnchanged(store, inode, started))).empty())
                fail("after the session after the end, " + storeFault);
        } else if (ended && storeFault.empty() &&
                   !(storeFault = StoreFault(app, nextLive ? decltype(before){} : before)).empty()) {
            fail("after the session after the end, " + storeFault);
        }
        text += read(nextOut);
    } else if (ended && judgeStores && !(storeFault = StoreFault(app)).empty()) {
        fail(storeFault);
    }
    if (ended && plan.damaged.empty())
        if (const std::string daily = DailyFault(app); !daily.empty()) fail("the daily bars of " + daily);
    if (!r.ok && ended) {
        auto reports = ReportPlaces(text);
        reports.insert(reports.end(), childPlaces.begin(), childPlaces.end());
        // A store out of order has no stack: it points at the code that writes the store's records.
        if (!storeFault.empty()) reports.push_back({"feed/idstore.cpp", "database/intraday.cpp"});
        const std::vector<std::string> known = KnownFaultFiles();
        auto isKnown = [&](const std::string& p) { return std::find(known.begin(), known.end(), p) != known.end(); };
        r.known = !reports.empty() &&
                  std::all_of(reports.begin(), reports.end(), [&](const std::vector<std::string>& places) {
                      return std::any_of(places.begin(), places.end(), isKnown);
                  });
    }
    // The scratch of the first few failing sessions stays for a look; later ones go like a
    // passing session's, so that a run failing at every session does not fill the memory the
    // scratch lies in. A known fault's scratch always goes.
    constexpr int kKeptScratches = 5;
    static int kept = 0;
    const bool keep = !r.ok && !r.known && kept < kKeptScratches;
    if (keep) ++kept;
    if (!r.ok) {
        std::ostringstream m;
        m << "seed " << seed << (r.plan.empty() ? "" : " (" + r.plan + ")") << ": " << r.why
          << (keep      ? " (scratch kept in " + root + ")"
              : r.known ? std::string()
                        : std::string(" (scratch removed)"))
          << "\n"
          << "last events:\n"
          << Tail(root + "/events.log", 60) << "output:\n"
          << Tail(lastOut, 120);
        r.why = m.str();
    }
    sim.reset();
    unmount(keep);
    if (!keep) fs::remove_all(root);
    return r;
}
}  // namespace

// The child's part: one session, started by the test below.
TEST(RandomUser, DISABLED_OneSession) {
    if (EnvText("ORRAVEL_EXERCISE_CHILD") != "1") GTEST_SKIP() << "run by RandomUser.SeededSessions";
    RunChild();
}

TEST(RandomUser, SeededSessions) {
    // CI's run: two fixed seeds of 10 s. Asked for a time, the seeds count up from
    // ORRAVEL_EXERCISE_SEED until it is used.
    const bool timed = std::getenv("ORRAVEL_EXERCISE_SECONDS") != nullptr;
    const std::vector<int> fixed = {8, 17};
    const int total = EnvInt("ORRAVEL_EXERCISE_SECONDS", 0);
    const int each = std::max(5, EnvInt("ORRAVEL_EXERCISE_SESSION", timed ? 15 : 10));
    const int first = timed ? EnvInt("ORRAVEL_EXERCISE_SEED", 1) : fixed.front();
    std::vector<std::string> sources;
    for (const char* n : {"Demo Data", "Orravel.rsrc", "._Orravel.rsrc", "Intraday1", "._Intraday1"})
        sources.push_back(BinaryDir() + "/bin/" + n);
    const auto before = Snapshot(sources);
    ASSERT_FALSE(before.empty()) << "no demo folder in " << BinaryDir() << "/bin";
    long events = 0;
    int sessions = 0, failed = 0, known = 0, weekdays = 0, killed = 0, seed = first;
    std::map<std::string, int> fired;
    const auto end = Clock::now() + std::chrono::seconds(total);
    for (;;) {
        const int seconds =
            !timed
                ? each
                : std::min<int>(
                      each, std::max<int>(
                                5, int(std::chrono::duration_cast<std::chrono::seconds>(end - Clock::now()).count())));
        Result r = RunSession(seed, seconds);
        ++sessions;
        weekdays += r.weekday ? 1 : 0;
        killed += r.killed ? 1 : 0;
        events += r.events;
        for (const auto& [name, n] : r.fired) fired[name] += n;
        if (r.known) {
            ++known;
            std::printf("seed %d: a known fault only (tests/exerciser/known_faults.txt)\n%s", seed, r.why.c_str());
        } else if (!r.ok) {
            ++failed;
            ADD_FAILURE() << r.why;
        }
        if (const auto now = Snapshot(sources); now != before) {
            std::string which;
            for (const auto& [path, sum] : now)
                if (auto it = before.find(path); it == before.end() || it->second != sum) which += " " + path;
            for (const auto& [path, sum] : before)
                if (!now.count(path)) which += " " + path + " (gone)";
            ADD_FAILURE() << "seed " << seed << ": files of the demo folder the copy came from changed:" << which;
            break;
        }
        if (timed ? Clock::now() >= end : size_t(sessions) >= fixed.size()) break;
        seed = timed ? seed + 1 : fixed[size_t(sessions)];
    }
    std::printf(
        "random user: %d sessions (seeds %d..%d, %d on a weekday clock, %d killed while live and followed by a "
        "session on their folder), %ld events, %d failed, %d in known faults only\n",
        sessions, first, seed, weekdays, killed, events, failed, known);
    for (const auto& [name, n] : fired) std::printf("  %s: %d\n", name.c_str(), n);
}
