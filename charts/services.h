// Services of the charts that the shell calls: the small ones built here, the rest answering
// "not available" (1027) or doing nothing until the chart modules replace them.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct KWWindowRec;

// The bar index at x: firstBar + (x - plotLeft) / barSpacing - 1 (integer division).
int16_t PointToIndex(int16_t x, int16_t plotLeft, int16_t barSpacing, int16_t firstBar);
// Menu code to chart style and periodicity (style 0 = the default style).
void ConvertChoicetoChart(int16_t code, int16_t* style, int16_t* periodicity);
OSErr DefineCompare(KWWindowRec* chart);          // 1027
OSErr HandleSuite();                              // 1027
OSErr UseLayout(FSSpec file);                     // 1027
OSErr SaveLayout();                               // 1027
void ShiftChart(KWWindowRec* chart, int16_t direction);
Boolean PreSetCharts();                           // false: nothing changed
