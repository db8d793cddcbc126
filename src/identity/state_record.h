// The autorun state file: one 1332-byte record, written with DOS text-mode line ends (every
// 0Ah stored as 0Dh 0Ah). It keeps the last autorun's measurements and the saved ID record.
#pragma once

#include "identity/identity_state.h"

#include <string>

namespace qor { struct Run; }

namespace qor::identity {

// Offsets in the state record.
namespace staterec {
inline constexpr std::size_t RecordSize = 0;
inline constexpr std::size_t IdsSaved = 186;
inline constexpr std::size_t CmosBlock = 188;
inline constexpr std::size_t Equipment = 276;
inline constexpr std::size_t MainTexts = 281;
inline constexpr std::size_t IdRecord = 416;
}  // namespace staterec

// AUTORUNFILE, else C:\QORAUTO.DAT.
std::string stateFileName(Run& run);
// Reads the record once per run (a failed read is tried again next time); true when it is
// in memory.
bool readStateRecord(Run& run);
// Writes status::state(run).stateRecord to the state file through a temporary file in the same
// directory that replaces the old file, so a killed run never leaves half a record.
bool writeStateRecord(Run& run);

// The saved ID record inside the state record.
IdRecord savedIdRecord(const Run& run);
void setSavedIdRecord(Run& run, const IdRecord& record);

}  // namespace qor::identity
