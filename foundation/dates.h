// Day numbers, the program's one date type, and their conversion to and from date text
// through the platform's clock and international settings.
#pragma once

#include "platform/datetime.h"
#include "platform/types.h"

// Signed count of days: day 1 = 1 January 1985, day 0 = 31 December 1984 (a Monday).
using DayNumber = int16_t;

constexpr int32_t kDay1904 = 29585;            // 1 January 1904 is day -29585
constexpr DayNumber kFirstClockDay = -29585;   // 1 January 1904
constexpr DayNumber kLastClockDay = 20125;     // 6 February 2040, the clock's last day
constexpr DayNumber kUnreadableDate = -32768;  // what MakeJulian gives for text that is no date

// 0 Monday .. 6 Sunday, also for days before day 0.
inline int16_t WeekdayIndex(DayNumber day) {
    int r = day % 7;
    return int16_t(r < 0 ? r + 7 : r);
}
inline bool IsWeekday(DayNumber day) { return WeekdayIndex(day) < 5; }
// The day the feed answers no subscription: a session then quotes nothing.
inline bool IsSaturday(DayNumber day) { return WeekdayIndex(day) == 5; }

// Seconds of the platform clock at 00:00 of the day.
inline int64_t DaySeconds(DayNumber day) { return (int64_t(day) + kDay1904) * 86400; }

// Prepared at start-up with InitDateCache before the first date is read.
extern DateCacheRecord dateCache;

// Short date text of the day in the current settings; allocates nothing.
void ReDate(DayNumber day, Str255 out);
// The same for a date a record may lack (a list's latest bar, a day of analysis): day 0 and
// before are "no date" and give empty text, never 12/31/84.
void ReDateOrNone(DayNumber day, Str255 out);
// Appends the delimiter and that text to s, or nothing when the day is no date.
void CatDateOrNone(Str255 s, DayNumber day, char delimiter);
// Reads a typed or imported date: the platform's date forms first, then M-d-yy style parts
// with "/", "-" or "." in any mix, or YYMMDD. Text that is no date gives kUnreadableDate.
DayNumber MakeJulian(ConstStr255Param text);
// The day of a civil date; a year below 100 is read as MakeJulian reads a two-digit one
// (70..99 the 1900s, else the 2000s). kUnreadableDate for no such day or one out of range.
DayNumber DayOfCivilDate(int32_t year, int32_t month, int32_t day);
// Current time of day as text, with seconds when withSeconds.
void KWGetTime(Str255 out, Boolean withSeconds);
