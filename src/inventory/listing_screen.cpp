#include "inventory/listing_screen.h"

#include "core/progress_display.h"
#include "core/run.h"
#include "core/screen_output.h"

namespace qor::inventory {

void writeOut(Run& run, std::string_view text) { run.machine.console().out(text); }

void newlines(Run& run, int count) {
    if (count > 0) core::pagingNewline(run, count);
}

void writeProgress(Run& run, std::string_view text) {
    platform::Console& console = run.machine.console();
    const auto stream = console.stdoutIsTerminal() ? platform::ConsoleStream::Output : platform::ConsoleStream::Error;
    if (core::progressDrawn(run, stream)) console.write(stream, text);
}

}  // namespace qor::inventory
