// DOS path text: drive, components, "." and ".." folded, upper case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qor::platform {

struct DosPath {
    char drive = 'C';
    std::vector<std::string> parts;  // upper case; empty for the drive root

    std::string directoryText() const;  // "\" or "\DIR\SUB"
    std::string text() const;           // "C:\DIR\SUB"
};

// Splits `path` ("\" and "/" both separate). Without a drive the path is on `currentDrive`;
// a relative path continues `currentDirectory` (the drive's "\DIR" text). ".." never climbs
// above the root.
DosPath parseDosPath(std::string_view path, char currentDrive, std::string_view currentDirectory);

// The drive letter a path names, or `currentDrive` when it names none.
char driveOfPath(std::string_view path, char currentDrive);

}  // namespace qor::platform
