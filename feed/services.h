// Feed services that the shell calls: the reply sequencer of the main loop and the dialogs,
// the trade-time text, and the companion hot list removed at quit.
#pragma once

#include <cstdint>

#include "platform/types.h"

// Reads and dispatches what the connection holds and sends the next automatic request;
// returns at once when nothing waits. Until the sequencer lands it does nothing.
void ProcessAmbrel();
// Hour (minute / 60 plus hoursFromEastern, kept in 0..24) at characters 1-2 of out and the
// minute at 4-5; the caller has set the length 5 and the ":" at character 3.
void ConvertTradeTime(int16_t minuteOfDay, Str255 out);
// Deletes "Updating Histories" beside the current list file; does nothing until the
// companion hot lists land.
void DeleteXRHotList(WindowRef mainWindow);
