// A writer run in a child that is killed at random moments, over and over, with the files
// checked after every kill and after one more write in the test's own process.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace killtest {
constexpr int kKills = 200;

// Runs `write(i)` for i = 0, 1, 2... in a child until it is killed after a random pause, then
// checks the files with `whole` and writes once more in this process, after which `clean` must
// hold. The pauses spread over the time one write takes, so kills land in every step of it.
template <typename Write, typename Whole, typename Clean>
void KillWhileWriting(Write write, Whole whole, Clean clean, uint32_t longestPauseMicros = 3000) {
    std::mt19937 rng(1234);
    for (int k = 0; k < kKills; ++k) {
        pid_t pid = fork();
        if (pid == 0) {
            for (int i = 0;; ++i) write(i);
        }
        ASSERT_GT(pid, 0);
        usleep(useconds_t(rng() % longestPauseMicros));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(whole()) << "kill " << k;
        write(k);
        ASSERT_TRUE(whole()) << "kill " << k;
        ASSERT_TRUE(clean()) << "kill " << k;
    }
}
}  // namespace killtest
