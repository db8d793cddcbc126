// How a file specification's name and extension select found names: the DOS-style
// expansion of "*" into "?", the wildcard match, and the substring search.
#pragma once

#include <string>
#include <string_view>

namespace qor::inventory {

inline constexpr std::size_t ExpandedLimit = 13;
inline constexpr std::size_t NamePatternLimit = 70;
inline constexpr std::size_t ExtensionPatternLimit = 3;

// "*.BAT" gives "????????.BAT", "WIN*" gives "WIN?????." (names without an extension only):
// characters are copied until a "*", which fills the name to 8 or the extension to 3
// characters with "?"; at most 13 characters.
std::string expandPattern(std::string_view pattern);

// The expanded pattern split at its dot: the name part (at most 70 characters) and the
// extension part without the dot (at most 3).
struct WildcardPattern {
    std::string name;
    std::string extension;
};
WildcardPattern splitWildcard(std::string_view expanded);

// A found name against the wildcard patterns: "?" on either side matches any character;
// characters of the name pattern left over after the name are ignored; an extension
// pattern may outlast the extension only with "?".
bool wildcardMatch(std::string_view foundName, const WildcardPattern& pattern);

// A host's long name against a specification's pattern as a host shell matches it, ignoring
// case: "*" any run of characters, "?" any one byte ("*.html" matches "0README.html").
bool longNameMatch(std::string_view pattern, std::string_view longName);

// True when the pattern holds "?" or "*".
bool hasWildcard(std::string_view pattern);

// The name and extension of a found name ("README.TXT": "README", "TXT"; no dot: no extension).
struct NameParts {
    std::string_view name;
    std::string_view extension;
};
NameParts splitFoundName(std::string_view foundName);

}  // namespace qor::inventory
