// The error alert's texts by status (from the compiled resource file), the silent statuses,
// and the clock: daylight saving,
// today in Eastern time, the local offset from Eastern time by zone, and "hh:mm" times.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "foundation/dates.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/resources.h"
#include "platform/timezone.h"
#include "foundation/apptexts.h"
#include "shell/settings/clock.h"
#include "ui/errors.h"
#include "records/globals.h"
#include "tests/shell/shellfixture.h"

namespace {
std::string Text(const uint8_t* s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

std::string ErrorText(int item) {
    Str255 t;
    GetAppIndString(t, kErrorTextList, int16_t(item));
    return Text(t);
}

struct ErrorAlerts : ::testing::Test {
    std::vector<std::string> shown;
    void SetUp() override {
        g = GlobalRec{};
        g.appResFile = KWOpenResForkFile(CompiledAppResources(), fsRdPerm);
        ASSERT_GT(g.appResFile, 0) << CompiledAppResources();
        KWSetMessageBoxHook([this](const std::string& s) {
            shown.push_back(s);
            return int16_t(1);
        });
    }
    void TearDown() override {
        ForgetHeldErrors();
        KWSetMessageBoxHook(nullptr);
        if (g.appResFile > 0) CloseResFile(g.appResFile);
    }
};

TEST_F(ErrorAlerts, EveryCodeWithATextHasOne) {
    const int16_t codes[] = {1002, 1004, 1006, 1007, 1008, 1009, 1010, 1012, 1013, 1014, 1015, 1016, 1020,
                             1024, 1026, 1027, 1029, 1030, 1031, 1032, 1033, 1034, 1035, 1036, 1038, 1039,
                             1040, 1041, 1044, 1047, 1048, 1050, 1051, 1052, 1053, 1057, 1058, 1059, 1060};
    for (int16_t code : codes) EXPECT_FALSE(ErrorText(code - 1000).empty()) << code;
}

// Without the application's texts the alert still comes, empty (or the bare number).
TEST_F(ErrorAlerts, MissingTextsShowAnEmptyAlert) {
    CloseResFile(g.appResFile);
    g.appResFile = -1;
    ErrorHandler(1015);
    ErrorHandler(-17);
    EXPECT_EQ(shown, (std::vector<std::string>{"", "-17"}));
}

TEST_F(ErrorAlerts, StatusGivesItsText) {
    struct Case {
        int16_t status;
        std::string text;
    };
    const Case
        cases[] =
            {
                {-17, ErrorText(26) + "-17"},   {-35, ErrorText(15)},  {-108, ErrorText(2)},
                {-192, ErrorText(8)},           {1062, ErrorText(62)}, {-43, ErrorText(15)},
                {1038, ErrorText(38)},          {-34, ErrorText(12)},  {-151, ErrorText(2)},
                {1061, ErrorText(26) + "1061"},  // a code without words of its own: the general text
                {-1302, ErrorText(17)},         {-54, ErrorText(64)},  {-5000, ErrorText(64)},
                {-61, ErrorText(64)},           {1063, ErrorText(63)}, {-39, ErrorText(18)},
                {-196, ErrorText(68)},          {-48, ErrorText(52)},
            };
    for (const Case& c : cases) {
        shown.clear();
        ErrorHandler(c.status);
        ASSERT_EQ(shown.size(), 1u) << c.status;
        EXPECT_EQ(shown[0], c.text) << c.status;
    }
    EXPECT_FALSE(ErrorText(26).empty());
}

// Every status a command, a file or the start-up can give has words of its own, never the
// general text with a number; a missing file, a folder in its place, no permission and a link
// loop each say which it is.
TEST_F(ErrorAlerts, EveryStatusAUserMeetsHasWords) {
    const int16_t statuses[] = {-33,  -34,  -35,  -36,  -37,   -38,   -39,  -40,  -42,  -43,  -44,  -45,  -46,  -47,
                                -48,  -54,  -61,  -120, -1302, -5000, -108, -109, -111, -151, -152, -192, -193, -194,
                                -195, -196, -198, -199, 1002,  1004,  1006, 1007, 1008, 1009, 1010, 1012, 1013, 1014,
                                1015, 1016, 1017, 1018, 1019,  1020,  1024, 1027, 1029, 1030, 1031, 1032, 1033, 1034,
                                1035, 1036, 1038, 1039, 1040,  1041,  1044, 1047, 1048, 1050, 1051, 1052, 1053, 1057,
                                1058, 1059, 1060, 1062, 1063,  1064,  1065, 1066, 1067, 1068, 1069, 1070, 1072, 1073};
    const std::string general = ErrorText(26);
    for (int16_t status : statuses) {
        Str255 t;
        ASSERT_TRUE(ErrorAlertText(status, t)) << status;
        std::string text = Text(t);
        EXPECT_GT(text.size(), 5u) << status;
        EXPECT_EQ(text.find(general), std::string::npos) << status << ": " << text;
    }
    auto words = [](int16_t status) {
        Str255 t;
        ErrorAlertText(status, t);
        return Text(t);
    };
    const std::string missing = words(fnfErr), folder = words(notAFileErr), denied = words(permErr),
                      loop = words(linkLoopErr);
    EXPECT_NE(missing, folder);
    EXPECT_NE(missing, denied);
    EXPECT_NE(missing, loop);
    EXPECT_NE(folder, denied);
    EXPECT_NE(folder, loop);
    EXPECT_NE(denied, loop);
    EXPECT_EQ(words(afpAccessDenied), denied);
    EXPECT_NE(folder.find("folder"), std::string::npos) << folder;
    EXPECT_NE(denied.find("permission"), std::string::npos) << denied;
    EXPECT_NE(loop.find("link"), std::string::npos) << loop;
}

TEST_F(ErrorAlerts, SilentStatusesShowNothing) {
    for (int16_t status : {0, 1028, 250, 1045, -49, -128, -1708}) {
        Str255 t;
        EXPECT_FALSE(ErrorAlertText(status, t)) << status;
        ErrorHandler(status);
    }
    EXPECT_TRUE(shown.empty());
}

// In the background a status waits, once however often it came, and is shown, in the order
// met, when the program is in front again: on its return, or before the next alert.
TEST_F(ErrorAlerts, TheBackgroundHoldsEachStatusUntilTheProgramIsBack) {
    g.inBackground = 1;
    for (int16_t status : {1015, -36, 1015, 1028, 0}) ErrorHandler(status);
    EXPECT_TRUE(shown.empty());
    ShowHeldErrors();
    EXPECT_TRUE(shown.empty()) << "still in the background";
    g.inBackground = 0;
    ShowHeldErrors();
    EXPECT_EQ(shown, (std::vector<std::string>{ErrorText(15), ErrorText(16)}));
    ShowHeldErrors();
    EXPECT_EQ(shown.size(), 2u) << "each shown once";

    shown.clear();
    g.inBackground = 1;
    ErrorHandler(-34);
    g.inBackground = 0;
    ErrorHandler(1031);
    EXPECT_EQ(shown, (std::vector<std::string>{ErrorText(12), ErrorText(31)}));
    EXPECT_FALSE(HasHeldErrors());
}

TEST_F(ErrorAlerts, LiveSessionAlertLeavesAutoDismissClear) {
    g.quoteMonitorOn = 1;
    ErrorHandler(1031);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], ErrorText(31) + "\r");  // the alert's second line (^1) stays empty
    EXPECT_EQ(g.alertAutoDismiss, 0);
}

TEST(Clock, DaylightSavingRule) {
    struct Case {
        int16_t y, m, d;
        bool dst;
    };
    const Case cases[] = {
        {2015, 3, 7, false},  {2015, 3, 8, true},    // 1 March 2015 is a Sunday
        {2021, 3, 13, false}, {2021, 3, 14, true},   // 1 March 2021 is a Monday
        {2014, 11, 1, true},  {2014, 11, 2, false},  // 1 November 2014 is a Saturday
        {2020, 11, 1, false},                        // a Sunday: never
        {2021, 4, 1, true},   {2021, 10, 31, true}, {2021, 12, 1, false}, {2021, 2, 28, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsItDSTOn(c.y, c.m, c.d), c.dst) << c.y << "-" << c.m << "-" << c.d;
}

// Today's daylight saving by the clock's local date, on both sides of the changes.
TEST(Clock, DaylightSavingToday) {
    struct Case {
        int16_t y, m, d;
        bool dst;
    };
    static int64_t now;
    KWSetClockSource([] { return uint32_t(now); });
    for (const Case& c :
         {Case{2015, 3, 7, false}, Case{2015, 3, 8, true}, Case{2014, 11, 1, true}, Case{2014, 11, 2, false}}) {
        DateTimeRec d{c.y, c.m, c.d, 12, 0, 0, 0};
        DateToSeconds(&d, &now);
        EXPECT_EQ(IsItDST(), c.dst) << c.y << "-" << c.m << "-" << c.d;
    }
    KWSetClockSource(nullptr);
}

TEST(Clock, TodayInEasternTime) {
    g = GlobalRec{};
    DateTimeRec local{2021, 6, 15, 22, 30, 0, 0};
    int64_t secs = 0;
    DateToSeconds(&local, &secs);
    int16_t day = int16_t(secs / 86400 - kDay1904);

    struct Case {
        int32_t offset;
        int16_t hour, minute;
        int16_t dayDelta, nowMinute;
    };
    const Case cases[] = {
        {-3, 22, 30, 1, 90},
        {2, 1, 10, -1, 1390},
        {0, 12, 0, 0, 720},
        {13, 12, 30, -1, 1410},  // Tokyo in summer: 12:30 there is 23:30 the day before
    };
    for (const Case& c : cases) {
        g.hoursFromEastern = c.offset;
        DateTimeRec d{2021, 6, 15, c.hour, c.minute, 0, 0};
        DateToSeconds(&d, &secs);
        EXPECT_EQ(GetTodayAt(secs), day + c.dayDelta) << c.offset;
        EXPECT_EQ(g.nowMinute, c.nowMinute) << c.offset;
    }
}

TEST(Clock, TextTimesToEasternMinutes) {
    g = GlobalRec{};
    const uint8_t nineThirty[] =
        "\x05"
        "09:30";
    const uint8_t empty[] = "";
    g.hoursFromEastern = 0;
    EXPECT_EQ(ConvertTextToTime(nineThirty), 570);
    EXPECT_EQ(ConvertTextToTime(empty), 0);
    g.hoursFromEastern = -3;
    EXPECT_EQ(ConvertTextToTime(nineThirty), 750);
    g.hoursFromEastern = 10;
    EXPECT_EQ(ConvertTextToTime(nineThirty), 23 * 60 + 30);
}

TEST(Clock, EasternOffsetFollowsTheZone) {
    std::string saved = std::getenv("TZ") ? std::getenv("TZ") : "";
    bool hadTZ = std::getenv("TZ") != nullptr;
    const int64_t january = 1610712000;  // 15 January 2021 12:00 UTC
    const int64_t july = 1626350400;     // 15 July 2021 12:00 UTC
    struct Case {
        const char* zone;
        int64_t when;
        int32_t hours;
    };
    const Case cases[] = {
        {"America/New_York", january, 0}, {"America/Los_Angeles", july, -3}, {"UTC", january, 5}, {"UTC", july, 4},
        {"Asia/Kolkata", january, 11},  // +10:30 rounds away from zero
        {"Asia/Tokyo", july, 13},         {"Europe/London", july, 5},
    };
    for (const Case& c : cases) {
        ::setenv("TZ", c.zone, 1);
        EXPECT_EQ(KWHoursFromEastern(c.when), c.hours) << c.zone;
    }
    if (hadTZ) ::setenv("TZ", saved.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
}

TEST(Clock, FileLimitRaised) { EXPECT_EQ(ResetFileLimits(), 0); }
}  // namespace
