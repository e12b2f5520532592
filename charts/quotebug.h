// The quote bug (the three-security window beside the ticker) and the quote lines of the open
// charts of a security. They come with the chart documents; until then they draw nothing.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct SecurityRec;

// Draws text flush right in item of the quote bug, coloured by the sign of change.
void SetBugString(float change, int16_t item, ConstStr255Param text);
// Redraws the quote line of every chart of the entry that shows one.
void CheckQuoteLine(SecurityRec* entry);
