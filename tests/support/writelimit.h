// Writes that fail as on a full disk, for a scope: the process's file-size limit is lowered
// (its signal ignored, so a write past it returns EFBIG), and both are put back at the end.
#pragma once

#include <signal.h>
#include <sys/resource.h>

struct WriteLimit {
    rlimit before{};
    struct sigaction action {};
    explicit WriteLimit(rlim_t bytes) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, &action);
        ::getrlimit(RLIMIT_FSIZE, &before);
        rlimit lower = before;
        lower.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~WriteLimit() {
        ::setrlimit(RLIMIT_FSIZE, &before);
        ::sigaction(SIGXFSZ, &action, nullptr);
    }
    WriteLimit(const WriteLimit&) = delete;
    WriteLimit& operator=(const WriteLimit&) = delete;
};
