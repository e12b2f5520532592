// Stand-ins until the text layer lands: no window makes text, list or style objects yet, so
// there is nothing to lay out, scroll or give back.
#include "ui/textwindows.h"

void AdjustTextDocument(WindowRef) {}
void AdjustCharsDocument(WindowRef) {}
void TextScrollAction(ControlRef, ControlPartCode) {}
void CharsScrollAction(ControlRef, ControlPartCode) {}
void TEPinScroll(int16_t, int16_t, TEHandle) {}
void KWDisposeTextEdit(TEHandle) {}
void KWDisposeList(ListHandle) {}
void KWDisposeStyleScrap(StScrpHandle) {}
void KWUpdateList(ListHandle, WindowRef) {}
