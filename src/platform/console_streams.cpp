#include "platform/console_streams.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace qor::platform {

namespace {

constexpr std::size_t kOutputBuffer = 1 << 16;

}  // namespace

void bufferStandardOutput() {
    // A reader of standard output that goes away (`qor ... | head`) ends no run: the failed
    // write leaves the stream bad, the rest of what the run prints is dropped, and the run
    // goes on to finish its output file and end through its exit path.
    std::signal(SIGPIPE, SIG_IGN);
    if (isatty(STDOUT_FILENO) == 1)
        std::setvbuf(stdout, nullptr, _IONBF, 0);
    else
        std::setvbuf(stdout, nullptr, _IOFBF, kOutputBuffer);
}

// Through the C++ streams, so that everything written goes out in one order, whatever wrote it.
void writeStandardStream(ConsoleStream stream, std::string_view text) {
    if (stream == ConsoleStream::Error) {
        flushStandardOutput();
        std::cerr.write(text.data(), static_cast<std::streamsize>(text.size()));
        std::cerr.flush();
        return;
    }
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void flushStandardOutput() { std::cout.flush(); }

}  // namespace qor::platform
