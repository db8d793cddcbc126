// The user break (Ctrl-C, Ctrl-Break): BREAK=N ignores it, BREAK=Q ends the run at once,
// anything else asks through the BIOS whether to abort.
#pragma once

namespace qor {
struct Run;
}

namespace qor::core {

enum class BreakAction { Ignore, Quit, Ask };

// What BREAK asks for: its first character N or Q, anything else (or no BREAK) asks.
BreakAction breakAction(const Run& run);

// The handler itself, called by the machine at its next service call after the break.
// Returns to continue the interrupted work; ends the run with code 1 (RunExit) to abort.
void onUserBreak(Run& run);

// Installs the handler unless NOSIG. When the machine cannot catch the break, writes
// "Can't set sh. Executing aborted." to standard error and ends the run with code 1.
void installUserBreak(Run& run);

}  // namespace qor::core
