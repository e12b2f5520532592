// Saving a window's document by its kind: the close prompt, File > Save and Save As.
#pragma once

#include "platform/types.h"

// 0 when saved; 1028 when the user cancelled; 1027 while saving is not available.
OSErr DoSave(WindowRef w, Boolean saveAs);
// The save-file dialog: name proposed, fileType and creator 'KSWV'; fills spec and whether
// the file exists. 1028 when cancelled; 1027 while the dialog is not available.
OSErr OurStandardPut(Str255 name, FSSpec* spec, OSType fileType, Boolean* replacing);
