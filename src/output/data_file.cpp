/*
 * Opens dBASE tables by DOS path and checks their fields. openDataFile finds the host path, opens
 * the caller's table there and rewords a failure in DOS terms; missingField expects a table
 * already open.
 */
#include "output/data_file.h"

#include "core/run.h"
#include "core/trace.h"
#include "dbase/table.h"
#include "output/dbase_message.h"
#include "platform/machine.h"

#include <algorithm>

namespace qor::output {

dbase::Result openDataFile(Run& run, const std::string& dosPath, dbase::Table& table, std::string_view source, int line,
                           dbase::OpenMode mode) {
    // The source name is cut at its first dot, so "names.cpp" is traced as "names".
    if (core::debugLetter(run, 'O'))
        core::traceFormatted(run, "Opening file %s for %s at %s/%u", dosPath.c_str(), "d4use",
                             std::string(source.substr(0, source.find('.'))).c_str(), static_cast<unsigned>(line));
    const auto host = run.machine.files().hostPath(dosPath);
    if (!host) return {dbase::ErrorCode::OpenFailed, dosPath + ": no such drive or directory"};
    return inDosTerms(table.open(*host, mode), *host, dosPath);
}

std::optional<std::string> missingField(const dbase::Table& table, std::string_view names) {
    constexpr std::string_view separators = ", ";
    std::size_t at = names.find_first_not_of(separators);
    while (at != std::string_view::npos) {
        // The last name has no separator after it; min turns npos into the list's length.
        const std::size_t end = std::min(names.find_first_of(separators, at), names.size());
        const std::string_view item = names.substr(at, end - at);
        const std::string name(item.substr(0, item.find('/')));
        // An entry such as "/4" leaves an empty name and is skipped.
        if (!name.empty() && table.fieldByName(name) < 0) return name;
        at = names.find_first_not_of(separators, end);
    }
    return std::nullopt;
}

}  // namespace qor::output
