// Quick quotes and backgrounds for the quick-quote and portfolio dialogs: the reply block of
// preformatted texts those dialogs show, its decoders, and the timed re-ask after a refusal.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct KWWindowRec;

// The 1,082-byte block (quickQuoteBlock) a quick-quote or portfolio record owns; big-endian.
enum QuickQuoteOffset : int {
    kQQMinute = 0,
    kQQLast = 2,
    kQQCount = 6,
    kQQNetChange = 10,
    kQQPrevClose = 14,
    kQQHigh = 18,
    kQQLow = 22,
    kQQOpen = 26,
    kQQVolume = 30,
    kQQBid = 34,
    kQQAsk = 38,
    kQQBidSize = 42,
    kQQAskSize = 46,
    kQQEarnings = 50,
    kQQTexts = 58,
};
constexpr int kQQTextBytes = 33;  // a Str32 per dialog item 3..30
constexpr int kQQFirstText = 3, kQQLastText = 30;
constexpr int16_t kQuoteLabelsList = 137;  // the quick quote's two label sets
constexpr int16_t kCategoryList = 143;     // the background's 62 categories
constexpr int16_t kQQMessageItem = 60;
constexpr const char* kAlreadyListed = "This security is in your List";

// The text of dialog item `item` (3..30) inside a block.
uint8_t* QQText(uint8_t* block, int item);

// Type 9, ids 1001 (quick quote) and 1003 (portfolio manager).
void ConvertQuickQuote(uint32_t requestId);
// Type 7: 1004 the portfolio manager, any other id the quick quote.
void ConvertBackground(uint32_t requestId);
// The record's priceFormat from its block's last and previous close.
void DetermineQQFormat(KWWindowRec* record);

// A refused quote is asked again after a wait that doubles from 60 ticks up to 3,600 and
// starts over after a good reply. The sequencer calls the poll on each pass.
void PollQuickQuoteRetry();
uint32_t QuickQuoteRetryDelay(uint32_t requestId);  // the wait the next refusal gets
void ForgetQuickQuoteRetries();                     // and the label set shown (tests)
