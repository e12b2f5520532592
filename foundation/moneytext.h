// Money text: a value as the user's currency in the user's number format, for the portfolio,
// the quick quote and the reports.
#pragma once

#include "platform/types.h"

// The value as money text with the user's currency and separators when STR# 130 item 8
// gives the format, else with two decimals; at most 12 characters.
void FloatToDollars(float value, Str255 out);
