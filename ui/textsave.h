// Saving a text window, a journal or a statistics window: the text into a plain text file with
// its style, or a journal's text and style into its security's resource part.
#pragma once

#include "platform/types.h"

struct KWWindowRec;

// "Untitled" in any case and without regard to marks: a name that asks for a file.
Boolean IsUntitled(ConstStr255Param name);
// 0 when saved; 1028 when the save dialog was cancelled (title and file unchanged); else the
// first failing status (the window stays modified).
[[nodiscard]] OSErr SaveTextWindow(WindowRef w, KWWindowRec* rec, Boolean saveAs);
// The report viewer: Save keeps its report (no longer deleted on close) and its line index;
// Save As copies the report into a chosen file. 1028 on cancel.
[[nodiscard]] OSErr SaveReport(WindowRef w, KWWindowRec* rec, Boolean saveAs);
