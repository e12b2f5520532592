// Eastern offset: the local zone through the C library (tzset honours $TZ at once), the
// Eastern zone through QTimeZone, both asked for the same instant.
#include "platform/timezone.h"

#include <QDateTime>
#include <QTimeZone>
#include <cmath>
#include <ctime>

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
    return eastern.offsetFromUtc(QDateTime::fromSecsSinceEpoch(unixSeconds));
}
}  // namespace

int32_t KWHoursFromEastern(int64_t unixSeconds) {
    int32_t diff = LocalOffsetSeconds(unixSeconds) - EasternOffsetSeconds(unixSeconds);
    return int32_t(std::lround(double(diff) / 3600.0));
}

int32_t KWHoursFromEasternNow() { return KWHoursFromEastern(int64_t(::time(nullptr))); }
