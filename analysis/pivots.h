// The pivot section of the reports: yesterday's day-trading plan scored on the newest bar,
// and the plan for the next trading day, which the security's data file keeps as 'STR ' 1987.
#pragma once

#include <cstdint>

#include "records/windowrec.h"

constexpr int16_t kPivotPlanID = 1987;

struct PivotLevels {
    float pivot, support1, resistance1;
};
// The floor-trader levels of bar b, the two outer ones on the tick grid.
PivotLevels PivotLevelsOf(const KWWindowRec* record, int16_t b);
// Writes the section for bar n (callers pass lastBar) into the open report file.
void Pivots(KWWindowRec* record, int16_t refNum, int16_t n);
