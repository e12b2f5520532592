// Moving a chart's window of bars left or right through its history.
#pragma once

#include <cstdint>

struct KWWindowRec;

// Shifts the chart one step in direction (the arrow keys); nothing until chart shifting lands.
void ShiftChart(KWWindowRec* chart, int16_t direction);
