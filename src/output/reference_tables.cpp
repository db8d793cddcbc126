#include "output/reference_tables.h"

#include "core/file_utils.h"
#include "core/messages.h"
#include "core/option_table.h"
#include "core/run.h"
#include "core/text_utils.h"
#include "core/trace.h"
#include "output/data_file.h"

namespace qor::output {

namespace {

namespace at {
// The positions this file's messages and traces name: numbers fixed once, so that a
// message stays the same when the code around it moves.
enum Position : int {
    OpenReferenceTable = 28,
};
}  // namespace at

bool progressShown(const Run& run) {
    return !core::optionGiven(run, opt::NOREADMSG) && !core::containsLetter(core::optionValue(run, opt::NOMSG), 'R');
}

std::string seriesPath(const Run& run, const TableSeries& series, int number) {
    return core::inputPath(run, "QOR" + std::string(series.baseName) + std::to_string(number) + ".DBF");
}

// Opens the file of one number when it exists; false when it does not or cannot be used.
bool openMember(Run& run, const TableSeries& series, int number, ReferenceTable& member) {
    member.number = number;
    member.dosPath = seriesPath(run, series, number);
    if (core::pathProbe(run, member.dosPath) != 'F') return false;
    if (dbase::Result r = output::openDataFile(run, member.dosPath, member.table, "files", at::OpenReferenceTable);
        !r) {
        core::report(run, msg::ProblemOpeningFile, member.dosPath, std::to_string(r.number()));
        core::showLine(run, r.message());
        return false;
    }
    if (!series.requiredFields.empty() && output::missingField(member.table, series.requiredFields)) {
        core::report(run, msg::InvalidInputFile, member.dosPath, series.requiredFields);
        return false;
    }
    return true;
}

// Visits the records from the first, one skip at a time, until the count or a failed skip.
std::int32_t visitRecords(ReferenceTable& member, const RecordVisitor& visit) {
    dbase::Table& table = member.table;
    std::int32_t read = 0;
    if (table.recordCount() < 1 || !table.goTo(1)) return 0;
    while (true) {
        visit(table, member.number, table.recordNumber());
        ++read;
        if (read >= table.recordCount() || !table.skip(1)) break;
    }
    return read;
}

}  // namespace

ReferenceTable* ReferenceTables::byNumber(int number) {
    for (ReferenceTable& member : files)
        if (member.number == number) return &member;
    return nullptr;
}

bool loadReferenceTables(Run& run, const TableSeries& series, ReferenceTables& out, const RecordVisitor& visit) {
    out.release();
    for (int number = series.first; number <= series.last; ++number) {
        ReferenceTable member;
        if (!openMember(run, series, number, member)) continue;
        out.total += member.table.recordCount();
        out.files.push_back(std::move(member));
    }
    if (out.total == 0) return false;
    for (ReferenceTable& member : out.files) {
        if (progressShown(run)) core::showLine(run, "Loading data from " + member.dosPath, ". Please wait...");
        if (core::debugLetter(run, 'I')) core::writeTraceLine(run, "Retrieving data from - " + member.dosPath);
        const std::int32_t read = visitRecords(member, visit);
        if (progressShown(run)) core::showLine(run, "Records read - ", std::to_string(read));
    }
    return true;
}

std::string fieldTextCut(const dbase::Table& table, int field, std::size_t limit) {
    if (field < 0) return {};
    return core::trimEnd(table.fieldText(field).substr(0, limit));
}

}  // namespace qor::output
