// Small text routines: trims, padding, abbreviations, field joins, flag words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qor {
struct Run;
}

namespace qor::core {

// Only the blank character counts; tabs stay.
std::string trimStart(std::string_view text);
std::string trimEnd(std::string_view text);
std::string trim(std::string_view text);
void trimInPlace(std::string& text);

// Blanks, tabs, carriage returns, line feeds, form feeds and vertical tabs off both ends:
// for lines read from text files that may end in CR LF.
std::string_view trimSpace(std::string_view text);
bool isSpaceChar(char c);

// Letter case, for everything from core up (platform and dBASE, below core, keep their own
// copy of the same rule). ASCII letters only: every other byte stays as it is, whatever the
// locale.
char upperLetter(char c);
std::string upperCase(std::string_view text);
bool caselessEqual(std::string_view a, std::string_view b);
// In order ignoring case as the C library's caseless compare puts names: letters fold to
// lower case, so "_" sorts before the letters.
bool caselessLess(std::string_view a, std::string_view b);
bool containsLetter(std::string_view text, char letter);

// `count` copies of the character, at most 149.
std::string repeatChar(char c, int count);

// Cuts the text to `length` characters. A length below 0 or above 9999 is an internal
// error: the text becomes empty and the result is false.
bool cutText(Run& run, std::string& text, int length);

// Every space character (first character of SPACECHAR, "_" when not given) becomes a blank.
std::string blanksForSpaceChars(const Run& run, std::string text);

// "!" + key letter becomes the abbreviation's text (at most 149 characters in all).
std::string expandAbbreviations(std::string_view text);

// The texts joined by the field separator (MASHCHAR, "^" when not given); with MASHCHAR=C
// joined by "," with every text in double quotes. The separator is chosen at the first call.
std::string joinFields(Run& run, const std::vector<std::string>& texts);

const char* onOff(bool flag);  // "ON" / "OFF"
const char* yesNo(bool flag);  // "YES" / "NO"

// Bit 0 to 15 of a value; a bit number above 15 is an internal error and gives 0.
int bitOf(Run& run, std::uint32_t value, int bit);

// Sum of the character codes (bytes taken as unsigned).
std::uint32_t checksum(std::string_view text);

}  // namespace qor::core
