// Private files beside a shared output file. A run collects what it adds to the shared file
// in a staging file of its own and copies it in under one short lock at the end, so a run
// killed midway never leaves part of its records in the shared file, and other workstations
// wait at most for one copy, not for a whole scan.
#pragma once

#include "platform/file.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qor::platform {

// Creates an empty staging file in the directory of `sharedHostPath`, locked for as long as
// it is open. Where the file system allows it, its name is removed at once, so a killed run
// leaves nothing behind; elsewhere the name goes when the file is closed. Null (errno set)
// when it cannot be made.
std::unique_ptr<File> createStagingFile(const std::string& sharedHostPath);

// Removes the staging files of `sharedHostPath` that no live run holds: those of killed runs.
void removeStaleStagingFiles(const std::string& sharedHostPath);

// How a shared file came to be there for an append.
enum class SharedStart {
    Existed,  // it was there, at least as long as its empty form
    Created,  // this run put its empty form in place (or in place of a shorter leftover)
    Failed,   // errno tells why (EAGAIN: the lock was not granted in time)
};

// Makes sure the shared file at `sharedHostPath` exists before it is appended to. A missing
// file is written whole under a private name beside it (its empty form: a header, or nothing
// for a text file) and linked into place only while the name is still free, so concurrent
// first runs agree on one file and a run killed at any moment leaves no file or a whole empty
// one. A file that `isLeftover` calls what a killed first run of an older release left (0
// bytes, or the first bytes of the empty form) is replaced by the empty form under its
// exclusive lock, taken within `lockLimit`; any other file (damaged, read-only, of another
// layout) is left for the writer to judge.
SharedStart publishSharedFile(const std::string& sharedHostPath, const std::string& emptyForm,
                              const std::function<bool(const std::string& existing)>& isLeftover,
                              std::chrono::milliseconds lockLimit);

// Copies the whole of `from` into `to` at `offset`, in pieces of bounded size. False (errno
// set) when a read or write fails or falls short.
bool copyFileInto(File& from, File& to, std::int64_t offset);

// The copy note of a shared text file: made (and put on the medium) under the file's lock
// before a copy into it, removed once the copy is on the medium. A note found by whoever
// holds the lock is the mark of a copy that a killed run left unfinished: it holds the
// length the file had before that copy and the length the copy was to reach, as two decimal
// numbers on one line. Anyone who can write the folder can plant or damage one, so a note is
// only ever a claim: the writer checks it against the file before it cuts anything.
struct CopyNote {
    std::int64_t before = 0;  // the file's length before the unfinished copy
    std::int64_t end = 0;     // the length the copy was to reach
};
struct CopyNoteReading {
    bool present = false;
    std::optional<CopyNote> note;  // none when present but not a note of this form
    std::string fault;             // what is wrong with a note that is present but not valid
};
bool writeCopyNote(const std::string& sharedHostPath, const CopyNote& note);
CopyNoteReading readCopyNote(const std::string& sharedHostPath);
void removeCopyNote(const std::string& sharedHostPath);

}  // namespace qor::platform
