// Order entry: what the portfolio manager's order-entry face records for one security (a
// position, a pending order or a closed trade), and the refusal message of that face.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct KWWindowRec;
struct SecurityRec;

constexpr int16_t kPMErrorAlertID = 307;  // one message (^0) and OK
// Order-entry items of the portfolio dialog.
enum : int16_t {
    kOERecordItem = 3,
    kOEClearItem = 4,
    kOEDirectionItem = 6,
    kOESymbolItem = 8,
    kOEQuantityItem = 9,
    kOEEntryDateItem = 10,
    kOEEntryPriceItem = 11,
    kOEStopItem = 12,
    kOEAmountItem = 13,
    kOEObjectiveItem = 14,
    kOEObjectiveDateItem = 15,
    kOEPointValueItem = 16,
};

// 0 when the order entry was accepted and written; 1 when it was refused (the message shown).
int16_t RecordOEChanges(KWWindowRec* pmRecord);
// Alert 307 with the text and a beep; then the item's text (when above 0) is selected in the
// portfolio dialog. Returns 1.
int16_t ReportPMError(ConstStr255Param text, int16_t item);
