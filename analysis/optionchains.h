// The option-chains window (dialog 403): a ladder of five strikes priced from the security's
// historical volatility, with implied volatilities, what-if values and doubling prices.
#pragma once

#include <cstdint>

#include "platform/dialogs.h"
#include "platform/types.h"
#include "records/windowrec.h"

// The dialog record's `optionBlock` as stored there (big-endian, field by field): the saved
// market prices and target of each side, the volatility, the price format and the side shown.
struct OptionBlock {
    Str32 callFields[6];  // rows 1-5 market prices, then the target, while the puts are shown
    Str32 putFields[6];
    double volatility;  // historical volatility, the model's sigma
    int16_t priceFormat;
    int16_t side;  // 1 calls, 2 puts
};
constexpr size_t kOptionTextSize = 33;
constexpr size_t kOptionVolatilityAt = 12 * kOptionTextSize, kOptionFormatAt = kOptionVolatilityAt + 8,
                 kOptionSideAt = kOptionFormatAt + 2;
constexpr size_t kOptionBlockSize = 12 * kOptionTextSize + 16;
void ReadOptionBlock(const uint8_t* bytes, OptionBlock* out);
void WriteOptionBlock(const OptionBlock& block, uint8_t* bytes);

constexpr int16_t kOptionChainsDialogID = 403;

void GetExpiration(DialogRef dialog, int16_t mode);
void ResetMonthMenu(DialogRef dialog, int16_t day);
void CalculateCalls(DialogRef dialog, double sigma, int16_t priceFormat, float tolerance);
void OptionModelDefault(KWWindowRec* dialogRecord);
void OptionChains(FSSpec spec);
