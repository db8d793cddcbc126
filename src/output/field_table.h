// The field table: every dataset kind's layout, and the file-name suffix of each kind.
#pragma once

#include <span>
#include <string_view>

namespace qor::output {

inline constexpr int KindPrograms = 1;
inline constexpr int KindFiles = 4;
inline constexpr int KindIdentity = 5;
inline constexpr int KindDiskSpace = 6;
inline constexpr int KindStatus = 7;
inline constexpr int KindBatch = 9;
inline constexpr int KindAdapterShell = 10;
inline constexpr int KindProgramShell = 18;
inline constexpr int KindUnpacked = 29;
inline constexpr int LastKind = 31;

// One row: the letter is the table's (C, N, D; E a description field defined only with
// DESC; S a server field defined only with SERVERS). Names are stored as the layouts have
// them and upper-cased when a field is defined.
struct FieldRow {
    int kind;
    const char* name;
    char letter;
    int width;
    int decimals;
};

std::span<const FieldRow> fieldTable();

// The file-name suffix of a kind, 1 to 31 ("INV.INV" for the status dataset); empty for
// any other number.
std::string_view kindSuffix(int kind);

}  // namespace qor::output
