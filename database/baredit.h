// Bars typed by hand into a list entry's data file from the data-edit dialog (401): the
// newest bar replaced or one appended after it, the entry's quote fields following.
#pragma once

#include <cstdint>

#include "foundation/status.h"
#include "platform/types.h"
#include "records/securityrec.h"
#include "records/windowrec.h"

// The bar date proposed after `day`: the next weekday for daily data, a week on otherwise.
int16_t NextEditDate(int16_t day, int16_t dataPeriodicity);
// Checks the typed bar (high not below low, a readable date, an added bar after the newest)
// and writes it; typed.volume and typed.openInterest are as the user sees them (a future's
// are swapped on the way to the file). Nothing changes on a refusal (paramErr) or a failure.
[[nodiscard]] OSErr RecordEditedBar(SecurityRec* entry, const BarRecord& typed, bool add);

// Dialog items as prices in a format, whole numbers and dates.
void SetItemPrice(DialogRef d, int16_t item, float v, int16_t format);
void SetItemNumber(DialogRef d, int16_t item, int32_t n);
void SetItemDate(DialogRef d, int16_t item, int16_t day);
float ItemPrice(DialogRef d, int16_t item);
int32_t ItemNumber(DialogRef d, int16_t item);

// The routines of dialog 401 (g.editDataDialog), which the modeless dispatcher calls.
void SetDataForEdit(SecurityRec* entry);
void SwitchAddOrEdit(SecurityRec* entry, int16_t item);
// Writes the typed bar; a refusal or failure is shown and the typed values stay.
[[nodiscard]] OSErr RecordTheChange(SecurityRec* entry);
void BumpSelectforEdit(KWWindowRec* mainRec);
