// The loader of the reference tables kept beside the program: a numbered series of dBASE
// files ("QOR" + base name + number + ".DBF" in INDIR) read record by record into entries
// that the caller builds. The program table and the adapter name tables use it.
#pragma once

#include "dbase/table.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {
struct Run;
}

namespace qor::output {

struct ReferenceTable {
    int number = 0;       // the file's number in the series
    std::string dosPath;  // as the messages name it
    dbase::Table table;
};

// The files of one series that were opened, in the order of their numbers. Their entries
// refer to them by number to read further fields when an entry is used.
struct ReferenceTables {
    std::vector<ReferenceTable> files;
    std::int64_t total = 0;  // records of the files that have the required fields

    ReferenceTable* byNumber(int number);
    void release() {
        files.clear();
        total = 0;
    }
};

// Called once per record with the file's current record read.
using RecordVisitor = std::function<void(const dbase::Table& table, int fileNumber, std::int32_t record)>;

struct TableSeries {
    std::string_view baseName;  // "PROG", "MCA"
    int first = 1;
    int last = 1;
    std::string_view requiredFields;  // comma-separated; empty: none required
};

// Opens the files of the series that exist, refuses those that lack a required field
// ("'%s' is not a valid input data file for: %s"), and visits every record of the others,
// with the progress messages unless NOREADMSG or NOMSG R. True when a record was loaded.
bool loadReferenceTables(Run& run, const TableSeries& series, ReferenceTables& out, const RecordVisitor& visit);

// The field's text with trailing blanks removed, cut to `limit` characters first.
std::string fieldTextCut(const dbase::Table& table, int field, std::size_t limit);

}  // namespace qor::output
