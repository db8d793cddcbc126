// VIR: starts the site's virus scanner through the external command runner. The program
// reads nothing the scanner writes and adds no items.
#pragma once

#include <string>

namespace qor {
struct Run;
}

namespace qor::status {

// The scanner command line: VIRUSCMD's value; when VIRUSCMD is given without one and INDIR
// is set, SCAN.EXE of the input directory over every fixed local drive; else empty (nothing
// to run).
std::string virusScanCommand(Run& run);

bool captureVirusScan(Run& run);

}  // namespace qor::status
