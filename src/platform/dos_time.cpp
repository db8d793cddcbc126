/*
 * Turns a UTC time into packed local date and time fields by adding a cached zone offset,
 * splitting the sum into days and seconds, and converting the days by integer arithmetic.
 */
#include "platform/dos_time.h"

namespace qor::platform {
namespace {

constexpr std::time_t kQuarterHour = 900;

struct Civil {
    long long year;
    unsigned month, day;
};

// Days since 1970-01-01 to the civil date (proleptic Gregorian).
Civil civilFromDays(long long z) {
    // Counts from 0000-03-01, so that a leap day ends its year. Day 0 becomes 719468: era 4, yoe
    // 369, doy 306, mp 10, giving 1970-01-01.
    z += 719468;
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = static_cast<unsigned>(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = static_cast<long long>(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    unsigned d = doy - (153 * mp + 2) / 5 + 1;
    unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2), m, d};
}

// Rounds down where plain division rounds towards zero: -1 over 86400 gives -1, which keeps secs
// within 0 to 86399 before 1970.
long long floorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

DosStamp DosClock::pack(std::time_t t) {
    std::time_t bucket = floorDiv(t, kQuarterHour);
    if (bucket != bucket_) {
        std::time_t start = bucket * kQuarterHour;
        struct tm tm {};
        // Asked for the bucket's start, so the offset does not depend on which time came first; a
        // failed look-up counts as UTC.
        offset_ = localtime_r(&start, &tm) ? tm.tm_gmtoff : 0;
        bucket_ = bucket;
    }
    long long local = static_cast<long long>(t) + offset_;
    long long days = floorDiv(local, 86400);
    long long secs = local - days * 86400;
    Civil c = civilFromDays(days);
    DosStamp out;
    if (c.year < 1980) return out;
    // The year field has seven bits: 1980 + 127 is 2107.
    if (c.year > 2107) {
        out.date = static_cast<std::uint16_t>(127 << 9 | 12 << 5 | 31);
        out.time = static_cast<std::uint16_t>(23 << 11 | 59 << 5 | 29);
        return out;
    }
    out.date = static_cast<std::uint16_t>((c.year - 1980) << 9 | c.month << 5 | c.day);
    out.time = static_cast<std::uint16_t>((secs / 3600) << 11 | ((secs / 60) % 60) << 5 | (secs % 60) / 2);
    return out;
}

}  // namespace qor::platform
