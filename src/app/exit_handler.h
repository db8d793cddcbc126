// The one exit path of a run: what every end, orderly or not, goes through once.
#pragma once

namespace qor {
struct Run;
}

namespace qor::app {

// Finishes an output file the run is leaving open and takes it back unless SAVEFILE, then
// says "End of program run." (not under NOMSG=E nor in an AUTO run). Never throws: a message
// that would end the run here cannot change how it ends.
void runExitHandler(Run& run);

// The bell of RINGBELL, sounded once at exit.
void ringBellAtExit(Run& run);

}  // namespace qor::app
