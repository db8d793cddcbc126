// The extensions of unidentified files that the search still lists ("!OTHER"): UNKNOWNSW
// turns it on, FINDEXTSVAL names them ("#COM##EXE#" by default, "*" for every file; on the
// host the default also takes every regular file with an execute bit).
#pragma once

#include <string_view>

namespace qor {
struct Run;
}

namespace qor::programs {

void prepareExtensionList(Run& run);
// Whether an unidentified file of that (upper-case) name is listed by its extension.
bool listedAsOther(const Run& run, std::string_view name);
// Whether an unidentified file with an execute bit is listed as well: on the host, with the
// default list (FINDEXTSVAL not set), since host programs have no .COM or .EXE.
bool listsExecutables(const Run& run);

}  // namespace qor::programs
