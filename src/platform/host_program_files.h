// What the signature tool and the program search ask of a host file: its kind, size, date
// and whether it is a program (an ELF image or a script) with an execute bit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qor::platform {

struct HostFileFacts {
    bool regular = false;     // a regular file itself (a symbolic link is not)
    bool executable = false;  // an execute bit for owner, group or others
    std::uint64_t size = 0;
    int year = 1980, month = 1, day = 1;  // modification date, local time, as DOS dates read
    std::uint64_t device = 0, inode = 0;  // the same file met under two names counts once
};

// The entry itself (lstat); none when it does not exist or cannot be asked.
std::optional<HostFileFacts> hostFileFacts(const std::string& hostPath);

// True when the file begins as a program does: the ELF magic, or "#!" of a script.
bool startsAsProgram(const std::string& hostPath);

// A regular file with an execute bit (following a symbolic link, as the walk counts a link
// to a file as that file).
bool isExecutableFile(const std::string& hostPath);

// Puts `from` in the place of `to` in one step (rename); false (errno set) when it cannot.
bool renameHostFile(const std::string& from, const std::string& to);

// Creates the folder (one level, mode 755) unless it exists; false when it is not there after.
bool makeHostDirectory(const std::string& hostPath);

// Runs a program found on PATH with the arguments (no shell) and returns what it wrote to its
// standard output; none when it could not be started or did not end with exit code 0. Its
// standard error stays the caller's.
std::optional<std::string> programOutput(const std::vector<std::string>& argv);

}  // namespace qor::platform
