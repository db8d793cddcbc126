// Number texts and number parsing.
#include "core/number_utils.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace qor::core {

// Converts numbers to text and text to numbers, keeping no state between calls. parseNumber() and
// parseWholeNumber() both rely on parse() to recognise the notation and differ in how they turn
// its result into a value. leadingDecimal() has its own loop and knows decimal only, so "010" is
// 10 there but 8 in the other two.
std::string decimal(std::int64_t number) { return std::to_string(number); }

std::string hex16(std::uint16_t number) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(number));
    return text;
}

std::string hex32(std::uint32_t number) {
    char text[24];
    std::snprintf(text, sizeof text, "%lX", static_cast<unsigned long>(number));
    return text;
}

std::string groupedDecimal(std::int64_t number) {
    // Digits of the magnitude, built from an unsigned value so the smallest number works too.
    std::uint64_t magnitude = number < 0 ? 0 - static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number);
    std::string digits = std::to_string(magnitude);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits left are a multiple of three: for 1234567 before the
        // 2 (six left) and the 5 (three left).
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return number < 0 ? "-" + out : out;
}

std::string rightAligned(std::string_view text, int width) {
    std::string out;
    // The sign is tested before the cast, since a negative width would become a huge unsigned one.
    if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
        out.assign(static_cast<std::size_t>(width) - text.size(), ' ');
    }
    out += text;
    return out;
}

std::string zeroPadded(std::int64_t number, int width) {
    std::uint64_t magnitude = number < 0 ? 0 - static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number);
    std::string digits = std::to_string(magnitude);
    std::size_t room = width > 0 ? static_cast<std::size_t>(width) : 0;
    // The minus sign takes one place of the width: -5 in width 4 leaves room for three digits and
    // gives "-005".
    if (number < 0 && room > 0) --room;
    if (digits.size() < room) digits.insert(0, room - digits.size(), '0');
    return number < 0 ? "-" + digits : digits;
}

std::string versionNumber(int major, int minor) {
    char text[48];
    std::snprintf(text, sizeof text, "%d.%02d", major, minor);
    return text;
}

namespace {

// When floating is set, only real counts, and it carries its own sign; otherwise the value is
// whole with negative applied.
struct Parsed {
    bool negative = false;
    bool floating = false;
    double real = 0;
    std::uint64_t whole = 0;
};

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Larger than either base that accepts it, so any other character ends the digit loop.
    return 99;
}

Parsed parse(std::string_view text) {
    Parsed result;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    // A dot anywhere in the rest selects this branch, even beyond the leading digits. The copy
    // gives strtod the terminating NUL that a view may lack.
    if (text.find('.', i) != std::string_view::npos) {
        std::string copy(text.substr(i));
        result.floating = true;
        result.real = std::strtod(copy.c_str(), nullptr);
        return result;
    }
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        result.negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (i < text.size() && text[i] == '0') {
        // The zero itself stays in the text, so "0" still reads as a digit. "017" gives 15, while
        // "089" gives 0 because 8 is no octal digit.
        base = 8;
    }
    for (; i < text.size() && digitValue(text[i]) < base; ++i) {
        result.whole = result.whole * static_cast<unsigned>(base) + static_cast<unsigned>(digitValue(text[i]));
    }
    return result;
}

}  // namespace

double parseNumber(std::string_view text) {
    Parsed p = parse(text);
    if (p.floating) return p.real;
    double value = static_cast<double>(p.whole);
    return p.negative ? -value : value;
}

std::int64_t parseWholeNumber(std::string_view text) {
    Parsed p = parse(text);
    if (p.floating) {
        // Converting a double outside the 64-bit range is undefined, so such values give 0. The
        // negated test catches NaN as well.
        if (!(p.real > -9.2e18 && p.real < 9.2e18)) return 0;
        return static_cast<std::int64_t>(p.real);
    }
    // Negated as an unsigned number: "-9223372036854775808" stays in range.
    return static_cast<std::int64_t>(p.negative ? 0 - p.whole : p.whole);
}

std::int64_t leadingDecimal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t number = 0;
    // Clamping after each digit keeps the next multiplication by ten far inside 64 bits, however
    // many digits follow.
    constexpr std::int64_t Ceiling = INT64_C(1) << 40;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        number = std::min(Ceiling, number * 10 + (text[i] - '0'));
    return negative ? -number : number;
}

}  // namespace qor::core
