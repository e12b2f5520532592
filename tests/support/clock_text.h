// A clock text for ORRAVEL_CLOCK that runs on from one base across processes: a test gives each
// process it starts the base moved on by the real time since the run began, so that they all
// keep one clock.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/timezone.h"

namespace clocktext {
inline int64_t WallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The clock text of now: `base` (ORRAVEL_CLOCK's form, "YYYY-MM-DD HH:MM", a weekday's Eastern
// time, with its rate " xN" when it has one, which is kept) moved on by the real time since
// `startMs` (a wall-clock time in milliseconds since the epoch) at its rate, across midnight as
// the calendar runs.
inline std::string ClockNow(const std::string& base, int64_t startMs) {
    int64_t start = 0, rate = 1;
    const size_t suffix = base.rfind(" x");
    if (!KWParseClockText(base.c_str(), &start, &rate)) return base;
    const int64_t wallMs = std::max<int64_t>(0, WallMs() - startMs);
    const std::time_t wall = std::time_t(KWEasternWallSeconds(start + wallMs * rate / 1000));
    std::tm tm{};
    gmtime_r(&wall, &tm);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text + (suffix == std::string::npos ? std::string() : base.substr(suffix));
}
}  // namespace clocktext
