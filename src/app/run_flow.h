// The run flow: start-up, options, dispatch, finishing and the one exit path.
#pragma once

#include "platform/machine.h"

namespace qor::app {

// Runs the program and returns its exit code.
int runProgram(platform::Machine& machine, int argc, char** argv);

}  // namespace qor::app
