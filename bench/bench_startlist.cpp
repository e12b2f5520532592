// The start on a list of 1,500 securities: the program set up as at its launch (application
// resources, toolbox set-up with its preferences, menu bar, and for each read a main window made
// anew with its list block, as a launch makes it) opens the list as the launch's open-application
// event does, with the event pump of the program's list read; beside it, in turns, a plain read
// of the same list file, data file headers, last two bars and whole sidecars. The securities are copies of the demo list's, sidecars and all. Warm: the files
// in the page cache; cold: every file dropped from it before each side's read. The ratio of
// the two sides is the figure to watch.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "database/datafile.h"
#include "database/listblock.h"
#include "database/listfile.h"
#include "database/listwindow.h"
#include "foundation/resfile.h"
#include "platform/bigendian.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "shell/settings/clock.h"
#include "shell/mainlist/mainlist.h"
#include "shell/menus/handlers.h"
#include "shell/menus/menubar.h"
#include "shell/start/startup.h"

#include "bench_app.h"
#include "bench_files.h"

namespace {
constexpr int kSecurities = 1500;

std::string BinDir() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin"; }

struct StartList {
    std::string folder;
    std::vector<std::string> files;  // every file either side reads: the list, data files, sidecars
    std::vector<std::string> data;
    std::string listPath;
    FSSpec list{};
    bool ready = false;

    StartList() {
        char tmpl[] = "/tmp/bench_startlist_XXXXXX";
        folder = mkdtemp(tmpl);
        std::filesystem::create_directories(folder + "/config");
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        BenchApp();
        KWResetFolderTable();
        // The demo list's securities, each copied with its sidecar under numbered names.
        const std::string demo = BinDir() + "/Demo Data";
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(demo, ec)) {
            const std::string name = e.path().filename();
            if (name.rfind("._", 0) == 0 || !std::filesystem::exists(demo + "/._" + name)) continue;
            FSSpec spec;
            KWFSSpecFromPath(e.path().string(), &spec);
            KWCatInfo info;
            if (FSpGetCatInfo(&spec, &info) == noErr && info.finderInfo.fdType == kDataFileType) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        if (names.empty()) return;
        std::vector<uint8_t> listBytes(kListRecordSize, 0);
        PutU16BE(listBytes.data(), kSecurities);
        for (int i = 0; i < kSecurities; ++i) {
            const std::string& from = names[size_t(i) % names.size()];
            const std::string name = from.substr(0, 24) + " " + std::to_string(i);
            std::filesystem::copy_file(demo + "/" + from, folder + "/" + name, ec);
            std::filesystem::copy_file(demo + "/._" + from, folder + "/._" + name, ec);
            data.push_back(folder + "/" + name);
            uint8_t record[kListRecordSize] = {0};
            uint8_t field[33] = {uint8_t(name.size())};
            std::memcpy(field + 1, name.data(), name.size());
            PutListRecordName(field, record);
            listBytes.insert(listBytes.end(), record, record + kListRecordSize);
        }
        listPath = folder + "/Big List";
        KWFSSpecFromPath(listPath, &list);
        FSpCreate(&list, kProgramSignature, kListFileType, 0);
        int16_t ref;
        if (FSpOpenDF(&list, fsRdWrPerm, &ref) != noErr) return;
        int32_t n = int32_t(listBytes.size());
        const bool written = FSWrite(ref, &n, listBytes.data()) == noErr;
        if (FSClose(ref) != noErr || !written) return;
        files.push_back(listPath);
        files.push_back(folder + "/._Big List");
        for (const std::string& p : data) {
            files.push_back(p);
            const auto slash = p.rfind('/');
            files.push_back(p.substr(0, slash + 1) + "._" + p.substr(slash + 1));
        }
        ready = SetUp();
    }

    // As KWRunSession sets the program up before its main loop.
    bool SetUp() {
        int16_t app = KWOpenResForkFile(BinDir() + "/Orravel.rsrc", fsRdPerm);
        if (app == kNoResFile || InitToolbox() != noErr || SetUpMenuBar() != noErr) return false;
        const bool made = NewMainWindow();
        // The day the main loop takes before its first event.
        g.today = GetToday();
        const int r = ((g.today % 7) + 7) % 7;
        g.tradingDay = int16_t(r == 5 ? g.today - 1 : r == 6 ? g.today + 1 : g.today);
        return made && g.mainWindow;
    }

    // The main window a launch makes, with its new list block, answering the splash with a key
    // as --no-splash does, and the saved list font on its port before any list is read.
    bool NewMainWindow() {
        if (g.mainWindow) DisposeMainWindow();
        EventRecord answer{};
        answer.what = keyDown;
        KWPostEvent(answer);
        const bool made = InitMainWindow() == noErr;
        FlushEvents(keyDownMask, 0);
        if (made && g.mainWindow) KWApplyListSizeAndFont(g.mainWindow);
        return made && g.mainWindow;
    }

    ~StartList() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    void DropFromCache() const {
        for (const std::string& p : files) {
            int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;
            (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
    }
};

StartList& Shared() {
    static StartList s;
    return s;
}

// The open-application event's list open, as the main loop runs it.
bool OpenAtStart(const StartList& s) {
    g.alertAutoDismiss = 1;
    const OSErr err = OpenList(s.list, g.mainWindow);
    g.alertAutoDismiss = 0;
    const KWWindowRec* main = GetKWWindowPtr(g.mainWindow);
    return err == noErr && main && main->listBlock->entryCount == kSecurities;
}

// What the start reads, in plain POSIX calls.
bool PlainRead(const StartList& s) {
    float sum = 0;
    const bool read = PlainListRead(s.listPath, s.data, &sum);
    benchmark::DoNotOptimize(sum);
    return read;
}

void BM_StartListAgainstPlainRead(benchmark::State& state) {
    const bool cold = state.range(0) != 0;
    StartList& s = Shared();
    if (!s.ready) {
        state.SkipWithError("the program's set-up or the list's fixture failed");
        return;
    }
    using Clock = std::chrono::steady_clock;
    std::vector<double> ours, plain;
    for (auto _ : state) {
        // As at a launch: a main window just made, no sidecar read before, no data part's
        // descriptor kept.
        if (!s.NewMainWindow()) {
            state.SkipWithError("the main window was not made again");
            break;
        }
        KWForgetResourceSnapshots();
        KWDropKeptFiles("");
        if (cold) s.DropFromCache();
        auto t0 = Clock::now();
        const bool opened = OpenAtStart(s);
        auto t1 = Clock::now();
        if (cold) s.DropFromCache();
        auto t2 = Clock::now();
        const bool read = PlainRead(s);
        auto t3 = Clock::now();
        if (!opened || !read) {
            state.SkipWithError(opened ? "the plain read failed" : "the list did not open whole");
            break;
        }
        ours.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        plain.push_back(std::chrono::duration<double, std::milli>(t3 - t2).count());
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double a = BenchMedian(ours), b = BenchMedian(plain);
    state.counters["start_ms"] = a;
    state.counters["plain_ms"] = b;
    state.counters["median_ratio"] = b > 0 ? a / b : 0;
}
BENCHMARK(BM_StartListAgainstPlainRead)->Arg(0)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartListAgainstPlainRead)->Arg(1)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
}  // namespace
