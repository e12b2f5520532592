// The trade list view: a security's closed trades one to a row, a click on a row edits that
// trade, and saving stores the list back as the security's trades.
#pragma once

#include "platform/types.h"

constexpr int16_t kTradeListPopUp = 412;  // CNTL and MENU: what the view shows
constexpr int16_t kClosedTradesChoice = 1;

// Opens a list view of the security's closed trades ('trdu'), or brings forward the one that
// shows them; 0 or the status that kept it from opening.
[[nodiscard]] OSErr OpenTradeList(FSSpec file);
// Fills the list view `window` with the trades of `file` for the pop-up's `choice`, asking
// first to save the trades it shows when they were edited; 0, or 1028 when the user cancels.
[[nodiscard]] OSErr ShowTrades(FSSpec file, int16_t choice, WindowRef window);
