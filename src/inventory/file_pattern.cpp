/*
 * Decides whether a found name fits a specification. A DOS pattern is expanded to "?" characters,
 * split at its dot and then compared field by field with the found name, where case counts. Long
 * host names take a separate matcher that works on the unexpanded pattern and ignores case.
 */
#include "inventory/file_pattern.h"
#include "core/text_utils.h"

#include <algorithm>
#include <cctype>

namespace qor::inventory {
namespace {

constexpr std::size_t NameWidth = 8;
constexpr std::size_t ExtensionWidth = 3;

// Compares two fields character by character until either ends; "?" matches anything.
// Returns how far both went.
std::size_t commonLength(std::string_view found, std::string_view pattern, bool& differs) {
    std::size_t i = 0;
    differs = false;
    for (; i < found.size() && i < pattern.size(); ++i) {
        // A "?" in the found name matches too, not just one in the pattern.
        if (found[i] == '?' || pattern[i] == '?') continue;
        if (found[i] != pattern[i]) {
            differs = true;
            break;
        }
    }
    return i;
}

std::string_view withoutDot(std::string_view text) {
    if (!text.empty() && text.front() == '.') text.remove_prefix(1);
    return text;
}

}  // namespace

bool hasWildcard(std::string_view pattern) { return pattern.find_first_of("?*") != std::string_view::npos; }

std::string expandPattern(std::string_view pattern) {
    std::string out;
    bool inExtension = false;
    std::size_t nameLength = 0, extensionLength = 0;
    for (std::size_t i = 0; i < pattern.size() && out.size() < ExpandedLimit; ++i) {
        const char c = pattern[i];
        if (c == '*' && !inExtension) {
            for (; nameLength < NameWidth; ++nameLength) out += '?';
            out += '.';
            inExtension = true;
            std::size_t dot = pattern.find('.', i);
            if (dot == std::string_view::npos) break;
            i = dot;
        } else if (c == '*') {
            for (; extensionLength < ExtensionWidth; ++extensionLength) out += '?';
            break;
        } else if (c == '.' && !inExtension) {
            out += '.';
            inExtension = true;
        } else {
            out += c;
            // The third extension character ends the expansion, so A.HTML becomes A.HTM.
            if (inExtension && ++extensionLength >= ExtensionWidth) break;
            if (!inExtension) ++nameLength;
        }
    }
    if (out.size() > ExpandedLimit) out.resize(ExpandedLimit);
    return out;
}

WildcardPattern splitWildcard(std::string_view expanded) {
    std::size_t dot = expanded.find('.');
    WildcardPattern out;
    out.name = std::string(expanded.substr(0, dot).substr(0, NamePatternLimit));
    if (dot != std::string_view::npos)
        out.extension = std::string(expanded.substr(dot + 1).substr(0, ExtensionPatternLimit));
    return out;
}

// Splits at the first dot, so A.B.C gives A and B.C, while "." and ".." stay whole. The parts are
// views into the argument and must not outlive it.
NameParts splitFoundName(std::string_view foundName) {
    std::size_t dot = foundName.find('.');
    if (dot == std::string_view::npos || foundName == "." || foundName == "..") return {foundName, {}};
    return {foundName.substr(0, dot), foundName.substr(dot + 1)};
}

bool wildcardMatch(std::string_view foundName, const WildcardPattern& pattern) {
    NameParts parts = splitFoundName(foundName);
    bool differs = false;
    std::size_t n = commonLength(parts.name, pattern.name, differs);
    // The pattern may be longer than the name but not shorter: WIN rejects WINDOWS, which stops
    // after 3 of 7 characters, while WINDOWS accepts WIN.
    if (differs || n < parts.name.size()) return false;
    std::string_view extension = withoutDot(parts.extension);
    std::string_view wanted = withoutDot(pattern.extension);
    std::size_t e = commonLength(extension, wanted, differs);
    if (differs || e < extension.size()) return false;
    return wanted.substr(e).find_first_not_of('?') == std::string_view::npos;
}

bool longNameMatch(std::string_view pattern, std::string_view longName) {
    auto same = [](char a, char b) { return core::upperLetter(a) == core::upperLetter(b); };
    // Greedy match with one backtrack point: the last "*" seen.
    std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
    while (n < longName.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && same(pattern[p], longName[n])))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // The "*" first stands for nothing; resume remembers where its run began.
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            // On a mismatch the last "*" takes one more character and matching restarts behind it.
            // With *b against aab it takes a, then aa, and then b matches.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace qor::inventory
