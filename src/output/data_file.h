// The data files other subsystems read (the adapter-name table, the software signature
// table): opening one by its DOS name with the "O" debug trace, and checking that it has
// the fields its loader needs.
#pragma once

#include "dbase/result.h"
#include "dbase/table.h"

#include <optional>
#include <string>
#include <string_view>

namespace qor {
struct Run;
}

namespace qor::output {

// With DEBUG holding "O", first the trace line "Opening file <path> for d4use at
// <source>/<line>"; then the file is opened (for reading unless `mode` says otherwise). The
// result carries the library's own message when the file cannot be opened or is damaged,
// naming the file by `dosPath`.
dbase::Result openDataFile(Run& run, const std::string& dosPath, dbase::Table& table, std::string_view source, int line,
                           dbase::OpenMode mode = dbase::OpenMode::Read);

// The first of `names` the open table lacks, compared without regard to letter case; none
// when it has them all. The names are separated by commas or blanks, and each may be
// followed by "/" and text that is ignored ("ID/4,DESCRIP/100").
std::optional<std::string> missingField(const dbase::Table& table, std::string_view names);

}  // namespace qor::output
