// The dialogs that add whole series at once: option series (372, also removing a series)
// and futures contracts (371), each security made, created and appended in turn.
#pragma once

#include "platform/types.h"

constexpr int16_t kOptionSeriesDialogID = 372, kFuturesDialogID = 371;
constexpr int16_t kDeleteSeriesAlertID = 303;

void AddDeleteOptions(WindowRef main, int16_t mode);  // 0 adds the series, else removes it
void AddFuturesContracts(WindowRef main);
