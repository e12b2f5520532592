// Chart codes, the log-scale segment table, the drawn-line projection and the small shared
// helpers (civil dates, element pens, clamps) of the chart modules.
#pragma once

#include <cstdint>

#include "foundation/dates.h"
#include "platform/types.h"
#include "records/periodicity.h"
#include "records/resourceids.h"

#include "foundation/status.h"

struct KWWindowRec;

// ChartStyle: stored in layouts and suites, so the numbers never change.
enum ChartStyle : int16_t {
    styleBars = 0,
    styleCandles = 1,
    styleLine = 2,
    stylePointFigure = 3,
    styleAdvDecLine = 10,
    styleAdvDecVolume = 11,
    styleTRIN = 12,
    styleMcClellan = 13,
    styleCompare = 14,
    styleRegression = 15,
};

constexpr int16_t kChartTemplateBase = 5586;
constexpr int16_t kStudyParamBase = 2999;  // + 100 x style + periodicity
constexpr int16_t kDisplayOffset = 50;
constexpr int16_t kDefaultStudyParams = 3000;
constexpr int kScaleSegments = 21;  // entries 0..20, segments 1..20

// A chart with a logarithmic scale holds one in scaleTable (allocated as new uint8_t[]).
struct ScaleSegmentTable {
    float top[kScaleSegments];
    float low[kScaleSegments];
    float pixelsPerUnit[kScaleSegments];
    int16_t y0[kScaleSegments];
    int16_t yBound[kScaleSegments];
    int16_t count;  // 1 = drawn linear
    float labelStep;
};
ScaleSegmentTable* ScaleTableOf(const KWWindowRec* chart);  // null for a linear scale

// Where the drawn lines reach the newest bar; held in projection (new uint8_t[20]).
struct ProjectionRec {
    int16_t upperX, lowerX, upperY, lowerY;
    float upperSlope, lowerSlope;
    int16_t upperSet, lowerSet;
};
static_assert(sizeof(ProjectionRec) == 20);

// Calendar date of a DayNumber and back.
struct CivilDate {
    int16_t year, month, day;
};
CivilDate DayToCivil(DayNumber day);
DayNumber CivilToDay(int year, int month, int day);
bool IsLeapYear(int year);

// Element pens and colours of g's tables.
void KWPmForeColor(int16_t n);
void KWPmBackColor(int16_t n);
void SetPen(int16_t colour, int16_t pattern, int16_t height, int16_t width);
void ElementPen(int16_t element);   // colour, pattern and size of an element
void ElementFore(int16_t element);  // only the colour of an element
void GridPen();                     // element 1, dotted, 1 by 1
void Circle(int16_t x, int16_t y, int16_t radius);

// Appends a C string to a length-prefixed one, stopping at 255 characters.
void CatText(Str255 s, const char* text);

// A float clamped into the i16 pixel range; NaN gives 0. Inline: every point of every line
// drawn over a chart goes through it.
inline int16_t ClampToI16(double v) {
    if (!(v == v)) return 0;
    if (v > 32767.0) return 32767;
    if (v < -32768.0) return -32768;
    return int16_t(v);
}

inline bool IsIntraday(int16_t periodicity) { return periodicity > periodMonthly; }
