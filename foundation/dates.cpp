// Day numbers to and from date text. Dates are counted in whole civil days, so no time zone
// or daylight-saving change can move a bar to the neighbouring day.
#include "foundation/dates.h"

#include "foundation/strings.h"

DateCacheRecord dateCache;

namespace {

bool IsDigits(const uint8_t* p, int n) {
    if (n <= 0) return false;
    for (int i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9') return false;
    return true;
}

// Value of the n characters at p, which must all be digits; -1 when they are not.
int32_t PartValue(const uint8_t* p, int n) {
    if (!IsDigits(p, n)) return -1;
    Str255 part;
    part[0] = uint8_t(n);
    for (int i = 0; i < n; ++i) part[i + 1] = p[i];
    int32_t v = 0;
    StringToNum(part, &v);
    return v;
}

// First position (1-based) of ch in text after position from, 0 when none.
int FindChar(ConstStr255Param text, uint8_t ch, int from) {
    for (int i = from + 1; i <= text[0]; ++i)
        if (text[i] == ch) return i;
    return 0;
}
int FindSeparator(ConstStr255Param text, int from) {
    int p = FindChar(text, '/', from);
    if (p == 0) p = FindChar(text, '-', from);
    if (p == 0) p = FindChar(text, '.', from);
    return p;
}

DayNumber DayOfDate(int32_t year, int32_t month, int32_t day) {
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, int16_t(month))) return kUnreadableDate;
    DateTimeRec d{int16_t(year), int16_t(month), int16_t(day), 0, 0, 0, 0};
    int64_t secs = 0;
    DateToSeconds(&d, &secs);
    // Floor division, so days before 1904 count right too.
    int64_t days = (secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400)) - kDay1904;
    if (days <= kUnreadableDate || days > 32767) return kUnreadableDate;
    return DayNumber(days);
}

int32_t TwoDigitYear(int32_t yy) { return yy > 69 ? 1900 + yy : 2000 + yy; }

}  // namespace

DayNumber DayOfCivilDate(int32_t year, int32_t month, int32_t day) {
    return DayOfDate(year >= 0 && year < 100 ? TwoDigitYear(year) : year, month, day);
}

void ReDate(DayNumber day, Str255 out) { DateString(DaySeconds(day), shortDate, out); }

void ReDateOrNone(DayNumber day, Str255 out) {
    if (day < 1) out[0] = 0;
    else ReDate(day, out);
}

void CatDateOrNone(Str255 s, DayNumber day, char delimiter) {
    Str255 date;
    ReDateOrNone(day, date);
    if (date[0]) CatDelimitPStrings(s, date, delimiter);
}

DayNumber MakeJulian(ConstStr255Param text) {
    int len = text[0];
    DateTimeRec d;
    int32_t used = 0;
    Boolean shortYear = false;
    if (StringToDate(text + 1, len, &dateCache, &used, &d, &shortYear) >= 0) {
        int32_t year = d.year;
        if (shortYear && year <= 1969) year += 100;
        return DayOfDate(year, d.month, d.day);
    }

    const uint8_t* c = text + 1;  // c[i - 1] is character i
    int p = FindSeparator(text, 0);
    if (p == 0 && len == 6) {
        int32_t yy = PartValue(c, 2), mm = PartValue(c + 2, 2), dd = PartValue(c + 4, 2);
        if (yy < 0 || mm < 0 || dd < 0) return kUnreadableDate;
        return DayOfDate(TwoDigitYear(yy), mm, dd);
    }
    if (p == 0 || len < 2) return kUnreadableDate;
    int q = FindSeparator(text, p);
    int dayEnd = q ? q - 1 : len;
    int32_t month = PartValue(c, p - 1);
    int32_t day = PartValue(c + p, dayEnd - p);
    // The year is the last two characters whatever precedes them: 2004 reads as 04, and
    // "12-31" without a year part takes 31 as the year too.
    int32_t yy = PartValue(c + len - 2, 2);
    if (month < 0 || day < 0 || yy < 0) return kUnreadableDate;
    return DayOfDate(TwoDigitYear(yy), month, day);
}

void KWGetTime(Str255 out, Boolean withSeconds) {
    uint32_t now = 0;
    GetDateTime(&now);
    TimeString(now, withSeconds, out);
}
