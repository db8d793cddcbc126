/*
 * Builds the archive and viewer command lines from the ZIP and VIEWER options and runs those that
 * were given, archive first, on the finished output file.
 */
#include "output/post_output.h"

#include "core/command_runner.h"
#include "core/option_table.h"
#include "core/run.h"

namespace qor::output {

// Inside single quotes a POSIX shell takes every character literally except the quote itself, so
// each one closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string quotedForShell(const std::string& path) {
    std::string quoted = "'";
    for (char c : path) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string archiveCommand(const Run& run, const std::string& fileForShell) {
    const std::string value = core::optionValue(run, "ZIP");
    // The built-in line goes out as it stands, without the file name.
    if (value.empty()) return BuiltInArchiveCommand;
    return value + " " + quotedForShell(fileForShell);
}

std::string viewerCommand(const Run& run, const std::string& fileForShell) {
    std::string value = core::optionValue(run, "VIEWER");
    if (value.empty()) value = "list";
    return value + " " + quotedForShell(fileForShell);
}

void runPostOutputCommands(Run& run) {
    const bool zip = core::optionGiven(run, opt::ZIP);
    const bool viewer = core::optionGiven(run, opt::VIEWER);
    if (!zip && !viewer) return;
    // The command interpreter runs on the host, so it is handed the host's name of the file.
    const std::string file = run.machine.files().hostPath(run.output.path).value_or(run.output.path);
    if (zip) core::runDosCommand(run, archiveCommand(run, file));
    if (viewer) core::runDosCommand(run, viewerCommand(run, file));
}

}  // namespace qor::output
