// The trade-management settings of the main list's securities: the three positions' contract
// counts and the contract values of each security, stepped through one security at a time.
#pragma once

#include <cstdint>

#include "platform/dialogs.h"
#include "platform/types.h"

struct SecurityRec;
struct TradeTestBlock;

constexpr int16_t kTradeManagementDialogID = 133;

// Runs the dialog for the main list's current entry; 1053 for a general-market entry or one
// without bars (no dialog), else 0.
[[nodiscard]] OSErr SetETMPrefs();
// Fills the dialog; 1 when the entry's contract values had to be corrected (they must be
// saved even when the user changes nothing), else 0.
int16_t LoadETMData(DialogRef dialog, SecurityRec* entry, TradeTestBlock* block);
// Reads the dialog back into the block and the entry and saves both; the first failure.
[[nodiscard]] OSErr GetETMData(DialogRef dialog, SecurityRec* entry, TradeTestBlock* block);
// The audit settings (dialog 206) of the main list's current entry: its time frames and
// contract values stored on OK, its chart's pivot mode set when that chart is in front; 1053
// for a general-market entry or one without bars, else 0 or the first failure to store.
[[nodiscard]] OSErr AuditSecurity();
