// A disabled test of this very test program run as a process of its own: the end-to-end tests
// whose runs each need a fresh program (a kill, a restart, another day's clock) start them so.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace childtest {

// This process's environment less every variable whose "NAME=" starts with one of `dropped`,
// then each of `set` as NAME=value.
inline std::vector<std::string> Environment(const std::vector<std::string>& dropped,
                                            const std::vector<std::pair<std::string, std::string>>& set) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        bool keep = true;
        for (const std::string& prefix : dropped) keep = keep && v.rfind(prefix, 0) != 0;
        if (keep) env.push_back(v);
    }
    for (const auto& [k, v] : set) env.push_back(k + "=" + v);
    return env;
}

// `test` (a disabled test's full name) started in a child with `env`, its standard output and
// error written to `out`: the child's pid, or -1 when it did not start.
inline pid_t Spawn(const std::string& test, std::vector<std::string> env, const std::string& out) {
    std::vector<char*> envp;
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string self = std::filesystem::read_symlink("/proc/self/exe");
    std::string filter = "--gtest_filter=" + test, disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, self.c_str(), &fa, nullptr, argv, envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

}  // namespace childtest
