// Price scales of the price pane: linear, logarithmic (with the segment table it builds
// during the layout) and the pivot scale; and the range search the overlays share.
#pragma once

#include "charts/chartdefs.h"

void LogPreset(KWWindowRec* chart);
void DrawScale(KWWindowRec* chart, float step);
void DrawLogScale(KWWindowRec* chart);
void DrawAlertScale(KWWindowRec* chart);
void CompareTwo(const float* a, const float* b, int16_t first, int16_t last, float* highest, float* lowest,
                int16_t* highIndex, int16_t* lowIndex);

// What DrawScale chose: step S, start value v and label format F (tests read it).
struct ScaleChoice {
    float step;
    float start;
    int16_t format;
};
ScaleChoice ChooseLinearScale(const KWWindowRec* chart, float step);
