// Bars corrected or added by hand: the chart's bar editor (dialog 400) and the list's modeless
// Add/Edit Data dialog (401), whose events the modeless-dialog dispatcher hands in.
#pragma once

#include "foundation/status.h"
#include "platform/types.h"

struct KWWindowRec;
struct SecurityRec;

constexpr int16_t kEditBarDialogID = 400, kEditDataDialogID = 401;

int16_t EditChart(KWWindowRec* chart, int16_t bar);   // 1 when the bar was changed
void AddEditRequest();
void SetDataForEdit(SecurityRec* entry);
void SwitchAddOrEdit(SecurityRec* entry, int16_t item);
OSErr RecordTheChange(SecurityRec* entry);
void BumpSelectforEdit(KWWindowRec* mainRec);
// What the dispatcher calls for dialog 401: an item hit, and an activate event either way.
void EditDataItemHit(int16_t item);
void EditDataActivated();
