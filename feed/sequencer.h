// The update sequencer: the one consumer of the receive ring. Each call pumps the transport,
// routes up to a budget of replies to their decoders, applies them to rows, alerts, store,
// charts and ticker, and drives the automatic intraday update and the reconnect.
#pragma once

#include <cstdint>

struct KWWindowRec;
struct SecurityRec;

// Reads and dispatches what the connection holds and sends the next automatic request.
void ProcessAmbrel();
// Sends the next one-minute request of a slot's rebuild.
void PrepRebuild(int16_t row, int32_t slot, SecurityRec* entry);
// The slot bound to the rebuild block, or 0.
int32_t GetRqnForRebuild();
void AutoBlockDelete(KWWindowRec* mainRecord);
// Rebuilds the selected entry's intraday data (Shift-Option: the automatic update from it).
void RecoverIntraday();
// Takes one reply out of the ring and drops it (type 31).
void ProcessQuillon();
// A new session: its first store write failure is told again, and no trade the last one
// refused waits for a quote to bear it out.
void ForgetStoreFailure();
// The replies one call may take: 4 per visible row of the main list, at least 1.
int16_t SequencerBudget(const KWWindowRec* mainRecord);
