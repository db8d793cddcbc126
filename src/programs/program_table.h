// The table form of the software database: QORPROG1.DBF to QORPROG9.DBF read once into a
// compact array, with a hash of the names so that a candidate costs no walk of the table.
#pragma once

#include "core/memory.h"
#include "output/reference_tables.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qor {
struct Run;
}

namespace qor::programs {

// The generic table loader of the output layer reads the program tables.
using output::fieldTextCut;
using output::loadReferenceTables;
using output::ReferenceTable;
using output::ReferenceTables;
using output::TableSeries;

inline constexpr std::uint32_t NoEntry = 0xFFFFFFFF;

struct ProgramEntry {
    std::uint64_t size = 0;
    std::int32_t productNumber = 0;
    std::int32_t record = 0;
    std::uint32_t nextOfName = NoEntry;  // the next entry of the same name, in table order
    std::array<char, 13> name{};         // progname, at most 12 characters, upper case
    char compareMethod = ' ';            // first character of compmethod; 'S': the size must agree
    char directoryMethod = ' ';
    std::uint8_t fileNumber = 0;  // QORPROGn.DBF

    std::string_view nameText() const { return name.data(); }
};

struct ProgramTable {
    ProgramTable() = default;
    explicit ProgramTable(Run& run) : entries(run), byName(run) {}

    ReferenceTables files;
    core::CountedVector<ProgramEntry> entries;  // in table order
    // Name -> its first entry; the others follow through nextOfName. The keys view the
    // entries' names, so the entries do not move once the map is built.
    std::unordered_map<std::string_view, std::uint32_t, std::hash<std::string_view>, std::equal_to<>,
                       core::CountedAllocator<std::pair<const std::string_view, std::uint32_t>>>
        byName;

    void release();
};

// Loads the table through the reference table loader; false when no record was loaded.
bool loadProgramTable(Run& run, ProgramTable& table);

}  // namespace qor::programs
