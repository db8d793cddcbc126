// Identification through the program table: the first entry of the name, in table order,
// whose method is not S or whose size agrees exactly.
#include "core/run.h"
#include "core/text_utils.h"
#include "programs/identification.h"
#include "programs/programs_state.h"

namespace qor::programs {

namespace {

constexpr std::size_t kDescriptionLimit = 100;
constexpr std::size_t kVersionLimit = 15;

bool applies(const ProgramEntry& entry, const Candidate& candidate) {
    return entry.compareMethod != 'S' || entry.size == candidate.size;
}

// Follows the chain of the name from its first entry, so an S entry of another size is passed over
// and a later one can still match. With S and size 500 at index 3 and a blank method at index 7, a
// candidate of size 600 gets entry 7. The pointer leads into table.entries and is valid only until
// the table is released.
const ProgramEntry* firstApplicable(const ProgramTable& table, const Candidate& candidate) {
    const auto found = table.byName.find(candidate.name);
    if (found == table.byName.end()) return nullptr;
    for (std::uint32_t at = found->second; at != NoEntry; at = table.entries[at].nextOfName)
        if (applies(table.entries[at], candidate)) return &table.entries[at];
    return nullptr;
}

}  // namespace

Identification identifyByTable(Run& run, const Candidate& candidate) {
    ProgramTable& table = state(run).table;
    Identification result;
    const ProgramEntry* entry = firstApplicable(table, candidate);
    if (!entry) return result;
    ReferenceTable* file = table.files.byNumber(entry->fileNumber);
    // The entry holds no description, so its record is made current here for the field reads
    // below.
    if (!file || !file->table.goTo(entry->record)) return result;
    const dbase::Table& t = file->table;
    result.matched = true;
    result.description = fieldTextCut(t, t.fieldByName("descrip"), kDescriptionLimit);
    const std::string version = fieldTextCut(t, t.fieldByName("version"), kVersionLimit);
    if (!version.empty()) result.description += " " + version;
    // Reached only when descrip and version are both empty, since a version alone already fills
    // the description.
    if (result.description.empty()) result.description = "(No Name)";
    result.productNumber = entry->productNumber;
    countIdentifiedProgram(run);
    return result;
}

}  // namespace qor::programs
