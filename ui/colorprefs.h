// The colour dialog of the Edit menu: the palette entry of every chart and study element and
// the four colours of the main list.
#pragma once

#include <cstdint>

#include "platform/dialogs.h"
#include "platform/types.h"

Boolean SetColors();  // true after OK
void ColorPopUp(DialogRef dialog, int16_t item);
void DrawColorBox(DialogRef dialog, int16_t item);
