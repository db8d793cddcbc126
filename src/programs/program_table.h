// The table form of the software database: QORPROG1.DBF to QORPROG9.DBF read once into a
// compact array, with a hash of the names so that a candidate costs no walk of the table.
#pragma once

#include "programs/reference_tables.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace qor { struct Run; }

namespace qor::programs {

struct ProgramEntry {
    std::int32_t productNumber = 0;
    std::string name;         // progname, at most 12 characters, upper case
    char compareMethod = ' '; // first character of compmethod; 'S': the size must agree
    char directoryMethod = ' ';
    std::uint64_t size = 0;
    int fileNumber = 0;       // QORPROGn.DBF
    std::int32_t record = 0;
};

struct ProgramTable {
    ReferenceTables files;
    std::vector<ProgramEntry> entries;  // in table order
    // Name -> the positions of its entries, ascending (table order).
    std::unordered_map<std::string, std::vector<std::uint32_t>> byName;

    void release();
};

// Loads the table through the reference table loader; false when no record was loaded.
bool loadProgramTable(Run& run, ProgramTable& table);

}  // namespace qor::programs
