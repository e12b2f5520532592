// Decoders of the replies that update the main list's entries: quotes, ticks, correcting
// quotes, composite volume, error reports and unexpected replies. They only fill fields.
#pragma once

#include <cstdint>

struct SecurityRec;

constexpr uint32_t kCorrectQuoteBase = 4500;    // a correcting quote asks slot + 4500
constexpr uint32_t kCorrectionWaitTicks = 600;  // one correcting quote per slot waits this long
// After a correction's answer the slot's next one waits this long: trades refused one after
// another would otherwise ask again at every round trip, a loop over the wire.
constexpr uint32_t kCorrectionAgainTicks = 30;

// 1 a good quote was stored, else 0.
int16_t ConvertQuotes(SecurityRec* entry);
// 1 a trade, 2 a bid and ask, 0 nothing stored: then one correcting quote is asked.
int16_t ConvertTickData(SecurityRec* entry);
// As ConvertTickData without the correction: 0 a reply taken and nothing stored, -1 no reply
// taken (the tick path asks the correction itself).
int16_t TakeTickData(SecurityRec* entry);
// One correcting quote for the entry's slot, at most one a wait.
void AskCorrectingQuote(SecurityRec* entry);
void CorrectQuotes(SecurityRec* entry);
void ConvertComposite(SecurityRec* entry);
// The server error code of the queued error report after HandleFDError; 0 when none waits.
int16_t ReceiveErrorReport();
void ReceiveOddMessages();
// A symbol the server does not know (other than a preferred or a stock with "-P", "-S"): the
// ticker says so and the symbol gets the leading '!' that keeps it from being asked again.
void RefuseSymbol(SecurityRec* entry);
// Forgets the correcting quotes that wait (a reconnect asks again when needed).
void ForgetCorrections();
