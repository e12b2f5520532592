// Stand-ins for the main-loop routine and the window record lookup until the modules that
// own them land; each does nothing and reports that nothing was found.
#include "database/liststubs.h"

#include "shell/windowrec.h"

int16_t ProgressEvent(uint16_t, WindowRef) { return 0; }
KWWindowRec* GetKWWindowPtr(WindowRef) { return nullptr; }
