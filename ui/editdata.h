// Bars corrected or added by hand: the chart's bar editor (dialog 400) and the opening of the
// list's modeless Add/Edit Data dialog (401).
#pragma once

#include "foundation/status.h"
#include "platform/types.h"

struct KWWindowRec;
struct SecurityRec;

constexpr int16_t kEditBarDialogID = 400, kEditDataDialogID = 401;

int16_t EditChart(KWWindowRec* chart, int16_t bar);  // 1 when the bar was changed
// Opens dialog 401 (a state record of its own, kind 1002) or brings it to the front, filled
// from the main list's current entry; its events go through the modeless dispatcher.
void AddEditRequest();
// The routines of dialog 401 (g.editDataDialog), which the modeless dispatcher calls: the
// entry's newest bar shown (or the next date, adding), the radio pair switched, the typed bar
// written (a refusal or failure is shown and the typed values stay), the next entry chosen.
void SetDataForEdit(SecurityRec* entry);
void SwitchAddOrEdit(SecurityRec* entry, int16_t item);
[[nodiscard]] OSErr RecordTheChange(SecurityRec* entry);
void BumpSelectforEdit(KWWindowRec* mainRec);
