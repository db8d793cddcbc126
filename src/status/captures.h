// The capture routines of the request types.
#pragma once

#include "identity/identity.h"

#include <string>
#include <vector>

namespace qor {
struct Run;
}

namespace qor::status {

bool captureMca(Run& run);               // MCA
bool captureMemory(Run& run);            // MEM
bool captureMouse(Run& run);             // MOU
bool captureVideo(Run& run);             // VID
bool captureMain(Run& run);              // MAI
bool captureEnvironment(Run& run);       // ENV
bool captureSystemFiles(Run& run);       // TXT
bool captureApplicationFiles(Run& run);  // INI
bool captureDosExtensions(Run& run);     // SUB
bool captureCmos(Run& run);              // CMO
bool captureIdentity(Run& run);          // IDI
bool captureHost(Run& run);              // HOS

// Whether the words of a command line ("STATUS", "HOS", "/DBASE") ask for a STATUS run that
// captures HOS: STATUS with no type word, or with HOS or "*" among them, and no NOSTATUS
// option. An abbreviated command word or an INI file's NOSTATUS is not seen here.
bool asksForHost(const std::vector<std::string>& words);
// Starts reading the host's slowest facts ahead (HostFacts::prefetch) when the words ask for
// HOS, before the start-up's own work (the INI files, the DOS paths), so that the reads run
// beside it. Where an INI file then leaves HOS out, the facts are read for nothing and never
// reported: the report and the records are the same either way.
void readHostAheadFor(Run& run, const std::vector<std::string>& words);

// The extended and expanded memory part of MEM (TESTEXT).
void captureExtendedAndExpanded(Run& run);

}  // namespace qor::status
