/*
 * Splits a time_t into local calendar fields through localtime_r, shifting the C library's years
 * since 1900 and zero-based months to ordinary numbers.
 */
#include "platform/host/local_time.h"

namespace qor::platform::host {

std::optional<DateTime> localDateTime(std::time_t t) {
    std::tm local{};
    if (!localtime_r(&t, &local)) return std::nullopt;
    DateTime d;
    d.year = local.tm_year + 1900;
    d.month = local.tm_mon + 1;
    d.day = local.tm_mday;
    d.hour = local.tm_hour;
    d.minute = local.tm_min;
    d.second = local.tm_sec;
    d.weekday = local.tm_wday;
    return d;
}

}  // namespace qor::platform::host
