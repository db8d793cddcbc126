// The 8.3 view of host names: which host names are DOS names as they stand, and the
// Windows-style aliases (MYLONG~1.TXT) of all others, kept stable per directory.
#pragma once

#include "platform/letter_case.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qor::platform::dosnames {

using platform::equalsIgnoringCase;
using platform::upperAscii;

// True when `name` is a DOS 8.3 name: 1 to 8 name characters, optionally a dot and 1 to 3
// extension characters, all from the DOS set (upper-case letters, digits, !#$%&'()-@^_`{}~).
bool isValid83(std::string_view name);

// The aliases handed out in one directory, kept for the run so that a name keeps its alias.
struct AliasTable {
    std::unordered_map<std::string, std::string> aliasOf;  // host name -> alias
    std::unordered_map<std::string, std::string> hostOf;   // alias -> host name
    std::unordered_set<std::string> taken;                 // aliases handed out
    std::unordered_map<std::string, unsigned> nextNumber;  // "BASE.EXT" -> first ~N to try
};

// The DOS names of the host names of one directory, in the same order. A name that is an
// 8.3 name once upper-cased is itself; when several upper-case to the same name, the one
// already in upper case (else the first in byte order) keeps it. Every other name gets an
// alias, assigned in byte order of the host names, recorded in `table`.
// `keep` false: `table` is only read, nothing is recorded in it (a fresh table thrown away
// after one listing gives the same names without holding a second copy of each).
std::vector<std::string> assignDosNames(const std::vector<std::string>& hostNames, AliasTable& table, bool keep = true);

// True when no host name of the list needs an alias (the common case: nothing to record).
bool allPlainNames(const std::vector<std::string>& hostNames);

}  // namespace qor::platform::dosnames
