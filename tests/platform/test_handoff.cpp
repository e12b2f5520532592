// The single-instance hand-off: the first run listens on a user-only socket in its runtime
// folder; a later launch (a child process here) hands it its documents and is told to end.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/appevents.h"
#include "platform/events.h"
#include "tests/support/qt_app.h"

namespace {
struct HandOff : ::testing::Test {
    std::string root, socketPath, savedRuntime;
    bool hadRuntime = false;
    void SetUp() override {
        KWTestApp();
        char tmpl[] = "/tmp/orravel-handoff-XXXXXX";  // mkdtemp makes it 0700: a private runtime folder
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root = tmpl;
        socketPath = root + "/orravel-instance";
        if (const char* rt = std::getenv("XDG_RUNTIME_DIR")) {
            hadRuntime = true;
            savedRuntime = rt;
        }
        ::setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
        KWForgetAppleEvents();
        FlushEvents(everyEvent, 0);
    }
    void TearDown() override {
        KWStopListening();
        KWForgetAppleEvents();
        FlushEvents(everyEvent, 0);
        if (hadRuntime) ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
        else ::unsetenv("XDG_RUNTIME_DIR");
        std::filesystem::remove_all(root);
    }
    // A later launch in a process of its own: its exit status is 0 when it handed off.
    static int LaterLaunch(const KWLaunchOptions& options) {
        pid_t pid = ::fork();
        if (pid == 0) ::_exit(KWHandOffToRunningInstance(options) ? 0 : 1);
        int status = -1;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The next high-level event the loop delivers within `ms`.
    static bool NextAppleEvent(AppleEvent* out, int ms = 2000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        EventRecord ev{};
        while (std::chrono::steady_clock::now() < end)
            if (WaitNextEvent(highLevelEventMask, &ev, 3, nullptr)) {
                const AppleEvent* ae = KWAppleEventOf(&ev);
                if (!ae) return false;
                *out = *ae;
                return true;
            }
        return false;
    }
};

TEST_F(HandOff, LaterLaunchesHandTheirDocumentsToTheRunningOne) {
    ASSERT_FALSE(KWHandOffToRunningInstance(KWLaunchOptions{}));  // nobody listens: this run does
    struct stat st {};
    ASSERT_EQ(::lstat(socketPath.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u) << "others may not connect";
    struct Case {
        const char* what;
        std::vector<std::string> documents;
        bool print;
        OSType event;  // 0: the running program is only told another launch happened
    };
    const std::string longName = "/" + std::string(3000, 'n');  // more than one read of the socket
    const Case cases[] = {
        {"two documents to open", {"/data/Acme Industries", "/lists/A Tour List"}, false, kAEOpenDocuments},
        {"one to print", {"/data/Acme Industries"}, true, kAEPrintDocuments},
        {"a long path", {longName}, false, kAEOpenDocuments},
        {"no documents", {}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KWLaunchOptions later;
        later.documents = c.documents;
        later.print = c.print;
        EXPECT_EQ(LaterLaunch(later), 0) << "the later launch must hand off and end";
        AppleEvent ae;
        const bool got = NextAppleEvent(&ae, c.event ? 2000 : 300);
        EXPECT_EQ(got, c.event != 0);
        if (got && c.event) {
            EXPECT_EQ(ae.eventClass, kCoreEventClass);
            EXPECT_EQ(ae.eventID, c.event);
            EXPECT_EQ(ae.paths, c.documents);
        }
    }
    KWStopListening();
    EXPECT_FALSE(std::filesystem::exists(socketPath)) << "the end of the run takes its socket away";
    EXPECT_EQ(LaterLaunch(KWLaunchOptions{}), 1) << "with nobody listening a launch runs itself";
}

// A socket left by a run that ended without removing it is no running program: the next run
// takes its place and listens there.
TEST_F(HandOff, AStaleSocketIsReplaced) {
    int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(stale, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(stale);  // bound, never listening
    ASSERT_FALSE(KWHandOffToRunningInstance(KWLaunchOptions{}));
    KWLaunchOptions later;
    later.documents = {"/data/Borealis Energy"};
    EXPECT_EQ(LaterLaunch(later), 0);
    AppleEvent ae;
    ASSERT_TRUE(NextAppleEvent(&ae));
    EXPECT_EQ(ae.paths, later.documents);
}
}  // namespace
