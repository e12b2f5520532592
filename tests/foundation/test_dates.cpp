// Day numbers: the weekday rule, the clock relation, date text of a day and the reading of
// typed dates in every accepted form, with the short date format pinned to M/d/yy.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/dates.h"
#include "tests/foundation/pstring_fixture.h"

namespace {

class Dates : public ::testing::Test {
  protected:
    void SetUp() override {
        SetShortDateFormat("M/d/yy");
        InitDateCache(&dateCache);
    }
    void TearDown() override { SetShortDateFormat("M/d/yy"); }
};

std::string ReDateText(DayNumber d) {
    Str255 out;
    ReDate(d, out);
    return Text(out);
}

TEST_F(Dates, WeekdayRule) {
    struct Case {
        DayNumber day;
        int16_t index;
        bool weekday;
    };
    const Case cases[] = {
        {0, 0, true},       {1, 1, true},     {4, 4, true},  {5, 5, false}, {6, 6, false},     {7, 0, true},
        {-1, 6, false},     {-2, 5, false},   {-3, 4, true}, {-7, 0, true}, {-29585, 4, true},  // 1 January 1904, a Friday
        {-32768, 6, false}, {32767, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WeekdayIndex(c.day), c.index) << c.day;
        EXPECT_EQ(IsWeekday(c.day), c.weekday) << c.day;
    }
    // The rule agrees with the calendar's own weekday (1 Sunday .. 7 Saturday).
    for (int d = -29585; d <= 20125; d += 97) {
        DateTimeRec r;
        SecondsToDate(DaySeconds(DayNumber(d)), &r);
        ASSERT_EQ(WeekdayIndex(DayNumber(d)), (r.dayOfWeek + 5) % 7) << d;
    }
}

TEST_F(Dates, ClockRangeAndDateText) {
    EXPECT_EQ(DaySeconds(1), 2556144000LL + 86400);
    EXPECT_EQ(DaySeconds(kFirstClockDay), 0);
    // The clock's unsigned 32 bits end during 6 February 2040.
    EXPECT_LE(DaySeconds(kLastClockDay), 0xFFFFFFFFLL);
    EXPECT_GT(DaySeconds(kLastClockDay + 1), 0xFFFFFFFFLL);
    struct Case {
        DayNumber day;
        const char* text;
    };
    const Case cases[] = {
        {1, "1/1/85"},     {0, "12/31/84"},   {-1, "12/30/84"},   {2, "1/2/85"},    {-29585, "1/1/04"},
        {20125, "2/6/40"}, {-7304, "1/1/65"}, {7305, "12/31/04"}, {7306, "1/1/05"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReDateText(c.day), c.text) << c.day;
    SetShortDateFormat("yyyy-MM-dd");
    EXPECT_EQ(ReDateText(1), "1985-01-01");
    EXPECT_EQ(ReDateText(20125), "2040-02-06");
    EXPECT_EQ(ReDateText(30000), "2067-02-19");  // past the clock: still the right day
}

TEST_F(Dates, MakeJulianForms) {
    struct Case {
        const char* text;
        DayNumber want;
    };
    const Case cases[] = {
        {"1/1/85", 1},       {"1/2/85", 2},      {"850102", 2},                          // YYMMDD
        {"1-2-85", 2},       {"1.2.85", 2},      {"1/2/1985", 2},   {"12.31.04", 7305},  // 31 December 2004
        {"12-31", 17166},                         // no year part: 31 is the year as well, 31 December 2031
        {"1/1/70", -5478},                        // 70 is 1970
        {"1/1/39", 19724},                        // 39 is 2039
        {"1/1/1965", -7304},                      // four digits: no century shift
        {"1/1/05", 7306},    {"1/2/85 junk", 2},  // characters after the date are ignored
        {"1/2-85", 2},                            // mixed separators reach the fallback
        {"1/1/04", 6940},    {"2/6/40", 20125},  {"1/1/68", 30316},  // 2068: past the clock, still its own day
    };
    for (const Case& c : cases) {
        PStr t(c.text);
        EXPECT_EQ(MakeJulian(t), c.want) << c.text;
    }
}

TEST_F(Dates, MakeJulianReportsUnreadableText) {
    const char* bad[] = {
        "",      "x",     "abc/def/gh", "13/1/85", "2/30/85", "0/5/85", "1/0/85",  "1-2",
        "/5/85", "85010", "8501O2",     "1/2/x5",  "12-",     "1//85",  "1/1/2100"};  // past the last day a day number can hold
    for (const char* t : bad) {
        PStr s(t);
        EXPECT_EQ(MakeJulian(s), kUnreadableDate) << t;
    }
}

TEST_F(Dates, MakeJulianAndReDateRoundTrip) {
    for (int d = -29585; d <= 20125; d += 37) {
        Str255 text;
        ReDate(DayNumber(d), text);
        int year = 0;
        DateTimeRec r;
        SecondsToDate(DaySeconds(DayNumber(d)), &r);
        year = r.year;
        if (year < 1970 || year > 2069) continue;  // two-digit years name 1970..2069
        ASSERT_EQ(MakeJulian(text), d) << Text(text);
    }
    SetShortDateFormat("M/d/yyyy");
    for (int d = -29585; d <= 20125; d += 41) {
        Str255 text;
        ReDate(DayNumber(d), text);
        ASSERT_EQ(MakeJulian(text), d) << Text(text);
    }
}

TEST_F(Dates, TimeOfDayText) {
    Str255 out;
    KWGetTime(out, false);
    std::string t = Text(out);
    ASSERT_GE(t.size(), 7u);
    EXPECT_TRUE(t.find(':') != std::string::npos);
    EXPECT_EQ(t.substr(t.size() - 1), "M");
    KWGetTime(out, true);
    std::string withSeconds = Text(out);
    EXPECT_EQ(std::count(withSeconds.begin(), withSeconds.end(), ':'), 2);
}

}  // namespace
