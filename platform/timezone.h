// Offset of the local clock from US Eastern time, from the time-zone database, and the
// program's "now". The local zone follows $TZ (read again on every call), so tests can switch zones.
#pragma once

#include <cstdint>

// Local offset minus the America/New_York offset at that moment, in whole hours; a zone
// whose difference is not a whole hour rounds to the nearest hour (halves away from zero).
int32_t KWHoursFromEastern(int64_t unixSeconds);
int32_t KWHoursFromEasternNow();

// The program's clock in Unix seconds. ORRAVEL_CLOCK="YYYY-MM-DD HH:MM" sets it to that US
// Eastern wall-clock minute when the value is first seen (at start-up), from where it runs on
// in real time; unset or unreadable, it is the system's clock. A suffix " xN" (N up to 100000)
// makes it run N times as fast, for tests that cross a close or several days in seconds. The
// simulated server reads the same variable here, so a program and a server started together
// agree on the time.
int64_t KWUnixNow();
// Reads "YYYY-MM-DD HH:MM" (optionally ":SS") as a US Eastern wall-clock time; false for any
// other text or a day that does not exist.
bool KWParseEasternClock(const char* text, int64_t* unixSeconds);
// Reads ORRAVEL_CLOCK's whole text: a time as KWParseEasternClock reads it, then optionally " xN",
// N from 1 to kKWMaxClockRate, the clock's seconds to a real one (1 without a suffix).
constexpr int64_t kKWMaxClockRate = 100000;
bool KWParseClockText(const char* text, int64_t* unixSeconds, int64_t* rate);
// The Eastern wall-clock time of an instant, as seconds since 1 January 1970 00:00 Eastern.
int64_t KWEasternWallSeconds(int64_t unixSeconds);
