// A clock text for ORRAVEL_CLOCK that runs on from one base across processes: a test gives each
// process it starts the base moved on by the real time since the run began, so that they all
// keep one clock.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace clocktext {
// The clock text of now: `base` ("YYYY-MM-DD HH:MM", a weekday's Eastern time) moved on by the
// seconds since `start` (a wall-clock time in milliseconds since the epoch).
inline std::string ClockNow(const std::string& base, int64_t startMs) {
    int y, mo, d, h, mi;
    if (std::sscanf(base.c_str(), "%d-%d-%d %d:%d", &y, &mo, &d, &h, &mi) != 5) return base;
    const int64_t nowMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const int64_t secs = h * 3600 + mi * 60 + std::max<int64_t>(0, nowMs - startMs) / 1000;
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, int(secs / 3600 % 24),
                  int(secs / 60 % 60), int(secs % 60));
    return text;
}
inline int64_t WallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace clocktext
