// The field table: every dataset kind's layout, and the file-name suffix of each kind.
#pragma once

#include <span>
#include <string_view>

namespace qor::output {

// Dataset kinds: each chooses a record layout and a file-name suffix. The reserved kinds
// (no layout) keep their numbers and suffixes.
enum DatasetKind : int {
    KindNone = 0,
    KindPrograms = 1,
    KindExes = 2,  // reserved
    KindMca = 3,  // reserved
    KindFiles = 4,
    KindIdentity = 5,
    KindDiskSpace = 6,
    KindStatus = 7,
    KindKxcl = 8,  // reserved
    KindBatch = 9,
    KindAdapterShell = 10,
    KindProgsDat = 11,  // reserved
    KindRun = 12,  // reserved
    KindServerStatistics = 13,
    KindSt2St3 = 14,  // reserved
    KindSt4 = 15,  // reserved
    KindRes4 = 16,  // reserved
    KindWorkstation = 17,
    KindProgramShell = 18,
    KindSharedResources = 19,
    KindAuditLog = 20,
    KindGroupReserved = 21,  // reserved
    KindPrintQueues = 22,
    KindUserAccounts = 23,
    KindServerSettings = 24,
    KindAccessPermissions = 25,
    KindGroups = 26,
    KindErrorLog = 27,
    KindOpenFiles = 28,  // reserved
    KindUnpacked = 29,
    KindRes14 = 30,  // reserved
    KindRes15 = 31,  // reserved
    LastKind = KindRes15,
};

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
