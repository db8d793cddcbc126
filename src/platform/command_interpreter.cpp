/*
 * Spawns the interpreter, blocks until it ends and folds the outcome into a CommandResult: an
 * errno value in spawnError, or started with an exit code.
 */
#include "platform/command_interpreter.h"

#include "platform/child_signals.h"
#include "platform/console_streams.h"
#include "platform/terminal.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qor::platform {

CommandResult runCommandLine(const std::optional<std::string>& comspec, const std::string& commandLine) {
    const std::string interpreter = comspec && !comspec->empty() ? *comspec : "/bin/sh";
    std::string dashC = "-c", line = commandLine;
    char* argv[] = {const_cast<char*>(interpreter.c_str()), dashC.data(), line.data(), nullptr};
    restoreTerminal();
    flushStandardOutput();  // the child's lines come after ours
    CommandResult result;
    pid_t pid = 0;
    const ChildSignals signals;
    const int error = posix_spawnp(&pid, interpreter.c_str(), nullptr, signals.attributes(), argv, environ);
    if (error != 0) {
        result.spawnError = error;
        return result;
    }
    int status = 0;
    // A signal caught during the wait can make waitpid fail with EINTR while the child still runs,
    // so only other errors end the wait.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            result.spawnError = errno;
            return result;
        }
    }
    result.started = true;
    // A child killed by SIGKILL (9) gives 128 + 9 = 137, as a shell reports it.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

}  // namespace qor::platform
