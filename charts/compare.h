// Compare charts: the dialog that chooses up to four securities and the periodicity, and the
// making or reloading of the compare chart from its slots.
#pragma once

#include "platform/types.h"

struct KWWindowRec;

constexpr int16_t kCompareDialogID = 236;
constexpr int kCompareSlots = 4;

// The compare chart that was double-clicked, or null from the Charts menu.
void DefineCompare(KWWindowRec* chart);
// The slots the dialog starts with: the chart's compared securities, or the different
// securities of the open charts and the main list's current entry (up to four). True when the
// dialog starts as changed; period is the pop-up's value.
bool CollectCompareSlots(KWWindowRec* chart, FSSpec slots[kCompareSlots], int16_t* period);
// A chosen security: into its slot, and into the main list when it is not there yet.
void ChooseCompareSlot(FSSpec slots[kCompareSlots], int slot, const FSSpec* chosen);
// Makes a compare chart of the used slots (chart null) or reloads the chart with them; the
// window made or reloaded, or null when no slot is used. The load's status.
[[nodiscard]] OSErr MakeCompareChart(KWWindowRec* chart, WindowRef chartWindow, const FSSpec slots[kCompareSlots],
                                     int16_t period, WindowRef* window);
