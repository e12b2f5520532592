// Edits made outside the chart's bars going back: the cells of a chart's data list into its
// bars, and a security's edited trade list into its trade records and position state.
#pragma once

#include "platform/types.h"

struct KWWindowRec;

// Row r of the data list is bar lastBar - r (down to bar 1); every study is computed again.
void GetListEditChanges(KWWindowRec* chart);
// 0, 1044 when the data file's resource part does not open, else the first failing store.
[[nodiscard]] OSErr GetPTTEditChanges(KWWindowRec* chart);
