// General-market entries of the main list: each cycles through a chain of four quote
// requests (open, high, last, volume), one value per reply, asking the next one itself.
#pragma once

#include <cstdint>

struct SecurityRec;

// Type 9, ids 901..1000: 1 when the reply completed its chain's four values, else 0. A reply
// with an error stops the chain until the next session start asks its first value again.
int16_t ConvertGM(SecurityRec* entry);
