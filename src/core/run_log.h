// The two log files of the reporter: QORERR.LOG (ONERROR L) and QOR.LOG (LOG E and C).
#pragma once

#include <string>
#include <string_view>

namespace qor {
struct Run;
}

namespace qor::core {

// The QORERR.LOG path: OUTDIR as a directory (none: the current one) and the name.
std::string errorLogPath(const Run& run);
// Time stamp, the line and one more line feed; opened and closed per entry, dropped
// without a message when it cannot be opened.
void appendErrorLog(Run& run, std::string_view line);

// writeRunLogLine (messages.h) appends to QOR.LOG, which opens at the first entry.

}  // namespace qor::core
