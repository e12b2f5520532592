// Texts of the application's string lists: the one place the program reads "item k of STR# n
// of the application's resources", for every layer from here up.
#pragma once

#include "platform/types.h"
#include "records/resourceids.h"


// Item `index` of 'STR#' listId of the application's resource file (`g.appResFile`); empty
// when that file is not open or has no such item. The current resource file is kept.
void GetAppIndString(Str255 out, int16_t listId, int16_t index);
