// The HLLAPI of a 3270 terminal emulator: the call wrapper with its known outcomes, and the
// TESTHLL command that sends one file to the host.
#pragma once

#include <string>

namespace qor {
struct Run;
}

namespace qor::network {

namespace hllapi {
inline constexpr int ResetSystem = 21;
inline constexpr int SendFile = 90;
}  // namespace hllapi

// The call state the emulator reads and writes.
struct HllapiState {
    int function = 0;
    std::string data;
    int length = 0;
    int returnCode = 0;
};

HllapiState& hllapiState(Run& run);

// Calls the emulator with the function and the current data; a code other than 0 is
// reported as its known outcome says. Returns the return code.
int hllapiCall(Run& run, int function);

// Reset, send C:\AUTOEXEC.BAT to the host, reset; ends at the first code other than 0,
// which it returns.
int testHll(Run& run);
bool testHllCommand(Run& run);

}  // namespace qor::network
