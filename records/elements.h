// Chart and study elements: the index of a line's colour, pattern and pen in the element tables
// of g (elemColor, elemPattern, elemPenHeight, elemPenWidth). Those of the lower-pane studies,
// and the line chart's line.
#pragma once

#include <cstdint>

enum ChartElement : int16_t {
    elemNone = 0,  // in a pane kind's element list: no line
    elemBackground = 0,
    elemText = 1,  // text, axes and frame
    elemVolumeUp = 7,
    elemVolumeAverage = 8,
    elemOpenInterest = 9,
    elemStochK = 14,
    elemStochD = 15,
    elemStochSlowD = 16,
    elemRSI = 17,
    elemRSIAverage = 18,
    elemMACDHistogram = 19,
    elemMACDLine = 20,
    elemMACDSignal = 21,
    elemROC = 22,
    elemROCAverage = 23,
    elemPlusDI = 24,
    elemMinusDI = 25,
    elemADX = 26,
    elemADXR = 27,
    elemOBV = 35,
    elemOBVAverage = 36,
    elemKSI = 37,
    elemKSIAverage = 38,
    elemCCI = 39,
    elemCCIAverage = 40,
    elemKMI = 41,
    elemKRAY = 42,
    elemVA = 43,
    elemBull = 44,
    elemBear = 45,
    elemWilliamsAD = 54,
    elemForce = 56,
    elemPercentR = 57,
    elemVolumeDown = 58,
    elemUltimate = 59,
    elemTRIX = 60,
    elemTrueRange = 62,
    elemTRIXSignal = 63,
    elemATR = 68,
    elemCloseLine = 90,  // the line of a line chart; the colour dialog shows it as element 65
};
