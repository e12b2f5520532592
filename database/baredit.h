// Bars typed by hand into a list entry's data file: the newest bar replaced or one appended
// after it, the entry's quote fields following.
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
