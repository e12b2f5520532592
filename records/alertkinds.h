// The kinds of alert a live price can raise; the text of kind k is item k of STR# 209.
#pragma once

#include <cstdint>

enum AlertKind : int16_t {
    alertAboveLevel = 1,  // the tick path: the entry's upper alert level crossed
    alertBelowLevel = 2,  // the tick path: its lower alert level crossed
    alertCandle = 3,      // the chart tests after a full redraw raise this kind and those from 8
    alertPivot1 = 4,      // the tick path: pivot levels 1 to 4 passed by a new high or low
    alertPivot2 = 5,
    alertPivot3 = 6,
    alertPivot4 = 7,
    alertUpperAutoLine = 8,
    alertLowerAutoLine = 9,
    alertMACDUp = 10,
    alertMACDDown = 11,
    alertStochUp = 12,
    alertStochDown = 13,
    alertSAR = 14,
    alertROC = 15,
    alertKeltner = 16,
    alertUpperDrawnLine = 17,
    alertLowerDrawnLine = 18,
    alertMACross = 19,
};
