// The complete Master Analysis over 1,500 securities of 261 daily bars: time per security
// against the 5 ms goal, and in the same run the share of the studies alone and of the four
// per-security resource saves ('aprf' 128 and 129, 'STR ' 1987, 'GNRL' 404), made as the run
// makes them (one held rewrite) and, for comparison, as four rewrites of their own.
// ORRAVEL_BENCH_REPORT_ONLY=1 runs the report alone and keeps its folder, to compare outputs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include "shell/startup.h"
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
        std::string bin = std::filesystem::path(std::string(exe, size_t(std::max<ssize_t>(n, 0)))).parent_path().parent_path().string();
        g.appResFile = KWOpenResForkFile(bin + "/bin/Orravel.rsrc", 1);
        SetShortDateFormat("M/d/yy");
        InitDateCache(&dateCache);
        InstallWindowProcs();
        InitWindowPool();
        InstallStudyProcedures();
        g.today = 7400;
        g.barsToLoad = 999;
        std::vector<uint8_t> params(200, 0);
        const std::pair<int, int16_t> set[] = {{1, 14}, {2, 14}, {3, 14}, {4, 14}, {5, 12}, {6, 12}, {7, 20},
                                               {10, 14}, {12, 20}, {16, 12}, {70, 10}, {71, 30}};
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

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_CompleteReport(benchmark::State& state) {
    Setup& s = Setup::Get();
    double report = 0, studies = 0, saves = 0, separateSaves = 0;
    for (auto _ : state) {
        g.autoAdvance = 1;  // as over several lists: no viewer at the end
        ::sync();  // each timed part starts with nothing left to write back
        auto t0 = std::chrono::steady_clock::now();
        OSErr err = MasterAnalysis(s.window, kCompleteReport);
        report = Seconds(t0);
        g.autoAdvance = 0;
        if (err) state.SkipWithError("report failed");
        if (kReportOnly) continue;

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
    state.counters["studies_share"] = studies / report;
    state.counters["saves_share"] = saves / report;
    state.counters["separate_saves_ms"] = separateSaves / kSecurities * 1000.0;
}
BENCHMARK(BM_CompleteReport)->Unit(benchmark::kSecond)->Iterations(1);
}  // namespace
