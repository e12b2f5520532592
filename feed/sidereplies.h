// Replies of the feed's side services: quick quotes and backgrounds, general-market chains,
// market pulse, server messages, headlines, stories and news histories. Each service comes
// with its own module; until then each routine takes its reply out of the ring and drops it.
#pragma once

#include <cstdint>

struct SecurityRec;

void ConvertBackground(uint32_t requestId);     // type 7
void ConvertQuickQuote(uint32_t requestId);     // type 9, ids 1001 and 1003
