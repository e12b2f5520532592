// Saving a window's document by its kind: the close prompt, File > Save and Save As.
#pragma once

#include "platform/types.h"

// 0 when saved; 1028 when the user cancelled; 1027 while saving is not available.
OSErr DoSave(WindowRef w, Boolean saveAs);
