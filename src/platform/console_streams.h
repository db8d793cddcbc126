// The process's standard output and error, for the few writers that have no machine at hand
// (a profile that failed to load, the worksheet file layer). Everything else writes through
// Machine::console().
#pragma once

#include "platform/machine.h"

#include <string_view>

namespace qor::platform {

// Writes the text at once and flushes it, so the two streams interleave in write order.
void writeStandardStream(ConsoleStream stream, std::string_view text);

}  // namespace qor::platform
