// What the file inventory keeps for a run: the directory queue of the scan, the drive and
// grand counters, the break flag, the extension totals, the listing line and the
// configuration files found for TEXTFILESCAN.
#pragma once

#include "core/memory.h"
#include "inventory/scanner.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace qor {
struct Run;
}

namespace qor::inventory {

// One extension of the extension totals: changed files have the archive bit, backed-up
// files not; per directory and for the whole command.
struct ExtensionCounts {
    std::uint64_t changedFiles = 0, backedUpFiles = 0;
    std::uint64_t changedBytes = 0, backedUpBytes = 0;
};
struct ExtensionTotals {
    std::string extension;  // at most 3 characters, empty for none
    ExtensionCounts directory;
    ExtensionCounts command;
};

// The screen listing: two entries per 79-character line.
inline constexpr std::size_t LineWidth = 79;
struct ListingLine {
    std::string text = std::string(LineWidth, ' ');
    bool second = false;        // the next entry goes to the second half
    std::uint64_t printed = 0;  // entries printed for the current directory
};

struct InventoryState {
    explicit InventoryState(Run& run) : queue(run), extensions(run), configurationFiles(run) {}

    // The directory queue: the nodes still to be read. A node read is dropped, so memory
    // follows the breadth of the tree, not its size.
    core::CountedDeque<DirectoryNode> queue;
    bool queueCreated = false;
    ScanCounters drive;  // since the queue was created
    ScanCounters grand;
    bool breakFlag = false;
    bool aborted = false;
    bool immediateOutput = false;  // records are being written as files are found
    bool suppressListing = false;  // ANALDISK: no file lines, no files records

    core::CountedVector<ExtensionTotals> extensions;  // sorted by extension; lives for the run
    ListingLine line;

    core::CountedVector<std::string> configurationFiles;
};

InventoryState& state(Run& run);
const InventoryState& state(const Run& run);

}  // namespace qor::inventory
