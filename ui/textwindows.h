// Text windows: the shared information-text window, journals, headline windows, fitting a
// text to its window, its scroll bar, and the size table of the Size menu.
#pragma once

#include "platform/controls.h"
#include "platform/events.h"
#include "platform/types.h"
#include "records/windowrec.h"

constexpr int16_t kJournalPeriodicity = 512;
constexpr int16_t kViewerPeriodicity = 256;

[[nodiscard]] OSErr HandleOurTextMessage(int16_t id);  // 'TEXT' id of the application; 1009 without it
void DoJournal(FSSpec dataFile);
[[nodiscard]] OSErr HeadlineViewer();  // "Headline News" as newsWindow
// A headline window titled title: geneva 12, a scroll bar and an empty text; null and *status
// 1039 when no window could be made.
WindowRef KWMakeHeadlineWindow(ConstStr255Param title, OSErr* status);
// The same in another font and size (the market pulse's pages are monaco 10).
WindowRef KWMakeNewsWindow(ConstStr255Param title, int16_t font, int16_t size, OSErr* status);
void AdjustTextDocument(WindowRef window);
void TextScrollAction(ControlRef control, ControlPartCode part);
// A content click in a text window: into the text when inside its view.
void KWTextContentClick(WindowRef window, KWWindowRec* rec, const EventRecord* event);
void KWActivateText(KWWindowRec* rec, Boolean active);

int16_t MenuItemToSize(int16_t item);     // items 1-7; any other stands for 9 points
int16_t SizeToMenuItem(int16_t points);   // 0 for a size without an item
int16_t GetFontItemNumber(int16_t font);  // the Font item named as the font, last first; 0 none
