#include "inventory/listing_screen.h"

#include "core/progress_display.h"
#include "core/run.h"
#include "core/screen_output.h"

namespace qor::inventory {

void writeOut(Run& run, std::string_view text) { run.machine.console().out(text); }

void newlines(Run& run, int count) {
    if (count > 0) core::pagingNewline(run, count);
}

platform::ConsoleStream progressStream(Run& run) {
    return run.machine.console().stdoutIsTerminal() ? platform::ConsoleStream::Output : platform::ConsoleStream::Error;
}

void writeProgress(Run& run, std::string_view text) {
    const platform::ConsoleStream stream = progressStream(run);
    if (core::progressDrawn(run, stream)) writeProgress(run, text, stream);
}

void writeProgress(Run& run, std::string_view text, platform::ConsoleStream stream) {
    run.machine.console().write(stream, text);
}

}  // namespace qor::inventory
