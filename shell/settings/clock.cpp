// Eastern time is the market's time: every date and minute the program stores follows it,
// so the local clock is moved by whole hours before it is read.
#include "shell/settings/clock.h"

#include <cctype>
#include <cstring>

#include "foundation/dates.h"
#include "foundation/resfile.h"
#include "platform/datetime.h"
#include "platform/process.h"
#include "platform/timezone.h"
#include "records/globals.h"
#include "shell/settings/stored.h"
#include "records/resourceids.h"

namespace {
constexpr int16_t kFirstHolidayText = 1006;  // 'STR ' 1006-1008, as Server Settings stores them
int64_t gOffsetLocalDay = INT64_MIN;         // local day (seconds / 86400) of the last offset

int64_t LocalNow() {
    uint32_t secs = 0;
    GetDateTime(&secs);
    return int64_t(secs);
}

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// Two digits at text positions first and first + 1 (1-based); non-digits count as nothing.
int Field(ConstStr255Param text, int first) {
    int value = 0;
    for (int i = first; i <= first + 1 && i <= text[0]; ++i)
        if (std::isdigit(text[i])) value = value * 10 + (text[i] - '0');
    return value;
}

// The text of 'STR ' id in the preferences file, or in the application's resources.
void SessionText(int16_t id, bool appFallback, Str255 out) {
    LoadAnyString(g.prefsResFile, id, out);
    if (out[0] == 0 && appFallback) LoadAnyString(g.appResFile, id, out);
}
}  // namespace

Boolean IsItDSTOn(int16_t year, int16_t month, int16_t day) {
    if (month >= 4 && month <= 10) return true;
    if (month != 3 && month != 11) return false;
    DateTimeRec first{year, month, 1, 0, 0, 0, 0};
    int64_t secs = 0;
    DateToSeconds(&first, &secs);
    SecondsToDate(secs, &first);
    int k = first.dayOfWeek;  // 1 Sunday .. 7 Saturday
    if (month == 3) return day >= (k == 1 ? 8 : 16 - k);
    return k != 1 && day < 9 - k;
}

// The US rule by today's local date. Start-up asks the zone database instead, which knows the
// local zone's rules as well as Eastern's; for a zone without daylight saving the two agree on
// every day but the Sundays the US changes its clocks.
Boolean IsItDST() {
    DateTimeRec now{};
    SecondsToDate(LocalNow(), &now);
    return IsItDSTOn(now.year, now.month, now.day);
}

void SetupEasternOffset() {
    g.hoursFromEastern = KWHoursFromEasternNow();
    gOffsetLocalDay = FloorDiv(LocalNow(), 86400);
}

int16_t GetTodayAt(int64_t localSeconds) {
    // Moving the moment by the whole offset (rather than by half a day) keeps the date right
    // for offsets above 12 hours, as between Tokyo and New York.
    int64_t eastern = localSeconds - int64_t(g.hoursFromEastern) * 3600;
    int64_t day = FloorDiv(eastern, 86400);
    g.nowMinute = int16_t((eastern - day * 86400) / 60);
    return int16_t(day - kDay1904);
}

int16_t GetToday() {
    int64_t now = LocalNow();
    if (FloorDiv(now, 86400) != gOffsetLocalDay) SetupEasternOffset();
    return GetTodayAt(now);
}

int16_t ConvertTextToTime(ConstStr255Param text) {
    if (text[0] == 0) return 0;
    int hours = (Field(text, 1) - int(g.hoursFromEastern)) % 24;  // wraps both ways at 24 hours
    if (hours < 0) hours += 24;
    return int16_t(hours * 60 + Field(text, 4));
}

OSErr SaveMarketHours(const int16_t times[4]) {
    // The bytes after the four times belong to others: what the stored block holds stays.
    uint8_t block[kMarketHoursSize] = {};
    // a missing block starts from zeros
    (void)LoadArray(g.prefsResFile, kOtimType, kMarketHoursSize, kMarketHoursID, block);
    StoreI16(block, 0, 0);
    for (int i = 0; i < 4; ++i) StoreI16(block, 2 + 2 * i, times[i]);
    return SaveArray(g.prefsResFile, kOtimType, kMarketHoursID, block, kMarketHoursSize);
}

OSErr SetupMarketHours() {
    uint8_t block[kMarketHoursSize] = {};
    if (LoadArray(g.prefsResFile, kOtimType, kMarketHoursSize, kMarketHoursID, block) == noErr) {
        for (int i = 0; i < 4; ++i) g.sessionTimes[i] = StoredI16(block, 2 + 2 * i);
        return noErr;
    }
    Str255 text;
    SessionText(1002, true, text);
    g.sessionTimes[0] = ConvertTextToTime(text);
    SessionText(1003, true, text);
    g.sessionTimes[1] = ConvertTextToTime(text);
    SessionText(1004, false, text);
    g.sessionTimes[2] = text[0] ? ConvertTextToTime(text) : g.sessionTimes[0];
    SessionText(1005, false, text);
    g.sessionTimes[3] = text[0] ? ConvertTextToTime(text) : g.sessionTimes[1];
    return SaveMarketHours(g.sessionTimes);
}

int16_t ScheduleDate(ConstStr255Param text) {
    const DayNumber day = text[0] ? MakeJulian(text) : 0;
    return day == kUnreadableDate ? int16_t(0) : day;
}

void SetupScheduleDates() {
    for (int16_t k = 0; k < 3; ++k) {
        Str255 text;
        SessionText(int16_t(kFirstHolidayText + k), false, text);
        g.scheduleDates[k] = ScheduleDate(text);
    }
}

int32_t ResetFileLimits() { return KWRaiseOpenFileLimit(); }
