// The external command runner: a command line run through the machine's command interpreter
// (COMSPEC, else /bin/sh -c), for the virus scanner and the archive and viewer steps.
#pragma once

#include <string>

namespace qor {
struct Run;
}

namespace qor::core {

// What the runner reports about one command line. The child's own exit code is not part of
// it: a command that ran and failed still ran.
enum class RunnerResult {
    Ran = 0,            // the interpreter was started and the command ended
    NoInterpreter = 1,  // the command interpreter does not exist
    NotStarted = 7,     // the interpreter exists but could not be started
};

RunnerResult runExternalCommand(Run& run, const std::string& commandLine);

// Runs the command line, first writing the trace line "DOS command: " and the line when DEBUG
// holds S; true when the runner's result is Ran.
bool runDosCommand(Run& run, const std::string& commandLine);

}  // namespace qor::core
