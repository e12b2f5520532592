// General-market entries of the main list: each cycles through a chain of four quote
// requests (open, high, last, volume), one value per reply, asking the next one itself, at
// most one ask every 100 ms a chain.
#pragma once

#include <cstdint>

#include "feed/requests.h"

struct SecurityRec;

// Type 9, ids 901..1000: 1 when the reply completed its chain's four values, else 0. A reply
// with an error stops the chain until the next session start asks its first value again.
// The reply is shown at once; the next value is asked now when the chain's last ask is 100 ms
// old, else held for SendDueChainAsks.
int16_t ConvertGM(SecurityRec* entry);

// A session's start: the chain's first value asked at once, in place of any ask it held.
void AskChainStart(uint32_t firstId, const FeedSymbolField field);
// The sequencer's pass: the held asks that are due go out. With the link down or a logon under
// way every held ask is dropped, since the start asks each chain's first value again.
void SendDueChainAsks();
// Ticks until the soonest held ask is due (0: now), for the loop's sleep.
constexpr uint32_t kNoChainAskHeld = 0xFFFFFFFF;
uint32_t ChainAskDueIn();
// A stop or a restart: no held ask goes out afterwards, and the next start asks at once.
void ForgetChainAsks();
