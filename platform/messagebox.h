// The save question and the plain stop message that callers below the dialog kit use; they
// run the real alerts (platform/alerts.h), whose test hook answers them without showing.
#pragma once

#include "platform/alerts.h"
#include "platform/types.h"

// The save-changes question, caution alert 306 with the text as ^0: 1 save, 2 discard,
// 3 cancel. Without an application object the answer is 3, so nothing is lost.
int16_t KWAskSaveChangesBox(ConstStr255Param text);
// The standard stop alert with the text; nothing without an application object.
void KWStopAlertBox(ConstStr255Param text);
void KWBeep();
