// The program's clock in US Eastern time: today's day number and minute, daylight saving,
// the local offset from Eastern time, the market hours and the open-file limit.
#pragma once

#include "platform/types.h"
#include "records/resourceids.h"

constexpr int kMarketHoursSize = 28;                               // +0 zero, +2..+9 four times, rest kept as read
constexpr int16_t kDefaultSessionTimes[4] = {555, 975, 570, 960};  // 09:15 16:15 09:30 16:00

// US daylight-saving rule (second Sunday of March to the first Sunday of November) for a
// civil date, and for today's local date.
Boolean IsItDSTOn(int16_t year, int16_t month, int16_t day);
Boolean IsItDST();

// `hoursFromEastern` from the time-zone database, and the local day it was computed on, so
// that GetToday computes it again when the day changes.
void SetupEasternOffset();
// Today's DayNumber in Eastern time for a local clock reading (seconds since 1904), with
// `nowMinute`; the clock's present when called without one.
int16_t GetTodayAt(int64_t localSeconds);
int16_t GetToday();

// "hh:mm" local time to minutes after midnight, Eastern time; an empty text gives 0.
int16_t ConvertTextToTime(ConstStr255Param text);

// 'otim' 1028 into `sessionTimes`; when missing, from 'STR ' 1002-1005 and written back.
[[nodiscard]] OSErr SetupMarketHours();
// A holiday's date text as its DayNumber: 0 (no holiday) when empty or unreadable.
int16_t ScheduleDate(ConstStr255Param text);
// `scheduleDates` from the holiday texts 'STR ' 1006-1008 of the preferences file.
void SetupScheduleDates();
// Writes the four times as 'otim' 1028 of the preferences file.
[[nodiscard]] OSErr SaveMarketHours(const int16_t times[4]);

// Raises the process's soft open-file limit to its hard limit; 0 or the system's error.
int32_t ResetFileLimits();
