// Replies of the feed's side services: quick quotes and backgrounds, general-market chains,
// market pulse, server messages, headlines, stories and news histories. Each service comes
// with its own module; until then each routine takes its reply out of the ring and drops it.
#pragma once

#include <cstdint>

struct SecurityRec;

#include "feed/quickquote.h"  // ConvertBackground (type 7), ConvertQuickQuote (type 9, 1001, 1003)
// Type 9, ids 901..1000: 1 when the reply completed its chain's four values, else 0.
int16_t ConvertGM(SecurityRec* entry);
void ReceiveMarketPulse();                      // type 8
void ReceiveServerMessage();                    // type 14
void ReceiveHeadline();                         // type 10
void ReceiveStory(uint32_t requestId);          // type 11: news history (6001..6500) or story
void ReceiveNewsHistory(uint32_t requestId);    // type 30
