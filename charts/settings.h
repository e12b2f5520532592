// Chart settings blocks: the hundred study parameters and six display values of each chart
// kind, looked for in the data file, then the preferences, then the application.
#pragma once

#include "charts/chartdefs.h"

enum DisplayWord : int { kGridSpacing = 0, kDefaultZoom = 2, kFixedTop = 3, kFixedBottom = 4 };

inline int16_t StudyParamID(int16_t style, int16_t periodicity) {
    return int16_t(kStudyParamBase + 100 * style + periodicity);
}
OSErr GetPref(KWWindowRec* chart);
OSErr GetDisplayCharacteristics(int16_t refNum, int16_t id, float out[6]);
// The stored forms: 100 big-endian i16 words, six big-endian floats.
OSErr LoadStudyParams(int16_t refNum, int16_t id, int16_t out[100]);
OSErr SaveStudyParams(int16_t refNum, int16_t id, const int16_t in[100]);
