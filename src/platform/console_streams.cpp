#include "platform/console_streams.h"

#include <cstdio>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace qor::platform {

namespace {

constexpr std::size_t kOutputBuffer = 1 << 16;

// Standard error goes to the very file standard output goes to ("> run.log 2>&1", or both
// to /dev/null): no pipe that someone reads as it comes, one file. Standard output is known
// to be no terminal.
bool errorSharesOutputFile() {
    struct stat out {};
    struct stat err {};
    if (::fstat(STDOUT_FILENO, &out) != 0 || ::fstat(STDERR_FILENO, &err) != 0) return false;
    if (out.st_dev != err.st_dev || out.st_ino != err.st_ino) return false;
    return S_ISREG(out.st_mode) || S_ISCHR(out.st_mode);
}

// Standard error then writes into standard output's buffer: the same bytes in the same
// order, in one write per buffer instead of two writes per line (standard output flushed
// ahead of each line of standard error).
bool errorJoinsOutput() { return std::cerr.rdbuf() == std::cout.rdbuf(); }

}  // namespace

void bufferStandardOutput() {
    if (isatty(STDOUT_FILENO) == 1) {
        std::setvbuf(stdout, nullptr, _IONBF, 0);
        return;
    }
    std::setvbuf(stdout, nullptr, _IOFBF, kOutputBuffer);
    if (errorSharesOutputFile()) {
        std::cerr.rdbuf(std::cout.rdbuf());
        std::cerr.unsetf(std::ios::unitbuf);
        std::cerr.tie(nullptr);  // the buffer is shared: nothing to flush ahead of a line
    }
}

// Through the C++ streams, so that everything written goes out in one order, whatever wrote it.
void writeStandardStream(ConsoleStream stream, std::string_view text) {
    if (stream == ConsoleStream::Error && !errorJoinsOutput()) {
        flushStandardOutput();
        std::cerr.write(text.data(), static_cast<std::streamsize>(text.size()));
        std::cerr.flush();
        return;
    }
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void flushStandardOutput() { std::cout.flush(); }

}  // namespace qor::platform
