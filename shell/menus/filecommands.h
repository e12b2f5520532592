// The File menu's commands; the pickers through which commands obtain their file are the
// settings' (shell/settings/pickers.h).
#pragma once

#include "platform/memory.h"
#include "platform/types.h"
#include "records/menuitems.h"
#include "shell/settings/pickers.h"

void HandleFileMenu(int16_t item);
void GetAndSetNewListRects();
// File > Import (true) and Export (false).
void HandleIO(Boolean import);
Handle ReCheckAlias(ConstStr255Param name);
