// The autorun state file: one 1332-byte record, written with DOS text-mode line ends (every
// 0Ah stored as 0Dh 0Ah). It keeps the last autorun's measurements and the saved ID record.
// Bytes after the record are kept as they were read (the autorun's block of 64-bit free
// space values lives there) and written back after it.
#pragma once

#include "identity/identity_state.h"

#include <string>

namespace qor {
struct Run;
}

namespace qor::identity {

// The record's fields: offset and width in bytes, integers little-endian.
namespace staterec {
struct Field {
    std::size_t offset;
    std::size_t width;
};
inline constexpr Field RecordSize{0, 2};       // always 1332
inline constexpr Field DateText{12, 9};        // "MM/DD/YY" and a NUL
inline constexpr Field DayNumber{22, 4};       // year * 1000 + day of the year
inline constexpr Field Weekday{26, 4};         // "MON" and a NUL, or empty
inline constexpr Field RootDirCounts{30, 52};  // 26 x 16 bits, by drive position
inline constexpr Field FreeSpace{82, 104};     // 26 x 32 bits, by drive position
inline constexpr Field IdsSavedFlag{186, 2};   // 1 after Save IDs, 0 after an autorun
inline constexpr Field Cmos{188, 88};
inline constexpr Field EquipmentValues{276, 5};
inline constexpr Field Main{281, 135};  // OS version, local and remote drives, processor, bus
inline constexpr Field Ids{416, 915};
inline constexpr std::size_t IdsSaved = IdsSavedFlag.offset;
inline constexpr std::size_t CmosBlock = Cmos.offset;
inline constexpr std::size_t Equipment = EquipmentValues.offset;
inline constexpr std::size_t MainTexts = Main.offset;
inline constexpr std::size_t IdRecord = Ids.offset;
}  // namespace staterec

// AUTORUNFILE, else the host's state file (/var/lib/qor or the user's XDG state folder),
// else C:\QORAUTO.DAT.
std::string stateFileName(Run& run);
// Reads the record once per run (a failed read is tried again next time); true when it is
// in memory. A file too short for a size word or for the whole record prints "Fread error on
// autofl"; a read error after the size word reports message 19 and ends the run with the
// system's error number.
bool readStateRecord(Run& run);

enum class StateSave {
    Saved,
    NotOpened,   // no name, the old file's attributes cannot be reset, or no file can be made
    NotWritten,  // the write, the close or the replacement failed ("F... error on autofl")
};
// Writes state(run).stateRecord, then stateExtension, to the state file. The bytes go to a
// temporary file in the same directory that then replaces the old file, so a run killed at
// any moment leaves the old file or the new one, whole. Under HIDE the file gets the
// read-only, hidden and system attributes.
StateSave saveStateRecord(Run& run);
inline bool writeStateRecord(Run& run) { return saveStateRecord(run) == StateSave::Saved; }

// The saved ID record inside the state record.
IdRecord savedIdRecord(const Run& run);
void setSavedIdRecord(Run& run, const IdRecord& record);

}  // namespace qor::identity
