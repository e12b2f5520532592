// Services of the analysis subsystem that the shell and the list code call: the sort code of
// a clicked column.
#pragma once

#include <cstdint>

// Column code of the main list's label drag to its sort code (0 for an unknown code).
int16_t AdjustControlPart4App(int16_t code);
