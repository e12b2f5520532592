// The newest bar drawn straight into a chart window between renderings: the bar, its volume
// column and time label, the live line alerts, and the newest point-and-figure boxes.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct SecurityRec;
struct KWWindowRec;
struct PFColumnBlock;

// lastCloseY when no live segment of the newest bar is on the window (a bar just begun).
constexpr int16_t kNoLiveSegment = -32768;

// Draws the newest bar into the current port, tests the line alerts, labels the time axis.
void UpdateMostRecent(SecurityRec* entry, KWWindowRec* chart, WindowRef window);
// Adds the newest bar's range to the columns; allowReversal 1 may start an opposite column.
void UpdatePF(KWWindowRec* chart, int16_t allowReversal);
// Drops the nine oldest columns of a full block: columns 10 .. 250 become 1 .. 241.
void ShiftPFData(PFColumnBlock* block);
// The line alerts at the newest bar's close, high and low points; sarBar is the bar whose
// stop-and-reverse value is compared (the newest live, the one before after a full redraw).
void TestLineAlerts(SecurityRec* entry, KWWindowRec* chart, WindowRef window, int16_t yC, int16_t yH, int16_t yL,
                    int16_t sarBar);
