// Saving a window's document by its kind: the close prompt, File > Save and Save As, and the
// question before a modified chart is reloaded.
#pragma once

#include "platform/types.h"

struct KWWindowRec;

// 0 when saved; 1028 when the user cancelled; else the first failing status.
[[nodiscard]] OSErr DoSave(WindowRef w, Boolean saveAs);
// Asks before a modified daily chart is reloaded: 0, the bar write's status, or 1028.
[[nodiscard]] OSErr CheckWithUserFirst(KWWindowRec* chart);
