// Ticks per second over loopback from the simulated server pushing flat out (--tick-rate 0)
// to 500 subscribed slots: through the whole live engine (sequencer, list, intraday store,
// 32 rows of a window drawn offscreen) against the transport alone taking the same stream.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/bench_app.h"
#include "bench/bench_livelist.h"
#include "database/listwindow.h"
#include "feed/requests.h"
#include "feed/sequencer.h"
#include "feed/session.h"
#include "feed/transport.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/windowrec.h"

extern char** environ;

namespace {
constexpr int kSlots = 500;
constexpr double kSeconds = 0.5;  // of streaming per iteration

std::string SelfDir() {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, size_t(n)) : std::string("./x");
    return dir.substr(0, dir.rfind('/'));
}

struct Server {
    pid_t pid = -1;
    uint16_t port = 0;
    Server() {
        std::string path = SelfDir() + "/../bin/orravel-feedsim";
        std::vector<std::string> args = {path, "--port", "0", "--account", "bench", "--tick-rate", "0"};
        setenv("ORRAVEL_FEEDSIM_PASSWORD", "bench-pw", 1);  // never on the command line
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        if (posix_spawn(&pid, path.c_str(), &fa, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&fa);
        close(fds[1]);
        std::string line;
        char c;
        pollfd p{fds[0], POLLIN, 0};
        while (pid > 0 && poll(&p, 1, 5000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') line += c;
        close(fds[0]);
        auto at = line.rfind(':');
        if (at != std::string::npos) port = uint16_t(std::stoi(line.substr(at + 1)));
    }
    ~Server() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status;
            waitpid(pid, &status, 0);
        }
    }
};

struct Engine : LiveMainList {
    Engine() : LiveMainList(kSlots) {
        for (int i = 1; i <= kSlots; ++i) {
            SecurityRec& e = block->entries[i];
            std::snprintf(reinterpret_cast<char*>(e.symbol + 1), 15, "S%03d", i);
            e.symbol[0] = 4;
            e.open = 10.0f;  // the quotes of the start have set the day's open
        }
    }
};

Engine& E() {
    static Engine e;
    return e;
}

// Connects, logs on and subscribes every slot's ticks; false when the server is not there.
bool Subscribe(const Server& s) {
    if (fdStartup() != kFeedOK || fdConnect("127.0.0.1", s.port) != kFeedOK) return false;
    Str255 a = {5, 'b', 'e', 'n', 'c', 'h'}, p = {8, 'b', 'e', 'n', 'c', 'h', '-', 'p', 'w'}, w = {5, 'k', 'w', 'a', 'v', 'e'};
    fdRequestLogon(kLogonId, a, p, w, 4, 1);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    uint8_t buf[kFeedMaxMessage];
    while (fdResponsesWaiting() == 0 && std::chrono::steady_clock::now() < end) fdTickle();
    if (fdGetResponse(buf) != kFeedOK) return false;
    for (int i = 1; i <= kSlots; ++i) {
        FeedSymbolField f;
        if (BuildEntrySymbol(&E().block->entries[i], f)) fdIntraDay(uint32_t(i), f, 1);
    }
    return true;
}

template <class Pass>
void Stream(benchmark::State& state, Pass pass) {
    Engine& engine = E();
    (void)engine;
    Server server;
    if (!Subscribe(server)) {
        state.SkipWithError("the simulator could not be reached");
        return;
    }
    uint64_t ticks = 0;
    for (auto _ : state) {
        uint32_t before = fdMessagesReceived();
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kSeconds);
        while (std::chrono::steady_clock::now() < end && g.feedConnected) pass();
        ticks += fdMessagesReceived() - before;
    }
    state.SetItemsProcessed(int64_t(ticks));
    state.counters["ticks_per_s"] = benchmark::Counter(double(ticks), benchmark::Counter::kIsRate);
    fdShutdown();
}

void BM_LoopbackTransportOnly(benchmark::State& state) {
    uint8_t buf[kFeedMaxMessage];
    Stream(state, [&] {
        fdTickle();
        while (fdGetResponse(buf) == kFeedOK) {}
    });
}

void BM_LoopbackThroughTheEngine(benchmark::State& state) { Stream(state, [] { ProcessAmbrel(); }); }
}  // namespace

BENCHMARK(BM_LoopbackTransportOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(BM_LoopbackThroughTheEngine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
