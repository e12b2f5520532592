// Alerts: dialogs of 'ALRT' resources with the stop, note or caution icon, and the standard
// stop alert built from its texts; run modally with the filter the caller gives.
#pragma once

#include <functional>
#include <string>

#include "platform/dialogs.h"

// 'ALRT': rect (global), i16 'DITL' id, u16 stages (stage 1 in the low nibble: bit 3 makes
// item 2 the default, bits 0-1 the number of beeps). The item hit, or -1 when it cannot be shown.
DialogItemIndex Alert(int16_t alertID, ModalFilterProcPtr filter);
DialogItemIndex StopAlert(int16_t alertID, ModalFilterProcPtr filter);
DialogItemIndex CautionAlert(int16_t alertID, ModalFilterProcPtr filter);
// The alert as a dialog, shown but not yet run (for drawing and grabbing it).
DialogRef KWNewAlertDialog(int16_t alertID, int16_t icon);

enum : int16_t { kAlertStopAlert = 0, kAlertNoteAlert = 1, kAlertCautionAlert = 2, kAlertPlainAlert = 3 };
struct AlertStdAlertParamRec {
    ModalFilterProcPtr filterProc = nullptr;
    ConstStr255Param defaultText = nullptr;  // "OK" when null
};
// An alert with one OK button: the error text in bold, the explanation below, sized to fit.
[[nodiscard]] OSErr StandardAlert(int16_t alertType, ConstStr255Param error, ConstStr255Param explanation,
                                  const AlertStdAlertParamRec* param, DialogItemIndex* itemHit);
DialogRef KWNewStandardAlertDialog(int16_t alertType, ConstStr255Param error, ConstStr255Param explanation);

// Test hook: while set, alerts are not shown; the hook receives the alert's first static text
// (replacements made) as UTF-8 and its result is the item hit.
void KWSetMessageBoxHook(std::function<int16_t(const std::string& text)> hook);
Boolean KWAlertHooked(ConstStr255Param text, DialogItemIndex* answer);
// The filter the stand-in callers (save question, fatal messages) run alerts with.
void KWSetAppModalFilter(ModalFilterProcPtr filter);
ModalFilterProcPtr KWAppModalFilter();
