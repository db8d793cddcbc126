// The extensions of unidentified files that the search still lists ("!OTHER"): UNKNOWNSW
// turns it on, FINDEXTSVAL names them ("#COM##EXE#" by default, "*" for every file).
#pragma once

#include <string_view>

namespace qor { struct Run; }

namespace qor::programs {

void prepareExtensionList(Run& run);
// Whether an unidentified file of that (upper-case) name is listed.
bool listedAsOther(const Run& run, std::string_view name);

}  // namespace qor::programs
