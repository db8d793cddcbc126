/*
 * Turns the text of numeric fields into doubles and numbers into text of a fixed width.
 * parseNumber takes the leading number and ignores what follows it. Both formatters build their
 * digits first and leave the fitting to rightAligned, which pads with blanks or, rather than cut
 * digits off, fills the width with stars. Zero bytes at either end of a text count as blanks.
 */
#include "dbase/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace qor::dbase {

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\0')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
    return text;
}

// Accepts one decimal point and no exponent: "12.5.3" gives 4 and "1e5" gives 1.
std::size_t numberLength(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    }
    return i;
}

// A field too narrow for its number is filled with stars.
std::string overflowMark(int width) {
    return width <= 0 ? std::string() : std::string(static_cast<std::size_t>(width), '*');
}

}  // namespace

double parseNumber(std::string_view text) {
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        // The sign is taken off here because from_chars accepts no leading plus.
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    text = text.substr(0, numberLength(text));
    double value = 0;
    if (text.empty() || text == ".") return 0;
    std::string digits(text);
    if (digits.front() == '.') digits.insert(digits.begin(), '0');
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return negative ? -value : value;
}

std::string formatNumber(double value, int width, int decimals) {
    if (width <= 0) return {};
    if (!std::isfinite(value)) return overflowMark(width);
    if (decimals < 0) decimals = 0;
    // The first call only measures, as a large double can print more than 300 digits.
    int length = std::snprintf(nullptr, 0, "%.*f", decimals, value);
    if (length <= 0) return overflowMark(width);
    // The extra byte takes the terminating zero snprintf writes; the resize below drops it again.
    std::string digits(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(digits.data(), digits.size(), "%.*f", decimals, value);
    digits.resize(static_cast<std::size_t>(length));
    // At two decimals -0.004 prints as "-0.00"; without its sign it fits a width of 4 instead of
    // becoming stars.
    if (digits.front() == '-' && digits.find_first_not_of("-0.") == std::string::npos) digits.erase(0, 1);  // no "-0"
    return rightAligned(digits, width);
}

std::string formatInteger(std::int64_t value, int width, int decimals) {
    std::string digits = std::to_string(value);
    // 7 with two decimals becomes "7.00", built from the integer so that large values keep all
    // their digits.
    if (decimals > 0) digits += "." + std::string(static_cast<std::size_t>(decimals), '0');
    return rightAligned(digits, width);
}

std::string rightAligned(std::string_view text, int width) {
    text = trimmed(text);
    if (width <= 0) return {};
    const auto columns = static_cast<std::size_t>(width);
    if (text.size() > columns) return std::string(columns, '*');
    return std::string(columns - text.size(), ' ') + std::string(text);
}

}  // namespace qor::dbase
