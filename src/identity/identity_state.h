// What identity keeps for the whole run: the ID record as the form edits it, the stamp
// separators, and the autorun state record that holds the saved ID record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qor {
struct Run;
}

namespace qor::identity {

inline constexpr std::size_t IdRecordSize = 915;
inline constexpr std::size_t StateRecordSize = 1332;

using IdRecord = std::array<std::uint8_t, IdRecordSize>;

struct IdentityState {
    // The ID record as the form edits it and as the state file holds it.
    IdRecord working{};
    bool formShown = false;      // Ask for IDs ran in this run
    bool formCompleted = false;  // ... and the user saved the form
    bool idSeparatorsFixed = false;
    std::string idSeparators;
    std::string netwareLogin;                   // for the USERID stamp, at most 30 characters
    std::optional<std::string> loginName;       // the login name of the user running qor, read once
    std::optional<std::string> hostComputerId;  // the host's short name for COMPID, read once

    // The autorun state record (it holds the saved ID record at byte 416).
    std::array<std::uint8_t, StateRecordSize> stateRecord{};
    std::vector<std::uint8_t> stateExtension;  // the bytes after the record, kept as read
    bool stateRecordRead = false;
    bool autorunDecisionStarted = false;
};

IdentityState& state(Run& run);
const IdentityState& state(const Run& run);

}  // namespace qor::identity
