// Chart settings blocks: the hundred study parameters and six display values of each chart
// kind, looked for in the data file, then the preferences, then the application.
#pragma once

#include "charts/chartdefs.h"

enum DisplayWord : int { kGridSpacing = 0, kDefaultZoom = 2, kFixedTop = 3, kFixedBottom = 4 };

inline int16_t StudyParamID(int16_t style, int16_t periodicity) {
    return int16_t(kStudyParamBase + 100 * style + periodicity);
}
[[nodiscard]] OSErr GetPref(KWWindowRec* chart);
[[nodiscard]] OSErr GetDisplayCharacteristics(int16_t refNum, int16_t id, float out[6]);
// The stored forms: 100 big-endian i16 words, six big-endian floats.
[[nodiscard]] OSErr LoadStudyParams(int16_t refNum, int16_t id, int16_t out[100]);
[[nodiscard]] OSErr SaveStudyParams(int16_t refNum, int16_t id, const int16_t in[100]);
// The block of that file alone, without the application's standing in.
[[nodiscard]] OSErr LoadDisplayBlock(int16_t refNum, int16_t id, float out[6]);
[[nodiscard]] OSErr SaveDisplayBlock(int16_t refNum, int16_t id, const float in[6]);

// The display block id of a chart kind (3049 + 100 x style + periodicity).
inline int16_t DisplayBlockID(int16_t style, int16_t periodicity) {
    return int16_t(StudyParamID(style, periodicity) + kDisplayOffset);
}
// Brings the open charts of that security (an empty name: of every security) whose kind has
// this study-parameter or display id up to date with the block, and has them rendered again.
void ResetSmoothings(ConstStr255Param fileName, int16_t id, const int16_t values[100]);
void ResetChartDisplays(ConstStr255Param fileName, int16_t id, const float values[6]);
