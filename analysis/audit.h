// The audit of the trading-test settings: the settings of one security (dialog 206) and the
// automatic audit (dialog 136), which runs the audit of each stock-like entry of the list once.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "records/traderec.h"
#include "records/windowrec.h"

constexpr int16_t kAuditDialogID = 206, kAutoAuditDialogID = 136, kTimeFramesAlertID = 307;

// Edits the block's time frames, money values and switches and the chart's pivot mode; the
// item that closed the dialog (1, 2 or 3).
int16_t AuditDialog(TradeTestBlock* block, KWWindowRec* chart);
// 0, or the first nonzero status of the audit of one security.
[[nodiscard]] OSErr AutoAuditDialog(int16_t mode);
