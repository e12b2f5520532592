// The File menu's commands and the pickers through which commands obtain their file: the
// open-file dialog for the program's types, and the security a command means.
#pragma once

#include "platform/memory.h"
#include "platform/types.h"
#include "records/menuitems.h"

void HandleFileMenu(int16_t item);
void GetAndSetNewListRects();
// File > Import (true) and Export (false).
void HandleIO(Boolean import);
Boolean FilePicker2(FSSpec* spec, Str255 name, int16_t typeCount);
Boolean FilePicker(FSSpec* spec, OSType fileType, int16_t kind, int16_t style, int16_t periodicity);
Handle ReCheckAlias(ConstStr255Param name);
