/*
 * Sends report text to the console with page counting, and trace text to the trace file. Report
 * lines go through printText, which passes each line end to the paging code; trace lines are
 * filtered by DEBUG letter in traceLetter or written directly by traceText.
 */
#include "status/status_output.h"

#include "core/run.h"
#include "core/screen_output.h"
#include "core/trace.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace qor::status {

void printText(Run& run, std::string_view text, int newlines) {
    // Line ends inside the text count toward the page as well.
    for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
        // "a\nb" goes out as "a", a paging newline, then "b"; the requested newlines follow the
        // last piece.
        run.machine.console().out(text.substr(0, end));
        core::pagingNewline(run, 1);
        text.remove_prefix(end + 1);
    }
    run.machine.console().out(text);
    core::pagingNewline(run, newlines);
}

void printHeader(Run& run, std::string_view title) { core::reportHeader(run, title); }

bool debugHas(const Run& run, char letter) { return core::debugLetter(run, letter); }

void traceText(Run& run, std::string_view text) {
    // Drops one line end at most.
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    core::writeTraceLine(run, text);
}

void traceLetter(Run& run, char letter, std::string_view text) {
    if (debugHas(run, letter)) traceText(run, text);
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // Measuring the length uses up an argument list, so it works on a copy and leaves the original
    // for the real formatting.
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    if (length > 0) {
        // One byte more than the length, for the terminating zero, which is not copied into the
        // result. An empty or failed format returns an empty string.
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
        out.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(args);
    return out;
}

}  // namespace qor::status
