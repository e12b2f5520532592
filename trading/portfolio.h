// The portfolio manager: its opener and its live row. Until the manager lands, opening it does
// nothing and the live row's stand-in records its call.
#pragma once

#include <cstdint>

struct SecurityRec;

void OpenPM();
void HandlePManager(int16_t item);  // an item of the portfolio manager; nothing yet
// Updates the entry's position row and the totals after a trade.
void UpdatePMRow(SecurityRec* entry);
// Rebuilds the portfolio dialog's list after a position changed elsewhere. Nothing until the
// portfolio manager lands (its dialog cannot be open before then).
void ResetPMList();
