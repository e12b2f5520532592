// Forwards the shell's list-file calls to the list modules (see listbridge.h).
#include "shell/listbridge.h"

#include "database/listedit.h"
#include "database/listfile.h"

OSErr KWOpenListFile(FSSpec list, WindowRef mainWindow) { return OpenList(list, mainWindow); }
Boolean KWCheckListStatus() { return CheckCurrentListStatus(); }
int16_t KWSearchList(FSSpec file, WindowRef mainWindow) { return SearchList(file, mainWindow); }
void KWAddToList(FSSpec file, WindowRef mainWindow) { AddToList(file, mainWindow); }
