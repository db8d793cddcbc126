/*
 * Shifts a to z onto A to Z by arithmetic and builds copying and comparing on that one rule; texts
 * of different length are unequal, and comparing makes no copies.
 */
#include "platform/letter_case.h"

#include <algorithm>

namespace qor::platform {

char upperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upperLetter(c);
    return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return upperLetter(x) == upperLetter(y); });
}

}  // namespace qor::platform
