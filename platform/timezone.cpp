// Eastern offset: the local zone through the C library (tzset honours $TZ at once), the
// Eastern zone through QTimeZone, both asked for the same instant; and the clock ORRAVEL_CLOCK sets.
#include "platform/timezone.h"

#include "platform/datetime.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {
int32_t LocalOffsetSeconds(int64_t unixSeconds) {
    ::tzset();
    time_t t = time_t(unixSeconds);
    struct tm local {};
    if (!::localtime_r(&t, &local)) return 0;
    return int32_t(local.tm_gmtoff);
}

int32_t EasternOffsetSeconds(int64_t unixSeconds) {
    static const QTimeZone eastern("America/New_York");
    if (!eastern.isValid()) return -5 * 3600;  // no zone database: standard time
    // The instant in UTC: one in local time looks the local zone up (a stat of its file) each time.
    return eastern.offsetFromUtc(QDateTime::fromSecsSinceEpoch(unixSeconds, Qt::UTC));
}
}  // namespace

int32_t KWHoursFromEastern(int64_t unixSeconds) {
    int32_t diff = LocalOffsetSeconds(unixSeconds) - EasternOffsetSeconds(unixSeconds);
    return int32_t(std::lround(double(diff) / 3600.0));
}

int32_t KWHoursFromEasternNow() { return KWHoursFromEastern(KWUnixNow()); }

bool KWParseEasternClock(const char* text, int64_t* unixSeconds) {
    if (!text) return false;
    int y, mo, d, h, mi, sec = 0, used = 0;
    int n = std::sscanf(text, "%4d-%2d-%2d %2d:%2d%n", &y, &mo, &d, &h, &mi, &used);
    if (n != 5) return false;
    if (text[used] == ':') {
        int more = 0;
        if (std::sscanf(text + used, ":%2d%n", &sec, &more) != 1) return false;
        used += more;
    }
    while (text[used] == ' ') ++used;
    if (text[used] != 0) return false;
    QDate date(y, mo, d);
    QTime time(h, mi, sec);
    if (!date.isValid() || !time.isValid()) return false;
    static const QTimeZone eastern("America/New_York");
    QDateTime at = eastern.isValid() ? QDateTime(date, time, eastern) : QDateTime(date, time, QTimeZone(-5 * 3600));
    if (!at.isValid()) return false;
    *unixSeconds = at.toSecsSinceEpoch();
    return true;
}

int64_t KWEasternWallSeconds(int64_t unixSeconds) { return unixSeconds + EasternOffsetSeconds(unixSeconds); }

bool KWParseClockText(const char* text, int64_t* unixSeconds, int64_t* rate) {
    *rate = 1;
    std::string time = text;
    if (const size_t at = time.rfind(" x"); at != std::string::npos) {
        const std::string digits = time.substr(at + 2);
        if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        *rate = std::stoll(digits);
        if (*rate < 1 || *rate > kKWMaxClockRate) return false;
        time.resize(at);
    }
    return KWParseEasternClock(time.c_str(), unixSeconds);
}

namespace {
// The set clock: the value it was read from, the instant it names, when it was read, and how many
// of its seconds pass in a real one.
struct SetClock {
    std::string text;
    bool valid = false;
    int64_t start = 0;
    int64_t rate = 1;
    std::chrono::steady_clock::time_point readAt;
};

SetClock gSetClock;

// Rereads the variable only when its text changes, so the clock keeps running from the
// moment a value was first seen; a test that sets another value starts a new run.
const SetClock* CurrentSetClock() {
    const char* env = std::getenv("ORRAVEL_CLOCK");
    if (!env || !*env) return nullptr;
    if (env != gSetClock.text || gSetClock.readAt == std::chrono::steady_clock::time_point{}) {
        gSetClock.text = env;
        gSetClock.readAt = std::chrono::steady_clock::now();
        gSetClock.valid = KWParseClockText(env, &gSetClock.start, &gSetClock.rate);
        if (!gSetClock.valid)
            std::fprintf(stderr, "ORRAVEL_CLOCK \"%s\" is not of the form YYYY-MM-DD HH:MM; using the system clock\n",
                         env);
    }
    return gSetClock.valid ? &gSetClock : nullptr;
}

// Read once while the program loads, so the set time is the time the process started.
[[maybe_unused]] const bool gClockReadAtStart = (CurrentSetClock(), true);
}  // namespace

int64_t KWUnixNow() {
    if (const SetClock* c = CurrentSetClock()) {
        auto ran = std::chrono::steady_clock::now() - c->readAt;
        return c->start + std::chrono::duration_cast<std::chrono::milliseconds>(ran).count() * c->rate / 1000;
    }
    return int64_t(::time(nullptr));
}

// GetDateTime lives here rather than with the calendar arithmetic: its instant comes from the
// clock above, which needs the zone database.
namespace {
uint32_t (*gClockSource)() = nullptr;
}  // namespace

void KWSetClockSource(uint32_t (*source)()) { gClockSource = source; }

void GetDateTime(uint32_t* secs) {
    if (gClockSource) {
        *secs = gClockSource();
        return;
    }
    time_t now = time_t(KWUnixNow());
    ::tzset();  // localtime_r need not notice a changed $TZ by itself
    struct tm local {};
    localtime_r(&now, &local);
    DateTimeRec d{int16_t(local.tm_year + 1900),
                  int16_t(local.tm_mon + 1),
                  int16_t(local.tm_mday),
                  int16_t(local.tm_hour),
                  int16_t(local.tm_min),
                  int16_t(local.tm_sec),
                  0};
    int64_t s = 0;
    DateToSeconds(&d, &s);
    *secs = s < 0 ? 0 : s > int64_t(UINT32_MAX) ? UINT32_MAX : uint32_t(s);
}
