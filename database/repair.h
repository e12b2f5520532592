// Repairs of security data files: recovery rebuilds a file's bars day by day into a copy and
// puts it in place; block delete lowers the bar counts of the newest bars.
#pragma once

#include <cstdint>

#include "foundation/status.h"
#include "platform/types.h"

struct KWWindowRec;
struct SecurityRec;

constexpr int16_t kRecoverFromFirst = -32767;  // fromDate: the date of the first record

// Rebuilds `security` from fromDate to toDate: one repaired bar per trading day (per week for
// weekly data), holiday bars for missing days when asked, the resource part carried over.
// progress: the caller's window (kept open), or null for one of its own.
[[nodiscard]] OSErr RecoverFile(WindowRef progress, FSSpec security, int16_t fromDate, int16_t toDate, int16_t listMode,
                                uint8_t insertHolidays);
// Every entry of the list but those without bars, the first failure (a cancel too) stopping.
[[nodiscard]] OSErr RecoverListFiles(KWWindowRec* main, uint8_t insertHolidays);
// Lowers the entry's bar count by n in its file's header and re-reads it; n below 1 and an
// entry of n bars or fewer are left as they are.
[[nodiscard]] OSErr BlockDeleteEntry(SecurityRec* entry, int16_t n);
