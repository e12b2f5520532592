// The dialogs of security maintenance that work on one named file or the whole list: split
// and roll, recovery, list recovery; the progress window and stop message they show.
#pragma once

#include "foundation/status.h"
#include "platform/types.h"

constexpr int16_t kSplitDialogID = 204, kRollDialogID = 205, kRecoverDialogID = 296;
constexpr int16_t kBlockDeleteDialogID = 135;

[[nodiscard]] OSErr HandleSplit(FSSpec security, int16_t dialogId);    // 204 split, 205 roll
[[nodiscard]] OSErr HandleRecover(FSSpec security, int16_t dialogId);  // 296
[[nodiscard]] OSErr RecoverList(WindowRef main);
// After a security's stored history was rewritten: the 52-week figures stored again from the
// new bars, and its list row read again from the file.
void FollowNewHistory(FSSpec security);
// Stop alert 307 with the message as its text, after a beep.
void KWStopMessage(ConstStr255Param message);
// Stop alert 301 with the question as its text: the item hit (1 agrees).
int16_t KWAskStop301(ConstStr255Param question);
// The five-line progress window of rewrites (closed by CloseProgressWindow), shown; null when
// it cannot be made. Its line 1..5 shows the text centred.
WindowRef KWOpenProgress();
void KWProgressLine(WindowRef w, int16_t line, ConstStr255Param text);
