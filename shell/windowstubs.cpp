// Stand-ins for the routines of later subsystems that the window services call; each does
// nothing or answers 1027 (not available). The chart routines live in charts/.
#include "shell/windowstubs.h"

#include "platform/quickdraw.h"
#include "platform/windows.h"
#include "ui/errors.h"
#include "ui/windows.h"


OSErr DoSave(WindowRef, Boolean) { return errNotAvailable; }
OSErr DisplayStats(FSSpec, WindowRef) { return errNotAvailable; }
void UpdateQuoteLine(int16_t, KWWindowRec*, WindowRef) {}
void SetBugSymbols() {}
void HandleListEdit(WindowRef) {}
void Calculator() {}
void KWAnts(WindowRef) {}

