// The debug trace writer, the DEBUG letters and the heap checkpoints.
#include "core/trace.h"

#include "core/messages.h"
#include "core/number_utils.h"
#include "core/option_codes.h"
#include "core/option_table.h"
#include "core/run.h"
#include "core/screen_output.h"
#include "core/text_utils.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace qor::core {
namespace {

constexpr const char* TraceFileName = "KXDEBUG.TXT";

// KXDEBUG.TXT, created afresh at the first trace line of the run. A trace file that cannot
// be created ends the run: the user asked for a trace and would otherwise get none.
platform::File& traceFile(Run& run) {
    TraceState& state = run.trace;
    if (state.debugFileState != 1) {
        std::unique_ptr<platform::File> file =
            run.machine.files().open(TraceFileName, platform::OpenMode::Create, true);
        if (!file) {
            int error = run.machine.files().lastError();
            state.debugFileState = -1;
            reportInternalError(run, "sub2", 310);
            run.machine.console().out(lastErrorText(error) + "\n");
            throw RunExit{1};
        }
        state.debugFile = std::move(file);
        state.debugFileState = 1;
    }
    return *state.debugFile;
}

}  // namespace

bool debugLetter(const Run& run, char letter) { return containsLetter(optionValue(run, opt::DEBUG), letter); }

void writeTraceLine(Run& run, std::string_view text) {
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    std::string line = " >> " + std::string(text);
    if (optionGiven(run, opt::DEBUGFILE)) {
        platform::File& file = traceFile(run);
        file.write(line + "\n");
        file.flush();
        return;
    }
    // The line and its line feed both go to standard error, so that trace lines never mix
    // blank lines into a redirected report; the line still counts for the page.
    run.machine.console().err(std::string(line) + "\n");
    countPagedLine(run);
}

void traceTexts(Run& run, std::initializer_list<std::string_view> texts) {
    std::string line;
    for (std::string_view text : texts) {
        line += ' ';
        line += text;
    }
    writeTraceLine(run, line);
}

void traceFormatted(Run& run, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    writeTraceLine(run, text);
}

void errorTrace(Run& run, std::string_view text) {
    bell(run);
    writeTraceLine(run, "*!*: " + std::string(text));
}

DosCallTracing dosCallTracing(const Run& run) {
    const std::string letters = optionValue(run, opt::DEBUG);
    return {containsLetter(letters, '2'), containsLetter(letters, '1')};
}

void traceDosCall(Run& run, std::string_view call, std::string_view fileName, int code) {
    traceDosCall(run, dosCallTracing(run), call, fileName, code);
}

void traceDosCall(Run& run, const DosCallTracing& tracing, std::string_view call, std::string_view fileName, int code) {
    if (!tracing.every && !(code != 0 && tracing.failures)) return;
    char line[160];
    std::snprintf(line, sizeof line, "File=%-15s  Call=%-15s:  Ret=%d\n", std::string(fileName.substr(0, 64)).c_str(),
                  std::string(call.substr(0, 64)).c_str(), code);
    run.machine.console().out(line);
}

void tracePosition(Run& run, std::string_view source, int line) {
    if (!debugLetter(run, 'H')) return;
    traceTexts(run, {"At line ", decimal(line), " in ", source});
}

void checkpoint(Run& run, std::string_view source, int line) {
    std::optional<bool> healthy = run.machine.dos().heapCheck();
    if (!healthy || *healthy) return;  // no check offered, or the heap is sound
    errorTrace(run, "HEAP ERROR! - Bad Heap Node");
    char text[128];
    std::snprintf(text, sizeof text, "* SOURCE ERROR at %s line %u \n", std::string(source.substr(0, 32)).c_str(),
                  static_cast<unsigned>(line));
    run.machine.console().out(text);
}

}  // namespace qor::core
