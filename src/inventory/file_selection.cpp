/*
 * Reads the attribute and size options into filters and applies them, with the name test, to found
 * files. The readers run on the options of the run, the tests on the resulting Selection alone.
 * Name tests come before attributes and size, so a walk can reject an entry by its name before it
 * knows the rest.
 */
#include "inventory/file_selection.h"

#include "core/messages.h"
#include "core/option_table.h"
#include "core/run.h"
#include "core/text_utils.h"

#include <cctype>
#include <limits>

namespace qor::inventory {
namespace {

namespace attr = platform::attr;

constexpr std::uint8_t Protecting = attr::ReadOnly | attr::Hidden | attr::System;
// Stored when no attribute option is given. The file test ignores it then, since it looks at the
// mask only under ATTRS.
constexpr std::uint8_t DefaultMask = attr::Hidden | attr::System | attr::Directory;

// The decimal number after the letter, 64-bit; a leading "-" wraps as the unsigned compare
// of the sizes takes it.
std::uint64_t sizeNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    std::uint64_t n = 0;
    constexpr std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() / 10;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        if (n > limit) return std::numeric_limits<std::uint64_t>::max();
        n = n * 10 + static_cast<std::uint64_t>(text[i] - '0');
    }
    // Two's complement: L-1 gives 18446744073709551615 as the upper limit, which every size meets.
    return negative ? ~n + 1 : n;
}

// Rewrites SIZE and so must run before SIZE is read. BIGFILES is looked at first; with both given,
// SMALLFILES has no effect. BIGFILES without a size becomes G500000.
void applySizeShortcut(Run& run) {
    if (core::optionGiven(run, opt::BIGFILES)) {
        std::string size = core::optionValue(run, opt::BIGFILESIZE);
        core::setOption(run, opt::SIZE, "G" + (size.empty() ? std::string("500000") : size));
    } else if (core::optionGiven(run, opt::SMALLFILES)) {
        std::string size = core::optionValue(run, opt::SMALLFILESIZE);
        core::setOption(run, opt::SIZE, "L" + (size.empty() ? std::string("100000") : size));
    }
}

// Without wildcards the pattern may stand anywhere in the name, so EDI finds EDIT.COM. Case counts
// here, unlike in the long name test.
bool nameMatches(const NameTest& test, std::string_view name) {
    if (!test.wildcard) return name.find(test.pattern) != std::string_view::npos;
    return test.allFiles() || wildcardMatch(name, test.wild);
}

bool longNameMatches(const NameTest& test, std::string_view longName) {
    if (test.wildcard) return longNameMatch(test.pattern, longName);
    const std::string upper = core::upperCase(std::string(longName));
    return upper.find(core::upperCase(test.pattern)) != std::string::npos;
}

bool attributesSelected(const AttributeSelection& a, std::uint8_t bits) {
    // Archive is not among the protecting bits, so a file with only that bit still counts as
    // normal.
    if (a.normalOnly && (bits & Protecting)) return false;
    // Rejects only entries with no attribute or with archive alone; a directory bit is enough to
    // pass.
    if (a.protectedOnly && (bits == 0 || bits == attr::Archive)) return false;
    // One common bit is enough: ATTRS=HS takes a file that is hidden but not system.
    if (a.given && !(bits & a.mask)) return false;
    return true;
}

bool sizeSelected(const SizeFilter& f, std::uint64_t size) {
    switch (f.test) {
        case SizeTest::AtLeast: return size >= f.number;
        case SizeTest::AtMost: return size <= f.number;
        case SizeTest::Equal: return size == f.number;
        case SizeTest::None: return true;
    }
    return true;
}

bool fastProgramName(std::string_view name) {
    const std::string upper = core::upperCase(name);
    return upper.find(".COM") != std::string::npos || upper.find(".EXE") != std::string::npos;
}

}  // namespace

// An empty optional means a bad first letter that has been reported; a missing SIZE, or a value
// under 2 characters, gives a filter that lets every size pass.
std::optional<SizeFilter> readSizeFilter(Run& run) {
    applySizeShortcut(run);
    SizeFilter filter;
    if (!core::optionGiven(run, opt::SIZE)) return filter;
    const std::string value = core::optionValue(run, opt::SIZE);
    if (value.size() < 2) return filter;
    switch (core::upperLetter(value[0])) {
        case 'G': filter.test = SizeTest::AtLeast; break;
        case 'L': filter.test = SizeTest::AtMost; break;
        case 'E': filter.test = SizeTest::Equal; break;
        default: core::report(run, msg::OptionSyntax, "SIZE", value); return std::nullopt;
    }
    filter.number = sizeNumber(std::string_view(value).substr(1));
    return filter;
}

AttributeSelection readAttributeSelection(const Run& run) {
    AttributeSelection a;
    // The first option given wins, in the order ATTRS, PROTECTED, NORMAL.
    if (core::optionGiven(run, opt::ATTRS)) {
        const std::string letters = core::upperCase(core::optionValue(run, opt::ATTRS));
        if (letters == "N") {
            // N alone asks for files without any attribute: NORMAL, not a mask of nothing.
            a.normalOnly = true;
            return a;
        }
        a.given = true;
        // Other letters are skipped, so NH selects by hidden alone; N has its meaning only when it
        // stands by itself.
        for (char c : letters) {
            if (c == 'H') a.mask |= attr::Hidden;
            if (c == 'R') a.mask |= attr::ReadOnly;
            if (c == 'S') a.mask |= attr::System;
            if (c == 'A') a.mask |= attr::Archive;
        }
    } else if (core::optionGiven(run, opt::PROTECTED)) {
        a.protectedOnly = true;
        a.mask = Protecting;
    } else if (core::optionGiven(run, opt::NORMAL)) {
        a.normalOnly = true;
    } else {
        a.mask = DefaultMask;
    }
    return a;
}

bool nameSelected(const Selection& s, std::string_view dosName, std::string_view longName) {
    // Tested ahead of ENTIREDISK, so FASTPROG narrows a whole disk walk too.
    if (s.fastProgram && !fastProgramName(dosName)) return false;
    if (s.entireDisk) return true;
    return nameMatches(s.name, dosName) ||
           (!longName.empty() && longName != dosName && longNameMatches(s.name, longName));
}

bool selected(const Selection& s, const platform::FindRecord& record, std::string_view longName) {
    if (!nameSelected(s, record.name, longName)) return false;
    // ENTIREDISK also bypasses the attribute and size filters.
    if (s.entireDisk) return true;
    return attributesSelected(s.attributes, record.attributes) && sizeSelected(s.size, record.size);
}

}  // namespace qor::inventory
