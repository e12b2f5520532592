// The calculator and option-chain computations the modeless dialogs call. Until the
// calculators land each does nothing.
#pragma once

#include <cstdint>

#include "platform/toolboxrefs.h"
#include "records/windowrec.h"

void CountDays(int16_t first, int16_t second);
void CalcRetrace(KWWindowRec* calculator);
void CountPlusOrMinus(KWWindowRec* calculator);
void CalcStats(KWWindowRec* calculator);
void CalculateCalls(DialogRef optionChains, double volatility, int16_t priceFormat, float tick);
void GetExpiration(DialogRef optionChains, int16_t mode);
