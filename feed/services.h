// Feed services that the shell calls: the reply sequencer of the main loop and the dialogs,
// the trade-time text.
#pragma once

#include <cstdint>

#include "platform/types.h"

#include "feed/sequencer.h"
#include "feed/ticker.h"
