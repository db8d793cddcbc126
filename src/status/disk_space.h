// DISKSPACE and the DSK request type: total, used and free space of the selected drives, as
// a report, as disk space records, or as "Disk Info" status items.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qor {
struct Run;
}

namespace qor::status {

// One drive's measurement. Byte counts are 64-bit: a 10 TB drive reports its true figures.
struct DriveMeasurement {
    int drive = 0;  // 1 = A
    std::uint32_t bytesPerSector = 0;
    std::uint32_t sectorsPerCluster = 0;
    std::uint64_t totalClusters = 0;
    std::uint64_t availableClusters = 0;
    std::uint64_t total = 0;
    std::uint64_t free = 0;
    std::uint64_t used = 0;
    double freePercent = 0;  // 0 when the total is 0
    double usedPercent = 0;
};

// The DOS error code of the free-space service (0 on success; 15 for a drive that does not
// exist or is not ready: a network drive that does not answer within 2 seconds) and the
// measurement of drive `driveNumber` (1 = A).
int measureDrive(Run& run, int driveNumber, DriveMeasurement& out);

// "C:      40.0 MB Total       30.0 MB Used (75.0%)       10.0 MB Free (25.0%)"
std::string diskLine(char letter, std::uint64_t total, std::uint64_t used, std::uint64_t free);
// The disk line of a "Disk Info" item text (drive number, total, free and used joined by the
// field-join character); the text itself when it does not read as one.
std::string diskLineOfItem(std::string_view itemText);

bool diskSpaceCommand(Run& run);  // DISKSPACE, DS
bool captureDiskSpace(Run& run);  // DSK under STATUS

}  // namespace qor::status
