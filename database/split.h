// Stock splits and futures contract rolls applied to a security's stored history, its order
// and trade records, and its intraday slot.
#pragma once

#include <cstdint>

#include "foundation/status.h"
#include "platform/types.h"

constexpr int32_t kSplitQuoteRequestBase = 4500;  // request id of the fresh quote: + slot

// split 1: prices before `date` divided by value (volume and open interest multiplied unless
// Shift was held or the security is a future); split 0: value added to prices up to `date`
// and contractMonth stored as the contract month text.
[[nodiscard]] OSErr SplitFile(FSSpec security, float value, int16_t date, ConstStr255Param contractMonth,
                              uint8_t split);
// The same adjustment on the security's intraday slot, then a fresh quote asked for.
[[nodiscard]] OSErr Split5Min(FSSpec security, float value, int16_t date, uint8_t split);
// Stores only the contract month text (a roll of 0).
[[nodiscard]] OSErr StoreContractMonth(FSSpec security, ConstStr255Param contractMonth);
