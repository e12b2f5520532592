// Stepping through the main list by hand and on a timer, and the count dialog of Remove
// Multiple (the List and Special menus' handlers are declared in shell/menus/handlers.h).
#pragma once

#include "platform/types.h"

// Code 12 the next entry, 13 the previous one, passing over general-market entries and
// entries without bars; true when the current entry changed.
Boolean KWStepList(int16_t code);
// The main loop's turn of timed stepping: a step when its time has come, and the end of the
// stepping after one pass through the list.
void KWTimedStepTurn();
// Dialog 538 for the list's removal: 1 OK with *count, 2 Cancel.
int16_t KWAskRemoveCount(int16_t* count);
