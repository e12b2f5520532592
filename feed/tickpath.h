// The tick path: a tick reply for a listed slot becomes one event at a time, served to the rooms
// registered on its kind, in the fixed order tickpath.cpp lists. Each room keeps to its own file.
#pragma once

#include <cstdint>

#include "database/listblock.h"

struct KWWindowRec;
struct SecurityRec;

// A trade the standing bid and ask refused, kept for the quote after it to judge.
struct HeldTrade {
    bool held = false;
    float price = 0;
    int32_t size = 0;
    int16_t minute = 0;
};

enum TickEventKind : uint8_t {
    kTickArrives,  // the reply is still at the front of the ring
    kTickRefused,  // the decoder took in neither a trade nor a bid and ask
    kTickBidAsk,   // a bid and ask taken into the entry
    kTickTrade,    // a trade taken into the entry: its last, size and minute set
};

struct TickEvent {
    KWWindowRec* main;   // the main list's window
    ListBlock* block;    // its list
    SecurityRec* entry;  // the slot's row's entry
    int16_t* turns;      // the sequencer's pass count; 1,000 ends the pass
    int32_t slot;
    int16_t row;
    int16_t oldMinute;    // the entry's trade minute before the reply
    int16_t visibleRows;  // the main list's rows on screen
    bool visible;         // a trade: its row was on screen when the trade was taken in
    bool taken;           // refused: the reply was taken out of the ring
    bool tradeTaken;      // bid/ask: the quote took in the held trade, and the trade drew the row
    HeldTrade tested;     // arrives: the trade at the front of the ring, as the quote test may refuse it
    // A trade's figures, judged before its rooms are served.
    int16_t direction;  // 0 up, 1 down, -1 the last did not move
    bool levelCrossed;  // the alert level on its side was crossed
    bool newHigh;       // a move up past the day's high
    bool newLow;        // a move down past the day's low, or the first low
};

// Whether the event's row is on screen now.
inline bool RowShown(const TickEvent& ev) {
    return ev.row >= ev.block->topRow && ev.row < ev.block->topRow + ev.visibleRows;
}

// Serves the event to the rooms registered on its kind, in their order.
void ServeTick(TickEventKind kind, TickEvent& event);
// A new session: the rooms forget what the last one left them.
void ForgetTickPath();
