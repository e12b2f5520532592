// Window drawing on a real X server (an Xvfb of the test's own): the loop goes on while the
// server has not read a frame, and what reaches the window once it has is the port's last pixels.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/events.h"
#include "platform/qdport.h"
#include "platform/quickdraw.h"
#include "platform/screenflush.h"
#include "platform/windows.h"
#include "platform/windowwidget.h"
#include "tests/support/child_test.h"
#include "tests/support/qt_app.h"

namespace {
using Clock = std::chrono::steady_clock;

// An Xvfb on a display it picks itself; stopped with the test.
struct OwnXServer {
    pid_t pid = -1;
    std::string display;
    bool Start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        const std::string fd = std::to_string(fds[1]);
        char* argv[] = {const_cast<char*>("Xvfb"),      const_cast<char*>("-displayfd"), const_cast<char*>(fd.c_str()),
                        const_cast<char*>("-nolisten"), const_cast<char*>("tcp"),        const_cast<char*>("-screen"),
                        const_cast<char*>("0"),         const_cast<char*>("640x480x24"), nullptr};
        const bool spawned = posix_spawnp(&pid, "Xvfb", nullptr, nullptr, argv, environ) == 0;
        close(fds[1]);
        if (!spawned) pid = -1;
        // The server writes its display's number once it listens.
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        const auto until = Clock::now() + std::chrono::seconds(20);
        std::string got;
        while (spawned && got.find('\n') == std::string::npos && Clock::now() < until) {
            char buf[16];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n > 0) got.append(buf, size_t(n));
            else if (n == 0) break;
            else std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        close(fds[0]);
        if (got.find('\n') == std::string::npos) return false;
        display = ":" + got.substr(0, got.find('\n'));
        return true;
    }
    ~OwnXServer() {
        if (pid <= 0) return;
        kill(pid, SIGCONT);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A turn of the loop as the program's: update events answered (BeginUpdate and EndUpdate, as a
// window drawn whole by its handler).
void Turn() {
    KWPumpEvents(2);
    EventRecord e;
    while (WaitNextEvent(updateMask, &e, 0, nullptr)) {
        if (e.what != updateEvt) continue;
        BeginUpdate(WindowRef(e.message));
        EndUpdate(WindowRef(e.message));
    }
}

void Pump(int ms) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until) Turn();
}

// Pumps until `done` or the deadline; false when it passed.
template <typename F>
bool PumpUntil(F done, int ms) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (Clock::now() >= until) return false;
        Turn();
    }
    return true;
}

void PaintCell(WindowRef w, int i) {
    SetPortWindowPort(w);
    RGBColor c{uint16_t((i * 37 % 256) << 8), uint16_t((i * 91 % 256) << 8), uint16_t((i * 53 % 256) << 8)};
    RGBForeColor(&c);
    const int16_t col = int16_t(i % 8), row = int16_t(i / 8 % 6);
    Rect r{int16_t(row * 30), int16_t(col * 40), int16_t(row * 30 + 30), int16_t(col * 40 + 40)};
    PaintRect(&r);
}
}  // namespace

// Run by the test below in a child on its X server, whose pid it is given.
TEST(ScreenFlush, DISABLED_BurstOnAStoppedServer) {
    KWTestApp();
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    const pid_t server = pid_t(std::atoi(std::getenv("ORRAVEL_TEST_XSERVER_PID")));
    WindowRef w = nullptr;
    const Rect bounds{40, 40, 220, 360};  // 320 x 180
    ASSERT_EQ(CreateNewWindow(kPlainWindowClass, 0, &bounds, &w), noErr);
    // Watched for its first paint with its content not ready when shown (the main list before
    // its rows): the paint of the drawing that makes it ready still tells.
    bool ready = false, painted = false;
    KWWatchFirstPaint(
        w, [&] { return ready; }, [&] { painted = true; });
    ShowWindow(w);
    ASSERT_TRUE(PumpUntil([&] { return w->widget->windowHandle() && w->widget->windowHandle()->isExposed(); }, 5000))
        << "waited for the window to be shown";
    Pump(200);
    ready = true;
    PaintCell(w, 0);
    ASSERT_TRUE(PumpUntil([&] { return painted; }, 5000)) << "waited for the first paint's notice";
    ASSERT_TRUE(KWScreenDirect(w));
    PaintCell(w, 1);
    const uint64_t before = KWScreenFramesSent();
    ASSERT_TRUE(PumpUntil([&] { return KWScreenFramesSent() > before && !KWScreenBusy(Clock::now()); }, 5000))
        << "waited for the first frame to be read";

    // The server reads nothing now: a burst of drawings, the loop turning between them.
    ASSERT_EQ(kill(server, SIGSTOP), 0);
    auto longest = Clock::duration::zero();
    for (int i = 2; i <= 300; ++i) {
        PaintCell(w, i);
        const auto t = Clock::now();
        KWPumpEvents(1);
        longest = std::max(longest, Clock::now() - t);
    }
    ASSERT_EQ(kill(server, SIGCONT), 0);
    EXPECT_LT(longest, std::chrono::milliseconds(500)) << "a turn of the loop waited on the stopped server";

    ASSERT_TRUE(PumpUntil([&] { return !GetWindowPort(w)->dirty && !KWScreenBusy(Clock::now()); }, 5000))
        << "waited for the held drawing to go";
    EXPECT_GT(KWScreenFramesSent(), before + 1);

    // The window on the server shows the port's last pixels.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    xcb_connection_t* c = x11->connection();
    const QImage& port = GetWindowPort(w)->image;
    auto* got = xcb_get_image_reply(c,
                                    xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_drawable_t(w->widget->winId()), 0,
                                                  0, uint16_t(port.width()), uint16_t(port.height()), ~0u),
                                    nullptr);
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(xcb_get_image_data_length(got), port.width() * port.height() * 4);
    const auto* px = reinterpret_cast<const uint32_t*>(xcb_get_image_data(got));
    int wrong = 0;
    for (int y = 0; y < port.height(); ++y)
        for (int x = 0; x < port.width(); ++x)
            wrong += (px[y * port.width() + x] & 0xffffff) != (port.pixel(x, y) & 0xffffff);
    free(got);
    EXPECT_EQ(wrong, 0) << "pixels of the window that differ from its port";
    DisposeWindow(w);
}

TEST(ScreenFlush, TheLoopGoesOnWhileTheServerHasNotReadAFrame) {
    OwnXServer x;
    ASSERT_TRUE(x.Start()) << "an Xvfb of the test's own (scripts/install-deps installs it)";
    const std::string out =
        (std::filesystem::temp_directory_path() / ("screenflush." + std::to_string(getpid()))).string();
    // Qt's X connection runs into two faults of the system's libraries the sanitizer would take
    // for the program's: libxkbcommon-x11 reads atom names with strndup past their ends, and
    // libdbus keeps blocks to the exit. Our code is checked as in every other test.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions = std::string(asan ? asan : "") + ":intercept_strndup=0:detect_leaks=0";
    const pid_t child =
        childtest::Spawn("ScreenFlush.DISABLED_BurstOnAStoppedServer",
                         childtest::Environment({"QT_QPA_PLATFORM=", "DISPLAY=", "WAYLAND_DISPLAY=", "ASAN_OPTIONS="},
                                                {{"QT_QPA_PLATFORM", "xcb"},
                                                 {"DISPLAY", x.display},
                                                 {"ASAN_OPTIONS", asanOptions},
                                                 {"ORRAVEL_TEST_XSERVER_PID", std::to_string(x.pid)}}),
                         out);
    ASSERT_GT(child, 0);
    int status = 0;
    const auto until = Clock::now() + std::chrono::seconds(30);
    pid_t ended = 0;
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (ended == 0) {  // a loop that waits on the stopped server never ends by itself
        kill(x.pid, SIGCONT);
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    const std::string log = ReadAll(out);
    std::filesystem::remove(out);
    ASSERT_NE(ended, 0) << "the child waited 30 s (on the stopped server?):\n" << log;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
}
