// Private files beside a shared output file. A run collects what it adds to the shared file
// in a staging file of its own and copies it in under one short lock at the end, so a run
// killed midway never leaves part of its records in the shared file, and other workstations
// wait at most for one copy, not for a whole scan.
#pragma once

#include "platform/file.h"

#include <cstdint>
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

// Copies the whole of `from` into `to` at `offset`, in pieces of bounded size. False (errno
// set) when a read or write fails or falls short.
bool copyFileInto(File& from, File& to, std::int64_t offset);

// The copy note of a shared text file: made (and put on the medium) under the file's lock
// before a copy into it, removed once the copy is on the medium. A note found by whoever
// holds the lock is the mark of a copy that a killed run left unfinished, and holds the
// length the file had before that copy.
bool writeCopyNote(const std::string& sharedHostPath, std::int64_t length);
std::optional<std::int64_t> readCopyNote(const std::string& sharedHostPath);
void removeCopyNote(const std::string& sharedHostPath);

}  // namespace qor::platform
