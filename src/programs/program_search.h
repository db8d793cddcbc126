// The program search: the walk of the selected drives with every file offered to program
// identification, each identified program (and each listed unidentified file) becoming a
// found-program entry, the status item "Program Info".
#pragma once

#include <string_view>

namespace qor {
struct Run;
}
namespace qor::inventory {
struct FoundFile;
}

namespace qor::programs {

enum class ScanKind { FindExtensions = 1, Programs = 2 };

struct SearchSteps {
    bool report = false;   // the report (or the records) when the walk is done
    bool release = false;  // the directory queue and the loaded databases afterwards
};

void runProgramSearch(Run& run, SearchSteps steps);

// The per-file work of the walk, for a file of its directory node (on a server's share in
// SERVERS walks). On the host a file that its DOS name does not identify is looked up by its
// long name too, and where the DOS path holds an alias the entry shows the host path.
void handleFoundFile(Run& run, ScanKind kind, const inventory::FoundFile& file);

// Reads the options the per-file work needs; called before each walk.
void prepareFileHandling(Run& run);

// Tells the walk to stop (PROGSLIMIT exceeded).
void stopScan(Run& run);

}  // namespace qor::programs
