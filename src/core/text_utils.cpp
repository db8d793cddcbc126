// Small text routines shared by every part of the program.
#include "core/text_utils.h"

#include "core/messages.h"
#include "core/option_codes.h"
#include "core/option_table.h"
#include "core/run.h"

#include <algorithm>
#include <array>

namespace qor::core {
namespace {

constexpr std::size_t RepeatLimit = 149;
constexpr std::size_t ExpandLimit = 149;
constexpr int CutLimit = 9999;

// The keys are compared exactly, so case matters: 'd' gives "Dos Mem;ory" while 'D' gives
// "DATABASE".
struct Abbreviation {
    char key;
    const char* text;
};

constexpr std::array<Abbreviation, 9> abbreviations{{
    {'e', "Exp;anded Mem;ory"},
    {'v', "Ver;sion"},
    {'d', "Dos Mem;ory"},
    {'m', "Mod;el"},
    {'P', "PROGRAMS"},
    {'F', "FILES"},
    {'D', "DATABASE"},
    {'S', "SPREADSHEET DATA"},
    {'c', "command"},
}};

const char* abbreviationFor(char key) {
    for (const Abbreviation& row : abbreviations) {
        if (row.key == key) return row.text;
    }
    return nullptr;
}

}  // namespace

bool isSpaceChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// The result is a view into the caller's characters, not a copy, so it is valid only as long as
// they are. Text made up only of space characters gives an empty view.
std::string_view trimSpace(std::string_view text) {
    while (!text.empty() && isSpaceChar(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpaceChar(text.back())) text.remove_suffix(1);
    return text;
}

std::string trimStart(std::string_view text) {
    // Text of blanks alone has no first character to keep, and substr would throw if it were given
    // npos as a start.
    std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string trimEnd(std::string_view text) {
    std::size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string trim(std::string_view text) { return trimStart(trimEnd(text)); }

void trimInPlace(std::string& text) { text = trim(text); }

char upperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

namespace {
char lowerLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::string upperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upperLetter(c);
    return out;
}

// The form of std::equal with both end iterators also compares the lengths, so "AB" and "ABC"
// differ and neither text is read past its end.
bool caselessEqual(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return upperLetter(x) == upperLetter(y); });
}

bool caselessLess(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // The casts make bytes above 7Fh sort after the ASCII characters even where char is
        // signed.
        return static_cast<unsigned char>(lowerLetter(x)) < static_cast<unsigned char>(lowerLetter(y));
    });
}

bool containsLetter(std::string_view text, char letter) { return text.find(letter) != std::string_view::npos; }

std::string repeatChar(char c, int count) {
    // This must come before the cast below: a negative count turned into std::size_t would be huge
    // and give the full 149 characters.
    if (count <= 0) return {};
    return std::string(std::min<std::size_t>(static_cast<std::size_t>(count), RepeatLimit), c);
}

// Text that is already short enough is left as it is, never padded. A length of 0 is valid: it
// empties the text and returns true.
bool cutText(Run& run, std::string& text, int length) {
    if (length < 0 || length > CutLimit) {
        reportInternalError(run, "sub", 1201);
        text.clear();
        return false;
    }
    if (text.size() > static_cast<std::size_t>(length)) text.resize(static_cast<std::size_t>(length));
    return true;
}

std::string blanksForSpaceChars(const Run& run, std::string text) {
    std::string value = optionValue(run, opt::SPACECHAR);
    char space = value.empty() ? '_' : value.front();
    std::replace(text.begin(), text.end(), space, ' ');
    return text;
}

// For example, "!v 2" becomes "Ver;sion 2" and "!!v" becomes "!v".
std::string expandAbbreviations(std::string_view text) {
    if (text.find('!') == std::string_view::npos) return std::string(text);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "!" at the very end has no key after it and is kept. The test also keeps text[i + 1]
        // below within the text.
        if (text[i] != '!' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        // A "!" before any other character is dropped; the character stays as it stands.
        const char* expansion = abbreviationFor(text[i + 1]);
        if (expansion) {
            out += expansion;
        } else {
            out += text[i + 1];
        }
        // Step over the key as well, so that the second "!" of "!!" does not begin an abbreviation
        // of its own.
        ++i;
    }
    if (out.size() > ExpandLimit) out.resize(ExpandLimit);
    return out;
}

std::string joinFields(Run& run, const std::vector<std::string>& texts) {
    UtilityState& state = run.utilities;
    // The choice is kept in the run's state, so a change of MASHCHAR after the first join has no
    // effect.
    if (!state.fieldSeparator) {
        std::string value = optionValue(run, opt::MASHCHAR);
        state.quotedFields = value == "C";
        // Only the exact value "C" means quoted fields. A longer value such as "CX" gives its
        // first character, 'C', as a plain separator.
        state.fieldSeparator = state.quotedFields ? ',' : value.empty() ? '^' : value.front();
    }
    std::string out;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) out += *state.fieldSeparator;
        if (state.quotedFields) {
            out += '"' + texts[i] + '"';
        } else {
            out += texts[i];
        }
    }
    return out;
}

const char* onOff(bool flag) { return flag ? "ON" : "OFF"; }

const char* yesNo(bool flag) { return flag ? "YES" : "NO"; }

int bitOf(Run& run, std::uint32_t value, int bit) {
    // The range test also keeps the shift below defined, since shifting by a negative number is
    // not. With value 5 (binary 101), bit 1 gives 0 and bit 2 gives 1.
    if (bit < 0 || bit > 15) {
        reportInternalError(run, "sub", 1202);
        return 0;
    }
    return static_cast<int>((value >> bit) & 1u);
}

// The order of the characters does not count: "AB" and "BA" both give 65 + 66 = 131. The sum wraps
// modulo 2^32.
std::uint32_t checksum(std::string_view text) {
    std::uint32_t sum = 0;
    for (char c : text) sum += static_cast<unsigned char>(c);
    return sum;
}

}  // namespace qor::core
