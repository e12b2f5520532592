// A chart's quote box over the top-left of its price plot, and the quote bug: three symbols
// and their quote texts in the small window at the right end of the ticker tape.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct KWWindowRec;
struct SecurityRec;

// The quote line labels by line (2 C, 3 ±, 4 %, 5 H, 6 L, 7 O, 8 V, 9 S, 10 B, 11 A, 12 B, 13 A).
extern const uint8_t kQLable[16];

// entry null: the main-list entry of the chart's file; a chart not listed draws no box.
void UpdateQuoteLine(SecurityRec* entry, KWWindowRec* chart, WindowRef window);
void CheckQuoteLine(SecurityRec* entry);
void SetBugSymbols();
void SetBugString(float change, int16_t item, ConstStr255Param text);
// The quote line lines a security kind shows (2 .. 13), and how many there are.
int16_t QuoteLinesOf(int16_t kind, int16_t lines[12]);
// The Charts menu's switch: shows or hides the box and redraws the chart.
void ToggleQuoteLine(WindowRef window);
