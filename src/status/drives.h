// What the BIOS and DOS say about drives and ports: the equipment values, the verify flag,
// the local and remote drive letters and the remote and removable tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qor {
struct Run;
}

namespace qor::status {

// Video adapter (always 0), coprocessor (0/1), printers, serial ports, floppies; read once.
const std::array<std::uint8_t, 5>& equipmentValues(Run& run);
bool verifyOn(Run& run);
// Letters in ascending order without separators, built once per run.
const std::string& localDriveLetters(Run& run);
const std::string& remoteDriveLetters(Run& run);
// Drive number 0 (current drive) to 26 (Z:); other numbers are reported and count as local.
bool isDriveRemote(Run& run, int driveNumber);
bool isDriveRemovable(Run& run, char letter);

}  // namespace qor::status
