// What an AUTO run keeps between the decision and the save: today's date, the drive
// measurements, the selected conditions and the ID record as the state file held it.
#pragma once

#include "identity/identity_state.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qor {
struct Run;
}

namespace qor::autorun {

inline constexpr std::size_t DrivePositions = 26;

// Root directory counts and free bytes by position in the local drive letter list.
struct DriveMeasurements {
    std::array<std::uint16_t, DrivePositions> rootDirectories{};
    std::array<std::uint64_t, DrivePositions> freeBytes{};
};

struct AutorunState {
    std::string todayDate;  // "MM/DD/YY", taken at the start of each decision
    std::uint32_t todayDayNumber = 0;
    std::string weekday;                  // "MON"; empty until the weekday check computes it
    DriveMeasurements current;            // measured before the record is read
    std::vector<std::string> tokens;      // from AUTORUN, at most 20 of at most 5 characters
    std::string conditions;               // the letters of the selected conditions
    identity::IdRecord idRecordAsRead{};  // before the ID form's entries replaced it
};

AutorunState& state(Run& run);

}  // namespace qor::autorun
