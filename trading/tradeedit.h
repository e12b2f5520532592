// The trade editor: one closed trade of a trade list edited in a modal dialog, with the
// profit, cumulative profit and drawdown columns of the list recomputed after a change.
#pragma once

#include "platform/lists.h"
#include "platform/types.h"

struct KWWindowRec;

constexpr short kTradeDialogID = 405, kTradeDirectionMenuID = 706;
constexpr short kTradeReportTexts = 200;  // STR#: 33 a long trade, 34 a short one

// Columns 7-9 of every row with a long or short trade: profit, cumulative profit and drawdown
// in list order; a row without a direction shows none.
void TradeListFigures(KWWindowRec* record);
// Edits row cell.v of the record's trade list; cell.h chooses the text item selected first.
void EditTrade(WindowRef window, KWWindowRec* record, Cell cell);
