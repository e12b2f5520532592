// Shared pieces of the feed suites: a test clock, a raw loopback peer that plays the server
// byte by byte, the simulator as a child process, the demo list's last stored bars, and helpers
// that pump the transport.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <unistd.h>
#include <vector>

#include "feed/messages.h"
#include "feed/requests.h"
#include "feed/transport.h"
#include "feed/wire.h"
#include "foundation/dates.h"
#include "tests/feedwire/framed.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/ticks.h"
#include "records/globals.h"

extern char** environ;

namespace feedtest {

inline uint32_t gNow = 1000;
inline uint32_t TestTicks() { return gNow; }

inline void P(const char* s, Str255 out) {
    out[0] = uint8_t(std::strlen(s));
    std::memcpy(out + 1, s, out[0]);
}

// A listening loopback socket on a free port; Accept() gives the peer of the client connection.
struct RawPeer {
    int listener = -1;
    int peer = -1;
    uint16_t port = 0;
    RawPeer() {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        listen(listener, 1);
        socklen_t len = sizeof sa;
        getsockname(listener, reinterpret_cast<sockaddr*>(&sa), &len);
        port = ntohs(sa.sin_port);
    }
    ~RawPeer() {
        if (peer >= 0) close(peer);
        if (listener >= 0) close(listener);
    }
    void Accept() { peer = accept(listener, nullptr, nullptr); }
    void Write(const std::vector<uint8_t>& bytes) {
        ASSERT_EQ(send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // let loopback deliver
    }
    // Reads exactly n bytes the client sent (waiting at most 2 s).
    std::vector<uint8_t> Read(size_t n) {
        std::vector<uint8_t> out;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (out.size() < n && std::chrono::steady_clock::now() < end) {
            pollfd p{peer, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            uint8_t buf[4096];
            ssize_t r = recv(peer, buf, std::min(sizeof buf, n - out.size()), 0);
            if (r <= 0) break;
            out.insert(out.end(), buf, buf + r);
        }
        return out;
    }
    void Close() {
        close(peer);
        peer = -1;
    }
};


// The messages the client sent the peer so far (each without its length prefix), after sending
// what the transport holds; waits 100 ms for each further one.
inline std::vector<std::vector<uint8_t>> SentRequests(RawPeer& peer) {
    std::vector<std::vector<uint8_t>> out;
    fdTickle();
    for (;;) {
        pollfd p{peer.peer, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) return out;
        std::vector<uint8_t> prefix = peer.Read(2);
        if (prefix.size() < 2) return out;
        out.push_back(peer.Read(size_t(prefix[0] << 8 | prefix[1])));
    }
}

// Calls fdTickle until pred holds or a second of real time passes.
template <class Pred>
bool PumpUntil(Pred pred, int ms = 1000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        fdTickle();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// The build tree: ORRAVEL_BINARY_DIR when set, else found from the suite's own place in it
// (tests/test_feed).
inline std::string BuildDir() {
    if (const char* bin = std::getenv("ORRAVEL_BINARY_DIR")) return bin;
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, size_t(n)) : std::string("./x");
    dir = dir.substr(0, dir.rfind('/'));
    return dir + "/..";
}
inline std::string SimulatorPath() { return BuildDir() + "/bin/orravel-feedsim"; }

// The compiled application resource file as `g.appResFile` while it lives (the feed's texts
// come from there); no display needed.
struct AppResources {
    int16_t saved = g.appResFile;
    AppResources() { g.appResFile = KWOpenResForkFile(BuildDir() + "/bin/Orravel.rsrc", fsRdPerm); }
    ~AppResources() {
        if (g.appResFile > 0) CloseResFile(g.appResFile);
        g.appResFile = saved;
    }
};

// The simulator as a child process on a free port; killed (by its pid) when destroyed.
struct Simulator {
    pid_t pid = -1;
    uint16_t port = 0;
    explicit Simulator(std::vector<std::string> extra) {
        std::string path = SimulatorPath();
        std::vector<std::string> args = {path, "--port", "0", "--account", "tester"};
        setenv("ORRAVEL_FEEDSIM_PASSWORD", "s3cret-pw", 1);  // never on the command line
        args.insert(args.end(), extra.begin(), extra.end());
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
    ~Simulator() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status;
            waitpid(pid, &status, 0);
        }
    }
};

// A reply as the transport handed it over.
struct Reply {
    std::vector<uint8_t> bytes;
    uint16_t type() const { return fdGet16(bytes.data()); }
    uint32_t id() const { return fdGet32(bytes.data() + 4); }
};

// Pumps the transport and takes every queued reply into `got` until pred(got) holds or ms pass.
template <class Pred>
inline bool Collect(std::vector<Reply>& got, Pred pred, int ms = 20000) {
    uint8_t buf[kFeedMaxMessage];
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred(got)) {
        if (std::chrono::steady_clock::now() > end || !g.feedConnected) return pred(got);
        fdTickle();
        int16_t len;
        while (fdGetResponse(buf, &len) == kFeedOK) got.push_back({std::vector<uint8_t>(buf, buf + len)});
    }
    return true;
}

// Asks for the quote of symbol (an option's by its option field) as request id and waits for
// its answer.
inline QuoteReply AskQuote(std::vector<Reply>& got, uint32_t id, const char* symbol, bool option = false) {
    Str255 s;
    P(symbol, s);
    FeedSymbolField field;
    QuoteReply q{};
    EXPECT_TRUE(option ? BuildOptionSymbol(s, field) : BuildSymbol(s, field)) << symbol;
    EXPECT_EQ(fdAskForQuote(id, field), kFeedOK);
    EXPECT_TRUE(Collect(
        got,
        [&](auto& r) {
            for (const Reply& x : r)
                if (x.type() == kFeedQuote && x.id() == id)
                    return fdDecodeQuoteReply(x.bytes.data(), int(x.bytes.size()), &q);
            return false;
        },
        10000))
        << symbol;
    return q;
}

// One symbol's answer to a one-minute request for the day `back` trading days before today.
inline std::vector<OneMinuteReply> AskDay(uint32_t id, const char* symbol, uint8_t back) {
    Str255 s;
    P(symbol, s);
    std::vector<OneMinuteReply> bars;
    EXPECT_EQ(fdAskForOneMinute(id, s, back, 1, 570), kFeedOK);
    std::vector<Reply> got;
    size_t scanned = 0;
    EXPECT_TRUE(Collect(got,
                        [&](auto& r) {
                            for (; scanned < r.size(); ++scanned) {
                                OneMinuteReply m{};
                                if (r[scanned].type() != kFeedOneMinute || r[scanned].id() != id ||
                                    !fdDecodeOneMinuteReply(r[scanned].bytes.data(), int(r[scanned].bytes.size()), &m))
                                    continue;
                                bars.push_back(m);
                                if (m.lastOfDay == 1 || m.status != 0) return true;
                            }
                            return false;
                        }))
        << symbol << " " << int(back);
    return bars;
}

// A minute bar's volume as its condition carries it: in hundredths (0, 2, 3), as counted (5),
// none (any other).
inline double MinuteVolume(const OneMinuteReply& m) {
    if (m.condition == 5) return double(m.volume);
    return m.condition == 0 || m.condition == 2 || m.condition == 3 ? double(m.volume / 100) : 0.0;
}

// The last stored bar of a demo data file: its day and its close in cents.
struct LastBar {
    DayNumber day = 0;
    int32_t closeCents = 0;
};
inline LastBar StoredLastBar(const std::string& name) {
    std::ifstream in(BuildDir() + "/bin/Demo Data/" + name, std::ios::binary);
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LastBar last;
    if (d.size() < 52) return last;
    const uint8_t* rec = d.data() + (d.size() / 26 - 1) * 26;
    last.day = DayNumber((rec[16] << 8) | rec[17]);
    const uint8_t* p = rec + 8;  // the close, a big-endian float
    uint32_t bits = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    float close;
    std::memcpy(&close, &bits, 4);
    last.closeCents = int32_t(close * 100.0f + 0.5f);
    return last;
}

// The high and the low, in cents, of a demo security's stored bars dated in the 366 days
// before `day`.
inline std::pair<int32_t, int32_t> StoredYearRange(const std::string& name, DayNumber day) {
    std::ifstream in(BuildDir() + "/bin/Demo Data/" + name, std::ios::binary);
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto field = [](const uint8_t* p) {
        uint32_t bits = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    };
    auto cents = [](float v) { return int32_t(double(v) * 100.0 + 0.5); };
    int32_t high = 0, low = 0;
    for (size_t at = 26; at + 26 <= d.size(); at += 26) {
        const DayNumber date = DayNumber((d[at + 16] << 8) | d[at + 17]);
        if (date >= day || date <= day - 366 || field(&d[at + 12]) < 0) continue;  // a holiday's copy
        high = std::max(high, cents(field(&d[at])));
        low = low ? std::min(low, cents(field(&d[at + 4]))) : cents(field(&d[at + 4]));
    }
    return {high, low};
}

// "YYYY-MM-DD HH:MM" of the first weekday after day, at hh:mm.
inline std::string ClockAfter(DayNumber day, int hh, int mm) {
    using namespace std::chrono;
    DayNumber d = day + 1;
    while (!IsWeekday(d)) ++d;
    year_month_day ymd{sys_days{year{1985} / January / 1} + days{d - 1}};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d", int(ymd.year()), unsigned(ymd.month()),
                  unsigned(ymd.day()), hh, mm);
    return text;
}

// Starts the client and connects it to 127.0.0.1:port.
inline void StartAndConnect(uint16_t port) {
    ASSERT_EQ(fdStartup(), kFeedOK);
    ASSERT_EQ(fdConnect("127.0.0.1", port), kFeedOK);
}

inline void LogOn(const char* account = "tester", const char* password = "s3cret-pw") {
    Str255 a, p, w;
    P(account, a);
    P(password, p);
    P("kwave", w);
    ASSERT_EQ(fdRequestLogon(kLogonId, a, p, w, 4, 1), kFeedOK);
}

}  // namespace feedtest
