// The NetWare shell: its version and the items of the workstation's connection.
#pragma once

#include <cstdint>

namespace qor {
struct Run;
}

namespace qor::network {

// The shell version as DOS returns it in BX (major in the high byte); 0: no shell, and under
// SKIPLAN, which asks the shell nothing.
std::uint16_t netwareShellVersion(Run& run);

// Keeps the shell's login name for the USERID stamp, before any output file opens.
void noteNetWareLogin(Run& run);

// The NetWare items (item::NetwareConnection to item::NetwareVersion) and the LAN Summary.
void captureNetWare(Run& run);

}  // namespace qor::network
