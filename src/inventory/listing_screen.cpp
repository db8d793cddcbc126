#include "inventory/listing_screen.h"

#include "core/run.h"
#include "core/screen_output.h"

namespace qor::inventory {

void writeOut(Run& run, std::string_view text) { run.machine.console().out(text); }

void newlines(Run& run, int count) {
    if (count > 0) core::pagingNewline(run, count);
}

void writeProgress(Run& run, std::string_view text) {
    platform::Console& console = run.machine.console();
    console.write(console.stdoutIsTerminal() ? platform::ConsoleStream::Output : platform::ConsoleStream::Error, text);
}

}  // namespace qor::inventory
