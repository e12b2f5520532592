// Clock, calendar and number text of the toolbox: seconds since 1 January 1904 local time,
// the short date and time texts, date reading, and the integer <-> text conversions.
#pragma once

#include "platform/types.h"

// Civil date and time; dayOfWeek 1 = Sunday .. 7 = Saturday (filled by SecondsToDate).
struct DateTimeRec {
    int16_t year;
    int16_t month;  // 1..12
    int16_t day;    // 1..31
    int16_t hour;   // 0..23
    int16_t minute;
    int16_t second;
    int16_t dayOfWeek;
};

// The one international settings record. Short date pattern: M or MM (month), d or dd (day),
// yy or yyyy (year); any other character stands for itself.
struct IntlDateSettings {
    char shortDateFormat[16];  // NUL-terminated, default "M/d/yy"
};
extern IntlDateSettings gIntlDate;
void SetShortDateFormat(const char* pattern);  // at most 15 characters are kept

// Kept for the shape of the toolbox call; our date reading needs nothing prepared.
struct DateCacheRecord {
    int16_t hidden[256];  // 512 bytes
};
[[nodiscard]] OSErr InitDateCache(DateCacheRecord* cache);

enum DateForm : int16_t { shortDate = 0, longDate = 1, abbrevDate = 2 };

// Results of StringToDate: negative = no date; otherwise bits telling what else was seen.
enum : int16_t {
    dateFound = 0,
    leftOverChars = 2,  // a date, with characters after it
    dateTimeNotFound = int16_t(0x8400),
    dateTimeInvalid = int16_t(0x8800),  // fields read, but no such day
};

// The clock: seconds since 1 January 1904, 00:00 local time (civil, no DST jumps inside);
// the instant is KWUnixNow's (platform/timezone.h), so ORRAVEL_CLOCK moves it. Both are defined
// with the zone code, outside the display-free core.
void GetDateTime(uint32_t* secs);
// Replaces the clock (nullptr restores the system's). For tests only.
void KWSetClockSource(uint32_t (*source)());

// Seconds here are 64-bit so that days before 1904 and after 6 February 2040 convert too;
// the clock's own range is 0 .. 2^32 - 1. Conversions are plain civil arithmetic:
// every day has 86400 seconds, there are no time zones and no daylight saving.
void SecondsToDate(int64_t secs, DateTimeRec* d);
// Fields out of range carry over (month 13 is January of the next year, day 0 the day before).
void DateToSeconds(const DateTimeRec* d, int64_t* secs);

// Only the short form exists; longDate and abbrevDate give the short form too.
void DateString(int64_t secs, DateForm form, Str255 out);
// The short date DateString writes for the calendar day of d (its year, month and day).
void ShortDateOf(const DateTimeRec& d, Str255 out);
// "h:mm AM" or "h:mm:ss PM".
void TimeString(int64_t secs, Boolean wantSeconds, Str255 out);

// Reads month, day and year in the order of the short date pattern, separated by "/", "-"
// or "." (both the same), after leading blanks; a year of one or two digits is 1900 + yy
// (*twoDigitYear tells, when given), of four digits as written. *lengthUsed = characters
// read, leading blanks included. Fills year, month and day of *date, the rest 0.
int16_t StringToDate(const uint8_t* text, int32_t textLen, const DateCacheRecord* cache, int32_t* lengthUsed,
                     DateTimeRec* date, Boolean* twoDigitYear = nullptr);

// 28..31 for month 1..12 of a Gregorian year.
int16_t DaysInMonth(int32_t year, int16_t month);

// Decimal text of n, "-" in front of negatives.
void NumToString(int32_t n, Str255 out);
// An optional sign, then digits up to the first other character; no digits give 0;
// values beyond the 32-bit range stop at its ends.
void StringToNum(ConstStr255Param s, int32_t* n);
// Appends the digits of v (>= 0), zero-padded to at least minDigits, stopping at 255 characters.
void AppendDecimal(Str255 out, int64_t v, int minDigits);
