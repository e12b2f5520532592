// The program started offscreen as a child with an empty preferences folder and the start-up
// message answered by its flag; quitting through File > Quit and through SIGTERM both end it
// with status 0, its general preferences written and no file of its own left open. Start-ups
// that cannot go on end with their alert and status 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "platform/appevents.h"

#include "platform/files.h"
#include "platform/resources.h"
#include "shell/settings/prefs.h"
#include "tests/shell/shellfixture.h"

namespace {
struct Child {
    pid_t pid = -1;
    FILE* out = nullptr;
};

// The program in a folder of the test's own: it rewrites its demo list's sidecar as it quits,
// and the build's folder is read by other suites at the same time. The program and its
// resources are linked (copied where links fail), the demo data copied.
std::string PrivateProgram(const std::string& root) {
    namespace fs = std::filesystem;
    std::string bin = root + "/bin";
    if (fs::exists(bin + "/orravel")) return bin + "/orravel";
    fs::create_directories(bin);
    for (const char* name : {"orravel", "Orravel.rsrc"}) {
        std::error_code ec;
        fs::create_hard_link(BuildDir() + "/bin/" + name, bin + "/" + name, ec);
        if (ec) fs::copy_file(BuildDir() + "/bin/" + name, bin + "/" + name);
    }
    for (const char* name : {"Demo Data", "Intraday1"}) {
        if (!fs::exists(BuildDir() + "/bin/" + name)) continue;
        std::error_code ec;  // a temporary of a rewrite going on may vanish under the copy
        for (int attempt = 0; attempt < 5; ++attempt) {
            fs::remove_all(bin + "/" + name);
            fs::copy(BuildDir() + "/bin/" + name, bin + "/" + name, fs::copy_options::recursive, ec);
            if (!ec) break;
        }
    }
    return bin + "/orravel";
}

// A child's home, preferences and runtime folders all under root, and no display; its signals
// as a shell starts a command in the foreground: each at its default, none blocked, whatever
// this process (or whoever started it) set for its own.
void ChildEnvironment(const std::string& root) {
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
    setenv("HOME", root.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int s : {SIGINT, SIGHUP, SIGTERM, SIGXFSZ}) std::signal(s, SIG_DFL);
}

// The program in the test's own folders with these options, its standard output on a pipe.
Child Spawn(const std::string& root, const std::vector<std::string>& options) {
    const std::string exe = PrivateProgram(root);
    int fds[2];
    Child c;
    if (pipe(fds) != 0) return c;
    c.pid = fork();
    if (c.pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        ChildEnvironment(root);
        std::vector<const char*> args{exe.c_str()};
        for (const std::string& o : options) args.push_back(o.c_str());
        args.push_back(nullptr);
        execv(exe.c_str(), const_cast<char* const*>(args.data()));
        _exit(127);
    }
    close(fds[1]);
    c.out = fdopen(fds[0], "r");
    return c;
}

Child Launch(const std::string& root, bool quitWhenIdle, const char* notice = "--ready-notice",
             bool answerMessage = true) {
    std::vector<std::string> options{notice, "--report-files"};
    if (answerMessage) options.push_back("--no-splash");
    if (quitWhenIdle) options.push_back("--quit-when-idle");
    return Spawn(root, options);
}

std::string ReadRest(FILE* f) {
    std::string all;
    char buf[256];
    while (fgets(buf, sizeof buf, f)) all += buf;
    return all;
}

// One run to its end: File > Quit chosen at the first idle turn (signal 0), or the signal sent
// after the ready notice. Checks the exit and the files the child found open after its shutdown.
void RunToQuit(const std::string& root, int signal) {
    const bool viaMenu = signal == 0;
    Child c = Launch(root, viaMenu);
    ASSERT_GT(c.pid, 0);
    char line[64] = {};
    ASSERT_NE(fgets(line, sizeof line, c.out), nullptr) << "the program never reached its main loop";
    EXPECT_STREQ(line, "ready\n");
    if (!viaMenu) kill(c.pid, signal);
    std::string rest = ReadRest(c.out);
    int status = 0;
    waitpid(c.pid, &status, 0);
    fclose(c.out);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);  // leaks would make the sanitizer's exit status nonzero
    EXPECT_EQ(rest, "open-files 0\n");  // counted inside the child after its shutdown
}

// The preferences file's resources as the child left them, read with the child's folders.
KWResFork StoredPrefs(const std::string& root) {
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    std::string saved = oldConfig ? oldConfig : "";
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    KWResetFolderTable();
    FSSpec spec;
    std::vector<uint8_t> bytes;
    KWResFork fork;
    KWFSSpecFromPath(root + "/config/Kestrelwave/Orravel Preferences", &spec);
    EXPECT_EQ(KWReadResourcePart(&spec, &bytes), noErr);
    EXPECT_EQ(KWParseResFork(bytes.data(), bytes.size(), &fork), noErr);
    if (oldConfig) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    KWResetFolderTable();
    return fork;
}

void WritePrefs(const std::string& root, const KWResFork& fork) {
    FSSpec spec;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(KWSerialiseResFork(fork, &bytes), noErr);
    KWFSSpecFromPath(root + "/config/Kestrelwave/Orravel Preferences", &spec);
    ASSERT_EQ(KWWriteResourcePart(&spec, bytes), noErr);
}

struct QuitSource {
    const char* name;
    int signal;  // 0: File > Quit
};
void PrintTo(const QuitSource& q, std::ostream* os) { *os << q.name; }

class StartupChild : public ::testing::TestWithParam<QuitSource> {};
}  // namespace

// Control-C in the program's terminal (SIGINT) and the terminal closed (SIGHUP) quit as a
// logout's SIGTERM does, and as File > Quit.
TEST_P(StartupChild, QuitsWithStatusZeroSavesGeneralPrefsAndClosesItsFiles) {
    const int signal = GetParam().signal;
    std::string root =
        std::filesystem::temp_directory_path() / ("orravel-child-" + std::to_string(getpid()) + "-" + GetParam().name);
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::filesystem::permissions(root, std::filesystem::perms::owner_all);  // a runtime folder is private
    RunToQuit(root, signal);  // the first run: an empty preferences folder
    KWResFork fork = StoredPrefs(root);
    KWResItem* general = const_cast<KWResItem*>(ShellFixture::Find(fork, "GNRL", 3900));
    ASSERT_NE(general, nullptr);
    ASSERT_EQ(general->data.size(), 48u);
    // The run forces the variant mode (offset 0x12) to 0; a stored 1 comes back as 0 only when
    // the shutdown writes the general preferences.
    general->data[0x12] = 0;
    general->data[0x13] = 1;
    WritePrefs(root, fork);
    RunToQuit(root, signal);
    fork = StoredPrefs(root);
    general = const_cast<KWResItem*>(ShellFixture::Find(fork, "GNRL", 3900));
    ASSERT_NE(general, nullptr);
    ASSERT_EQ(general->data.size(), 48u);
    EXPECT_EQ((general->data[0x12] << 8) | general->data[0x13], 0);
    std::filesystem::remove_all(root);
}
INSTANTIATE_TEST_SUITE_P(QuitSources, StartupChild,
                         ::testing::Values(QuitSource{"FileMenuQuit", 0}, QuitSource{"Sigterm", SIGTERM},
                                           QuitSource{"Sigint", SIGINT}, QuitSource{"Sighup", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StartupPaint, ThePaintNoticeComesOnceTheMainWindowShowsItsList) {
    std::string root = std::filesystem::temp_directory_path() / ("orravel-paint-" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::filesystem::permissions(root, std::filesystem::perms::owner_all);
    Child c = Launch(root, false, "--paint-notice");
    ASSERT_GT(c.pid, 0);
    char line[64] = {};
    ASSERT_NE(fgets(line, sizeof line, c.out), nullptr) << "the main window was never painted";
    EXPECT_STREQ(line, "painted\n");
    // Printing and sound load their libraries when first used: the first paint maps neither.
    std::ifstream maps("/proc/" + std::to_string(c.pid) + "/maps");
    const std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    EXPECT_NE(mapped.find("libQt6Widgets"), std::string::npos);
    EXPECT_EQ(mapped.find("libQt6PrintSupport"), std::string::npos);
    EXPECT_EQ(mapped.find("libQt6Multimedia"), std::string::npos);
    kill(c.pid, SIGTERM);
    std::string rest = ReadRest(c.out);
    int status = 0;
    waitpid(c.pid, &status, 0);
    fclose(c.out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(rest, "open-files 0\n") << "painted once, then quit cleanly";
    std::filesystem::remove_all(root);
}

// A logout while the start-up message waits for its click: the quit ends the wait, and the
// program quits with status 0 as from anywhere else.
TEST(StartupMessage, ASigtermWhileItWaitsQuitsTheProgram) {
    std::string root = std::filesystem::temp_directory_path() / ("orravel-message-" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::filesystem::permissions(root, std::filesystem::perms::owner_all);
    Child c = Launch(root, false, "--ready-notice", false);
    ASSERT_GT(c.pid, 0);
    // The message is up once the child has had a few seconds; the quit sources are installed
    // before it shows.
    sleep(6);
    kill(c.pid, SIGTERM);
    int status = 0;
    for (int waited = 0; waited < 300 && waitpid(c.pid, &status, WNOHANG) == 0; ++waited) usleep(100000);
    if (waitpid(c.pid, &status, WNOHANG) == 0) {
        kill(c.pid, SIGKILL);
        waitpid(c.pid, &status, 0);
        ADD_FAILURE() << "the program still waited on its start-up message 30 s after the quit";
    } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    fclose(c.out);
    std::filesystem::remove_all(root);
}

// A second launch hands its document to the running program and ends with status 0 (its
// application object must go before the runtime's exit handlers).
TEST(SecondLaunch, HandsOffAndExitsWithStatusZero) {
    std::string root = std::filesystem::temp_directory_path() / ("orravel-second-" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::filesystem::permissions(root, std::filesystem::perms::owner_all);
    std::FILE* plain = std::fopen((root + "/plain").c_str(), "w");  // not one of ours: skipped without an alert
    ASSERT_NE(plain, nullptr);
    std::fclose(plain);
    Child first = Launch(root, false);
    ASSERT_GT(first.pid, 0);
    char line[64] = {};
    ASSERT_NE(fgets(line, sizeof line, first.out), nullptr);
    pid_t second = fork();
    if (second == 0) {
        ChildEnvironment(root);
        std::string exe = PrivateProgram(root);
        execl(exe.c_str(), exe.c_str(), (root + "/plain").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(second, &status, 0);
    kill(first.pid, SIGTERM);
    ReadRest(first.out);
    int firstStatus = 0;
    waitpid(first.pid, &firstStatus, 0);
    fclose(first.out);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::filesystem::remove_all(root);
}

// A runtime folder others may write takes no hand-off socket: another user could have bound
// one there first and received the documents.
TEST(SecondLaunch, NoSocketInAFolderOthersCanWrite) {
    std::string root = std::filesystem::temp_directory_path() / ("orravel-open-" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::filesystem::permissions(root, std::filesystem::perms::all);
    Child c = Launch(root, false);
    ASSERT_GT(c.pid, 0);
    char line[64] = {};
    ASSERT_NE(fgets(line, sizeof line, c.out), nullptr);
    EXPECT_FALSE(std::filesystem::exists(root + "/orravel-instance"));
    kill(c.pid, SIGTERM);
    ReadRest(c.out);
    int status = 0;
    waitpid(c.pid, &status, 0);
    fclose(c.out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::filesystem::remove_all(root);
}

// `orravel --help` and `-h` print the usage and end at once with status 0: no window, no
// preferences made, nothing handed to a running program; a file named "--help" after "--" is
// a document, not the option.
TEST(CommandLine, HelpPrintsTheUsageAndStartsNothing) {
    namespace fs = std::filesystem;
    const std::string root = fs::temp_directory_path() / ("orravel-help-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    fs::permissions(root, fs::perms::owner_all);
    for (const char* flag : {"--help", "-h"}) {
        SCOPED_TRACE(flag);
        Child c = Spawn(root, {flag});
        ASSERT_GT(c.pid, 0);
        const pid_t pid = c.pid;
        FILE* out = c.out;
        // A program that started instead would wait for its start-up message: give it 10 s.
        int status = 0;
        pid_t ended = 0;
        for (int i = 0; i < 100 && ended == 0; ++i) {
            ended = waitpid(pid, &status, WNOHANG);
            if (ended == 0) usleep(100000);
        }
        if (ended == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            fclose(out);
            FAIL() << "the program started instead of printing its usage";
        }
        const std::string text = ReadRest(out);
        fclose(out);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(text.rfind("usage: orravel", 0), 0u) << text;
        for (const char* option : {"--print", "--no-splash", "--help"})
            EXPECT_NE(text.find(option), std::string::npos) << option;
        EXPECT_FALSE(fs::exists(root + "/config")) << "no preferences made";
    }
    char argv0[] = "orravel", dashes[] = "--", help[] = "--help";
    char* args[] = {argv0, dashes, help, nullptr};
    EXPECT_FALSE(KWAsksForHelp(3, args));
    EXPECT_EQ(KWParseLaunchArguments(3, args).documents.size(), 1u);
    fs::remove_all(root);
}

namespace {
// A run that ends at start-up: its status and its alerts ("alert <text>" lines), and all it
// wrote (standard output and errors through one pipe, which a file-size limit does not bind).
// The child runs as a user whom permissions bind (root is made "nobody" for it, and the scratch
// folders are given to that user), with `limitFileSize` writing no byte to any file.
struct Ended {
    int status = -1;
    std::string alerts, all;
    bool ready = false;  // the main loop was reached
};

constexpr uid_t kNobody = 65534;

void GiveToChildUser(const std::string& path) {
    if (::geteuid() != 0) return;
    namespace fs = std::filesystem;
    (void)::lchown(path.c_str(), kNobody, kNobody);
    if (fs::is_directory(path) && !fs::is_symlink(path))
        for (const auto& e : fs::recursive_directory_iterator(path)) (void)::lchown(e.path().c_str(), kNobody, kNobody);
}

// The program started with `args` in a child that runs `inChild` first; what it wrote (standard
// output and errors through one pipe) comes back, and `onLine` sees each line, with the run's
// process id, as it comes.
Ended RunProgram(const std::string& exe, const std::vector<std::string>& args, const std::function<void()>& inChild,
                 const std::function<void(pid_t, const char*)>& onLine = {}) {
    Ended e;
    int out[2];
    if (pipe(out) != 0) return e;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(out[0]);
        close(out[1]);
        inChild();
        alarm(120);  // a run that never ends is ended (SIGALRM) rather than holding the suite
        std::vector<const char*> argv{exe.c_str()};
        for (const std::string& a : args) argv.push_back(a.c_str());
        argv.push_back(nullptr);
        execv(exe.c_str(), const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    close(out[1]);
    FILE* f = fdopen(out[0], "r");
    char line[4096];
    while (fgets(line, sizeof line, f)) {
        e.all += line;
        if (std::strncmp(line, "alert ", 6) == 0) e.alerts += line;
        if (std::strcmp(line, "ready\n") == 0) e.ready = true;
        if (onLine) onLine(pid, line);
    }
    fclose(f);
    waitpid(pid, &e.status, 0);
    return e;
}

Ended RunAsUser(const std::string& root, std::vector<std::string> extra, bool limitFileSize,
                const std::function<void(pid_t, const char*)>& onLine = {}) {
    const std::string exe = PrivateProgram(root);
    for (const char* mine : {"/config", "/bin/Demo Data", "/bin/Intraday1", "/Elsewhere"}) GiveToChildUser(root + mine);
    if (::geteuid() == 0) (void)::lchown(root.c_str(), kNobody, kNobody);
    std::vector<std::string> args{"--no-splash", "--answer-alerts", "--ready-notice"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(
        exe, args,
        [&] {
            ChildEnvironment(root);
            setenv("TMPDIR", root.c_str(), 1);
            if (limitFileSize) {  // ulimit -f 0, as a shell sets it: SIGXFSZ is left at its default
                rlimit none{0, 0};
                setrlimit(RLIMIT_FSIZE, &none);
            }
            if (::geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
                _exit(126);
        },
        onLine);
}

// A scratch root for a run, `folder` made inside it, only this user allowed in.
std::string FreshRoot(const std::string& name, const std::string& folder) {
    namespace fs = std::filesystem;
    const std::string root = fs::temp_directory_path() / name;
    fs::remove_all(root);
    fs::create_directories(root + folder);
    fs::permissions(root, fs::perms::owner_all);
    return root;
}

// A run that ended at start-up, as such a run must end: before its main loop, with status 1 and
// no crash or sanitizer report on the way out.
void ExpectEndedAtStart(const Ended& e) {
    EXPECT_FALSE(e.ready) << "the run went on to its main loop";
    ASSERT_TRUE(WIFEXITED(e.status)) << "ended by signal " << (WIFSIGNALED(e.status) ? WTERMSIG(e.status) : 0) << "\n"
                                     << e.all;
    EXPECT_EQ(WEXITSTATUS(e.status), 1) << e.all;
    EXPECT_EQ(e.all.find("Sanitizer"), std::string::npos) << e.all;
}
}  // namespace

// Start-ups that cannot go on, met as a user meets them: a preferences folder this user may not
// change (filled by an earlier run, or left empty), a preferences file of its own made
// read-only, and a fresh home on a disk that takes no more bytes. Each alert says what
// happened and what to do, and the program ends with status 1: no crash on the way out.
TEST(FatalStart, EachEndsWithItsAlertAndStatusOne) {
    struct Case {
        const char* name;
        bool earlierRun;  // a run to its end first makes the settings
        std::function<void(const std::string& config)> prepare;
        bool limitFileSize;
        std::string alert;  // the start of the one alert the run shows
    };
    namespace fs = std::filesystem;
    const Case cases[] = {
        {"read-only program folder", true,
         [](const std::string& c) {
             for (const auto& f : fs::directory_iterator(c + "/Kestrelwave"))
                 fs::permissions(f.path(), fs::perms(0444));
             fs::permissions(c + "/Kestrelwave", fs::perms(0555));
         },
         false,
         "alert The program cannot keep its settings: \"%/config/Kestrelwave\" is read-only, or you may not change it. "
         "Make it writable for you, then start the program again."},
        {"read-only preferences file", true,
         [](const std::string& c) {
             fs::permissions(c + "/Kestrelwave/Orravel Preferences", fs::perms(0444));
             fs::permissions(c + "/Kestrelwave/._Orravel Preferences", fs::perms(0444));
         },
         false,
         "alert The program cannot keep its settings: \"%/config/Kestrelwave/Orravel Preferences\" is read-only"},
        {"read-only empty program folder", false,
         [](const std::string& c) {
             fs::create_directories(c + "/Kestrelwave");
             fs::permissions(c + "/Kestrelwave", fs::perms(0555));
         },
         false, "alert The program cannot keep its settings: \"%/config/Kestrelwave\" is read-only"},
        {"full disk, fresh home", false, [](const std::string&) {}, true,
         "alert I am unable to create resources necessary to launch."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root = fs::temp_directory_path() /
                                 ("orravel-fatal-" + std::to_string(getpid()) + "-" + std::to_string(&c - cases));
        fs::remove_all(root);
        fs::create_directories(root + "/config");
        fs::permissions(root, fs::perms::owner_all);
        if (c.earlierRun) {
            const Ended first = RunAsUser(root, {"--quit-when-idle"}, false);
            ASSERT_TRUE(WIFEXITED(first.status) && WEXITSTATUS(first.status) == 0) << first.all;
        }
        c.prepare(root + "/config");
        const Ended e = RunAsUser(root, {}, c.limitFileSize);
        std::string alert = c.alert;
        if (size_t at = alert.find('%'); at != std::string::npos) alert.replace(at, 1, root);
        EXPECT_EQ(e.alerts.rfind(alert, 0), 0u) << e.alerts;
        EXPECT_EQ(std::count(e.alerts.begin(), e.alerts.end(), '\n'), 1) << "one alert: " << e.alerts;
        ExpectEndedAtStart(e);
        EXPECT_FALSE(fs::exists(root + "/orravel-instance")) << "the hand-off socket goes with the run";
        fs::permissions(root + "/config", fs::perms::owner_all);  // so that the scratch can go
        for (const auto& f : fs::recursive_directory_iterator(root + "/config"))
            if (!fs::is_symlink(f)) fs::permissions(f.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root);
    }
}

// The application's resource file damaged as a disk or a careless copy leaves it: its words
// are the program's own (the file they would come from is what failed), in a stop alert; no
// crash, and status 1.
TEST(FatalStart, ADamagedResourceFileIsToldInAStopAlert) {
    namespace fs = std::filesystem;
    const std::string original = BuildDir() + "/bin/Orravel.rsrc";
    const auto size = fs::file_size(original);
    auto bytes = [&](size_t n) {
        std::ifstream in(original, std::ios::binary);
        std::string b(n, '\0');
        in.read(b.data(), std::streamsize(n));
        return b;
    };
    auto write = [](const std::string& path, const std::string& b) { std::ofstream(path, std::ios::binary) << b; };
    struct Case {
        const char* name;
        std::function<void(const std::string& file)> damage;
    };
    const Case cases[] = {
        {"cut", [&](const std::string& f) { write(f, bytes(size / 2)); }},
        {"zero length", [&](const std::string& f) { write(f, ""); }},
        {"random bytes",
         [&](const std::string& f) {
             std::string b(size, '\0');
             uint32_t x = 2024;
             for (char& c : b) c = char((x = x * 1664525u + 1013904223u) >> 24);
             write(f, b);
         }},
        {"a FIFO", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }},
        {"a folder", [](const std::string& f) { fs::create_directory(f); }},
        {"a symlink loop", [](const std::string& f) { fs::create_symlink(f, f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root =
            FreshRoot("orravel-rsrc-" + std::to_string(getpid()) + "-" + std::to_string(&c - cases), "/config");
        const std::string file = root + "/bin/Orravel.rsrc";
        PrivateProgram(root);
        fs::remove(file);  // a link to the build's own: that one stays as it is
        c.damage(file);
        const Ended e = RunAsUser(root, {}, false);
        EXPECT_EQ(e.alerts, "alert The program cannot start: its resource file \"" + file +
                                "\" is missing, damaged or cannot be read. Install the program again, then start it.\n")
            << e.all;
        ExpectEndedAtStart(e);
        fs::remove_all(root);
    }
}

// A second copy on the same settings that cannot find the first (its runtime folder is another
// one, so the hand-off socket is not there) says another copy runs with them and what to do,
// and ends with status 1; the first runs on.
TEST(SecondLaunch, WithAnotherRuntimeFolderItSaysAnotherCopyUsesTheSettings) {
    namespace fs = std::filesystem;
    const std::string root = FreshRoot("orravel-twice-" + std::to_string(getpid()), "/other-runtime");
    fs::permissions(root + "/other-runtime", fs::perms::owner_all);
    Child first = Launch(root, false);
    ASSERT_GT(first.pid, 0);
    char line[64] = {};
    ASSERT_NE(fgets(line, sizeof line, first.out), nullptr) << "the first copy never reached its main loop";
    const Ended second = RunProgram(PrivateProgram(root), {"--no-splash", "--answer-alerts", "--ready-notice"}, [&] {
        ChildEnvironment(root);
        setenv("XDG_RUNTIME_DIR", (root + "/other-runtime").c_str(), 1);
    });
    EXPECT_EQ(kill(first.pid, 0), 0) << "the first copy runs on";
    kill(first.pid, SIGTERM);
    ReadRest(first.out);
    int firstStatus = 0;
    waitpid(first.pid, &firstStatus, 0);
    fclose(first.out);
    EXPECT_EQ(second.alerts, std::string("alert ") + kPrefsHeldText + "\n") << second.all;
    ExpectEndedAtStart(second);
    EXPECT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0);
    fs::remove_all(root);
}

namespace {
// Every file under the folders, with its bytes.
std::map<std::string, std::string> FilesUnder(const std::vector<std::string>& folders) {
    std::map<std::string, std::string> files;
    for (const std::string& folder : folders)
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
            if (e.is_regular_file()) {
                std::ifstream in(e.path(), std::ios::binary);
                files[e.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
            }
    return files;
}
}  // namespace

// A start from a shell under `ulimit -f 0` with settings made before, a document from outside
// the list named on the command line, then quit: the chart's close writes its frame into the
// document, which fails as on a full disk and is told so; the program goes on (a logout then
// ends it with status 0), every file as it was and nothing left beside them.
TEST(FileSizeLimit, AWritePastItIsToldAsAFullDiskAndLosesNothing) {
    namespace fs = std::filesystem;
    const std::string root = fs::temp_directory_path() / ("orravel-fsize-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root + "/config");
    fs::permissions(root, fs::perms::owner_all);
    const Ended first = RunAsUser(root, {"--quit-when-idle"}, false);
    ASSERT_TRUE(WIFEXITED(first.status) && WEXITSTATUS(first.status) == 0) << first.all;
    fs::create_directories(root + "/Elsewhere");
    for (const char* part : {"", "._"})
        fs::copy_file(root + "/bin/Demo Data/" + part + "Acme Industries", root + "/Elsewhere/" + part + "Zeta Works");
    const std::vector<std::string> folders{root + "/config", root + "/bin/Demo Data", root + "/Elsewhere"};
    const auto before = FilesUnder(folders);
    const std::string full = "alert The disk is full.";
    const Ended e =
        RunAsUser(root, {"--quit-when-idle", root + "/Elsewhere/Zeta Works"}, true, [&](pid_t pid, const char* line) {
            if (std::strncmp(line, full.c_str(), full.size()) == 0) ::kill(pid, SIGTERM);
        });
    ASSERT_TRUE(WIFEXITED(e.status)) << "ended by signal " << (WIFSIGNALED(e.status) ? WTERMSIG(e.status) : 0) << "\n"
                                     << e.all;
    EXPECT_EQ(WEXITSTATUS(e.status), 0) << e.all;
    EXPECT_TRUE(e.ready);
    EXPECT_NE(e.alerts.find(full), std::string::npos) << e.alerts;
    EXPECT_EQ(e.all.find("Sanitizer"), std::string::npos) << e.all;
    const auto after = FilesUnder(folders);
    for (const auto& [path, bytes] : before) {
        auto it = after.find(path);
        if (it == after.end()) ADD_FAILURE() << path << " is gone";
        else EXPECT_TRUE(it->second == bytes) << path << " changed";
    }
    for (const auto& [path, bytes] : after) EXPECT_TRUE(before.count(path)) << path << " was left";
    fs::remove_all(root);
}

// A run that used the program's temporary folder (a report of its own opened in the report
// viewer, which indexes its lines there) leaves none behind when it quits.
TEST(TemporaryFolder, ARunThatUsedItLeavesNoneBehind) {
    namespace fs = std::filesystem;
    const std::string root = FreshRoot("orravel-temp-" + std::to_string(getpid()), "/config");
    const std::string report = root + "/Tour Stats";
    FSSpec spec;
    ASSERT_EQ(KWFSSpecFromPath(report, &spec), fnfErr);
    ASSERT_EQ(FSpCreate(&spec, FOUR_CC("KSWV"), FOUR_CC("TEXT"), 0), noErr);
    std::string lines;
    for (int i = 0; i < 400; ++i) lines += "Line " + std::to_string(i) + " of the report\r";
    {
        std::ofstream out(report, std::ios::binary);
        out << lines;
    }
    auto scratchFolders = [&] {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(root)) {
            const std::string name = e.path().filename();
            if (e.is_directory() && name.rfind("orravel-", 0) == 0) found.push_back(name);
        }
        return found;
    };
    const Ended e = RunAsUser(root, {"--quit-when-idle", report}, false);
    ASSERT_TRUE(WIFEXITED(e.status) && WEXITSTATUS(e.status) == 0) << e.all;
    EXPECT_TRUE(e.ready);
    EXPECT_TRUE(e.alerts.empty()) << e.alerts;
    EXPECT_TRUE(scratchFolders().empty()) << scratchFolders().front();
    fs::remove_all(root);
}
