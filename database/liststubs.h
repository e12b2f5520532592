// Routines of the list files, list editing and the main loop that the data-file code calls;
// until those modules exist they answer "nothing there" (no row, no pending event).
#pragma once

#include "platform/types.h"

// Row of the main list's entry whose data file is `file`, 0 when none.
int16_t SearchList(FSSpec file, WindowRef mainWindow);
// Re-reads the entry of that data file after the file changed.
void AdjustListData(FSSpec file, WindowRef mainWindow);
// Handles at most one pending event of the mask for a long task: 0, 1024 or 1048.
int16_t ProgressEvent(uint16_t mask, WindowRef progressWindow);
