// Value parsers of the machine profile. Each returns the value or throws ValueExpected with
// the description of what the value should have been ("a hexadecimal byte").
#pragma once

#include "platform/letter_case.h"
#include "platform/machine.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace qor::platform::sim {

class ValueExpected : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string trimmed(const std::string& text);
std::string lowerCase(std::string text);
std::vector<std::string> splitWords(const std::string& text);  // at blanks, tabs and commas

std::uint8_t hexByte(const std::string& value);
std::uint16_t hexWord(const std::string& value);
std::uint64_t hexDigits(const std::string& value, std::size_t digits, const char* what);
std::uint64_t decimal(const std::string& value, std::uint64_t max);
int signedDecimal(const std::string& value, int min, int max);
bool flag(const std::string& value);
DosVersion versionNumber(const std::string& value);        // "6.20" -> 6, 20
DateTime calendarDate(const std::string& value);           // "1993-03-01"
void clockTime(const std::string& value, DateTime& into);  // "13:45:00" or "13:45"
int weekdayOf(int year, int month, int day);               // 0 = Sunday

}  // namespace qor::platform::sim
