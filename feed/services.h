// Feed services that the shell calls: the reply sequencer of the main loop and the dialogs,
// the trade-time text, and the companion hot list removed at quit.
#pragma once

#include <cstdint>

#include "platform/types.h"

#include "feed/sequencer.h"
#include "feed/ticker.h"

// Deletes "Updating Histories" beside the current list file; does nothing until the
// companion hot lists land.
void DeleteXRHotList(WindowRef mainWindow);
