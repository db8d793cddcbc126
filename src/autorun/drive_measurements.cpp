#include "autorun/drive_measurements.h"

#include "core/run.h"
#include "status/disk_space.h"
#include "status/drives.h"

#include <algorithm>
#include <limits>
#include <string>

namespace qor::autorun {

namespace {

// Directories found by a search with the directory attribute alone: hidden and system
// directories stay out, as they do for DOS.
std::uint16_t countRootDirectories(Run& run, char letter) {
    auto search = run.machine.files().findFirst(std::string(1, letter) + ":\\*.*", platform::attr::Directory);
    if (!search) return 0;
    std::uint32_t count = 0;
    platform::FindRecord entry;
    while (search->next(entry))
        if (entry.attributes & platform::attr::Directory) ++count;
    return static_cast<std::uint16_t>(std::min<std::uint32_t>(count, std::numeric_limits<std::uint16_t>::max()));
}

}  // namespace

DriveMeasurements measureDrives(Run& run) {
    DriveMeasurements measured;
    const std::string& letters = status::localDriveLetters(run);
    for (std::size_t position = 0; position < letters.size() && position < DrivePositions; ++position) {
        const char letter = letters[position];
        if (letter == 'A' || letter == 'B') continue;
        // The free-space service answers a network drive within its time limit or counts it
        // as not ready, so that an unattended run never hangs on a dead mount.
        status::DriveMeasurement drive;
        if (status::measureDrive(run, letter - 'A' + 1, drive) != 0) continue;
        measured.freeBytes[position] = drive.free;
        measured.rootDirectories[position] = countRootDirectories(run, letter);
    }
    return measured;
}

}  // namespace qor::autorun
