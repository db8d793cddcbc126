/*
 * Builds the in-memory program table that identification searches by name. The reference table
 * loader calls back for each record, which is condensed into an entry holding its file and record
 * number, so longer texts can be fetched from the file later. Once all entries are in place, they
 * are chained by name and the map is pointed at the first of each chain.
 */
#include "programs/program_table.h"

#include "core/text_utils.h"

#include <algorithm>
#include <cmath>

namespace qor::programs {

namespace {

constexpr TableSeries kProgramSeries{"PROG", 1, 9, "progname,descrip,compmethod,size,version"};
constexpr std::size_t kNameLimit = 12;

char firstCharacter(const dbase::Table& table, int field) {
    const std::string text = field < 0 ? std::string() : table.fieldText(field);
    return text.empty() ? ' ' : text.front();
}

std::uint64_t sizeOf(const dbase::Table& table, int field) {
    const double value = field < 0 ? 0.0 : table.fieldReal(field);
    // An absent field, zero or a negative value gives size 0.
    return value > 0 ? static_cast<std::uint64_t>(std::llround(value)) : 0;
}

ProgramEntry entryOf(const dbase::Table& table, int fileNumber, std::int32_t record) {
    ProgramEntry entry;
    const std::string name = core::upperCase(fieldTextCut(table, table.fieldByName("progname"), kNameLimit));
    // At most 12 characters go into the 13 zeroed ones, which leaves the terminating zero that
    // nameText relies on.
    std::copy(name.begin(), name.end(), entry.name.begin());
    entry.compareMethod = firstCharacter(table, table.fieldByName("compmethod"));
    entry.directoryMethod = firstCharacter(table, table.fieldByName("dirmethod"));
    const int prodno = table.fieldByName("prodno");
    entry.productNumber = prodno < 0 ? 0 : table.fieldLong(prodno);
    entry.size = sizeOf(table, table.fieldByName("size"));
    entry.fileNumber = static_cast<std::uint8_t>(fileNumber);
    entry.record = record;
    return entry;
}

// Chains the entries of each name in table order: walking backwards, each entry goes in
// front of the chain of its name.
void linkNames(ProgramTable& table) {
    table.byName.reserve(table.entries.size());
    // The test comes before the decrement, so the body sees the last index down to 0, and an empty
    // table is skipped.
    for (std::uint32_t at = static_cast<std::uint32_t>(table.entries.size()); at-- > 0;) {
        ProgramEntry& entry = table.entries[at];
        // For one name at indexes 2 and 5, entry 5 takes the slot first; entry 2 then gets
        // nextOfName 5 and the slot becomes 2.
        auto [slot, fresh] = table.byName.try_emplace(entry.nameText(), at);
        if (!fresh) {
            entry.nextOfName = slot->second;
            slot->second = at;
        }
    }
}

}  // namespace

void ProgramTable::release() {
    files.release();
    entries.clear();
    byName.clear();
}

bool loadProgramTable(Run& run, ProgramTable& table) {
    table.release();
    const bool loaded = loadReferenceTables(run, kProgramSeries, table.files,
                                            [&](const dbase::Table& file, int fileNumber, std::int32_t record) {
                                                table.entries.push_back(entryOf(file, fileNumber, record));
                                            });
    // Must wait until loading ends: a growing vector moves its entries and would leave the map's
    // keys dangling.
    linkNames(table);
    return loaded;
}

}  // namespace qor::programs
