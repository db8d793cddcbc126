// The bash completion script: command words and aliases first, option names after, STATUS
// request types after STATUS; made from the command, option and request type tables.
#pragma once

#include <string>

namespace qor::app {

std::string bashCompletion();

}  // namespace qor::app
