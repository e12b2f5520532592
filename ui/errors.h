// Status codes of the program and the error alert that shows them; also the program's end
// on a fatal start-up failure, which tests replace with a hook.
#pragma once

#include <functional>

#include "foundation/status.h"
#include "platform/types.h"
#include "records/resourceids.h"


// The alert text for a status; false for the statuses that show nothing.
Boolean ErrorAlertText(OSErr status, Str255 text);
// Shows the alert for the status, or nothing (0, the silent codes). In the background the
// status is held, once, and shown when the program comes to the front (ShowHeldErrors).
void ErrorHandler(OSErr status);
// Shows the held statuses in the order they came, unless the program is still in the background.
void ShowHeldErrors();
Boolean HasHeldErrors();
void ForgetHeldErrors();  // the end of a run, tests
// Stop alert 300 shows a status while a live session runs.
// The replace question before a data file is replaced, caution alert 301: 1 replaces, 2 keeps
// the existing file.
int16_t AskReplaceFile(ConstStr255Param text1, ConstStr255Param text2);

// The save-changes question for a window's document: 1 save, 2 discard, 3 cancel.
struct KWWindowRec;
int16_t AskUser(KWWindowRec* rec);
int16_t KWAskSaveChanges(Boolean hasFile, ConstStr255Param fileName, ConstStr255Param title);
void KWSaveChangesText(Boolean hasFile, ConstStr255Param fileName, ConstStr255Param title, Str255 text);

// Window activation by window kind (shell/redraw.cpp); nothing for a window without a record.
void DoActivate(WindowRef window, Boolean becomingActive);

// Ends the program after a fatal start-up alert. A hook (tests) runs instead of ending,
// and the caller then returns its failing status.
void ExitToShell();
void SetExitToShellHook(std::function<void()> hook);
