// The host file a record names, for the outputs that carry host names (JSON Lines): capture
// code that reports a file on the host gives its full host path and its own name before it
// writes the record; the DOS writers never see them.
#pragma once

#include <string>

namespace qor {
struct Run;
}

namespace qor::output {

// Whether the open output takes host names: ask before building a host path for a record.
bool hostFileWanted(const Run& run);

// Names the host file of the record being built (cleared when it is written).
void nameHostFile(Run& run, std::string hostPath, std::string longName);

}  // namespace qor::output
