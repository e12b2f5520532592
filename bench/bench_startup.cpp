// Start-up time: from launching the program offscreen (empty preferences folder, start-up
// message answered by its flag) to its first idle turn in the main loop with the demo list open;
// and to the main window's first paint with the list drawn, beside a minimal Qt program's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
std::string Program(const char* name = "orravel") {
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    return (self.parent_path().parent_path() / "bin" / name).string();
}

// One launch: seconds until its first line ("ready" or "painted"), or a negative value when
// the program did not get there.
double LaunchOnce(const std::string& exe, const std::string& root, bool freshPrefs,
                  const char* notice = "--ready-notice") {
    if (freshPrefs) std::filesystem::remove_all(root + "/config");
    int fds[2];
    if (pipe(fds) != 0) return -1;
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (notice) execl(exe.c_str(), exe.c_str(), "--no-splash", notice, static_cast<char*>(nullptr));
        else execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char line[32] = {};
    FILE* out = fdopen(fds[0], "r");
    bool ready = fgets(line, sizeof line, out) != nullptr;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    fclose(out);
    return ready ? seconds : -1;
}

void Run(benchmark::State& state, bool freshPrefs) {
    std::string exe = Program();
    std::string root =
        (std::filesystem::temp_directory_path() / ("orravel-bench-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(root);
    std::filesystem::permissions(root, std::filesystem::perms::owner_all);  // a runtime folder is private
    if (!freshPrefs) LaunchOnce(exe, root, true);                           // the preferences exist from an earlier run
    for (auto _ : state) {
        double s = LaunchOnce(exe, root, freshPrefs);
        if (s < 0) {
            state.SkipWithError("the program did not reach its main loop");
            break;
        }
        state.SetIterationTime(s);
    }
    std::filesystem::remove_all(root);
}
void BM_StartupFirstRun(benchmark::State& state) { Run(state, true); }

// Launch to the main window's first paint with the demo list drawn, and launch to the first
// paint of a plain Qt window of the same size, in turns; the ratio is the program's figure. The
// median pair is reported beside the means: on a shared machine one slow launch moves a mean.
void BM_FirstPaintAgainstMinimalQt(benchmark::State& state) {
    std::string exe = Program(), minimal = Program("orravel-minimal-window");
    std::string root =
        (std::filesystem::temp_directory_path() / ("orravel-bench-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(root);
    std::filesystem::permissions(root, std::filesystem::perms::owner_all);
    LaunchOnce(exe, root, true);  // the preferences exist from an earlier run
    std::vector<double> ours, plain;
    for (auto _ : state) {
        double a = LaunchOnce(exe, root, false, "--paint-notice"), b = LaunchOnce(minimal, root, false, nullptr);
        if (a < 0 || b < 0) {
            state.SkipWithError("a program did not paint its window");
            break;
        }
        ours.push_back(a);
        plain.push_back(b);
        state.SetIterationTime(a);
    }
    auto mean = [](const std::vector<double>& v) {
        return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
    };
    auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    state.counters["orravel_ms"] = 1000 * mean(ours);
    state.counters["minimal_qt_ms"] = 1000 * mean(plain);
    state.counters["ratio"] = mean(plain) > 0 ? mean(ours) / mean(plain) : 0;
    state.counters["median_ratio"] = median(plain) > 0 ? median(ours) / median(plain) : 0;
    std::filesystem::remove_all(root);
}
void BM_StartupWithPrefs(benchmark::State& state) { Run(state, false); }
}  // namespace

BENCHMARK(BM_StartupFirstRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartupWithPrefs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FirstPaintAgainstMinimalQt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
