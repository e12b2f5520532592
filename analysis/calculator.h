// The calculator (dialog 402): day counts and projected dates, retracement and percent
// levels, counts of bars that touched a price and statistics over a date span of a chart.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "records/windowrec.h"

constexpr int16_t kCalculatorDialogID = 402;

// Opens the calculator or brings it forward with the defaults of the chart in front.
void Calculator();
// Dates, scale and a copy of the bars of the chart in `prevWindow`; nothing for another window.
void CalculatorDefault(KWWindowRec* calc);
// One result line at the end of the results area, which is emptied first when clear.
void DisplayResults(ConstStr255Param line, Boolean clear);
void CountDays(Boolean clear, Boolean select);
void CalcRetrace(KWWindowRec* calc);
void CountPlusOrMinus(KWWindowRec* calc);
void CalcStats(KWWindowRec* calc);
