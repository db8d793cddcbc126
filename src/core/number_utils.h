// Number texts: decimal, hexadecimal, grouped, aligned, padded, versions; and number parsing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qor::core {

std::string decimal(std::int64_t number);
std::string hex16(std::uint16_t number);  // "%04X"
std::string hex32(std::uint32_t number);  // "%lX"
// "," between groups of three digits from the right: 1,234,567; byte counts are 64-bit.
std::string groupedDecimal(std::int64_t number);
// The text preceded by blanks to the width (longer texts stay whole).
std::string rightAligned(std::string_view text, int width);
// The number right aligned with "0" in place of blanks (after a "-" for negative numbers).
std::string zeroPadded(std::int64_t number, int width);
std::string versionNumber(int major, int minor);  // "%d.%02d": 6.20

// Skips blanks, tabs and line feeds, accepts "-" or "+"; a text with "." is a floating-point
// number; otherwise "0x"/"0X" starts a hexadecimal, a leading "0" an octal, anything else a
// decimal number. Reads as far as the digits go; 0 when there are none.
double parseNumber(std::string_view text);
// The same, as a whole number (a floating-point text is truncated toward zero).
std::int64_t parseWholeNumber(std::string_view text);
// Decimal as the C library's atol reads it: leading white space and a sign, digits up to the
// first other character, 0 when there are none. Saturates at 2^40 instead of overflowing.
std::int64_t leadingDecimal(std::string_view text);

}  // namespace qor::core
