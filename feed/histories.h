// The daily history update: its requests after the intraday update, and the history replies
// of the list's slots. The update itself comes with its own module; until then it is absent.
#pragma once

#include <cstdint>

#include "foundation/status.h"

// 0, or 1007 when no entry needed a history; 1027 while the update is not available.
OSErr RequestHistories();
// A history reply (ids 5001..6000) of slot id - 5000; dropped until the update is available.
void ReceiveHistoryReply(uint32_t requestId);
