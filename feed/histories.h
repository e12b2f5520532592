// The daily history update: its requests after the intraday update, the history replies
// (ids 5001..6000) collected per entry, the bars appended to the data files and the errors log.
#pragma once

#include <cstdint>

#include "foundation/dates.h"
#include "foundation/status.h"

struct SecurityRec;

// 0, or 1007 when no entry needed a history.
[[nodiscard]] OSErr RequestHistories();
// 0 when one entry after `row` was asked, 1007 when none.
[[nodiscard]] OSErr RequestNextHistories(int16_t row);
// RequestHistories when the list's data is more than a day old.
void AutoUpdateHistories();
// 0 more replies follow, 1 the request is complete, 2 refused.
int16_t ConvertHistory(SecurityRec* entry);
// Appends the buffer's bars to the entry's data file and frees the buffer.
void RecordTheHistory(SecurityRec* entry);
// 1 when today's bar was made from the live quote and recorded, else 0.
int16_t XferTheHistory(SecurityRec* entry);
// Writes "Data Errors Log" beside the list file, or deletes it when every entry is current.
void CheckNonData();
// The day of a 3-byte reply date; 0 for one that is no real day.
DayNumber CharDate(const uint8_t date3[3]);
// A history reply of slot id - 5000, routed to its entry.
void ReceiveHistoryReply(uint32_t requestId);
