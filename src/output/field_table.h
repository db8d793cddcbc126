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

// When a field belongs to its layout: always, only with DESC (a description field) or only
// with SERVERS (a server field).
enum class FieldCondition { Always, WithDesc, WithServers };

// One row: the dBASE type letter (C, N, D) and the condition. Names are stored as the
// layouts have them and upper-cased when a field is defined.
struct FieldRow {
    int kind;
    const char* name;
    char type;
    int width;
    int decimals;
    FieldCondition when = FieldCondition::Always;
};

std::span<const FieldRow> fieldTable();

// The file-name suffix of a kind, 1 to 31 ("INV.INV" for the status dataset); empty for
// any other number.
std::string_view kindSuffix(int kind);

}  // namespace qor::output
