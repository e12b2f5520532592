// A plain platform message box for questions asked before the dialog kit exists; tests
// install a hook that answers without showing anything.
#pragma once

#include <functional>
#include <string>

#include "platform/types.h"

// The save-changes question: 1 save, 2 discard, 3 cancel. Without a hook and without an
// application object the answer is 3, so nothing is lost and nothing blocks.
int16_t KWAskSaveChangesBox(ConstStr255Param text);
// The hook receives the question as UTF-8 and returns the item the user would have hit.
// A stop alert with one OK button; the hook sees the text, its answer is ignored. Without a
// hook and without an application object nothing is shown.
void KWStopAlertBox(ConstStr255Param text);
void KWSetMessageBoxHook(std::function<int16_t(const std::string& text)> hook);
void KWBeep();
