// The steps after an output file is finished: the archive command (ZIP) and the viewer.
#pragma once

#include <string>

namespace qor {
struct Run;
}

namespace qor::output {

// The built-in archive command line, run when ZIP is given without a value of its own.
inline constexpr const char* BuiltInArchiveCommand = "g:\\qornewd\\qorarc -a qorzip qorinv.asc";

// A path quoted for the command interpreter, so that no character of it changes the command.
std::string quotedForShell(const std::string& path);

// The archive command line: ZIP's value followed by the quoted output file, or the built-in
// line when ZIP has no value.
std::string archiveCommand(const Run& run, const std::string& fileForShell);
// The viewer command line: VIEWER's value ("list" when empty) and the quoted output file.
std::string viewerCommand(const Run& run, const std::string& fileForShell);

void runPostOutputCommands(Run& run);

}  // namespace qor::output
