// The portfolio manager: one modeless dialog that lists the pending orders and open positions
// of the current list with their profits and totals, live on every trade, and an order-entry
// face that looks a security up by symbol and records what the user enters.
#pragma once

#include <cstdint>

#include "platform/lists.h"
#include "platform/types.h"

struct KWWindowRec;
struct SecurityRec;

constexpr int16_t kPMColumnTexts = 145;  // STR#: column headers 1-9, 10 the rule above the totals
constexpr int16_t kTradeTexts = 199;     // STR#: 18 no direction, 21-24 the position labels
constexpr int16_t kOrderEntryDITL = 409;
constexpr int16_t kNotListed = 502;  // auxIndex of a symbol the list does not hold
enum : int16_t { kPMListFace = 1, kPMOrdersFace = 2, kPMEntryFace = 3 };
enum : int16_t {
    kPMFaceItem = 2,
    kPMNameItem = 27,
    kPMQuoteItem = 28,
    kPMPointLabelItem = 40,
    kPMPositionLabelItem = 41,
    kPMSymbolLeft = 25
};

// Cleared whenever the list is rebuilt: open profit, market value, today's change and today's
// best move over every position row.
struct PMTotals {
    double value[4];
};

void OpenPM();
// 2 face pop-up, 3 record, 4 clear, 25 the symbol field was left.
void HandlePManager(int16_t item);
void ResetPMList();
void ResetPMOrderList();
void SetPMHeader(ListHandle list, int16_t mode);
void SetPMOrderRow(SecurityRec* entry, ListHandle list);
void SetPMRow(SecurityRec* entry, ListHandle list, PMTotals* totals);
void SetPMOrderLabel(ListHandle list);
void SetPMTotals(ListHandle list, PMTotals* totals);
// Moves the entry's row and the totals after a trade, without a rebuild.
void UpdatePMRow(SecurityRec* entry);
void DoFindForPM(ConstStr255Param symbol, KWWindowRec* pmRecord);
void InitPMOrder(KWWindowRec* pmRecord);
void ClearPMFields();
void IsPMFuture(KWWindowRec* pmRecord, DialogRef dialog);
