// Texts of the application's string lists, with built-in wording for the lists the shell
// cannot start without (file names, error texts) while the resource file lacks them.
#pragma once

#include "platform/types.h"

constexpr int16_t kAppNamesList = 136;   // file and folder names, the default sector text
constexpr int16_t kErrorTextList = 1000; // error texts, item = status - 1000

// Item `index` of 'STR#' listId along the resource chain; when the chain has none, the
// built-in text of that item, else empty.
void GetAppIndString(Str255 out, int16_t listId, int16_t index);
