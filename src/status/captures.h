// The capture routines of the request types.
#pragma once

#include "identity/identity.h"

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

// The extended and expanded memory part of MEM (TESTEXT).
void captureExtendedAndExpanded(Run& run);

}  // namespace qor::status
