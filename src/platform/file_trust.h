// Whether a configuration file can be trusted with options that run commands: ssh's rule for
// key files. A file that someone other than its reader's side could have written (writable by
// group or others, in a folder that is, or owned by another user than root or the one running
// the program) may still set plain options, but never what runs a program.
#pragma once

#include <string>

namespace qor::platform {

// Empty when the file at `hostPath` is trusted; else what makes it loose ("writable by
// others", "its folder is writable by group", "owned by user 1000").
std::string looseConfiguration(const std::string& hostPath);

}  // namespace qor::platform
