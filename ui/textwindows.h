// Text windows and the report viewer as the window services see them: layout after a resize,
// scrolling, and the text, list and style objects a closed window gives back.
#pragma once

#include <cstdint>

#include "platform/controls.h"
#include "platform/types.h"

void AdjustTextDocument(WindowRef window);
void AdjustCharsDocument(WindowRef window);
void TextScrollAction(ControlRef control, ControlPartCode part);
void CharsScrollAction(ControlRef control, ControlPartCode part);
void TEPinScroll(int16_t dh, int16_t dv, TEHandle te);
void KWDisposeTextEdit(TEHandle te);
void KWDisposeList(ListHandle list);
void KWDisposeStyleScrap(StScrpHandle scrap);
void KWUpdateList(ListHandle list, WindowRef window);
