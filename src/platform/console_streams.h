// The process's standard output and error, for the few writers that have no machine at hand
// (a profile that failed to load, the worksheet file layer). Everything else writes through
// Machine::console().
//
// Standard output is kept in a large buffer when it is no terminal (a report of a few
// hundred lines leaves in a handful of writes), and flushed wherever the order between the
// two streams or another writer matters: before anything goes to standard error, before a
// key read, the text-screen form or the teletype, before a child process, and at exit. On a
// terminal every write goes out at once, so that progress dots show as they come.
#pragma once

#include "platform/machine.h"

#include <string_view>

namespace qor::platform {

// Sets up the buffering; called once, before anything is written.
void bufferStandardOutput();

void writeStandardStream(ConsoleStream stream, std::string_view text);

// Sends what standard output holds.
void flushStandardOutput();

}  // namespace qor::platform
