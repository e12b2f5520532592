// The one-minute rebuild of one day (406 bars, 9:30 to 16:15) taken from the receive ring by
// ConvertRebuild and written into its slot by UpdateFromRebuild, after four earlier days the
// slot already holds, against its plain peer in the same run: the same replies decoded, their
// records packed, and one pwrite of them at the same place of a file of the same layout.
// write_us is the share of UpdateFromRebuild. (The entry has no symbol, so the rebuild's end
// asks no live ticks of the server.)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/bench_app.h"
#include "database/datafile.h"
#include "database/intraday.h"
#include "feed/idstore.h"
#include "feed/messages.h"
#include "feed/transport.h"
#include "feed/wire.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "records/securityrec.h"

namespace {
constexpr int kBars = 406;
constexpr int32_t kStart = 4 * kBars + 1;  // the day follows four earlier ones
constexpr int kFill = kBars / 2;           // replies per fill of the receive ring (it holds 301)

struct RebuildDay {
    std::string folder, storePath, peerPath;
    int peerFd = -1;
    SecurityRec entry{};
    std::vector<std::vector<uint8_t>> replies;

    RebuildDay() {
        BenchApp();
        char tmpl[] = "/tmp/orravel-bench-rebuild-XXXXXX";
        folder = mkdtemp(tmpl);
        storePath = folder + "/Intraday1";
        peerPath = folder + "/Peer";
        for (const std::string& p : {storePath, peerPath}) {
            const int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
            std::vector<uint8_t> zeros(size_t(2) * kSlotBytes, 0);
            (void)!::write(fd, zeros.data(), zeros.size());
            ::close(fd);
        }
        KWFSSpecFromPath(storePath, &g.intradayFileSpec);
        FSpCreateResFile(&g.intradayFileSpec, kProgramSignature, kIntradayFileType, 0);
        FSpOpenDF(&g.intradayFileSpec, fsRdWrPerm, &g.intradayFileRef);
        peerFd = ::open(peerPath.c_str(), O_RDWR);
        g.today = g.tradingDay = 7000;
        std::vector<BarRecord> held;  // the four earlier days, in time order
        for (int32_t r = 1; r < kStart; ++r)
            held.push_back(
                BarRecord{41, 39, 40, 100, int16_t(g.tradingDay - 4 + (r - 1) / kBars), 40, 570 + (r - 1) % kBars});
        (void)WriteIntradayRecords(1, 1, held.data(), int32_t(held.size()));
        const int16_t times[4] = {555, 975, 570, 960};
        std::memcpy(g.sessionTimes, times, sizeof times);
        fdStartup();
        for (int k = 0; k < kBars; ++k) {
            const int minute = 570 + k;
            const double close = 40.0 + (k % 37) * 0.05;
            OneMinuteReply m{};
            m.date = g.tradingDay;
            m.hour = int8_t(minute / 60);
            m.minute = int8_t(minute % 60);
            m.priceCode = 2;
            m.open = fdEncodePrice(close - 0.02, 2);
            m.high = fdEncodePrice(close + 0.10, 2);
            m.low = fdEncodePrice(close - 0.10, 2);
            m.close = fdEncodePrice(close, 2);
            m.volume = 1000 + 37 * k;
            m.lastOfDay = k == kBars - 1;
            std::vector<uint8_t> msg(kFeedMaxMessage, 0);
            msg.resize(size_t(fdEncodeOneMinuteReply(msg.data(), m)));
            const uint16_t type = kFeedOneMinute, seq = 1;
            const uint32_t id = 3001;
            std::memcpy(msg.data(), &type, 2);  // the header as the receiver leaves it
            std::memcpy(msg.data() + 2, &seq, 2);
            std::memcpy(msg.data() + 4, &id, 4);
            replies.push_back(std::move(msg));
        }
    }
    ~RebuildDay() {
        ::close(peerFd);
        const std::string cmd = "rm -rf '" + folder + "'";
        (void)!std::system(cmd.c_str());
    }
    void Fill(int from, int to) {
        for (int k = from; k < to; ++k) {
            std::memcpy(g.responseRing[g.ringWrite], replies[size_t(k)].data(), replies[size_t(k)].size());
            g.responseLength[g.ringWrite] = int16_t(replies[size_t(k)].size());
            g.ringWrite = (g.ringWrite + 1) % kFeedRingSlots;
            g.ringCount++;
        }
    }
    // The slot as the set-up leaves it before the day's rebuild: four days held.
    void Ready() {
        RebuildBlock* block = GetRebuildBlock(true);
        block->count = 0;
        block->slot = 1;
        block->daysLeft = 1;
        block->threshold = 1;
        block->dayOpen = 0;
        block->daysDone = 0;
        g.slotFirstRecord[1] = 1;
        g.slotRecordCount[1] = kStart - 1;
    }
};
RebuildDay& Day() {
    static RebuildDay d;
    return d;
}

// The peer: each reply decoded as a bar of the day, packed, and the day written at once.
void PeerDay(const RebuildDay& d, std::vector<uint8_t>* raw) {
    raw->resize(size_t(kBars) * kBarRecordStoredSize);
    for (int k = 0; k < kBars; ++k) {
        const std::vector<uint8_t>& msg = d.replies[size_t(k)];
        OneMinuteReply m{};
        fdDecodeOneMinuteReply(msg.data(), int16_t(msg.size()), &m);
        double o = 0, h = 0, l = 0, c = 0;
        fdDecodePrice(m.open, m.priceCode, &o);
        fdDecodePrice(m.high, m.priceCode, &h);
        fdDecodePrice(m.low, m.priceCode, &l);
        fdDecodePrice(m.close, m.priceCode, &c);
        const BarRecord b{
            float(h), float(l), float(c), float(double(m.volume) / 100.0), m.date, float(o), m.hour * 60 + m.minute};
        PackBar(b, raw->data() + size_t(k) * kBarRecordStoredSize);
    }
    (void)!::pwrite(d.peerFd, raw->data(), raw->size(), IntradayRecordOffset(1, kStart));
}

bool SameDay(const RebuildDay& d) {
    std::vector<uint8_t> a(size_t(kBars) * kBarRecordStoredSize), b(a.size());
    const int fd = ::open(d.storePath.c_str(), O_RDONLY);
    const bool read = ::pread(fd, a.data(), a.size(), IntradayRecordOffset(1, kStart)) == ssize_t(a.size()) &&
                      ::pread(d.peerFd, b.data(), b.size(), IntradayRecordOffset(1, kStart)) == ssize_t(b.size());
    ::close(fd);
    return read && a == b;
}

void BM_RebuildDayAgainstPeer(benchmark::State& state) {
    RebuildDay& d = Day();
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, peer{}, wr{};
    std::vector<uint8_t> raw;
    bool checked = false;
    for (auto _ : state) {
        d.Ready();
        d.Fill(0, kFill);
        auto t0 = Clock::now();
        for (int k = 0; k < kFill; ++k) ConvertRebuild();
        ours += Clock::now() - t0;
        d.Fill(kFill, kBars);
        t0 = Clock::now();
        int16_t done = 0;
        for (int k = kFill; k < kBars; ++k) done = ConvertRebuild();
        auto tw = Clock::now();
        const OSErr err = UpdateFromRebuild(1, &d.entry);
        auto t1 = Clock::now();
        wr += t1 - tw;
        PeerDay(d, &raw);
        peer += Clock::now() - t1;
        ours += t1 - t0;
        if (done != 1 || err != noErr || g.slotRecordCount[1] != kStart + kBars - 1) {
            state.SkipWithError("the rebuild did not store the day");
            break;
        }
        if (!checked && !(checked = SameDay(d))) {
            state.SkipWithError("the rebuild and the peer wrote different bytes");
            break;
        }
    }
    const double n = double(state.iterations());
    state.counters["ours_us"] = std::chrono::duration<double, std::micro>(ours).count() / n;
    state.counters["peer_us"] = std::chrono::duration<double, std::micro>(peer).count() / n;
    state.counters["write_us"] = std::chrono::duration<double, std::micro>(wr).count() / n;
    state.counters["ratio"] = double(ours.count()) / double(std::max<Clock::rep>(peer.count(), 1));
}
BENCHMARK(BM_RebuildDayAgainstPeer)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
}  // namespace
