// One row of the main list redrawn in place while it is a quote monitor: after a trade or a
// quote the whole row, after a bid/ask change its four cells, and the newest-trade marker.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct KWWindowRec;

// icon: index into g.icons of the tick-direction arrow, or -1 for none. The newest-trade
// marker moves to the row unless movesMarker is false (a breadth row's new values are no trade).
void UpdateQuoteMonitor(KWWindowRec* mainRecord, int16_t row, int16_t icon, bool movesMarker = true);
void UpdateBidAskMonitor(KWWindowRec* mainRecord, int16_t row);
// A pass of the sequencer: the rows its trades change are drawn once each when it ends (or
// before anything else draws in the main window or reads it), with the pixels drawing each
// trade at once leaves. Passes nest.
void BeginRowsPass();
void EndRowsPass();
// Erases r and draws text in it (justification -1 right, -2 left); nothing for an empty r.
void DoIt(Rect r, ConstStr255Param text, int16_t justification);
// Top of row's band (its bottom less the row height) and its bottom.
int16_t QuoteRowBottom(int16_t row, int16_t topRow);
