#include "programs/program_table.h"

#include "core/text_utils.h"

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
    return value > 0 ? static_cast<std::uint64_t>(std::llround(value)) : 0;
}

ProgramEntry entryOf(const dbase::Table& table, int fileNumber, std::int32_t record) {
    ProgramEntry entry;
    entry.name = core::upperCase(fieldTextCut(table, table.fieldByName("progname"), kNameLimit));
    entry.compareMethod = firstCharacter(table, table.fieldByName("compmethod"));
    entry.directoryMethod = firstCharacter(table, table.fieldByName("dirmethod"));
    const int prodno = table.fieldByName("prodno");
    entry.productNumber = prodno < 0 ? 0 : table.fieldLong(prodno);
    entry.size = sizeOf(table, table.fieldByName("size"));
    entry.fileNumber = fileNumber;
    entry.record = record;
    return entry;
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
    for (std::uint32_t at = 0; at < table.entries.size(); ++at)
        table.byName[table.entries[at].name].push_back(at);
    return loaded;
}

}  // namespace qor::programs
