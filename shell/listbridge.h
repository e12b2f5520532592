// The list-file calls of the shell's event and menu code, kept apart so that the list
// modules' status names and the shell's do not meet in one file.
#pragma once

#include "platform/types.h"

OSErr KWOpenListFile(FSSpec list, WindowRef mainWindow);
Boolean KWCheckListStatus();
int16_t KWSearchList(FSSpec file, WindowRef mainWindow);
void KWAddToList(FSSpec file, WindowRef mainWindow);
