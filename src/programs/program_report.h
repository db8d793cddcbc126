// The report of the program search: numbered lines on the screen, or one program record
// per found program when an output file is open.
#pragma once

namespace qor {
struct Run;
}

namespace qor::programs {

void writeProgramReport(Run& run);

}  // namespace qor::programs
