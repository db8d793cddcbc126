// qor-signatures: the software signature database of this host's installed packages.
#include "platform/console_streams.h"
#include "signatures/signature_tool.h"

#include <string>
#include <vector>

#ifndef QOR_BUILD_VERSION
#define QOR_BUILD_VERSION "unknown"
#endif

int main(int argc, char** argv) {
    using qor::platform::ConsoleStream;
    using qor::platform::writeStandardStream;
    // Skips the program's own name. With argc 0 both ends are argv, so the list is simply empty.
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const qor::signatures::ParsedOptions parsed = qor::signatures::parseToolOptions(arguments);
    if (!parsed.options) {
        writeStandardStream(ConsoleStream::Error,
                            "qor-signatures: " + parsed.error + "\n" + qor::signatures::kToolUsage);
        // A bad command line ends with 2, which tells it apart from the 1 of a run that failed.
        return 2;
    }
    // Help comes before version when both are given, and neither of them reads a package or
    // touches the database.
    if (parsed.options->help) {
        writeStandardStream(ConsoleStream::Output, qor::signatures::kToolUsage);
        return 0;
    }
    if (parsed.options->version) {
        writeStandardStream(ConsoleStream::Output, std::string("qor-signatures ") + QOR_BUILD_VERSION + "\n");
        return 0;
    }
    const qor::signatures::ToolRun run = qor::signatures::runSignatureTool(*parsed.options);
    if (!run.error.empty()) writeStandardStream(ConsoleStream::Error, run.error);
    // --quiet holds back the summary alone; an error is written either way.
    if (!run.summary.empty() && !parsed.options->quiet) writeStandardStream(ConsoleStream::Output, run.summary);
    return run.exitCode;
}
