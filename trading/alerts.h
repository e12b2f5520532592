// Alerts raised by live prices: the one alert routine, the study tests after a full redraw,
// the per-security alerts dialog, the order-entry blocks it writes, and the alert sounds.
#pragma once

#include <cstdint>

#include "platform/toolboxrefs.h"
#include "platform/types.h"
#include "records/alertkinds.h"

struct SecurityRec;
struct KWWindowRec;

constexpr int16_t kAlertTextsID = 209;   // STR#: alert texts by kind
constexpr int16_t kCandleNamesID = 208;  // STR#: candle-pattern names by code
constexpr int16_t kAlertsDialogID = 213;
constexpr int16_t kAlertSoundsDialogID = 299;
constexpr int16_t kAlertSoundsResID = 2015;  // 'GNRL' in the preferences file

// The sound alert kind plays for the entry: its own for kinds 1 and 2, else the table's
// (kinds 10 and above share entry 10).
int16_t AlertSoundFor(const SecurityRec* entry, int16_t kind);
// Raises alert kind for the entry; window is the chart that saw it, or null from the tick path.
void TriggerAlert(SecurityRec* entry, int16_t kind, WindowRef window);
// The study tests after a full redraw of a one-minute or n-minute chart, then the line tests.
void AlertPatterns(SecurityRec* entry, KWWindowRec* chart, WindowRef window);
// The live line tests after a full redraw.
void AfterRedrawCheck(SecurityRec* entry, KWWindowRec* chart, WindowRef window);
// The alerts dialog (213) of the main list's current entry; Next steps through the list.
void SetAlertsDialog();
void SetInfoAlerts(DialogRef dialog, SecurityRec* entry);
// The global alert sounds (dialog 299); OK writes them to the preferences.
void SetAlertSounds();
// Writes the entry's position into 'GNRL' 103 and 104 of its data file, through mainRecord's
// order block (allocated cleared when missing).
void RecordOEFromAlert(KWWindowRec* mainRecord, SecurityRec* entry);
