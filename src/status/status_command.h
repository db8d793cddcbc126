// The commands of the status capture.
#pragma once

namespace qor {
struct Run;
}

namespace qor::status {

bool statusCommand(Run& run);   // STATUS
bool resetCommand(Run& run);    // RESET
bool testMcaCommand(Run& run);  // TESTMCA
bool testExtCommand(Run& run);  // TESTEXT
bool testEqCommand(Run& run);   // TESTEQ
bool testLocCommand(Run& run);  // TESTLOC

}  // namespace qor::status
