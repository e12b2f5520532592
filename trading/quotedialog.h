// The quick quote: one modeless dialog in which any symbol, listed or not, gets its live quote
// and company background; the dispatcher carries out its items.
#pragma once

constexpr short kQuickQuoteDialogID = 407;

// Opens the dialog, or brings it forward with the symbol selected.
void QuickQuote();
