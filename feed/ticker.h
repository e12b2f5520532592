// The ticker: its scrolling message line and quote tape, the filter that decides which trades
// reach the tape, and a feed minute as local clock text.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct SecurityRec;

// Writes text and, when not empty, more into the message line (beep: bold and a beep).
// Without a ticker window only lastTickerMessage is kept (and the beep sounds).
void MessageTicker(ConstStr255Param text, ConstStr255Param more, Boolean beep);
// C-text convenience for the feed's own messages.
void MessageTickerC(const char* text, ConstStr255Param more, Boolean beep);
// The entry's newest trade on the quote tape; nothing without a ticker window.
void UpdateTicker(SecurityRec* entry);
// A pass of the sequencer over the feed's replies: the trades it puts on the tape go onto the
// strip together at its end (or as soon as anything else draws in the ticker or shows it).
void BeginTickerPass();
void EndTickerPass();
// True when the entry's trade passes the ticker's filter.
Boolean TickerWants(const SecurityRec* entry);
// The local time of an Eastern minute at characters 1-2 and 4-5 of text ("hh:mm" already
// there); the hour wraps into 0..23.
void ConvertTradeTime(int16_t minuteOfDay, Str255 text);
