// What the file listing commands make of the entries a walk selects: screen lines two to a
// line, files records (or batch lines), directory, drive and extension summaries.
#pragma once

#include "inventory/scanner.h"
#include "platform/dos_files.h"

#include <string>
#include <string_view>
#include <vector>

namespace qor {
struct Run;
}

namespace qor::inventory {

// The full DOS path of an entry of a directory.
std::string entryPath(const DirectoryNode& directory, std::string_view name);

// One entry (file or subdirectory) of the listing: a files record or batch line when an
// output file is open, else a screen entry. Nothing during ANALDISK.
void listEntry(Run& run, const platform::FindRecord& record, const DirectoryNode& directory);

// After the last entry of a directory: the pending half line and the blank lines.
void endOfDirectory(Run& run);

// The directory's collected entries in name order (with SORTE grouped by the extension
// totals' order), then the end of the directory.
void flushDirectory(Run& run, core::CountedVector<platform::FindRecord>& entries, const DirectoryNode& directory);

// "  <LABEL> SEARCH FOUND n DIRECTORIES, n FILES, n BYTES" when TOTALS is set.
void summaryLine(Run& run, std::string_view label, const ScanCounters& counters, bool carriageReturn,
                 int newlinesBefore, int newlinesAfter);

// The extension totals: counted per file under TOTEXT, reported per directory and for the
// whole command.
enum class ExtensionScope { Directory, Command };
void countExtension(Run& run, const platform::FindRecord& record);
void extensionReport(Run& run, ExtensionScope scope);
void clearDirectoryExtensions(Run& run);

// MOVEME: moves to the directory being read and ends the run.
[[noreturn]] void moveToDirectory(Run& run, const DirectoryNode& directory);

}  // namespace qor::inventory
