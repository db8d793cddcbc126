// Decimal numbers in numeric fields: reading the digits a field holds, and writing a number
// right-aligned into a field's width.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qor::dbase {

// The number at the start of the text after leading blanks (sign, digits, decimal point);
// 0 when there is none.
double parseNumber(std::string_view text);

// The number with the given decimals, right-aligned in width; '*' in every place when it does
// not fit or is not a number.
std::string formatNumber(double value, int width, int decimals);

// A whole number with the given decimals as zeros, right-aligned in width; '*'s when too wide.
std::string formatInteger(std::int64_t value, int width, int decimals);

// The text with surrounding blanks removed, right-aligned in width; '*'s when too long.
std::string rightAligned(std::string_view text, int width);

}  // namespace qor::dbase
