// Routines of the list files, list editing and the main loop that the data-file code calls.
// SearchList and AdjustListData are the list modules' own; ProgressEvent is the main loop's.
#pragma once

#include "database/listedit.h"
#include "database/listfile.h"
#include "platform/types.h"

// Handles at most one pending event of the mask for a long task: 0, 1024 or 1048.
int16_t ProgressEvent(uint16_t mask, WindowRef progressWindow);
