// The commands that belong to the control subsystem: RUN, REPEAT, CHANGEDIR, MAKESHELL, and
// the stand-in for commands this version does not have.
#pragma once

namespace qor {
struct Run;
}

namespace qor::app {

bool runCommand(Run& run);     // RUN: nothing beyond what every run does
bool repeatCommand(Run& run);  // REPEAT: the same
bool changeDirCommand(Run& run);
bool makeShellCommand(Run& run);
bool notImplementedCommand(Run& run);  // message 4, which ends the run

}  // namespace qor::app
