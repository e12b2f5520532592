// Offset of the local clock from US Eastern time, from the time-zone database. The local
// zone follows $TZ (read again on every call), so tests can switch zones.
#pragma once

#include <cstdint>

// Local offset minus the America/New_York offset at that moment, in whole hours; a zone
// whose difference is not a whole hour rounds to the nearest hour (halves away from zero).
int32_t KWHoursFromEastern(int64_t unixSeconds);
int32_t KWHoursFromEasternNow();
