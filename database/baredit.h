// A bar typed by hand into a list entry's data file: the newest bar replaced, or one bar
// appended after it, and the entry's quote fields following what was written.
#pragma once

#include "foundation/status.h"
#include "platform/types.h"

struct BarRecord;
struct SecurityRec;

// The bar date proposed after `day`: the next weekday for daily data, a week on otherwise.
int16_t NextEditDate(int16_t day, int16_t dataPeriodicity);
// Checks the typed bar (high not below low, a readable date, an added bar after the newest)
// and writes it; typed.volume and typed.openInterest are as the user sees them (a future's
// are swapped on the way to the file). Nothing changes on a refusal or a failure.
OSErr RecordEditedBar(SecurityRec* entry, const BarRecord& typed, bool add);
