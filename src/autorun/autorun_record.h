// The autorun's fields of the state record: what the last autorun saved, and the record
// filled for the save after a run.
#pragma once

#include "autorun/autorun_state.h"
#include "status/status_state.h"

#include <array>
#include <cstdint>
#include <string>

namespace qor {
struct Run;
}

namespace qor::autorun {

struct SavedAutorun {
    std::string dateText;  // "MM/DD/YY"
    std::uint32_t dayNumber = 0;
    bool idsSaved = false;
    std::array<std::uint16_t, DrivePositions> rootDirectories{};
    // The full counts of the block after the record when it is there, else the record's
    // 32-bit counts.
    std::array<std::uint64_t, DrivePositions> freeBytes{};
    bool fullFreeBytes = false;
    std::array<std::uint8_t, status::CmosBlockSize> cmos{};
    std::array<std::uint8_t, status::EquipmentSize> equipment{};
};

// The fields of the record in memory (read by identity::readStateRecord).
SavedAutorun savedAutorun(const Run& run);

// Puts this run's date, day number, weekday, measurements, CMOS block, equipment values and
// main texts into the record in memory, clears the IDs-saved flag, and makes the block of
// 64-bit free space counts that follows the record when some drive needs it (none else).
void fillAutorunRecord(Run& run);

}  // namespace qor::autorun
