// Services of the analysis subsystem that the shell and the list code call: the sort code of
// a clicked column, one line of text to a file, and money text.
#pragma once

#include <cstdint>

#include "platform/types.h"

// Column code of the main list's label drag to its sort code (0 for an unknown code).
int16_t AdjustControlPart4App(int16_t code);
// The text's characters and one carriage return at the file's position; the write status.
[[nodiscard]] OSErr WritePString(ConstStr255Param text, int16_t refNum);
// The value as money text with the user's currency and separators when STR# 130 item 8
// gives the format, else with two decimals; at most 12 characters.
void FloatToDollars(float value, Str255 out);
