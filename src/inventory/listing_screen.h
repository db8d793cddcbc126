// Where the listing writes: report text to standard output (line ends through the paging
// newline), the progress line to the terminal's stream.
#pragma once

#include "platform/machine.h"

#include <string_view>

namespace qor {
struct Run;
}

namespace qor::inventory {

void writeOut(Run& run, std::string_view text);
void newlines(Run& run, int count);
// Standard output when it is a terminal, standard error otherwise; nothing where progress is
// not drawn (core/progress_display.h).
void writeProgress(Run& run, std::string_view text);
// The same, to the stream progressStream() chose once for a walk of many folders.
platform::ConsoleStream progressStream(Run& run);
void writeProgress(Run& run, std::string_view text, platform::ConsoleStream stream);

}  // namespace qor::inventory
