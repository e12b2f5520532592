// The live volume bar: the newest bar's volume drawn straight into the volume pane and
// recorded in the pane study's up or down series, without rendering the chart.
#pragma once

#include <cstdint>

struct StudyRec;

// line 0 an up bar, 1 a down bar; x the newest bar's x; index its bar (1 .. 2,000).
void AddToVolume(StudyRec* study, int16_t line, int16_t x, int32_t volume, int16_t index);
