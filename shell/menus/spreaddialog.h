// The spread definition dialog (235): up to three legs picked as security files, how each
// enters and is adjusted, stored in the spread's file and built at once.
#pragma once

#include "platform/types.h"

constexpr int16_t kSpreadDialogID = 235, kSpreadCodeNamesList = 151;

// 1 when a definition was stored and the spread built, 2 when cancelled or no leg chosen.
int16_t DefineSpread(FSSpec spreadFile);
