// Whether progress (the scanner's progress line, the dots of a long record run) is drawn.
#pragma once

#include "platform/machine.h"

namespace qor {
struct Run;
}

namespace qor::core {

// False under QUIET, and on the host when `stream` is no terminal: redrawn in place on a
// screen, each update would be one more line in a log file.
bool progressDrawn(Run& run, platform::ConsoleStream stream);

}  // namespace qor::core
