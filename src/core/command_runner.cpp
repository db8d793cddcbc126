// A DOS program had to move most of its own memory out of the way (to expanded or extended
// memory, or a swap file) before starting a child, and bring it back afterwards. A Linux
// process starts its child beside itself with memory to spare, so there is no swapping here:
// the command line goes straight to the command interpreter and the program waits for it.
#include "core/command_runner.h"

#include "core/run.h"
#include "core/trace.h"

namespace qor::core {

namespace {

constexpr int kNoSuchFile = 2;  // what starting a missing interpreter answers

}  // namespace

RunnerResult runExternalCommand(Run& run, const std::string& commandLine) {
    const platform::CommandResult result = run.machine.interpreter().runCommand(commandLine);
    if (result.started) return RunnerResult::Ran;
    return result.spawnError == kNoSuchFile ? RunnerResult::NoInterpreter : RunnerResult::NotStarted;
}

bool runDosCommand(Run& run, const std::string& commandLine) {
    if (debugLetter(run, 'S')) writeTraceLine(run, "DOS command: " + commandLine);
    return runExternalCommand(run, commandLine) == RunnerResult::Ran;
}

}  // namespace qor::core
