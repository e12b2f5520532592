// Clicks in a chart window's content: the drawing tools and toggles by modifier keys, overlay
// anchors, and the hit zones of the plot, the date strip and the margins.
#pragma once

#include "platform/types.h"

struct KWWindowRec;

// local: the click in the window's coordinates (the port is the window's). 0, or the status
// of what the click ran (reloading the display settings, paging through the data file).
[[nodiscard]] OSErr ChartContentClick(WindowRef window, KWWindowRec* chart, Point local);
// The zone 1-10 under the point (zone z is hit rectangle z - 1), 0 for none.
int16_t ChartZoneAt(const KWWindowRec* chart, Point local);
// The pop-up menu that shows the name of candle pattern p (1-28), as the zone click picks it.
int16_t PatternMenuID(int16_t pattern);
