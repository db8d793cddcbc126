/*
 * Turns the text of single profile values into numbers, dates, times, flags and word lists, and
 * throws ValueExpected for text that does not fit. The exception text is a phrase naming what was
 * wanted, which the profile parser places after the word "expected". The number parsers check
 * digits and length before calling the standard conversions, which would otherwise accept leading
 * blanks or ignore trailing letters. No state is kept between calls.
 */
#include "platform/sim/profile_values.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace qor::platform::sim {

namespace {

bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

bool allOf(const std::string& text, bool (*pred)(char)) {
    // The empty test is needed because all_of is true for an empty range, and the standard
    // conversions throw invalid_argument on empty text.
    return !text.empty() && std::all_of(text.begin(), text.end(), pred);
}

std::uint64_t parseHex(const std::string& value, std::size_t maxDigits, const char* what) {
    // Leading zeros count as digits, so "0FF" is too long for a byte.
    if (!allOf(value, isHexDigit) || value.size() > maxDigits) throw ValueExpected(what);
    return std::stoull(value, nullptr, 16);
}

int twoDigits(const std::string& text, std::size_t at, const char* what) {
    if (at + 2 > text.size() || !isDigit(text[at]) || !isDigit(text[at + 1])) throw ValueExpected(what);
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    // The month must already be 1 to 12, as it indexes the table.
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

}  // namespace

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        // Runs of separators count as one, so "A, C" gives two words and no empty one between
        // them.
        if (c == ' ' || c == '\t' || c == ',') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

std::uint8_t hexByte(const std::string& value) {
    return static_cast<std::uint8_t>(parseHex(value, 2, "a hexadecimal byte"));
}

std::uint16_t hexWord(const std::string& value) {
    return static_cast<std::uint16_t>(parseHex(value, 4, "a hexadecimal word"));
}

std::uint64_t hexDigits(const std::string& value, std::size_t digits, const char* what) {
    // Demands the exact number of digits, where hexByte would also take a single one.
    if (value.size() != digits) throw ValueExpected(what);
    return parseHex(value, digits, what);
}

std::uint64_t decimal(const std::string& value, std::uint64_t max) {
    const std::string what = "a decimal number from 0 to " + std::to_string(max);
    // The largest 64-bit number has 20 digits. A greater number of 20 digits passes this test,
    // makes stoull throw out_of_range, and is given the same message below.
    if (!allOf(value, isDigit) || value.size() > 20) throw ValueExpected(what);
    try {
        const std::uint64_t n = std::stoull(value);
        if (n > max) throw ValueExpected(what);
        return n;
    } catch (const std::out_of_range&) {
        throw ValueExpected(what);
    }
}

int signedDecimal(const std::string& value, int min, int max) {
    const std::string what = "a decimal number from " + std::to_string(min) + " to " + std::to_string(max);
    const bool negative = !value.empty() && value[0] == '-';
    const std::string digits = negative ? value.substr(1) : value;
    // Nine digits always fit an int, so neither the conversion nor the negation can overflow. A
    // lone "-" leaves no digits and is rejected.
    if (!allOf(digits, isDigit) || digits.size() > 9) throw ValueExpected(what);
    const long long n = negative ? -std::stoll(digits) : std::stoll(digits);
    if (n < min || n > max) throw ValueExpected(what);
    return static_cast<int>(n);
}

bool flag(const std::string& value) {
    if (value == "0") return false;
    if (value == "1") return true;
    throw ValueExpected("0 or 1");
}

DosVersion versionNumber(const std::string& value) {
    const char* what = "a version as major.minor (6.20)";
    const auto dot = value.find('.');
    if (dot == std::string::npos) throw ValueExpected(what);
    const std::string major = value.substr(0, dot), minor = value.substr(dot + 1);
    // The minor part is a whole number, not a fraction: "6.2" gives minor 2 and "6.20" gives 20. A
    // second dot fails the digit test.
    if (!allOf(major, isDigit) || !allOf(minor, isDigit) || major.size() > 2 || minor.size() > 2)
        throw ValueExpected(what);
    return {std::stoi(major), std::stoi(minor)};
}

DateTime calendarDate(const std::string& value) {
    const char* what = "a date as YYYY-MM-DD from 1980-01-01 to 2099-12-31";
    if (value.size() != 10 || value[4] != '-' || value[7] != '-') throw ValueExpected(what);
    DateTime d;
    d.year = twoDigits(value, 0, what) * 100 + twoDigits(value, 2, what);
    d.month = twoDigits(value, 5, what);
    d.day = twoDigits(value, 8, what);
    // The month is tested before daysInMonth is called, which keeps its table index in range.
    // 1992-02-29 passes and 1993-02-29 does not.
    if (d.year < 1980 || d.year > 2099 || d.month < 1 || d.month > 12 || d.day < 1 ||
        d.day > daysInMonth(d.year, d.month))
        throw ValueExpected(what);
    d.weekday = weekdayOf(d.year, d.month, d.day);
    return d;
}

void clockTime(const std::string& value, DateTime& into) {
    const char* what = "a time as HH:MM:SS";
    // The seconds may be left out, so "10:30" means 10:30:00. The target is written after the last
    // check and stays unchanged on an error.
    if ((value.size() != 5 && value.size() != 8) || value[2] != ':' || (value.size() == 8 && value[5] != ':'))
        throw ValueExpected(what);
    const int hour = twoDigits(value, 0, what), minute = twoDigits(value, 3, what);
    const int second = value.size() == 8 ? twoDigits(value, 6, what) : 0;
    if (hour > 23 || minute > 59 || second > 59) throw ValueExpected(what);
    into.hour = hour;
    into.minute = minute;
    into.second = second;
}

int weekdayOf(int year, int month, int day) {
    // Sakamoto's method
    static constexpr int offsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the year before, so that a leap day affects the months after
    // it. For 1992-01-10 the year becomes 1991: 1991 + 497 - 19 + 4 + 0 + 10 = 2483, and 2483 % 7
    // = 5, a Friday, with Sunday as 0.
    if (month < 3) year -= 1;
    return (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
}

}  // namespace qor::platform::sim
