// One line of help per command word, for --help, the manual page and the shell completion,
// taken from the rows of the command table (command_table.cpp).
#pragma once

#include <span>

namespace qor::app {

struct CommandHelp {
    const char* name;       // the command word, as in the command table
    const char* arguments;  // what may follow it, "" when nothing
    const char* meaning;    // one line
};

// In command table order.
std::span<const CommandHelp> commandHelp();

}  // namespace qor::app
