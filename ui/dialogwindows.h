// Modeless dialogs and progress windows with their window records, the tabbed preferences
// pane, and the pattern, pen and colour boxes of the chart-element dialogs.
#pragma once

#include "platform/carbonevents.h"
#include "platform/controls.h"
#include "platform/dialogs.h"

DialogRef CreateMovableDialog(int16_t id);
WindowRef CreateProgressWindow(int16_t size);
void CloseProgressWindow(WindowRef window);
void KWSwtichTabControls(int16_t tab, ControlRef tabControl);
[[nodiscard]] OSStatus PrefsTabEventHandler(EventHandlerCallRef call, EventRef event, void* userData);

// Chart-element record slots: item k (from item 9) owns two i16 at offset 16 + 8k.
struct KWElementSlot {
    int16_t first;
    int16_t value;
};
KWElementSlot* KWElementSlotOf(void* record, int16_t item);
// A pen menu choice c: height c mod 100, width c / 100, each 1..10; false otherwise.
constexpr int16_t kMaxPenSize = 10;  // the pen menu's largest width and height
Boolean KWApplyPenChoice(KWElementSlot* penBox, int32_t choice);
void DrawPatternBox(DialogRef dialog, int16_t item);
// A settings box: erased, framed with a one-pixel shadow, and its inner frame 3 pixels in;
// r becomes that inner rectangle.
void KWFrameSettingsBox(Rect* r);
void DialogPopUp(DialogRef dialog, int16_t item);
