// Which found files a walk selects: the attribute selection (ATTRS, PROTECTED, NORMAL), the
// size filter (SIZE, BIGFILES, SMALLFILES), the name test of the specification, FASTPROG and
// ENTIREDISK.
#pragma once

#include "inventory/file_pattern.h"
#include "platform/dos_files.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qor {
struct Run;
}

namespace qor::inventory {

enum class SizeTest { None, AtLeast, AtMost, Equal };  // G, L, E

struct SizeFilter {
    SizeTest test = SizeTest::None;
    std::uint64_t number = 0;
};

// BIGFILES and SMALLFILES turned into SIZE, then SIZE read. None when its first letter is
// not G, E or L (reported).
std::optional<SizeFilter> readSizeFilter(Run& run);

struct AttributeSelection {
    bool given = false;          // ATTRS: the file must have one of the mask's attributes
    bool protectedOnly = false;  // PROTECTED: read-only, hidden or system
    bool normalOnly = false;     // NORMAL, ATTRS=N: none of them
    std::uint8_t mask = 0;       // without the directory bit
    std::uint8_t searchMask() const { return static_cast<std::uint8_t>(mask | platform::attr::Directory); }
};
AttributeSelection readAttributeSelection(const Run& run);

// The name test of one specification.
struct NameTest {
    std::string pattern;    // name part and extension part
    bool wildcard = false;  // wildcard search, else substring search
    WildcardPattern wild;   // filled for a wildcard search
    bool allFiles() const { return pattern == "*.*"; }
};

struct Selection {
    NameTest name;
    AttributeSelection attributes;
    SizeFilter size;
    bool entireDisk = false;
    bool fastProgram = false;
};

// The tests of a name alone (FASTPROG, ENTIREDISK, the specification's name), which a walk
// makes before it asks for an entry's facts. A `longName` that is not empty (host folders)
// is also matched, ignoring case, so that a name the DOS view aliases is still found.
bool nameSelected(const Selection& selection, std::string_view dosName, std::string_view longName = {});
// Every test of the selection.
bool selected(const Selection& selection, const platform::FindRecord& record, std::string_view longName = {});

}  // namespace qor::inventory
