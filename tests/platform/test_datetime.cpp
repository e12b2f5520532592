// Clock and calendar services: civil arithmetic against known dates, the short date and
// time texts under a pinned format, date reading in the accepted forms, and number text.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

#include "platform/datetime.h"
#include "platform/timezone.h"

namespace {

// Checks the date, time and number services by turning fixed inputs into text or fields and
// comparing them with worked-out values. Expected moments are built through Secs, whose own
// results the first test pins to known day counts. The short date format, the TZ variable and
// ORRAVEL_CLOCK are shared by the whole process, so the fixtures put them back after a test. The
// clock tests change the variables between readings and expect the next reading to follow.
std::string Text(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// The format steers both the writing and the reading of dates, and some tests change it, so it is
// pinned before a test and again afterwards.
class DateTime : public ::testing::Test {
  protected:
    void SetUp() override { SetShortDateFormat("M/d/yy"); }
    void TearDown() override { SetShortDateFormat("M/d/yy"); }
};

// Passes the fields on unchecked apart from narrowing them to 16 bits, so a test can hand in month
// 13 or day 0 to see it carried.
int64_t Secs(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
    DateTimeRec r{int16_t(y), int16_t(m), int16_t(d), int16_t(hh), int16_t(mm), int16_t(ss), 0};
    int64_t s = 0;
    DateToSeconds(&r, &s);
    return s;
}

TEST_F(DateTime, CivilSecondsAgainstKnownDates) {
    // Seconds since 1904 of dates whose values follow from the day counts alone.
    struct Case {
        int y, m, d;
        int64_t secs;
        // Counts from Sunday as 1 to Saturday as 7, so a Friday is 6.
        int dayOfWeek;
    };
    // The day counts can be redone by hand: 1904 to 1984 is 81 years of 365 days plus 21 leap
    // days, giving 29586 for 1 January 1985.
    const Case cases[] = {
        {1904, 1, 1, 0, 6},                  // a Friday
        {1904, 3, 1, 60LL * 86400, 3},       // 1904 is a leap year
        {1985, 1, 1, 29586LL * 86400, 3},    // a Tuesday
        {1984, 12, 31, 29585LL * 86400, 2},  // a Monday
        {1970, 1, 1, 24107LL * 86400, 5},    // Unix epoch, a Thursday
        {2000, 3, 1, 35124LL * 86400, 4},    // 2000 is a leap year
        {2040, 2, 6, 49710LL * 86400, 2},    // the clock's last day
        {1900, 3, 1, -1401LL * 86400, 5},    // 1900 is not a leap year
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Secs(c.y, c.m, c.d), c.secs) << c.y << "-" << c.m << "-" << c.d;
        DateTimeRec r;
        // 3723 seconds are 1 hour, 2 minutes and 3 seconds. For the 1900 row the total is
        // negative, so the day must be rounded down: rounding toward zero would give day -1400, a
        // day late, instead of -1401.
        SecondsToDate(c.secs + 3723, &r);
        EXPECT_EQ(r.year, c.y);
        EXPECT_EQ(r.month, c.m);
        EXPECT_EQ(r.day, c.d);
        EXPECT_EQ(r.hour, 1);
        EXPECT_EQ(r.minute, 2);
        EXPECT_EQ(r.second, 3);
        EXPECT_EQ(r.dayOfWeek, c.dayOfWeek) << c.y << "-" << c.m << "-" << c.d;
    }
    // Day 49710 starts at 4294944000, just under 2 to the 32nd (4294967296), and day 49711 starts
    // beyond it. An unsigned 32-bit clock therefore runs out during 6 February 2040.
    EXPECT_LT(49710LL * 86400, 1LL << 32);
    EXPECT_GE(49711LL * 86400, 1LL << 32);
}

TEST_F(DateTime, EveryDayRoundTripsAndFieldsCarry) {
    // Runs from 1794 into 2095, so it crosses 1800 and 1900, which are not leap years, and 2000,
    // which is.
    for (int64_t day = -40000; day <= 70000; day += 1) {
        DateTimeRec r;
        SecondsToDate(day * 86400, &r);
        int64_t back = 0;
        DateToSeconds(&r, &back);
        // Stops at the first bad day, since one wrong rule could otherwise report tens of
        // thousands of failures.
        ASSERT_EQ(back, day * 86400) << day;
    }
    // Month 13 becomes January of the next year, day 0 the last day of the month before, and hour
    // 24 the next midnight.
    EXPECT_EQ(Secs(1985, 13, 1), Secs(1986, 1, 1));
    EXPECT_EQ(Secs(1985, 3, 0), Secs(1985, 2, 28));
    EXPECT_EQ(Secs(1985, 1, 1, 24), Secs(1985, 1, 2));
}

TEST_F(DateTime, ShortDateTextFollowsTheSettings) {
    Str255 out;
    DateString(Secs(1985, 1, 2), shortDate, out);
    EXPECT_EQ(Text(out), "1/2/85");
    DateString(Secs(2004, 12, 31), shortDate, out);
    EXPECT_EQ(Text(out), "12/31/04");
    // Doubled letters pad to two digits, so 7 March gives 07.03, where the single letters above
    // give 1/2.
    SetShortDateFormat("dd.MM.yyyy");
    DateString(Secs(2004, 3, 7), shortDate, out);
    EXPECT_EQ(Text(out), "07.03.2004");
    SetShortDateFormat("yyyy-MM-dd");
    // This date lies before 1904, so its seconds are negative and must still give the right day.
    DateString(Secs(1899, 12, 31), shortDate, out);
    EXPECT_EQ(Text(out), "1899-12-31");
}

TEST_F(DateTime, TimeText) {
    struct Case {
        int h, m, s;
        bool secs;
        const char* want;
    };
    // Hours 0 and 12 both show as 12, and minutes are padded. Seconds left out are cut off, not
    // rounded: 23:59:59 stays 11:59 PM.
    const Case cases[] = {
        {0, 5, 9, false, "12:05 AM"},     {0, 5, 9, true, "12:05:09 AM"},  {12, 0, 0, false, "12:00 PM"},
        {13, 45, 30, true, "1:45:30 PM"}, {23, 59, 59, false, "11:59 PM"}, {9, 7, 0, false, "9:07 AM"},
    };
    for (const Case& c : cases) {
        Str255 out;
        TimeString(Secs(1999, 6, 1, c.h, c.m, c.s), c.secs, out);
        EXPECT_EQ(Text(out), c.want);
    }
}

TEST_F(DateTime, ClockIsLocalCivilTime) {
    auto localNow = [] {
        time_t t = time(nullptr);
        struct tm l {};
        localtime_r(&t, &l);
        // struct tm counts years from 1900 and months from 0.
        return Secs(l.tm_year + 1900, l.tm_mon + 1, l.tm_mday, l.tm_hour, l.tm_min, l.tm_sec);
    };
    // Reading the local time on both sides allows for a second that turns over between the calls.
    int64_t before = localNow();
    uint32_t now = 0;
    GetDateTime(&now);
    int64_t after = localNow();
    EXPECT_GE(int64_t(now), before);
    EXPECT_LE(int64_t(now), after);
}

// ORRAVEL_CLOCK names an Eastern wall-clock minute; the local clock reads it in the local zone,
// and anything unreadable leaves the system's clock in place.
class SetClockTest : public DateTime {
  protected:
    void SetUp() override {
        DateTime::SetUp();
        // The text is copied because a later setenv may invalidate the pointer getenv gave. The
        // flag tells an unset TZ from an empty one.
        if (const char* tz = std::getenv("TZ")) savedTZ_ = tz, hadTZ_ = true;
    }
    // The zone is restored and then reread with tzset, because the C library keeps its own copy of
    // the zone rules.
    void TearDown() override {
        ::unsetenv("ORRAVEL_CLOCK");
        if (hadTZ_) ::setenv("TZ", savedTZ_.c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
        DateTime::TearDown();
    }
    static DateTimeRec Now() {
        uint32_t secs = 0;
        GetDateTime(&secs);
        DateTimeRec r;
        SecondsToDate(secs, &r);
        return r;
    }
    std::string savedTZ_;
    bool hadTZ_ = false;
};

TEST_F(SetClockTest, SetMinuteIsEasternWallTimeInEveryZone) {
    struct Case {
        const char* clock;
        const char* zone;
        // Local time minus Eastern time: 22:30 Eastern is 12:30 the next day in Tokyo, so 14, and
        // Chicago gives -1.
        int y, m, d, hh, mm, hoursFromEastern;
    };
    const Case cases[] = {
        {"2026-12-14 10:00", "UTC", 2026, 12, 14, 15, 0, 5},  // standard time
        {"2026-07-01 09:45", "UTC", 2026, 7, 1, 13, 45, 4},   // daylight time
        {"2026-12-14 10:00", "America/New_York", 2026, 12, 14, 10, 0, 0},
        {"2026-12-14 22:30", "Asia/Tokyo", 2026, 12, 15, 12, 30, 14},  // next day locally
        {"2026-03-09 09:31:20", "America/Chicago", 2026, 3, 9, 8, 31, -1},
    };
    for (const Case& c : cases) {
        ::setenv("TZ", c.zone, 1);
        ::setenv("ORRAVEL_CLOCK", c.clock, 1);
        DateTimeRec r = Now();
        EXPECT_EQ(r.year, c.y) << c.clock << " " << c.zone;
        EXPECT_EQ(r.month, c.m) << c.clock << " " << c.zone;
        EXPECT_EQ(r.day, c.d) << c.clock << " " << c.zone;
        EXPECT_EQ(r.hour, c.hh) << c.clock << " " << c.zone;
        EXPECT_EQ(r.minute, c.mm) << c.clock << " " << c.zone;
        EXPECT_EQ(KWHoursFromEasternNow(), c.hoursFromEastern) << c.clock << " " << c.zone;
        int64_t wall = KWEasternWallSeconds(KWUnixNow());
        // Compares the minute of the day in Eastern time. For the Tokyo row, (12 - 14 + 48) % 24
        // is 22, and 22 * 60 + 30 is 1350. The 48 keeps the left side of the remainder from going
        // negative.
        EXPECT_EQ(wall / 60 % (24 * 60), (c.hh - c.hoursFromEastern + 48) % 24 * 60 + c.mm) << c.clock;
    }
}

TEST_F(SetClockTest, SetClockRunsOnInRealTime) {
    ::setenv("ORRAVEL_CLOCK", "2026-12-14 10:00", 1);
    int64_t first = KWUnixNow();
    // Longer than a second, so the whole-second reading must move by at least 1; the limit of 3
    // leaves room for a slow machine.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    int64_t later = KWUnixNow();
    EXPECT_GE(later - first, 1);
    EXPECT_LE(later - first, 3);
    int64_t named = 0;
    ASSERT_TRUE(KWParseEasternClock("2026-12-14 10:00", &named));
    EXPECT_EQ(named, 1797260400);  // 15:00 UTC
    // The clock starts from the named moment when it is first read, not from some earlier start of
    // the process.
    EXPECT_LE(first - named, 2);
}

// A rate suffix makes the set clock run that many times as fast; without one it runs as before.
TEST_F(SetClockTest, RateSuffixRunsTheClockFaster) {
    int64_t named = 0, rate = 0;
    ASSERT_TRUE(KWParseClockText("2026-12-14 15:59", &named, &rate));
    EXPECT_EQ(rate, 1);
    ASSERT_TRUE(KWParseClockText("2026-12-14 15:59 x600", &named, &rate));
    EXPECT_EQ(rate, 600);
    ::setenv("ORRAVEL_CLOCK", "2026-12-14 15:59 x600", 1);
    // Taken before the first reading, so the measured span covers the time between the two
    // readings and its product with the rate is a true upper limit.
    const auto began = std::chrono::steady_clock::now();
    const int64_t first = KWUnixNow();
    EXPECT_GE(first, named);
    EXPECT_LE(first - named, 600 * 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const int64_t later = KWUnixNow();
    const double ran = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // Half a second at 600 times is 300 seconds, less 1 for the cut to whole seconds. Starting
    // from 15:59, that is past 16:00.
    EXPECT_GE(later - first, 600 * 0.5 - 1) << "past the close after half a second";
    EXPECT_LE(later - first, int64_t(600 * ran) + 1);
    // The rate must be a positive number within the limit, set off by a space and with nothing
    // after it.
    for (const char* bad : {"2026-12-14 10:00 x0", "2026-12-14 10:00 x", "2026-12-14 10:00 x-5",
                            "2026-12-14 10:00 x100001", "2026-12-14 10:00 x6 0", "2026-12-14 10:00x60"}) {
        int64_t at = 0, rate = 0;
        EXPECT_FALSE(KWParseClockText(bad, &at, &rate)) << bad;
        ::setenv("ORRAVEL_CLOCK", bad, 1);
        // A rejected text must also end the set clock that was running before it, so the reading
        // has to fall between two readings of the system clock.
        const int64_t before = int64_t(::time(nullptr));
        const int64_t now = KWUnixNow();
        EXPECT_GE(now, before) << bad;
        EXPECT_LE(now, int64_t(::time(nullptr))) << bad;
    }
}

TEST_F(SetClockTest, UnreadableValueLeavesTheSystemClock) {
    const char* bad[] = {"2026-13-01 10:00",  "2026-02-30 10:00", "2026-12-14",       "2026-12-14 25:00",
                         "2026-12-14 10:00x", "tomorrow",         "2026/12/14 10:00", ""};
    for (const char* text : bad) {
        int64_t ignored = 0;
        EXPECT_FALSE(KWParseEasternClock(text, &ignored)) << text;
        ::setenv("ORRAVEL_CLOCK", text, 1);
        int64_t before = int64_t(::time(nullptr));
        int64_t now = KWUnixNow();
        EXPECT_GE(now, before) << text;
        EXPECT_LE(now, int64_t(::time(nullptr))) << text;
    }
}

TEST_F(DateTime, StringToDateForms) {
    struct Case {
        const char* text;
        int16_t status;
        int y, m, d;
        bool two;
        // Characters consumed, leading spaces included: two spaces and "3/4/05" make 8.
        int used;
    };
    // Two-digit years land in the 1900s, so 04 is 1904. A date needs three parts with the same
    // separator and a year of two or four digits; a well-formed date that is not in the calendar
    // is invalid rather than not found.
    const Case cases[] = {
        {"1/2/85", dateFound, 1985, 1, 2, true, 6},
        {"1/2/1985", dateFound, 1985, 1, 2, false, 8},
        {"1-2-85", dateFound, 1985, 1, 2, true, 6},
        {"12.31.04", dateFound, 1904, 12, 31, true, 8},
        {"  3/4/05 rest", leftOverChars, 1905, 3, 4, true, 8},
        {"2/29/1984", dateFound, 1984, 2, 29, false, 9},
        {"2/29/1985", dateTimeInvalid, 0, 0, 0, false, 9},
        {"13/1/85", dateTimeInvalid, 0, 0, 0, false, 7},
        {"12-31", dateTimeNotFound, 0, 0, 0, false, 0},
        {"850102", dateTimeNotFound, 0, 0, 0, false, 0},
        {"1/2-85", dateTimeNotFound, 0, 0, 0, false, 0},
        {"1/2/198", dateTimeNotFound, 0, 0, 0, false, 0},
        {"", dateTimeNotFound, 0, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        std::string t = c.text;
        DateTimeRec r;
        int32_t used = -1;
        Boolean two = false;
        int16_t st =
            StringToDate(reinterpret_cast<const uint8_t*>(t.data()), int32_t(t.size()), nullptr, &used, &r, &two);
        EXPECT_EQ(st, c.status) << t;
        // Negative statuses mean no date was read, so the remaining columns of those rows are not
        // compared.
        if (st < 0) continue;
        EXPECT_EQ(r.year, c.y) << t;
        EXPECT_EQ(r.month, c.m) << t;
        EXPECT_EQ(r.day, c.d) << t;
        EXPECT_EQ(bool(two), c.two) << t;
        EXPECT_EQ(used, c.used) << t;
    }
    // With the day first in the format, the same text reads as 1 February.
    SetShortDateFormat("d/M/yy");
    std::string t = "1/2/85";
    DateTimeRec r;
    int32_t used;
    ASSERT_EQ(StringToDate(reinterpret_cast<const uint8_t*>(t.data()), 6, nullptr, &used, &r), dateFound);
    EXPECT_EQ(r.month, 2);
    EXPECT_EQ(r.day, 1);
}

TEST_F(DateTime, NumberText) {
    struct Case {
        int32_t n;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"}, {7, "7"}, {-42, "-42"}, {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}};
    for (const Case& c : cases) {
        Str255 out;
        NumToString(c.n, out);
        EXPECT_EQ(Text(out), c.text);
        // Starts at 1 so that the row for 0 fails if nothing is stored.
        int32_t back = 1;
        StringToNum(out, &back);
        EXPECT_EQ(back, c.n);
    }
    // Digits after what the string holds, zeros before them up to the width; never past 255.
    struct Append {
        int held;
        int64_t v;
        int width;
        const char* tail;
    };
    // The text stops at 255 characters: after 250 only "12345" fits. With 254 held, 98 at width 3
    // is "098", and just its leading 0 fits. The width is capped too, as the row asking for 30
    // gets fewer digits.
    const Append appends[] = {{0, 5, 2, "05"},
                              {3, 123, 2, "123"},
                              {1, 0, 4, "0000"},
                              {0, 9223372036854775807, 1, "9223372036854775807"},
                              {0, 42, 30, "000000000000000000000042"},
                              {240, 1234567, 2, "1234567"},
                              {250, 1234567, 2, "12345"},
                              {254, 98, 3, "0"}};
    for (const Append& a : appends) {
        Str255 out;
        out[0] = uint8_t(a.held);
        // Filled with a known letter so the comparison also shows that the text already held is
        // untouched.
        std::memset(out + 1, 'x', size_t(a.held));
        AppendDecimal(out, a.v, a.width);
        EXPECT_EQ(Text(out), std::string(size_t(a.held), 'x') + a.tail) << a.held << " " << a.v;
    }
    struct Read {
        const char* text;
        int32_t want;
    };
    // Reading stops at the first character that is not a digit, so a leading space gives 0, and
    // values out of range are held at the nearest 32-bit limit.
    const Read reads[] = {
        {"", 0},  {"-", 0}, {"+12", 12}, {"12ab", 12}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
        {" 5", 0}};
    for (const Read& r : reads) {
        Str255 s;
        s[0] = uint8_t(strlen(r.text));
        memcpy(s + 1, r.text, s[0]);
        int32_t v = 1;
        StringToNum(s, &v);
        EXPECT_EQ(v, r.want) << r.text;
    }
}

}  // namespace
