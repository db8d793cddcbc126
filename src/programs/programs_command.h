// The commands of the program search: PROGRAMS, the hidden FINDEXES, and the program
// request type of STATUS.
#pragma once

namespace qor {
struct Run;
}

namespace qor::programs {

bool programsCommand(Run& run);
bool findExesCommand(Run& run);
// The PRO request type: the search without its report, unless QUICKSTATUS or NOPROGRAMS.
bool captureProgramSearch(Run& run);

}  // namespace qor::programs
