// The feed's request builders: one routine per request kind, and the field routines that turn
// the program's symbols, dates and texts into the fixed fields of a request body.
#pragma once

#include <cstdint>

#include "feed/transport.h"
#include "feed/wire.h"
#include "platform/types.h"
#include "records/resourceids.h"

struct SecurityRec;

// A symbol work field: 15 characters (spaces after the symbol), byte 15 spare. A builder that
// refuses a symbol leaves the field zeroed, and the senders refuse such a field (kFeedBadField).
using FeedSymbolField = uint8_t[16];
constexpr int kSymbolChars = 15;
constexpr int kLogonFieldWidth = LogonAt::fieldWidth;

void fdCopyString(uint8_t* dst, const uint8_t* src, int n);
void CharToPString(const uint8_t* src, StringPtr dst, int n);
// False (field zeroed, nothing to send) for a symbol longer than 15 characters or empty.
bool BuildSymbol(ConstStr255Param symbol, FeedSymbolField field);
// As BuildSymbol with the last two characters moved to field[13] and [14]; false for a symbol
// shorter than two characters or longer than 15.
bool BuildOptionSymbol(ConstStr255Param symbol, FeedSymbolField field);
// A general-market chain symbol: template (id mod 4) + 1 of the chain templates with its last
// character replaced by the symbol's first; false for an empty symbol or a template that
// does not fit.
bool BuildGMSymbol(ConstStr255Param symbol, FeedSymbolField field, uint32_t requestId);
// Copies the text and pads it with spaces to width; false (nothing written) when it is longer.
bool BuildSpecial(ConstStr255Param text, uint8_t* field, int width);

// The chain templates (item 1..4): items of the application's string list of general-market
// symbols; empty when the application's resources lack it (the symbol is then refused).
void fdGetGMTemplate(int16_t item, Str255 out);

// Weekdays from `from` through `to` that are none of the holidays, at most 255.
int fdMissingTradingDays(DayNumber from, DayNumber to, const int16_t holidays[3]);

int32_t fdRequestLogon(uint32_t requestId, ConstStr255Param account, ConstStr255Param password,
                       ConstStr255Param clientWord, uint8_t a, uint8_t b);
int32_t fdRequestLogoff(uint32_t requestId);
int32_t fdNewsHeadlines(uint32_t requestId, uint8_t selector);
int32_t fdRequestNewsHistory(uint32_t requestId, ConstStr255Param symbol);
// Tick request; count 1 subscribes, 2 stops the security's ticks.
int32_t fdIntraDay(uint32_t requestId, const FeedSymbolField symbolField, uint8_t count);
int32_t fdAskForStory(uint32_t requestId, const uint8_t storyId[16]);
int32_t fdAskForMPulse(int16_t page);
int32_t fdAskForQuote(uint32_t requestId, const FeedSymbolField symbolField);
int32_t fdAskForBackground(uint32_t requestId, const FeedSymbolField symbolField);
int32_t fdAskForOneMinute(uint32_t requestId, ConstStr255Param symbol, uint8_t days, int16_t kind,
                          uint16_t startMinute);
// Daily bars missing from the entry (from historyDate + 1 through g.tradingDay); 2 when none.
int32_t fdAskForHistory(SecurityRec* entry, uint32_t requestId);
// The symbol field of a list entry: an option's option form, else the plain symbol.
bool BuildEntrySymbol(const SecurityRec* entry, FeedSymbolField field);
// Live ticks of an entry under id; with alsoPS the "-P" and "-S" forms too (ids + 7000 and
// + 8000, the entry's volumeChoice then 'A'). Results go to g.feedResult.
void fdSubscribeTicks(SecurityRec* entry, uint32_t id, bool alsoPS);

// Correcting quote (slot + 4500) for a stock whose symbol the server has not refused.
void TimeToAutoCorrect(SecurityRec* entry);

// Frees the entry's history buffer and sets it to null.
void fdDisposeHistoryBuffer(SecurityRec* entry);

struct KWWindowRec;
constexpr int kQuickQuoteBlockSize = 1082;  // the reply block of a quick-quote or portfolio record
// Quote request for one value of a general-market chain, named by the chart's symbol text;
// the result goes to g.feedResult.
void RequestGM(KWWindowRec* chart, uint32_t requestId);
// Quote (requestId) and background (requestId + 1) for a quick-quote or portfolio record's
// symbol (an option's when securityKind is 6), then a new cleared reply block for the record.
void RequestQuickQuote(KWWindowRec* record, uint32_t requestId);
