// The complete Master Analysis over 1,500 securities of 261 daily bars: time per security
// against the 5 ms goal, and in the same run the share of the studies alone and of the four
// per-security resource saves ('aprf' 128 and 129, 'STR ' 1987, 'GNRL' 404), made as the run
// makes them (one held rewrite) and, for comparison, as four rewrites of their own.
// ORRAVEL_BENCH_REPORT_ONLY=1 runs the report alone and keeps its folder, to compare outputs.
// Its plain peer in the same run, per security: an open and one pread of the bars, a dozen
// studies' arithmetic in double over them, and one safe rewrite of the sidecar (a scratch
// file written, flushed and renamed over it, the folder flushed).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "analysis/masteranalysis.h"
#include "analysis/pivots.h"
#include "analysis/statsreport.h"
#include "bench/bench_app.h"
#include "charts/studytables.h"
#include "database/datafile.h"
#include "database/dataload.h"
#include "foundation/dates.h"
#include "foundation/resfile.h"
#include "platform/bigendian.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "shell/start/startup.h"
#include "ui/windows.h"

namespace {
constexpr int kBars = 261;
// 1,500 unless ORRAVEL_BENCH_SECURITIES names fewer (for a quick profile).
const int kSecurities = [] {
    const char* n = std::getenv("ORRAVEL_BENCH_SECURITIES");
    int v = n ? std::atoi(n) : 0;
    return v >= 1 && v <= 1500 ? v : 1500;
}();
constexpr double kGoalMs = 5.0;
const bool kReportOnly = [] {
    const char* v = std::getenv("ORRAVEL_BENCH_REPORT_ONLY");
    return v && *v == '1';
}();

struct Setup {
    std::string dir;
    std::unique_ptr<ListBlock> list{new ListBlock{}};
    KWWindowRec main{};
    WindowRef window = nullptr;
    Setup() {
        BenchApp();
        char tmpl[] = "/tmp/bench_reports_XXXXXX";
        dir = mkdtemp(tmpl);
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        if (kReportOnly) std::printf("report folder kept: %s\n", dir.c_str());
        char exe[4096] = {0};
        ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        std::string bin = std::filesystem::path(std::string(exe, size_t(std::max<ssize_t>(n, 0))))
                              .parent_path()
                              .parent_path()
                              .string();
        g.appResFile = KWOpenResForkFile(bin + "/bin/Orravel.rsrc", 1);
        SetShortDateFormat("M/d/yy");
        InitDateCache(&dateCache);
        InstallWindowProcs();
        InitWindowPool();
        InstallStudyProcedures();
        g.today = 7400;
        g.barsToLoad = 999;
        std::vector<uint8_t> params(200, 0);
        const std::pair<int, int16_t> set[] = {{1, 14}, {2, 14},  {3, 14},  {4, 14},  {5, 12},  {6, 12},
                                               {7, 20}, {10, 14}, {12, 20}, {16, 12}, {70, 10}, {71, 30}};
        for (auto [k, v] : set) PutU16BE(params.data() + 2 * k, uint16_t(v));
        list->entryCount = kSecurities;
        for (int s = 1; s <= kSecurities; ++s) {
            const std::string name = "Stock " + std::to_string(s);
            FSSpec spec{};
            KWFSSpecFromPath(dir + "/" + name, &spec);
            std::vector<uint8_t> bytes(size_t(kBars + 1) * kDataRecordSize, 0);
            DataFileHeader h{int16_t(kBars), 0.01f, 0.01f, 2, 1, 1.0f, 0.0f};
            PackHeader(h, bytes.data());
            int16_t day = 7000 - 380;
            for (int i = 1; i <= kBars; ++i) {
                while (WeekdayIndex(day) >= 5) ++day;
                const float c = 40 + 8 * std::sin(float(i + s) / 11.0f) + float(i % 17) * 0.1f;
                BarRecord b{c + 0.8f, c - 0.7f, c, 100000.0f + float(i * 31 % 997), day++, c - 0.2f, 0};
                PackBar(b, bytes.data() + size_t(i) * kDataRecordSize);
            }
            FSpCreate(&spec, kProgramSignature, kDataFileType, 0);
            int16_t ref = 0;
            FSpOpenDF(&spec, fsRdWrPerm, &ref);
            int32_t count = int32_t(bytes.size());
            FSWrite(ref, &count, bytes.data());
            FSClose(ref);
            FSpCreateResFile(&spec, kProgramSignature, kDataFileType, 0);
            int16_t res = KWOpenResFile(spec);
            SaveArray(res, kGNRLType, 3000, params.data(), 200);
            CloseResFile(res);
            SecurityRec& e = list->entries[s];
            e.name[0] = uint8_t(name.size());
            std::memcpy(e.name + 1, name.data(), name.size());
            std::memcpy(e.symbol, e.name, std::min<size_t>(name.size(), 15) + 1);
            e.symbol[0] = uint8_t(std::min<size_t>(name.size(), 15));
            e.dataFile = spec;
            e.kind = 1, e.priceFormat = 2, e.tick = 0.01f, e.listIndex = int16_t(s);
            e.last = 45, e.netChange = float(s % 7) - 3, e.volume = 100000 + s, e.yearHigh = 55, e.yearLow = 30;
            e.historyDate = int16_t(day - 1);
        }
        main.windowKind = kindMainList;
        main.signature = kProgramSignature;
        main.listBlock = list.get();
        KWFSSpecFromPath(dir + "/Big List", &main.fileSpec);
        Rect r{40, 40, 440, 640};
        window = NewCWindow(nullptr, &r, nullptr, false, 0, nullptr, false, 0);
        SetWRefCon(window, &main);
        g.mainWindow = window;
    }
    // The folder goes with the setup itself: an exit handler registered before the setup was
    // made would run after its destructor and read the name freed.
    ~Setup() {
        if (!kReportOnly) std::filesystem::remove_all(dir);
    }
    static Setup& Get() {
        static Setup s;
        return s;
    }
};

// The peer's studies: moving averages, RSI, stochastics, MACD, %R, ROC, CCI, ATR, OBV and a
// regression line, plainly, over the closes, highs, lows and volumes of one file.
double PeerStudies(const std::vector<double>& h, const std::vector<double>& l, const std::vector<double>& c,
                   const std::vector<double>& v) {
    const size_t n = c.size();
    double out = 0;
    auto sma = [&](size_t p) {
        double sum = 0, last = 0;
        for (size_t i = 0; i < n; ++i) {
            sum += c[i];
            if (i >= p) sum -= c[i - p];
            if (i + 1 >= p) last = sum / double(p);
        }
        return last;
    };
    out += sma(10) + sma(30);
    double up = 0, down = 0;
    for (size_t i = 1; i < n; ++i) {
        const double d = c[i] - c[i - 1];
        up = (up * 13 + std::max(d, 0.0)) / 14, down = (down * 13 + std::max(-d, 0.0)) / 14;
    }
    out += down > 0 ? 100 - 100 / (1 + up / down) : 100;
    for (size_t p : {size_t(14), size_t(20)}) {  // stochastics and %R
        for (size_t i = p; i < n; ++i) {
            double hi = h[i], lo = l[i];
            for (size_t k = i + 1 - p; k < i; ++k) hi = std::max(hi, h[k]), lo = std::min(lo, l[k]);
            out += hi > lo ? (c[i] - lo) / (hi - lo) : 0;
        }
    }
    double e12 = c[0], e26 = c[0], sig = 0;
    for (size_t i = 1; i < n; ++i) {
        e12 += (c[i] - e12) * 2 / 13, e26 += (c[i] - e26) * 2 / 27;
        sig += (e12 - e26 - sig) * 2 / 10;
    }
    out += sig + (n > 12 ? c[n - 1] / c[n - 13] : 0);
    double obv = 0, atr = 0;
    for (size_t i = 1; i < n; ++i) {
        obv += c[i] > c[i - 1] ? v[i] : (c[i] < c[i - 1] ? -v[i] : 0);
        const double tr = std::max(h[i], c[i - 1]) - std::min(l[i], c[i - 1]);
        atr = (atr * 13 + tr) / 14;
    }
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < n; ++i) sx += double(i), sy += c[i], sxx += double(i) * double(i), sxy += double(i) * c[i];
    const double slope = (double(n) * sxy - sx * sy) / std::max(1.0, double(n) * sxx - sx * sx);
    for (size_t i = 20; i < n; ++i) {  // CCI 20
        double m = 0, dev = 0;
        for (size_t k = i - 19; k <= i; ++k) m += (h[k] + l[k] + c[k]) / 3;
        m /= 20;
        for (size_t k = i - 19; k <= i; ++k) dev += std::fabs((h[k] + l[k] + c[k]) / 3 - m);
        out += dev > 0 ? ((h[i] + l[i] + c[i]) / 3 - m) / (0.015 * dev / 20) : 0;
    }
    return out + obv + atr + slope;
}

// One security the plain way: its data part opened and read in one pread, the studies, and its
// sidecar rewritten safely with a few bytes changed.
double PeerSecurity(const std::string& dir, const std::string& name) {
    const std::string path = dir + "/" + name, side = dir + "/._" + name, temp = dir + "/._" + name + ".peer";
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    std::vector<uint8_t> bytes(size_t(kBars + 1) * kDataRecordSize);
    const ssize_t got = ::pread(fd, bytes.data(), bytes.size(), 0);
    ::close(fd);
    const size_t bars = got > 0 ? size_t(got) / kDataRecordSize : 0;
    std::vector<double> h, l, c, v;
    for (size_t i = 1; i < bars; ++i) {
        BarRecord b{};
        UnpackBar(bytes.data() + i * kDataRecordSize, &b);
        h.push_back(b.high), l.push_back(b.low), c.push_back(b.close), v.push_back(b.volume);
    }
    const double result = c.empty() ? 0 : PeerStudies(h, l, c, v);
    fd = ::open(side.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return result;
    std::vector<uint8_t> fork(1 << 16);
    const ssize_t n = ::pread(fd, fork.data(), fork.size(), 0);
    ::close(fd);
    if (n <= 0) return result;
    fork.resize(size_t(n));
    fork.back() ^= 0;  // the bytes as they would be rewritten
    int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) return result;
    const bool wrote = ::write(out, fork.data(), fork.size()) == ssize_t(fork.size());
    ::fsync(out);
    ::close(out);
    if (wrote) ::rename(temp.c_str(), side.c_str());
    int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) ::fsync(folder), ::close(folder);
    return result;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_CompleteReport(benchmark::State& state) {
    Setup& s = Setup::Get();
    double report = 0, peer = 0, studies = 0, saves = 0, separateSaves = 0;
    for (auto _ : state) {
        g.autoAdvance = 1;  // as over several lists: no viewer at the end
        ::sync();           // each timed part starts with nothing left to write back
        auto t0 = std::chrono::steady_clock::now();
        OSErr err = MasterAnalysis(s.window, kCompleteReport);
        report = Seconds(t0);
        g.autoAdvance = 0;
        if (err) state.SkipWithError("report failed");
        if (kReportOnly) continue;

        ::sync();
        auto tp = std::chrono::steady_clock::now();
        double sink = 0;
        for (int i = 1; i <= kSecurities; ++i) sink += PeerSecurity(s.dir, "Stock " + std::to_string(i));
        peer = Seconds(tp);
        benchmark::DoNotOptimize(sink);

        // The same loads and studies without the report: what the studies cost. The file is
        // held as the run holds it, its rewrite counted with the loads.
        KWWindowRec rec{};
        SetUpAnalysisRecord(&rec);
        g.studyComputeOnly = kCompleteReport;
        double loads = 0;
        ::sync();
        auto t1 = std::chrono::steady_clock::now();
        for (int i = 1; i <= kSecurities; ++i) {
            SecurityRec& e = s.list->entries[i];
            auto l0 = std::chrono::steady_clock::now();
            g.barsToLoad = 261;
            rec.fileSpec = e.dataFile;
            const int16_t held = KWOpenHeldResFile(&rec.fileSpec);
            if (OpnDF(rec.fileSpec, &rec) != noErr) continue;
            rec.firstRecord = std::max<int32_t>(1, rec.endRecord - 261);
            GetDailyData(&rec);
            int16_t res = KWOpenResFile(rec.fileSpec);
            LoadReportParams(res, &rec);
            CloseResFile(res);
            loads += Seconds(l0);
            rec.barSpacing = 3, rec.firstBar = int16_t(std::max(1, rec.lastBar - 60));
            for (int16_t k : {overMovingAverages, overRegression, overParabolics}) RunStudy(&rec, rec.overStudies[k]);
            for (int16_t k : {1, 2, 3, 4, 5, 6, 7, 8, 10, 16, 17, 12}) RunStudy(&rec, rec.underStudies[k]);
            rec.firstBar = rec.lastBar;
            RunStudy(&rec, rec.overStudies[overCandlePatterns]);
            for (int16_t k : {overMovingAverages, overRegression, overParabolics, overCandlePatterns})
                rec.overStudies[k]->computedFrom = 0;
            auto r0 = std::chrono::steady_clock::now();
            KWReleaseResFile(held);
            loads += Seconds(r0);
        }
        studies = Seconds(t1) - loads;
        g.barsToLoad = 999;
        g.studyComputeOnly = 0;

        // The four per-security resource saves alone: held as the run holds them, one rewrite
        // of the sidecar each security, and as four safe rewrites of their own.
        uint8_t sar[24] = {0};
        Str255 plan = {10, ' ', 'F', 'o', 'r', ' ', 'a', ' ', 'p', 'l', 'n'};
        auto saveAll = [&](bool hold) {
            ::sync();
            auto t2 = std::chrono::steady_clock::now();
            for (int i = 1; i <= kSecurities; ++i) {
                SecurityRec& e = s.list->entries[i];
                int16_t held = hold ? KWOpenHeldResFile(&e.dataFile) : -1;
                int16_t res = KWOpenResFile(e.dataFile);
                SaveAnalysisBlocks(res, &e);
                SaveAnyString(res, kPivotPlanID, plan);
                SaveArray(res, kGNRLType, 404, sar, sizeof sar);
                CloseResFile(res);
                if (held != -1) KWReleaseResFile(held);
            }
            return Seconds(t2);
        };
        saves = saveAll(true);
        separateSaves = saveAll(false);
        FreeAnalysisRecord(&rec);
    }
    const double perSecurity = report / kSecurities * 1000.0;
    state.counters["ms_per_security"] = perSecurity;
    state.counters["ratio_to_5ms_goal"] = perSecurity / kGoalMs;
    state.counters["peer_ms_per_security"] = peer / kSecurities * 1000.0;
    state.counters["ratio_to_peer"] = peer > 0 ? report / peer : 0;
    state.counters["studies_share"] = studies / report;
    state.counters["saves_share"] = saves / report;
    state.counters["separate_saves_ms"] = separateSaves / kSecurities * 1000.0;
}
BENCHMARK(BM_CompleteReport)->Unit(benchmark::kSecond)->Iterations(1);
}  // namespace
