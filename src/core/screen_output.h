// Output to the screen: the paging newline, rule lines, report headers, the bell and the
// BIOS teletype and keyboard.
#pragma once

#include <string_view>

namespace qor {
struct Run;
}

namespace qor::core {

inline constexpr int PageLength = 21;

// Writes `count` line feeds to standard output. With PAUSE, standard output a terminal and
// no output file open, every 21st line waits at "-- More -- " for a key.
void pagingNewline(Run& run, int count = 1);
// Counts one line written elsewhere (a trace line on standard error) toward the page.
void countPagedLine(Run& run);
// Paging newlines before, 79 copies of the character, paging newlines after.
void ruleLine(Run& run, char c, int before, int after);
// The report header of HDRLEVEL (1 when not given; 0 none), nothing while an output file
// is open. A title starting "^" is centred in 80 columns.
void reportHeader(Run& run, std::string_view title);
// Character 7 to standard error, unless SILENCEBELL.
void bell(Run& run);
void biosWrite(Run& run, std::string_view text);
int biosKey(Run& run);  // the character code of the next key

}  // namespace qor::core
