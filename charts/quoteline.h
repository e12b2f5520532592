// A chart's quote line and the quote bug over its price scale.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct KWWindowRec;

void UpdateQuoteLine(int16_t mode, KWWindowRec* chart, WindowRef window);
void SetBugSymbols();
