// The bash completion script: command words and aliases first, option names after, made
// from the command and option tables.
#pragma once

#include <string>

namespace qor::app {

std::string bashCompletion();

}  // namespace qor::app
