// Date and time axes: dateline walks the visible bars month by month, timeline labels bar
// times at least 36 pixels apart and marks the change of day with a dotted separator.
#include "charts/axes.h"

#include <algorithm>
#include <cstring>

#include "charts/geometry.h"
#include "records/barblock.h"
#include "platform/quickdraw.h"
#include "platform/pstring.h"
#include "records/globals.h"
#include "records/periodicity.h"
#include "records/windowrec.h"

namespace {
constexpr int16_t kDaysInMonth[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr char kMonth[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
constexpr char kMonthC[] = " JFMAMJJASOND";

void Two(Str255 s, int v) {
    char d[2] = {char('0' + (v / 10) % 10), char('0' + v % 10)};
    AppendPBytes(s, d, 2);
}
void Tick(int16_t x, const KWWindowRec* c) {
    MoveTo(x, int16_t(c->paneTop[0] - 1));
    LineTo(x, int16_t(c->paneTop[0] - 3));
}
void DottedSeparator(int16_t x, const KWWindowRec* c) {
    Pattern p;
    GetIndPattern(&p, kPatternList, 3);
    PenPat(&p);
    PenSize(2, 2);
    MoveTo(x, int16_t(c->paneTop[0] - 1));
    LineTo(x, c->plotTop);
    PenNormal();
}
// A label that would run past the plot's right edge is left out rather than cut in half.
bool Fits(int x, ConstStr255Param text, const KWWindowRec* c) { return x + 2 + StringWidth(text) <= c->plotRight; }
// A month's separator and label stand clear of the label before by a blank's width: drawn
// closer, the separator cuts the last letter and the two read as one ("Jan 2|Apr").
bool ClearOf(int x, int labelEnd) {
    static const uint8_t kBlank[] = {1, ' '};
    return labelEnd == 0 || x >= labelEnd + StringWidth(kBlank) + 1;
}
bool QuarterMonth(int m) { return m == 1 || m == 4 || m == 7 || m == 10; }
}  // namespace

void MonthLabel(int16_t p, int16_t style, int16_t spacing, int16_t month, int16_t year, Str255 out) {
    out[0] = 0;
    bool due = p == periodDaily || (p == periodWeekly && QuarterMonth(month)) || (p == periodMonthly && month == 1);
    if (!due || month < 1 || month > 12) return;
    int yy = ((year % 100) + 100) % 100;
    if (p == periodMonthly) Two(out, yy);
    else if (style == 15) AppendPBytes(out, kMonth + 3 * (month - 1), 3);
    else if (spacing > 2) {
        AppendPBytes(out, kMonth + 3 * (month - 1), 3);
        AppendPBytes(out, " ", 1);
        Two(out, yy);
    } else {
        AppendPBytes(out, kMonthC + month, 1);
        Two(out, yy);
    }
}

void ChartTimeText(int32_t minute, Str255 out) {
    int32_t local = minute + g.hoursFromEastern * 60;
    local = ((local % 1440) + 1440) % 1440;
    out[0] = 0;
    Two(out, local / 60);
    AppendPBytes(out, ":", 1);
    Two(out, local % 60);
}

void dateline(KWWindowRec* c) {
    Rect clip{0, c->plotLeft, c->paneBottom[0], c->plotRight};
    ClipRect(&clip);
    ElementFore(1);
    TextFont(g.genevaFont);
    TextSize(9);
    PenNormal();
    if (c->periodicity > periodSplit) {
        timeline(c);
    } else if (c->bars && c->lastBar >= 1 && c->firstBar >= 1 && c->firstBar <= c->lastBar) {
        const BarBlock* b = c->bars;
        CivilDate d = DayToCivil(b->date[c->firstBar]);
        int month = d.month, year = d.year;
        int32_t boundary = CivilToDay(year, month, 1);
        int x = c->plotLeft + c->barSpacing;
        int i = c->firstBar;
        int labelEnd = 0;
        bool combined = c->periodicity == periodDaily && c->minutesPerBar > 1;
        int p = c->periodicity == periodDaily && c->minutesPerBar > 2 ? int(periodWeekly) : c->periodicity;
        // A month's initial and year ("J26") reads as any of three months. Where the narrow
        // spacing leaves room for a month's name but not for its name and year, the months
        // are named and the year is written with January and with the first label only.
        bool names = false;
        if (c->barSpacing <= 2 && p < periodMonthly && c->chartStyle != 15) {
            const int barsBetween = p == periodDaily                 ? 19
                                    : c->periodicity == periodWeekly ? 13
                                                                     : 60 / std::max<int>(c->minutesPerBar, 1);
            Str255 widest;
            MonthLabel(1, 15, 3, 5, int16_t(year), widest);  // "May", the widest name
            names = StringWidth(widest) + 6 <= c->barSpacing * barsBetween;
        }
        while (i < c->lastBar) {
            int len = kDaysInMonth[month] + (month == 2 && IsLeapYear(year));
            boundary += len;
            if (c->periodicity == periodMonthly) x += c->barSpacing, ++i;
            while (i < c->lastBar && b->date[i] < boundary) {
                x += c->barSpacing;
                ++i;
                if (c->periodicity == periodDaily && !combined && WeekdayIndex(b->date[i]) == 4) Tick(int16_t(x), c);
            }
            if (!(i < c->lastBar)) break;
            // Bar i opens a new month; a gap in the data may skip whole months.
            CivilDate nd = DayToCivil(b->date[i]);
            if (++month > 12) month = 1, ++year;
            if (nd.year * 12 + nd.month > year * 12 + month) {
                month = nd.month, year = nd.year;
                boundary = CivilToDay(year, month, 1);
            }
            Str255 text;
            if (!names) MonthLabel(int16_t(p), c->chartStyle, c->barSpacing, int16_t(month), int16_t(year), text);
            else if (month == 1 || labelEnd == 0) MonthLabel(int16_t(p), 0, 3, int16_t(month), int16_t(year), text);
            else MonthLabel(int16_t(p), 15, 3, int16_t(month), int16_t(year), text);
            if (text[0]) {
                if (ClearOf(x, labelEnd) && Fits(x, text, c)) {
                    MoveTo(int16_t(x), c->paneTop[0]);
                    LineTo(int16_t(x), c->paneBottom[0]);
                    MoveTo(int16_t(x + 2), int16_t(c->paneBottom[0] - 3));
                    DrawString(text);
                    Point pen;
                    GetPen(&pen);
                    labelEnd = pen.h;
                }
            }
            if (p == periodWeekly || (p == periodMonthly && QuarterMonth(month))) Tick(int16_t(x), c);
        }
    }
    Rect plot{c->plotTop, 1, c->paneTop[0], c->plotRight};
    ClipRect(&plot);
    TextFont(g.genevaFont);
    TextSize(c->textSize);
}

void timeline(KWWindowRec* c) {
    int v = c->minutesPerBar;
    if (v == 1 || v % 5 == 0) v = 5;
    else if (v == 2 || v == 4) v = 10;
    else if (v == 3) v = 15;
    if (v == 5 && (c->securityKind == kKindStock || c->securityKind == kKindIndex || c->securityKind == kKindOption))
        v = 15;
    if (v <= 0) v = 5;
    int x = c->plotLeft, labelX = 0, h = c->barSpacing / 2;
    const BarBlock* b = c->bars;
    if (!b) return;
    for (int i = std::max<int>(c->firstBar, 1); i < c->lastBar; ++i) {
        if (!(c->periodicity == periodTick && c->tickMode == 2 && i > 1 && b->close[i] == b->close[i - 1]))
            x += c->barSpacing;
        int minute = int16_t(b->openInterest[i] & 0xFFFF);
        Str255 t;
        if (x > labelX + 35 && minute % v == 0 && (ChartTimeText(minute, t), Fits(x, t, c))) {
            MoveTo(int16_t(x + 2), int16_t(c->paneBottom[0] - 3));
            DrawString(t);
            Tick(int16_t(x), c);
            labelX = x;
        }
        if (i > 1 && b->date[i] > b->date[i - 1]) DottedSeparator(int16_t(x - h), c);
    }
    if (g.sessionTimes[3] < g.nowMinute || (c->lastBar >= 1 && b->date[c->lastBar] < g.today))
        DottedSeparator(int16_t(x + c->barSpacing - h), c);
    c->lastTimeLabelX = int16_t(labelX);
}
