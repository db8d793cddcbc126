// The output file's life: its type, directory and name, the existing-file and free-space
// rules, opening it through the writer of the output type, counting records against
// RECSNOTIFY and RECSLIMIT, finishing it, and taking it back after an abnormal end.
#pragma once

#include "core/output_request.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace qor {
struct Run;
}
namespace qor::platform {
class File;
}

namespace qor::output {

using core::OutputState;
using core::OutputType;
using core::outputTypeOf;

// The extension an output type forces on its file ("DBF", "ASC", "WK1", "BAT" or "CMD" in
// an OS/2 DOS box, "DB").
std::string defaultExtension(const Run& run, OutputType type);

// The full DOS path of the output file for the current dataset kind and output type, after
// the directory, space, name and existing-file rules; none when a rule refused (each rule
// reports its own message).
std::optional<std::string> buildOutputPath(Run& run);

// Opens the output file for the field list already defined in the record buffer. An output
// file still open is finished first.
bool openOutputFile(Run& run);

// Notes that this run appended [first, end) to the existing output file (dBASE record
// numbers, or text byte offsets), so that an abnormal end can take back exactly that.
void noteAppended(Run& run, std::int64_t first, std::int64_t end);

// The writer's open has made the output file or emptied the old one. Only from here does an
// abnormal end inside the open delete it: a run that ends before leaves an existing file as
// it was. (Once the open has succeeded, a file the run replaces is its own either way.)
void noteMade(Run& run);

// Drops what the open output file has not received yet (an appending writer's staged
// records), so that the closebasedata of an abnormal end takes nothing to a shared file.
// The exit handler calls it before closebasedata when the output is still open.
void withdrawPending(Run& run);

// A write to the output file failed or fell short (a full disk, an I/O error): reports
// message 20 with `what` (the path and the system's error text) and the error number, drops
// what has not reached the file yet, and ends the run abnormally (exit code 1), so the exit
// handler takes the file back and no count line is shown.
[[noreturn]] void endOnWriteFailure(Run& run, const std::string& what, int error);

// True after a write to the output file failed in this run (endOnWriteFailure): SAVEFILE
// then keeps nothing.
bool writeFailed(const Run& run);

// A name in the output folder that is a symbolic link or no regular file: message 96 with
// the path, and the run ends (exit code 1) without touching it.
[[noreturn]] void endOnRefusedName(Run& run, const std::string& path);

// Takes the lock of a shared output file within LOCKWAIT seconds (default 300); a lock that
// other runs hold longer ends the run with message 98.
std::chrono::milliseconds lockWait(const Run& run);
void lockSharedFile(Run& run, platform::File& file, const std::string& path, bool exclusive = true);
[[noreturn]] void endOnLockWait(Run& run, const std::string& path);

// Takes back the output file of an abnormal end, after closebasedata (the exit handler calls
// it when the output state was 1). Unless SAVEFILE is set:
//   - a file this run created (or replaced) is deleted and the result is true, so that the
//     caller can show "File has been deleted: " with the path;
//   - a file this run appended to is never deleted (it holds other runs' records), and what
//     other workstations appended meanwhile stays: when this run's records end the file it is
//     cut back to where they began (to what it held before the run, header date and count
//     included, when nobody else appended); otherwise a dBASE file gets this run's records
//     flagged deleted, and a text file or worksheet loses just this run's lines or cells.
//     The text line "File has been restored: " with the path is shown here (unless NOMSG
//     holds F) and the result is false.
// False as well when no output file was opened in this run, or it was already taken back.
// With SAVEFILE nothing is taken back, unless a write failed.
bool discardOutput(Run& run);

}  // namespace qor::output
