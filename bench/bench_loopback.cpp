// Ticks per second over loopback from the simulated server pushing flat out (--tick-rate 0)
// to 500 subscribed slots: through the whole live engine (sequencer, list, intraday store,
// 32 rows of a window drawn offscreen) against the transport alone taking the same stream,
// and the same with only the 32 visible rows' slots subscribed, all at the Eastern minute of
// ORRAVEL_CLOCK (10:30 of a trading day when unset). Then a steady 20,000 ticks a second into the 32 visible rows, each stamped with the Eastern
// minute now (ORRAVEL_CLOCK, 10:30 of a trading day when unset), taken by a loop that sleeps
// on the socket as the program's does: how busy the loop is and how long a tick takes from
// the moment it is written to the socket to its row's pixels (50th, 99th percentile, worst).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/bench_app.h"
#include "bench/bench_livelist.h"
#include "database/listwindow.h"
#include "feed/messages.h"
#include "feed/requests.h"
#include "feed/sequencer.h"
#include "feed/session.h"
#include "feed/transport.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/timezone.h"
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

constexpr const char* kSessionClock = "2026-12-14 10:30";  // a Monday in the session

struct Server {
    pid_t pid = -1;
    uint16_t port = 0;
    Server() {
        std::string path = SelfDir() + "/../bin/orravel-feedsim";
        std::vector<std::string> args = {path, "--port", "0", "--account", "bench", "--tick-rate", "0"};
        setenv("ORRAVEL_FEEDSIM_PASSWORD", "bench-pw", 1);  // never on the command line
        // The simulator trades only in a session: on the machine's own clock a night or a weekend
        // would send nothing. 10:30 of a trading day when the caller gives no clock.
        setenv("ORRAVEL_CLOCK", kSessionClock, 0);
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
bool Subscribe(const Server& s, int slots) {
    if (fdStartup() != kFeedOK || fdConnect("127.0.0.1", s.port) != kFeedOK) return false;
    Str255 a = {5, 'b', 'e', 'n', 'c', 'h'}, p = {8, 'b', 'e', 'n', 'c', 'h', '-', 'p', 'w'},
           w = {5, 'k', 'w', 'a', 'v', 'e'};
    fdRequestLogon(kLogonId, a, p, w, 4, 1);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    uint8_t buf[kFeedMaxMessage];
    while (fdResponsesWaiting() == 0 && std::chrono::steady_clock::now() < end) fdTickle();
    if (fdGetResponse(buf) != kFeedOK) return false;
    for (int i = 1; i <= slots; ++i) {
        FeedSymbolField f;
        if (BuildEntrySymbol(&E().block->entries[i], f)) fdIntraDay(uint32_t(i), f, 1);
    }
    return true;
}

template <class Pass>
void Stream(benchmark::State& state, Pass pass, int slots = kSlots) {
    Engine& engine = E();
    (void)engine;
    Server server;
    if (!Subscribe(server, slots)) {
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

void BM_LoopbackThroughTheEngine(benchmark::State& state) {
    Stream(state, [] { ProcessAmbrel(); });
}
// Every tick into one of the 32 visible rows.
void BM_LoopbackVisibleRowsOnly(benchmark::State& state) {
    Stream(
        state, [] { ProcessAmbrel(); }, 32);
}
}  // namespace

namespace {
// A server in a thread that writes ticks for slots 1..32 at a steady rate and notes when each
// went into the socket, so that the reader can tell each tick's age when its row is drawn.
struct PacedServer {
    static constexpr int kRate = 20000;
    static constexpr int kVisibleSlots = 32;
    static constexpr double kSeconds = 1.0;
    static constexpr size_t kTicks = size_t(kRate * kSeconds);
    int listener = -1;
    uint16_t port = 0;
    std::vector<std::atomic<int64_t>> sentAt = std::vector<std::atomic<int64_t>>(kTicks);
    std::atomic<size_t> sent{0};
    std::thread thread;

    static int64_t Now() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    PacedServer() {
        listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof sa;
        if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
            listen(listener, 1) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
            return;
        port = ntohs(sa.sin_port);
        thread = std::thread([this] { Serve(); });
    }
    ~PacedServer() {
        if (thread.joinable()) thread.join();
        if (listener >= 0) close(listener);
    }
    void Serve() {
        pollfd p{listener, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) return;
        int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        const int64_t eastern = KWEasternWallSeconds(KWUnixNow());
        const int minute = int((eastern % 86400) / 60);
        uint8_t msg[kFeedMaxMessage] = {}, framed[kFeedPrefixSize + kFeedMaxMessage];
        std::vector<uint8_t> out;
        uint16_t sequence = 1;
        const int64_t start = Now();
        size_t i = 0;
        while (i < kTicks) {
            // The ticks due by now go out in one write, as a server's would.
            const int64_t now = Now();
            const size_t due = std::min(kTicks, size_t(double(now - start) * 1e-9 * kRate) + 1);
            out.clear();
            const size_t first = i;
            for (; i < due; ++i) {
                const int slot = 1 + int(i % kVisibleSlots);
                TickReply t{};
                t.hour = uint8_t(minute / 60);
                t.minute = uint8_t(minute % 60);
                t.priceCode = 2;
                if (i % 4 == 3) {
                    t.kind = 1;
                    t.price = 999 + int32_t(i % 5);
                    t.sizeOrAsk = 1001 + int32_t(i % 5);
                    t.bidSize = int16_t(1 + i % 30);
                    t.askSize = int16_t(1 + i % 50);
                } else {
                    t.price = 1000 + int32_t((i * 7) % 9) - 4;
                    t.sizeOrAsk = int32_t(1 + i % 20) * 100;
                }
                int length = fdEncodeTickReply(msg, t);
                fdPutHeader(msg, {kFeedTick, sequence, uint32_t(slot)});
                sequence = fdNextSequence(sequence);
                int n = fdFrameMessage(framed, msg, length);
                out.insert(out.end(), framed, framed + n);
            }
            const int64_t stamp = Now();
            for (size_t k = first; k < i; ++k) sentAt[k].store(stamp, std::memory_order_relaxed);
            sent.store(i, std::memory_order_release);
            size_t at = 0;
            while (at < out.size()) {
                ssize_t r = send(fd, out.data() + at, out.size() - at, MSG_NOSIGNAL);
                if (r <= 0) {
                    close(fd);
                    return;
                }
                at += size_t(r);
            }
            const int64_t next = start + int64_t(double(i) * 1e9 / kRate);
            const int64_t wait = next - Now();
            if (wait > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
        }
        // The client hangs up when it has taken them all.
        char c;
        (void)!recv(fd, &c, 1, 0);
        close(fd);
    }
};

// The loop of the program while live: sleep on the socket when nothing is queued, else a pass.
template <class Pass>
void Paced(benchmark::State& state, Pass pass) {
    setenv("ORRAVEL_CLOCK", kSessionClock, 0);
    Engine& engine = E();
    (void)engine;
    g.nowMinute = int16_t((KWEasternWallSeconds(KWUnixNow()) % 86400) / 60);
    std::vector<double> latencies;
    double busy = 0, wall = 0;
    uint64_t taken = 0;
    for (auto _ : state) {
        PacedServer server;
        if (!server.port || fdStartup() != kFeedOK || fdConnect("127.0.0.1", server.port) != kFeedOK) {
            state.SkipWithError("the paced server could not be reached");
            return;
        }
        const uint32_t base = fdMessagesReceived();
        size_t done = 0;
        const int64_t start = PacedServer::Now();
        const int64_t limit = start + int64_t(PacedServer::kSeconds * 3e9);
        int64_t busyNs = 0;
        while (done < PacedServer::kTicks && g.feedConnected && PacedServer::Now() < limit) {
            if (fdResponsesWaiting() == 0) {
                pollfd p{fdDescriptor(), POLLIN, 0};
                poll(&p, 1, 100);
            }
            const int64_t begin = PacedServer::Now();
            pass();
            const int64_t end = PacedServer::Now();
            busyNs += end - begin;
            const size_t now = std::min<size_t>(fdMessagesReceived() - base - uint32_t(fdResponsesWaiting()),
                                                server.sent.load(std::memory_order_acquire));
            for (; done < now; ++done) latencies.push_back(double(end - server.sentAt[done].load()) * 1e-6);
        }
        const int64_t stop = PacedServer::Now();
        busy += double(busyNs);
        wall += double(stop - start);
        taken += done;
        fdShutdown();
    }
    std::sort(latencies.begin(), latencies.end());
    auto at = [&](double q) { return latencies.empty() ? 0.0 : latencies[size_t(q * double(latencies.size() - 1))]; };
    state.counters["busy_pct"] = wall > 0 ? 100.0 * busy / wall : 0.0;
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = at(1.0);
    state.counters["ticks_per_s"] = wall > 0 ? double(taken) / (wall * 1e-9) : 0.0;
}

void BM_Paced20kTransportOnly(benchmark::State& state) {
    uint8_t buf[kFeedMaxMessage];
    Paced(state, [&] {
        fdTickle();
        while (fdGetResponse(buf) == kFeedOK) {}
    });
}

void BM_Paced20kThroughTheEngine(benchmark::State& state) {
    Paced(state, [] { ProcessAmbrel(); });
}
}  // namespace

BENCHMARK(BM_LoopbackTransportOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(BM_LoopbackThroughTheEngine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(BM_LoopbackVisibleRowsOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(BM_Paced20kTransportOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Paced20kThroughTheEngine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
