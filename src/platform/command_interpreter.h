// Runs a command line through the command interpreter: the program named by COMSPEC, else
// /bin/sh, given "-c" and the command line as one argument. Waits for it to end.
#pragma once

#include "platform/machine.h"

#include <optional>
#include <string>

namespace qor::platform {

CommandResult runCommandLine(const std::optional<std::string>& comspec, const std::string& commandLine);

}  // namespace qor::platform
