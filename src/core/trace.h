// The debug trace: one writer for every trace line (screen, or KXDEBUG.TXT with DEBUGFILE),
// the DEBUG letters, and the heap checkpoints.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace qor {
struct Run;
}

namespace qor::core {

// True when the DEBUG value holds the letter.
bool debugLetter(const Run& run, char letter);

// " >> " + text to KXDEBUG.TXT (created at the first line of the run) with DEBUGFILE, else
// to standard error followed by a paging newline.
void writeTraceLine(Run& run, std::string_view text);
// The texts, each preceded by one blank, as one trace line.
void traceTexts(Run& run, std::initializer_list<std::string_view> texts);
// A trace line formatted from a fixed format (never a text from outside).
void traceFormatted(Run& run, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The bell, then the trace line "*!*: " + text.
void errorTrace(Run& run, std::string_view text);
// With DEBUG 2, or DEBUG 1 and a code other than 0: "File=%-15s  Call=%-15s:  Ret=%d\n"
// to standard output.
void traceDosCall(Run& run, std::string_view call, std::string_view fileName, int code);
// What DEBUG asks of the DOS call trace, looked up once by a caller that makes many calls
// (a directory walk): every call (letter 2), or the failing ones (letter 1).
struct DosCallTracing {
    bool every = false;
    bool failures = false;
    bool any() const { return every || failures; }
};
DosCallTracing dosCallTracing(const Run& run);
void traceDosCall(Run& run, const DosCallTracing& tracing, std::string_view call, std::string_view fileName, int code);
// With DEBUG H: "At line <line> in <source>".
void tracePosition(Run& run, std::string_view source, int line);
// Heap check of the machine, when it offers one; a damaged heap is traced and named.
void checkpoint(Run& run, std::string_view source, int line);

// Checkpoints at the entry and the exit of a routine whose body runs inside:
// `return withCheckpoints(run, "opt", 100, [&] { ... });`. The entry check names `line`, the
// exit check `line + 1`; a body left by the end of the run (an exception) skips the exit
// check. Either check may end the run itself (a trace file that cannot be created), which a
// destructor could not do safely.
template <typename Body>
std::invoke_result_t<Body&> withCheckpoints(Run& run, std::string_view source, int line, Body&& body) {
    checkpoint(run, source, line);
    if constexpr (std::is_void_v<std::invoke_result_t<Body&>>) {
        body();
        checkpoint(run, source, line + 1);
    } else {
        auto result = body();
        checkpoint(run, source, line + 1);
        return result;
    }
}

}  // namespace qor::core
