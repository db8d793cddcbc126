// The drive and directory scanner shared by every file command: the drive list, the file
// specifications, and a breadth-first walk of each drive that hands every selected file to
// the command that started the scan.
//
// What a file command does:
//     inventory::ScanRequest request;
//     request.kind = inventory::CommandKind::Programs;
//     request.onFile = [](Run& run, const inventory::FoundFile& file) { ... };
//     inventory::scan(run, request);
//     inventory::releaseDirectoryQueue(run);
//
// The per-file callback receives a FoundFile: the find record as find first / find next left
// it (name in upper-case 8.3 form, attribute byte, packed DOS date and time, 64-bit size),
// the directory node it was found in (drive letter, path "\" or "\DIR\SUB", the server name
// in SERVERS walks) and its full DOS path ("C:\DIR\SUB\NAME.EXT", or
// "\\SERVER\C$\DIR\NAME.EXT"), and on request the host's long name and host path. Only
// files that passed the selection (name, attributes, size) are handed on; directories are not. The references live for the call only.
//
// The scan shows "Starting file scan..." and the progress line ("  [ C:\DIR\ ]  ") as it goes,
// unless NOMSG holds S or BATCH is set. With MOVEME set the first selected file ends the run
// (the move to its directory) before any callback.
//
// A user break (Ctrl-C) during a walk goes to the run's break handler first (which may end
// the run); when the run goes on, the walk of the drive stops after the directory being read
// (its listing is still flushed) with "File scan aborted", and scanAborted() is true.
#pragma once

#include "core/memory.h"
#include "platform/dos_files.h"
#include "platform/dos_walk.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {
struct Run;
}

namespace qor::inventory {

// Set by the command before the scan; it decides the walk mode.
enum class CommandKind {
    FindExes = 1,  // FINDEXES: identification mode, no identification made
    Programs = 2,  // PROGRAMS: identification mode
    Files = 3,     // FILES, WHERE, BAKS, DESTROY, ANALDISK: listing mode
};

// Derived once per scan: move mode when MOVEME is set, otherwise listing mode for the file
// listing commands, otherwise identification mode.
enum class WalkMode { Listing, Identification, Move };

// One directory of the walk. The path has no drive: "\" for the root, otherwise the names
// joined by backslashes with a leading and no trailing backslash.
struct DirectoryNode {
    char drive = ' ';
    std::string path;
    std::string server;       // SERVERS walks: the server whose share is walked
    std::uint64_t files = 0;  // files selected in this directory
    std::uint64_t bytes = 0;  // their bytes
    std::uint32_t subdirectories = 0;
    platform::WalkHandle folder;  // the host folder, opened relative to its parent's when read

    // "C:\DIR\" or "C:\" (with SERVERS "\\SERVER\C$\DIR\"): where the directory's entries live.
    std::string directoryText() const;
};

// A selected file, as the per-file callback receives it.
struct FoundFile {
    const platform::FindRecord& record;
    const DirectoryNode& directory;
    std::string path;                                  // full DOS path of the file
    const platform::WalkEntry* entry = nullptr;        // the folder entry it was found as
    const platform::FolderListing* listing = nullptr;  // the listing of its folder

    // The host's own name of the file (record.name when the host name is its 8.3 form).
    const std::string& longName() const { return entry ? entry->hostName : record.name; }
    // The full host path of the file, built when called (empty without a host folder).
    std::string hostPath() const { return entry && listing ? listing->hostPath(*entry) : std::string(); }

    std::uint64_t size() const { return record.size; }
    std::uint16_t date() const { return record.date; }  // packed: (year - 1980) << 9 | month << 5 | day
    std::uint16_t time() const { return record.time; }  // packed: hours << 11 | minutes << 5 | seconds / 2
    std::uint8_t attributes() const { return record.attributes; }
    const std::string& name() const { return record.name; }
};

using FileCallback = std::function<void(Run&, const FoundFile&)>;

struct ScanRequest {
    CommandKind kind = CommandKind::Files;
    // Identification mode: called for every selected file. Listing mode: the file listing
    // takes the file first, then this is called when set.
    FileCallback onFile;
    bool totext = false;  // FILES: extension totals are kept (TOTEXT)
};

// The drive list: the letters to search, and beside each "R" (remote) or "L" (local).
struct DriveList {
    std::string letters;
    std::string marks;

    bool remote(std::size_t i) const { return i < marks.size() && marks[i] == 'R'; }
};

// DRIVES (default C to Z) minus SKIPDRIVES, minus drives that are not valid (the free-space
// service fails), local and network drives as LANDRIVES and LANDRIVESO choose.
DriveList buildDriveList(Run& run);

// A server a SERVERS scan walks, with the drive letters of its administrative shares (the
// source is bound in bound_sources.h). An entry with no letters ends the walk.
struct ServerDisks {
    std::string server;
    std::string letters;
};

// Runs the search of the command kind over every file specification of the run (the
// command line's file arguments; "*" when there are none). False when the scan did not
// start: a SIZE value refused, or no file specification where one is required (both
// reported).
bool scan(Run& run, const ScanRequest& request);

// Releases the directory queue of the last scan (the next walk starts a new one, with the
// drive counters at zero).
void releaseDirectoryQueue(Run& run);

// True when a user break stopped the last walk.
bool scanAborted(const Run& run);

// Raises the break flag as a user break does: the walk stops with "File scan aborted" at the
// next entry it reads (the program search, past PROGSLIMIT).
void requestStop(Run& run);

// The scan's counters: directories, files and bytes since the directory queue was created
// (drive counters), and the grand totals printed as "Complete".
struct ScanCounters {
    std::uint64_t directories = 0;
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
};
ScanCounters driveCounters(const Run& run);

// The configuration files a program search found under TEXTFILESCAN (full DOS paths, in the
// order found), captured by the INI request type.
void noteConfigurationFile(Run& run, std::string_view fullPath);
const core::CountedVector<std::string>& configurationFiles(const Run& run);

}  // namespace qor::inventory
