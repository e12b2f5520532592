// The report viewer: a file of any length kept whole in memory with an index of its line
// ends in a temporary file, drawn line by line in a fixed-pitch font; other text files open
// in a styled text window.
#pragma once

#include "platform/controls.h"
#include "platform/types.h"
#include "records/windowrec.h"

[[nodiscard]] OSErr HandleTextViewer(FSSpec file);
[[nodiscard]] OSErr GetCharsData(WindowRef window, FSSpec file, KWWindowRec* record);
void AdjustCharsDocument(WindowRef window, KWWindowRec* record);
void CharsScrollAction(ControlRef control, ControlPartCode part);
// Up and down arrows (Shift: a page) in the viewer in front.
void KWViewerKey(WindowRef window, KWWindowRec* record, uint8_t ch, Boolean page);
// Closes and deletes the viewer's line index (closing any viewer does).
void KWCloseViewerIndex(KWWindowRec* record);
