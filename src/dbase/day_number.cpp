/*
 * Converts dates to Julian day numbers and back. The text form of dayNumber only splits its digits
 * and hands them to the numeric form, which rejects dates the calendar does not have. dateText
 * reverses the arithmetic and takes its limits from the numeric form.
 */
#include "dbase/day_number.h"

#include <cstdio>

namespace qor::dbase {

namespace {

bool allDigits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return !text.empty();
}

int digitsValue(std::string_view text) {
    int value = 0;
    for (char c : text) value = value * 10 + (c - '0');
    return value;
}

int daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

// Gregorian calendar to Julian day number (Fliegel and Van Flandern).
std::int32_t dayNumber(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return 0;
    // Years are counted from March, so a leap day falls at the end of a year; January and February
    // belong to the year before. For 1990-01-01, a = 1, y = 6789 and m = 10, which gives 2447893.
    std::int32_t a = (14 - month) / 12;
    std::int32_t y = year + 4800 - a;
    std::int32_t m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

std::int32_t dayNumber(std::string_view yyyymmdd) {
    if (yyyymmdd.size() != 8 || !allDigits(yyyymmdd)) return 0;
    return dayNumber(digitsValue(yyyymmdd.substr(0, 4)), digitsValue(yyyymmdd.substr(4, 2)),
                     digitsValue(yyyymmdd.substr(6, 2)));
}

std::string dateText(std::int32_t day) {
    if (day < dayNumber(1, 1, 1) || day > dayNumber(9999, 12, 31)) return std::string(8, ' ');
    std::int64_t a = day + 32044;
    std::int64_t b = (4 * a + 3) / 146097;
    std::int64_t c = a - 146097 * b / 4;
    std::int64_t d = (4 * c + 3) / 1461;
    std::int64_t e = c - 1461 * d / 4;
    std::int64_t m = (5 * e + 2) / 153;
    int dd = static_cast<int>(e - (153 * m + 2) / 5 + 1);
    // Here m is 0 for March, so m = 10 is January: the month becomes 1 and the year below goes up
    // by one.
    int mm = static_cast<int>(m + 3 - 12 * (m / 10));
    int yy = static_cast<int>(100 * b + d - 4800 + m / 10);
    char text[40];
    std::snprintf(text, sizeof text, "%04d%02d%02d", yy % 10000, mm % 100, dd % 100);
    return text;
}

}  // namespace qor::dbase
