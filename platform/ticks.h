// The tick clock: 60 ticks per second from a steady clock, the time base of every timer
// in the program. Tests may install their own clock to drive time-outs deterministically.
#pragma once

#include <cstdint>

uint32_t TickCount();

// Replaces the clock (nullptr restores the steady clock). For tests only.
void KWSetTickSource(uint32_t (*source)());
