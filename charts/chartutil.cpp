// Shared helpers of the chart modules: civil dates of day numbers, the element pens and
// colours of the program palette, and the pixel clamp.
#include <cmath>

#include "charts/chartdefs.h"
#include "platform/quickdraw.h"
#include "records/globals.h"
#include "records/windowrec.h"

namespace {
// Days from 1 March of year 0, proleptic Gregorian.
int32_t DaysFromCivil(int y, int m, int d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls last.
    y -= m <= 2;
    // Negative years are shifted first so that the division rounds down, which keeps yoe within 0
    // to 399.
    int era = (y >= 0 ? y : y - 399) / 400;
    int yoe = y - era * 400;
    // Days since 1 March: 1 December gives (153 * 9 + 2) / 5 = 275.
    int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}
// Day number 0 is 31 December 1984, so 1 January 1985 is day 1.
const int32_t kDay0 = DaysFromCivil(1984, 12, 31);

void PaletteColour(int16_t n, bool fore) {
    if (g.palette && n >= 0 && n < KWPaletteCount(g.palette)) {
        RGBColor c;
        GetEntryColor(g.palette, n, &c);
        if (fore) RGBForeColor(&c);
        else RGBBackColor(&c);
        return;
    }
    // Without the program palette charts draw black on white.
    if (fore) ForeColor(blackColor);
    else BackColor(whiteColor);
}
// An element outside the tables reads as 0 instead of past their end.
int16_t Elem(const int16_t* table, int16_t element) {
    return element >= 0 && element < kElementCount ? table[element] : 0;
}
}  // namespace

CivilDate DayToCivil(DayNumber day) {
    int32_t z = int32_t(day) + kDay0 + 719468;
    int era = (z >= 0 ? z : z - 146096) / 146097;
    int doe = z - era * 146097;
    // The corrections take out the leap days, so the last day of an era, 146096, stays in year
    // 399.
    int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int y = yoe + era * 400;
    int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int mp = (5 * doy + 2) / 153;
    int d = doy - (153 * mp + 2) / 5 + 1;
    int m = mp + (mp < 10 ? 3 : -9);
    // January and February go back to the following calendar year, undoing the shift in
    // DaysFromCivil.
    return CivilDate{int16_t(y + (m <= 2)), int16_t(m), int16_t(d)};
}
DayNumber CivilToDay(int year, int month, int day) { return DayNumber(DaysFromCivil(year, month, day) - kDay0); }
bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

ScaleSegmentTable* ScaleTableOf(const KWWindowRec* chart) {
    return reinterpret_cast<ScaleSegmentTable*>(chart->scaleTable);
}

void KWPmForeColor(int16_t n) { PaletteColour(n, true); }
void KWPmBackColor(int16_t n) { PaletteColour(n, false); }

void SetPen(int16_t colour, int16_t pattern, int16_t height, int16_t width) {
    KWPmForeColor(colour);
    // Pattern 0 or below leaves the pen's current pattern in place.
    if (pattern > 0) {
        Pattern p;
        GetIndPattern(&p, kPatternList, pattern);
        PenPat(&p);
    }
    PenSize(width, height);
}
void ElementPen(int16_t e) {
    // Sizes of 0 or less become 1, because a pen without width or height draws nothing.
    SetPen(Elem(g.elemColor, e), Elem(g.elemPattern, e), Elem(g.elemPenHeight, e) > 0 ? Elem(g.elemPenHeight, e) : 1,
           Elem(g.elemPenWidth, e) > 0 ? Elem(g.elemPenWidth, e) : 1);
}
void ElementFore(int16_t e) { KWPmForeColor(Elem(g.elemColor, e)); }
void GridPen() {
    ElementFore(1);
    Pattern p;
    GetIndPattern(&p, kPatternList, 3);
    PenPat(&p);
    PenSize(1, 1);
}
void Circle(int16_t x, int16_t y, int16_t radius) {
    Rect r{int16_t(y - radius), int16_t(x - radius), int16_t(y + radius), int16_t(x + radius)};
    FrameOval(&r);
}

void CatText(Str255 s, const char* t) {
    // The length byte is raised first and then indexes the new character; stopping at 255 keeps it
    // from wrapping to 0.
    for (; *t && s[0] < 255; ++t) s[++s[0]] = uint8_t(*t);
}
