// A small dialog of a few whole-number fields: the list's stepping interval (212) and the
// count of entries to remove (538) ask through it.
#pragma once

#include "platform/types.h"

// Shows values[start], values[start + 1], ... in edit items firstItem .. lastItem of dialog
// dialogId and runs it until OK or Cancel. OK reads the fields back into the same places and
// answers true; Cancel (or a dialog that cannot open) leaves the values and answers false.
Boolean MultiPurposeDialog(int16_t values[], int16_t start, int16_t firstItem, int16_t lastItem, int16_t dialogId);
