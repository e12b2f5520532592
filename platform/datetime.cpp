// Calendar arithmetic and date/number text for the toolbox layer, in plain C++: civil days
// counted from 1 January 1904, so no time zone or daylight-saving rule ever shifts a date.
#include "platform/datetime.h"

#include <algorithm>
#include <charconv>

#include <climits>
#include <cstring>

// ShortDateOf writes dates by this pattern and StringToDate takes its field order from it, so a
// change alters both.
IntlDateSettings gIntlDate = {"M/d/yy"};

namespace {

constexpr int64_t kSecsPerDay = 86400;
// Days from 1 March 0000 (proleptic Gregorian) to 1 January 1904.
constexpr int64_t kEpoch1904 = 695361;

// Rounds towards minus infinity, where / drops the fraction: FloorDiv(-1, 86400) is -1, so a time
// before 1904 falls on the right day.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1 January 1904 of a civil date; month may be any value (it carries into the year).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Month 14 of 2023 becomes month 2 of 2024, and month 0 becomes December of the year before.
    y += FloorDiv(m - 1, 12);
    m = m - 1 - FloorDiv(m - 1, 12) * 12 + 1;  // 1..12
    // Years are counted from March, so the leap day comes last and January and February belong to
    // the year before.
    if (m <= 2) y -= 1;
    int64_t era = FloorDiv(y, 400);
    int64_t yoe = y - era * 400;
    int64_t mp = (m + 9) % 12;  // March = 0
    // Gives the days before month mp without a table: 31 for April (mp = 1) and 306 for January
    // (mp = 10).
    int64_t doy = (153 * mp + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - kEpoch1904;
}

// Inverse of DaysFromCivil. Day 0 gives era 4, doe 110973, yoe 303, doy 306 and mp 10, thus 1
// January of 303 + 1600 + 1 = 1904.
void CivilFromDays(int64_t days, int64_t* y, int* m, int* d) {
    int64_t z = days + kEpoch1904;
    int64_t era = FloorDiv(z, 146097);
    int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365; the last term keeps the final day of a
    // 400-year era in year 399.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    *d = int(doy - (153 * mp + 2) / 5 + 1);
    *m = int(mp < 10 ? mp + 3 : mp - 9);
    *y = yoe + era * 400 + (*m <= 2);
}

void AppendChar(Str255 out, char c) {
    if (out[0] < 255) out[++out[0]] = uint8_t(c);
}

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

}  // namespace

// m must be 1 to 12, as it indexes the table; StringToDate checks the month before it calls.
int16_t DaysInMonth(int32_t y, int16_t m) {
    static const int16_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

// Expects v >= 0: NumToString and ShortDateOf take off a minus sign first. minDigits pads but does
// not shorten, so with 2, 7 gives 07 and 123 stays 123.
void AppendDecimal(Str255 out, int64_t v, int minDigits) {
    if (v >= 0 && out[0] <= 255 - 24) {  // every digit and pad fits: to_chars writes them in order
        char digits[20];
        const int n = int(std::to_chars(digits, digits + sizeof digits, uint64_t(v)).ptr - digits);
        uint8_t* at = out + 1 + out[0];
        for (int k = n; k < std::min(minDigits, 24); ++k) *at++ = '0';
        std::memcpy(at, digits, size_t(n));
        out[0] = uint8_t(at + n - (out + 1));
        return;
    }
    // Near the end of the string the digits are made in reverse and copied one at a time, so that
    // those past 255 characters are dropped.
    char digits[24];
    int n = 0;
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v > 0 && n < 20);
    while (n < minDigits && n < 24) digits[n++] = '0';
    while (n > 0 && out[0] < 255) out[++out[0]] = uint8_t(digits[--n]);
}

void SetShortDateFormat(const char* pattern) {
    size_t n = pattern ? strnlen(pattern, sizeof gIntlDate.shortDateFormat - 1) : 0;
    memcpy(gIntlDate.shortDateFormat, pattern, n);
    gIntlDate.shortDateFormat[n] = 0;
}

OSErr InitDateCache(DateCacheRecord* cache) {
    if (cache) memset(cache, 0, sizeof *cache);
    return noErr;
}

void SecondsToDate(int64_t secs, DateTimeRec* d) {
    // The floor keeps rest in 0 .. 86399: secs = -1 gives day -1 and rest 86399, which is 23:59:59
    // on 31 December 1903.
    int64_t days = FloorDiv(secs, kSecsPerDay);
    int64_t rest = secs - days * kSecsPerDay;
    int64_t y;
    int m, day;
    CivilFromDays(days, &y, &m, &day);
    d->year = int16_t(y);
    d->month = int16_t(m);
    d->day = int16_t(day);
    d->hour = int16_t(rest / 3600);
    d->minute = int16_t(rest / 60 % 60);
    d->second = int16_t(rest % 60);
    // 1 January 1904 was a Friday (6).
    d->dayOfWeek = int16_t((days % 7 + 7 + 5) % 7 + 1);
}

void DateToSeconds(const DateTimeRec* d, int64_t* secs) {
    // Adding the day afterwards lets it run past the month: 32 January becomes 1 February.
    int64_t days = DaysFromCivil(d->year, d->month, 1) + d->day - 1;
    *secs = days * kSecsPerDay + int64_t(d->hour) * 3600 + int64_t(d->minute) * 60 + d->second;
}

void DateString(int64_t secs, DateForm, Str255 out) {
    DateTimeRec d;
    SecondsToDate(secs, &d);
    ShortDateOf(d, out);
}

void ShortDateOf(const DateTimeRec& d, Str255 out) {
    out[0] = 0;
    const char* p = gIntlDate.shortDateFormat;
    // Takes a run of equal characters at a time: 3 May 2024 is 5/3/24 under M/d/yy and 05/03/2024
    // under MM/dd/yyyy.
    while (*p) {
        char c = *p;
        int run = 1;
        while (p[run] == c) ++run;
        if (c == 'M') {
            AppendDecimal(out, d.month, run >= 2 ? 2 : 1);
        } else if (c == 'd') {
            AppendDecimal(out, d.day, run >= 2 ? 2 : 1);
        } else if (c == 'y') {
            int64_t y = d.year < 0 ? -int64_t(d.year) : d.year;
            if (run >= 3) AppendDecimal(out, y, 4);
            else AppendDecimal(out, y % 100, 2);
        } else {
            for (int i = 0; i < run; ++i) AppendChar(out, c);
        }
        p += run;
    }
}

void TimeString(int64_t secs, Boolean wantSeconds, Str255 out) {
    DateTimeRec d;
    SecondsToDate(secs, &d);
    out[0] = 0;
    // Hours 0 and 12 both show as 12: 00:05 reads 12:05 AM and 13:05 reads 1:05 PM.
    int h12 = d.hour % 12 == 0 ? 12 : d.hour % 12;
    AppendDecimal(out, h12, 1);
    AppendChar(out, ':');
    AppendDecimal(out, d.minute, 2);
    if (wantSeconds) {
        AppendChar(out, ':');
        AppendDecimal(out, d.second, 2);
    }
    AppendChar(out, ' ');
    AppendChar(out, d.hour < 12 ? 'A' : 'P');
    AppendChar(out, 'M');
}

int16_t StringToDate(const uint8_t* text, int32_t textLen, const DateCacheRecord*, int32_t* lengthUsed,
                     DateTimeRec* date, Boolean* twoDigitYear) {
    *date = DateTimeRec{};
    if (lengthUsed) *lengthUsed = 0;
    if (twoDigitYear) *twoDigitYear = false;
    if (!text || textLen <= 0) return dateTimeNotFound;

    // Field order from the pattern: the order in which M, d and y first appear.
    char order[3];
    int nOrder = 0;
    for (const char* p = gIntlDate.shortDateFormat; *p && nOrder < 3; ++p)
        if ((*p == 'M' || *p == 'd' || *p == 'y') && memchr(order, *p, size_t(nOrder)) == nullptr) order[nOrder++] = *p;
    // A pattern without all three letters falls back to month, day, year.
    if (nOrder != 3) memcpy(order, "Mdy", 3);

    int32_t i = 0;
    while (i < textLen && (text[i] == ' ' || text[i] == '\t')) ++i;
    int32_t value[3];
    int digits[3];
    uint8_t sep = 0;
    for (int f = 0; f < 3; ++f) {
        if (f > 0) {
            if (i >= textLen) return dateTimeNotFound;
            uint8_t c = text[i];
            if (c != '/' && c != '-' && c != '.') return dateTimeNotFound;
            // The second separator must match the first, so 1/2-24 is refused.
            if (f == 1) sep = c;
            else if (c != sep) return dateTimeNotFound;
            ++i;
        }
        int n = 0;
        int32_t v = 0;
        // Reading a fifth digit lets an overlong year be refused below instead of being cut to
        // four.
        while (i < textLen && IsDigit(text[i]) && n < 5) {
            v = v * 10 + (text[i] - '0');
            ++n;
            ++i;
        }
        if (n == 0) return dateTimeNotFound;
        bool isYear = order[f] == 'y';
        if (isYear ? (n == 3 || n > 4) : n > 2) return dateTimeNotFound;
        value[f] = v;
        digits[f] = n;
    }
    int32_t month = 0, day = 0, year = 0;
    bool shortYear = false;
    for (int f = 0; f < 3; ++f) {
        if (order[f] == 'M') month = value[f];
        else if (order[f] == 'd') day = value[f];
        else {
            shortYear = digits[f] <= 2;
            // One or two digits count from 1900, so 5/3/24 is in 1924; twoDigitYear tells the
            // caller.
            year = shortYear ? 1900 + value[f] : value[f];
        }
    }
    // Set before the calendar check, so dateTimeInvalid also reports the length read, while
    // dateTimeNotFound leaves it 0.
    if (lengthUsed) *lengthUsed = i;
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, int16_t(month))) return dateTimeInvalid;
    date->year = int16_t(year);
    date->month = int16_t(month);
    date->day = int16_t(day);
    if (twoDigitYear) *twoDigitYear = shortYear;
    return i < textLen ? int16_t(leftOverChars) : int16_t(dateFound);
}

void NumToString(int32_t n, Str255 out) {
    out[0] = 0;
    // Widened first, because -2147483648 has no positive counterpart in 32 bits.
    int64_t v = n;
    if (v < 0) {
        AppendChar(out, '-');
        v = -v;
    }
    AppendDecimal(out, v, 1);
}

void StringToNum(ConstStr255Param s, int32_t* n) {
    int len = s[0];
    int i = 1;
    bool neg = false;
    if (i <= len && (s[i] == '-' || s[i] == '+')) {
        neg = s[i] == '-';
        ++i;
    }
    int64_t v = 0;
    for (; i <= len && IsDigit(s[i]); ++i) {
        v = v * 10 + (s[i] - '0');
        // Pinning at each digit keeps a long number from overflowing v. The limit is one above
        // INT32_MAX so that -2147483648 still comes out; a positive value is pinned again below.
        if (v > int64_t(INT32_MAX) + 1) v = int64_t(INT32_MAX) + 1;
    }
    if (neg) v = -v;
    if (v > INT32_MAX) v = INT32_MAX;
    *n = int32_t(v);
}
