// Day numbers of dates (Julian day numbers: 1990-01-01 is 2447893), as date fields read as
// numbers give them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qor::dbase {

// 0 for a blank or invalid YYYYMMDD text.
std::int32_t dayNumber(std::string_view yyyymmdd);
std::int32_t dayNumber(int year, int month, int day);
// 8 digits YYYYMMDD; 8 blanks for a day number of 0 or less.
std::string dateText(std::int32_t dayNumber);

}  // namespace qor::dbase
